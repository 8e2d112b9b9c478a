#pragma once
// T_frmParaSet_K715S: the key parameter window of the K715S catalogue list with its rows laid out
// top-down by the row manager (ui/common/control_rows.h), over the key command module with
// AreaFlag both ways. At show it sets up the TSPL library's printer object and port and reads
// once 10 ms later (no Get button); btnSet writes. For QV-R589 the name row is shown, the sensor
// and cover rows are not, and the feeds are 0 to 5 mm at 12 dots per millimetre; other models
// count 8 dots per millimetre up to 10 mm.
#include <memory>
#include <string>
#include <vector>

#include "ui/common/control_rows.h"
#include "ui/params/key_cmd_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class T_frmParaSet_K715S : public TKeyCmdParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_K715S(Context& ctx);

    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB, *pnlUserParaA, *pnlTool;
    QLabel *lblBtName, *lblBTPWD, *lblBTPWDLen, *lblDensity, *lblPaperType, *Label3, *Label2, *lblSleepStandBy,
        *Label10, *lblShutdownTime, *Label16, *lblFirstPageFeed, *Label1, *lblFeedAfterLocation, *Label18,
        *txtSupport_BtName;
    QLineEdit *edtBtName, *txtBTPWD, *txtFirstPageFeed, *txtFeedAfterLocation;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbPrintDensity, *cmbPaperType, *ComboBox2, *ComboBox1, *cmbSleepStandBy, *cmbShutdownTime;
    QPushButton *btnSet, *btnClose;

    void FormShow() override;
    ReadOutcome ReadParameters() override;
    void btnSetClick() override;
    void CheckValue(QLineEdit* edit) override;

    bool NameRowOn() const { return nameRowOn_; }
    bool SensorRowOn() const { return sensorRowOn_; }
    bool CoverRowOn() const { return coverRowOn_; }
    const TObj_Ult_PrtParaManage& Rows() const { return rows_; }

private:
    void BuildForm();
    void CreateLists();
    void InitLanguage();
    void LayoutRows();
    void KeyTable();
    int FirstFeedMax() const;
    int LocFeedMax() const;
    int PowerOffScale() const;

    TObj_Ult_PrtParaManage rows_;
    std::vector<std::string> densityList_, paperList_, standbyList_, powerOffList_;
    bool nameRowOn_ = false, sensorRowOn_ = true, coverRowOn_ = true;
};
