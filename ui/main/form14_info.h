#pragma once
// TForm14: the printer information window. It shows what the selected printer reports about
// itself: model name, serial number, firmware version and printed distance, each as a caption and
// a value label on a panel. Which rows it lays out and which values it asks for depend on the
// model. The port is opened when the window is shown (unless it is held open) and stays open until
// the window closes. The queries run inside the way out (ExchangeWayOut); every value of the rows
// is asked, each with its whole wait (comm/named_value_series.h), and a row whose value brought no
// text keeps its placeholder. A printer that answers none of them, or stops answering, gets a box
// that says the printer did not answer; one that lacks a value gets none.
#include <QDialog>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
struct Context;

// The model lists (the model name followed by a comma must occur in the text).
inline constexpr char InfoModelsNameSerial[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,ZW8 PRO,";
inline constexpr char InfoModelsVersionMileage[] =
    ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,QV-K715U,QV-K861U,Y6,ZW8 PRO,";
inline constexpr char InfoModelsMileageAsText[] = ",,QV-K715U,QV-K861U,Y6,";
inline constexpr char InfoModelsLayoutShort[] = ",QV-K715U,QV-K861U,Y6,";

// What a value label shows until the printer's answer fills it.
inline constexpr char InfoValuePlaceholder[] = "-";

// The printed distance as the window shows it: for the models that report it as text, the text
// and "m"; otherwise the count in metres in its shortest form and "m" ("25.4m" for 1000). An
// answer that is not a whole number is shown as it came.
std::string InfoMileageText(const Context& ctx, const std::string& model, const std::string& reply);

class TForm14 : public QDialog {
    Q_OBJECT
public:
    // Creation sets the texts and lays out the rows of the model.
    explicit TForm14(Context& ctx, QWidget* parent = nullptr);
    ~TForm14() override;

    void FormShow();
    void btnCloseClick();
    // Closing closes the port and ends the open-once bracket.
    void done(int r) override;

    int RowCount() const { return rowCount_; }

    QFrame* Panel1;
    QLabel* lblPrinterName;
    QLabel* lblPrinterName1;
    QLabel* lblSerialNo;
    QLabel* lblSerialNo1;
    QLabel* lblPrinterVersion;
    QLabel* lblPrinterVersion1;
    QLabel* lblMileage;
    QLabel* lblMileage1;
    QPushButton* btnClose;

protected:
    // The first showing opens the window once it is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

private:
    void LayoutRows();
    void AddRow(QLabel* caption, QLabel* value);
    void Query();
    void ClosePort();

    Context& ctx_;
    int rowCount_ = 0;
    std::vector<QWidget*> layoutControls_;
    bool shown_ = false;
    bool busy_ = false;
    bool closed_ = false;
};
