#pragma once
// TfrmParaSet_M_IK__Special_QV_K715S: the key parameter window of the K715S family and its
// relatives, over the key command module (TSpecialK715ParaFrame, ui/params/key_cmd_frame.h). It
// reads once 10 ms after it is shown and again on btnGet (area byte 1), and writes with AreaFlag
// (the name with area 1). Which rows exist is decided by model tests when the window is built,
// from the model of that moment; whether the cover key is 215 or 241 is decided from the base
// model at each read and write (nothing of it outlives the window).
#include <string>
#include <vector>

#include "ui/params/key_cmd_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The models this window serves (the empty name included), in the order its notice shows them.
std::string SpecialK715SModels();

class TfrmParaSet_M_IK__Special_QV_K715S : public TSpecialK715ParaFrame {
    Q_OBJECT
public:
    explicit TfrmParaSet_M_IK__Special_QV_K715S(Context& ctx);

    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB, *pnlTool;
    QLabel *lblBTName, *lblBTNameLen, *lblBTPWD, *lblBTPWDLen, *lblSimplePairing, *lblDensity, *lblPaperType, *Label3,
        *Label2, *lblArabicDeformation, *edtlbl_Codepage, *lblSpeed, *lblScreenLanguage, *lblLanguage,
        *edtlbl_Codepage1;
    QLineEdit *txtBTName, *txtBTPWD;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbDensity, *cmbPaperType, *ComboBox2, *ComboBox1, *cbbArabicDeformation, *cmdSpeed, *cmbMenuLanague,
        *cmbLanague, *cmbCodepage1;
    QPushButton *btnSet, *btnClose, *btnGet;

    void FormShow() override;
    ReadOutcome ReadParameters() override;
    void btnGetClick() { RunRead(); }
    void btnSetClick() override;
    void CheckValue(QLineEdit* edit) override;
    void ComboBox2Change();
    void RebuildDensityList();

    bool SensorRowOn() const { return sensorRowOn_; }
    uint16_t CoverKey() const { return k715es_ ? 241 : 215; }
    const std::vector<std::string>& DensityList() const { return densityList_; }
    // The Arabic-mode value last read, as decimal text.
    const std::string& ArabicModeValueText() const { return arabicModeValueText_; }

private:
    void BuildForm();
    void CreateLists();
    void InitLanguage();
    void KeyTable();
    int StandbyIndex(int64_t seconds) const;
    bool MinuteModel() const;

    std::vector<std::string> paperList_, sensorList_, menuLanguageList_, languageList_, coverFeedList_, densityList_,
        codePageList_;
    int firstMin_ = -10, firstMax_ = 10, locMin_ = -10, locMax_ = 10;
    std::string customerSensorText_, sensorItem8Text_, arabicModeValueText_;
    bool sensorRowOn_ = false;
    // Model tests, decided when the window is built.
    bool k861uBase_ = false, k715es_ = false, fullPaper_ = false, noCodePage_ = false, noArabic_ = false,
         speedRow_ = false, resetAfter_ = false, cmdSetModel_ = false, noSensor_ = false, minuteModel_ = false,
         noName_ = false, inList_ = false;
};
