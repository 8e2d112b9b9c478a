#pragma once
// T_frmPrintText: prints typed text as a test of the printer, its fonts and code pages. The print
// (comm/print_text_jobs.h) chooses the command language from the model, the command family and
// the printer's command set; the window gathers the text, the language choice and, for the
// models with those rows, the printable height and the row height of the CPCL label.
//
// The option rows (language check, language, printable height, row height) are shown per model
// and stacked without gaps below the text; the window grows so that every caption fits in the
// language's font.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TObj_Ult_PrtParaManage;
struct Context;

class T_frmPrintText : public QDialog {
    Q_OBJECT
public:
    explicit T_frmPrintText(Context& ctx, QWidget* parent = nullptr);
    ~T_frmPrintText() override;

    void FormShow();
    void CheckBox1Click();
    void btnPrintClick();
    void btnCloseClick();

    // The code-page number of the chosen language item (0 when none is chosen or it has none).
    int ChosenCodePage() const;

    QLabel* lblContent = nullptr;
    QTextEdit* txtPrintText = nullptr;
    QFrame* pnlA = nullptr;
    QGroupBox* gpbLanguage = nullptr;
    QLineEdit* edtlbl_SelInternationalCharacter = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* lblInternationalCharacter = nullptr;
    QComboBox* cmbInternationalCharacter = nullptr;
    QLineEdit* edtlbl_PrintableHeight = nullptr;
    QComboBox* cmbPrintableHeight = nullptr;
    QLineEdit* edtlbl_RowHeight = nullptr;
    QComboBox* cmbRowHeight = nullptr;
    QFrame* pnlTool = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTexts();
    void BuildRows();
    void FitAndLayout();

    Context& ctx_;
    bool shown_ = false;
    std::unique_ptr<TObj_Ult_PrtParaManage> rows_;
    std::vector<int> codePages_;
};
