#pragma once
// The twin block windows over the ESC/POS parameter block of 256 or 512 bytes:
// T_frmParaSet_G784 here, T_frmParaSet_G651 (ui/params/frm_paraset_g651.h) on the same form.
// Bytes 256 to 509 of a 512-byte block are not shown and go back as read.
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The form and layout both twins share; the twin decides its window description and the caption of
// language-mode item 1.
class TParaSetG784Form : public TBlockParaFrame {
    Q_OBJECT
public:
    QGroupBox *gpbBT, *gpbOther, *gpbLanguage;
    QLabel *lblBTName, *lblBTNameLen, *lblBTPWD, *lblBTPWDLen, *lblStandBy, *Label19, *lblPowerDown, *Label20,
        *lblDensity, *lblPaperType, *lblCodepage, *lblLanguageMode;
    QLineEdit *txtBTName, *txtBTPWD, *txtStandBy, *txtPowerDown;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbDensity, *cmbPaperType, *cmbCodepage, *cmbLanguageMode;
    QPushButton *btnSet, *btnClose;

protected:
    TParaSetG784Form(Context& ctx, BlockWindowSpec def);
    BlockLayout Layout() const override;
    void InitLanguage() override;
    bool PrepareRead() override;
    virtual std::string LanguageModeItem1Caption() = 0;
};

class T_frmParaSet_G784 : public TParaSetG784Form {
    Q_OBJECT
public:
    explicit T_frmParaSet_G784(Context& ctx);

protected:
    std::string LanguageModeItem1Caption() override;
};

// The window description both twins start from (class name, prefix, service, behaviour A, captions).
BlockWindowSpec G784FamilySpec(const std::string& className);
