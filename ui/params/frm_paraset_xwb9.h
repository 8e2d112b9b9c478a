#pragma once
// T_frmParaSet_XWB9: the older 256-byte ESC/POS block with a host name at 39 shown only while
// auto-connect (79) is on, simple pairing at 105, baud rate, standby and power-down. No language
// group and no code-page list.
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class T_frmParaSet_XWB9 : public TBlockParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_XWB9(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtHostName, *txtStandBy, *txtPowerDown;
    QCheckBox *chkSimplePairing, *chkAutoConnect;
    QComboBox* cmbBaudrate;

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
};
