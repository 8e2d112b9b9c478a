#pragma once
// T_frmSetArabic: reads and sets the printer's Arabic shaping mode, the named value "arabic_mode"
// (0 off, 1 shaping ordered by word, 2 by phrase, 3 by the full rules), through the command-family
// dispatcher on CurPortString. The port is opened and closed within each read and each write.
//
// Showing reads the mode: one raw byte; a value above 3 selects the last choice, no answer keeps
// the first. Setting writes the selected choice as decimal text; the success text appears only
// when the write went out, a failed write shows the write error with its code.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;
struct Context;

class T_frmSetArabic : public QDialog {
    Q_OBJECT

public:
    explicit T_frmSetArabic(Context& ctx, QWidget* parent = nullptr);

    // ---- events ----
    // Texts and font, then the read of the printer's mode.
    void FormShow();
    void btnSetClick();
    void btnCloseClick();

    // The selected choice, -1 when none is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // ---- controls ----
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QRadioButton* rdoTrans[4];
    QPushButton* btnSet;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyLanguage();
    void ReadMode();
    Context& ctx_;
};
