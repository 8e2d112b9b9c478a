#pragma once
// TfrmRfidSet: writes data into the RFID tag of the label under the printer's RFID module, reads
// a tag, writes and reads back, sets and reads the module's transmit power and RSSI threshold,
// reads its version and starts its calibration (comm/rfid_tag.h, bank 1 from word 2). Every
// action opens the port of the selected printer and closes it again; nothing is read on opening.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct Context;

class TfrmRfidSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRfidSet(Context& ctx, QWidget* parent = nullptr);

    void btnRfidRClick();
    void btnRfidWClick();
    void btnReadParaClick();
    void btnWTranPowerClick();
    void btnWRssiStrengthClick();
    void btnRfidLearnClick();
    void pnlCDblClick();

    QWidget* pnlC;
    QLabel *lblRfidW, *lblRfidR, *lblRfidRLen, *lblTranPower, *lblRssiStrength, *lblRfidVersion;
    QLineEdit* edtRfidW;
    QLabel* lblRfidIpnutLen;
    QCheckBox* chkWR;
    QPushButton* btnRfidW;
    QLineEdit* edtRfidRLen;
    QLineEdit* edtRfidR;
    QPushButton* btnRfidR;
    QLineEdit* edtTranPower;
    QLabel* Label1;
    QPushButton* btnWTranPower;
    QLineEdit* edtRssiStrength;
    QLabel* Label2;
    QPushButton* btnWRssiStrength;
    QLineEdit* edtRfidVersion;
    QPushButton* btnReadPara;
    QPushButton* btnRfidLearn;
    QPlainTextEdit* mmoInfo;
    QWidget* pnlB;
    QPushButton* btnClose;
    QLineEdit* txtSupport_RfidVersion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyRfidTexts();
    void ReadRfidTagOp();
    void WriteRfidTagOp();
    void WriteThenReadRfidTagOp();
    void WriteValue(QLineEdit* edit, QPushButton* button, bool power);
    Context& ctx_;
};
