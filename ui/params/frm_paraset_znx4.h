#pragma once
// T_frmParaSet_ZNX4: the 256-byte ESC/POS block with a menu language, fax or A4 paper and a
// network address as twelve digits. A successful write leaves the window open with its block.
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class T_frmParaSet_ZNX4 : public TBlockParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_ZNX4(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtStandBy, *txtPowerDown, *txtIP1, *txtIP2, *txtIP3, *txtIP4;
    QCheckBox* chkImportPassword;
    QComboBox *cmbCodepage, *cmbMenuLanguage, *cmbDensity, *cmbPaperType;

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
};
