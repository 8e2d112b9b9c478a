#pragma once
// TfrmParaSet_M_IK__Special_QV_K715Q: the key parameter window of the one model QV-K715Q, over the
// key command module (TSpecialK715ParaFrame, ui/params/key_cmd_frame.h). At show it sets up the
// TSPL library's printer object and port, then reads once 10 ms later and again on btnGet (area
// byte 1); it writes with AreaFlag and, for the models of K715QResetAfterWriteModels, resets the
// printer 200 ms after the port is closed. The photo-sensor row lies on a tab shown only in
// developer mode.
#include <string>
#include <vector>

#include "ui/params/key_cmd_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmParaSet_M_IK__Special_QV_K715Q : public TSpecialK715ParaFrame {
    Q_OBJECT
public:
    explicit TfrmParaSet_M_IK__Special_QV_K715Q(Context& ctx);

    QTabWidget* pagecA;
    QWidget *tabsUserParaA, *tabsUserParaB, *tabsFactoryParaA, *tabpFactoryHideA, *pnlFactoryHideA, *pnlTool;
    QLabel *lblBTPWD, *lblBTPWDLen, *lblDensity, *lblPaperType, *Label2, *Label3, *edtlbl_Codepage;
    QLineEdit* txtBTPWD;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbDensity, *cmbPaperType, *ComboBox1, *ComboBox2;
    QPushButton *btnSet, *btnClose, *btnGet;

    void FormShow() override;
    ReadOutcome ReadParameters() override;
    void btnGetClick() { RunRead(); }
    void btnSetClick() override;
    void CheckValue(QLineEdit* edit) override { ClampKeyCmdEdit(edit, 0, 10); }

private:
    void BuildForm();
    void InitLanguage();
    void KeyTable();

    std::vector<std::string> codePageList_;
};
