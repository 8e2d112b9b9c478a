#pragma once
// TfrmPrinterText_ESC: prints the typed text unchanged, followed by five line ends, for the
// receipt printers whose command set is ESC/POS.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
struct Context;

class TfrmPrinterText_ESC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrinterText_ESC(Context& ctx, QWidget* parent = nullptr);

    void FormCreate();
    void btnPrintClick();
    void btnCloseClick();

    QLabel* lblContent = nullptr;
    QTextEdit* txtPrintText = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;

private:
    Context& ctx_;
};
