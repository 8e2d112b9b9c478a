#pragma once
// T_frmParaSet_DRG7: the 256-byte ESC/POS block of the DRG7 family (name, 4-byte PIN, device
// name at 88, always-visible, baud rate, paper type, density, code page, standby, power-down).
// Its number filter also passes hexadecimal letters.
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class T_frmParaSet_DRG7 : public TBlockParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_DRG7(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtDeviceName, *txtStandBy, *txtPowerDown;
    QCheckBox* chkAlwaysVisible;
    QComboBox *cmbBaudrate, *cmbPaperType, *cmbDensity, *cmbCodepage;

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
};
