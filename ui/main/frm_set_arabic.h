#pragma once
// T_frmSetArabic: reads and sets the printer's Arabic shaping mode, the named value "arabic_mode"
// (0 off, 1 shaping ordered by word, 2 by phrase, 3 by the full rules), through the command-family
// dispatcher on CurPortString. The port is opened and closed within each read and each write.
//
// Showing reads the mode: one raw byte; a value above 3 selects the last choice. Nothing is
// selected that the printer did not say: with no answer no choice is selected, and the window says
// that the printer did not answer. Setting writes the selected choice as decimal text (with no
// choice selected it sends nothing and says so), then reads the mode back: the success text
// appears only when the printer answered that read and, where the user chose another mode than
// the printer held, the answer is not the mode it held (any other byte is the printer's own form
// of the new mode); a refused write ("NG"), a failed one (with its code), a mode left as it was
// and an unanswered read back each have their own message. Every exchange runs inside the
// way out (ExchangeWayOut).
#include <QDialog>
#include <cstdint>
#include <optional>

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
    // Each showing opens the window once it is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

private:
    void ApplyLanguage();
    void ReadMode();
    void WriteMode(int index);
    Context& ctx_;
    bool shown_ = false;  // this showing has opened the window
    // What the printer holds as far as the window knows: the mode byte it answered and the choice
    // that stands for it (the one the byte selects at the showing; after a write it took, the
    // choice written, the byte being the printer's form of it). Empty while it has answered none.
    struct HeldMode {
        uint8_t byte;
        int index;
    };
    std::optional<HeldMode> held_;
};
