#pragma once
// TfrmRfidSet_M_SK__Special_QV_R671: the RFID window of RfidAdvancedModels. The tag exchange of
// TfrmRfidSet with the memory bank and word address of the user's choice, an automatic increment
// of the tag data after a successful write, a write-and-read-back tab shown only with the third
// developer marker, and one parameter write of transmit power, RSSI threshold and detect offset
// (key 438 through the key engine) that saves the parameter zone and restarts the printer.
#include <QDialog>
#include <string>
#include <vector>

#include "comm/rfid_tag.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
struct Context;

class TfrmRfidSet_M_SK__Special_QV_R671 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRfidSet_M_SK__Special_QV_R671(Context& ctx, QWidget* parent = nullptr);
    ~TfrmRfidSet_M_SK__Special_QV_R671() override;

    void btnRfidRClick();
    void btnRfidWClick();
    void btnRW_RfidWClick();
    void btnReadParaClick();
    void btnWriteParaClick();
    void btnWTranPowerClick();
    void btnWRssiStrengthClick();
    void btnRfidLearnClick();
    void btnTest_RfidRAutoNumClick();

    std::string GetRfidAddress() const;
    std::string GetRfidBank() const;
    bool FixRfidAddress();  // false: a signed address, refused with its box
    void FixRfidBank();
    void ShowAutoNumberStep();
    void ApplyAutoNumber(const std::string& data, const std::string& step);
    bool CheckRfidParams();

    QWidget* pnlBarA;
    QLabel *lblRfidRAddr, *lblRfidRArea;
    QLineEdit* edtRfidRAddr;
    QComboBox* cmbRfidRArea;
    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB;
    QLabel *lblRfidRLen, *lblRfidR;
    QLineEdit *edtRfidRLen, *edtRfidR;
    QLabel* lblW_RfidIpnutLen;
    QPushButton *btnRfidR, *btnRfidW;
    QLineEdit* edtRfidRAutoNum;
    QLabel* lblRfidRAutoNum;
    QGroupBox* grpRfidPara;
    QLabel *lblTranPower, *lblRssiStrength, *lblDetectOffset, *lblRfidVersion;
    QLineEdit *edtTranPower, *edtRssiStrength, *edtDetectOffset, *edtRfidVersion;
    QLabel *Label1, *Label2, *edtlblTip_DetectOffset;
    QPushButton *btnReadPara, *btnWritePara, *btnRfidLearn;
    QLabel *lblRfidW, *lblRW_RfidRLen, *lblRW_RfidR;
    QLineEdit *edtRfidW, *edtRW_RfidRLen, *edtRW_RfidR;
    QLabel* lblRfidIpnutLen;
    QPushButton* btnRW_RfidW;
    QWidget* pagecA_2;
    QPlainTextEdit* mmoInfo;
    QPushButton *btnClose, *btnWTranPower, *btnWRssiStrength, *btnTest_RfidRAutoNum;
    QCheckBox* chkWR;
    QLineEdit* txtSupport_RfidVersion;

private:
    void ApplyRfidTexts();
    bool Target(RfidTarget& target);
    RfidValueWrite WriteValue(QLineEdit* edit, QPushButton* button, bool power, bool& failed);
    void SeparateWrite(QLineEdit* edit, QPushButton* button, bool power);
    Context& ctx_;
    std::vector<std::string> banks_;  // "value=caption" rows of the memory banks
    // The last parameter read brought no byte for the detect offset: the printer lacks it, and
    // while its edit stays empty the parameter write neither checks nor sends it.
    bool offsetLacked_ = false;
};
