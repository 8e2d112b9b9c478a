#pragma once
// T_frmPrintTextMobile: prints typed text as a TSPL label of the size the user gives, in
// millimetres: the width from 10 to the model's paper width (the PaperWidthText property that
// the main window sets), the height from 10 to 210. A size edit takes at most three digits and is
// corrected into its range when it is left (and before a print).
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
struct Context;

class T_frmPrintTextMobile : public QDialog {
    Q_OBJECT
public:
    explicit T_frmPrintTextMobile(Context& ctx, QWidget* parent = nullptr);
    ~T_frmPrintTextMobile() override;

    void FormShow();
    void cbxLanguageClick();
    // Puts the edit's number into its range (an empty edit becomes "10").
    void CheckValue(QLineEdit* edit);
    void btnPrintClick();
    void btnCloseClick();

    std::string MaxWidthText() const { return maxWidth_; }

    QLabel* lblContent = nullptr;
    QTextEdit* txtPrintText = nullptr;
    QLabel* lblPrintableWidth = nullptr;
    QLineEdit* txtPrintableWidth = nullptr;
    QLabel* lblMultiple1 = nullptr;
    QLabel* lblPrintableHeight = nullptr;
    QLineEdit* txtPrintableHeigh = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* gpbLanguage = nullptr;
    QCheckBox* cbxLanguage = nullptr;
    QComboBox* cmbInternationalCharacter = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fit();

    Context& ctx_;
    bool shown_ = false;
    std::string maxWidth_ = "210";
    std::vector<int> codePages_;
};
