#pragma once
// TfrmParaSet_K583_2: the key parameter window of the K583 family, over the printer connection
// (one open per handler run, every frame with the window's key area byte). One tab of option
// rows; its key table is below (KeyTable()), the frame (ui/common/key_window.h) reads, checks and
// writes it. The keys are written without waiting for an answer; where the printer acknowledges
// (RfidModelSelA 2, and the Arabic shaping key always) an explicit refusal stops the write before
// anything is saved.
//
// TfrmParaSetDynamicA: the empty parameter window that developer mode shows before the model's
// own parameter window.
#include <QDialog>
#include <string>
#include <vector>

#include "comm/port_objects.h"
#include "ui/common/key_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

// The models of the Arabic shaping row (tested with "," + CurBaseModel + ","), and the models of
// the machine-code row (none).
inline constexpr char K583ArabicModels[] = ",QV-K583,U79,QV-R5 PRO,K583,ZOKT62,";
inline constexpr char MachineCodeRowModels[] = ",";

class TfrmParaSet_K583_2 : public TKeyParaFrame {
    Q_OBJECT
public:
    explicit TfrmParaSet_K583_2(Context& ctx);

    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB, *tabsUserParaBt, *pnlUserParaA, *pnlTool;
    QStatusBar* StatusBarA;
    QLabel *lblPaperType, *lblDensity, *lblFeed_after_cover_in, *lblSuspend_time, *lblPower_off_time,
        *lblFeedAfterLocation, *lblFeedAfterLocationTip, *lblFirstPageFeed, *lblFirstPageFeedTip, *lblProtocolType,
        *edtlbl_Codepage, *lblArabicDeformation, *edtlbl_PrtMachineCode;
    QComboBox *cmbPaperType, *cmbDensity, *cmbFeed_after_cover_in, *cmbSuspend_time, *cmbPower_off_time,
        *cmbProtocolType, *cmbCodepage, *cbbArabicDeformation;
    QLineEdit *txtFeedAfterLocation, *txtFirstPageFeed, *txtPrtMachineCode, *txtSupport_Codepage,
        *txtSupport_PrtMachineCode;
    QPushButton *btnRead, *btnWrite;

    void FormShow() override;
    void btnReadClick();
    void btnWriteClick();

    bool ArabicModel() const { return arabic_; }
    const TDevData& Snapshot() const { return snapshot_; }
    const std::vector<std::string>& CodePageList() const { return codePages_; }

private:
    void BuildForm();
    void InitTexts();
    std::vector<KeyItem> KeyTable();
    void RunRead();
    void ShowSnapshot();
    // "_Err_ReadData" of a failed read at this key: in the memo for the command-set and code-page
    // keys (312, 301, 304), in an error box for the others.
    void ReadFailedBox(uint16_t keyId);
    std::string Text(const char* key) const;
    // The row's control and its neighbours shown or hidden.
    void ShowRow(bool shown, std::initializer_list<QWidget*> widgets);

    std::vector<std::string> codePages_;  // "number=caption" rows
    TDevData snapshot_;  // the code page and machine code between the read, the display and the write
    bool arabic_ = false, machineRow_ = false;
    // The last read's command set was a value the list does not hold: the display of the snapshot
    // leaves the list without a selection, so that the command set is not written.
    bool cmdSetUnshown_ = false;
    bool codePageRead_ = false, codePageWrite_ = false;
    uint8_t area_ = 1;
};

class TfrmParaSetDynamicA : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParaSetDynamicA(Context& ctx);
    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB, *tabsUserParaBt;
};
