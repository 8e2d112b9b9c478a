#pragma once
// T_frmParaSet_ZNX56: the older 256-byte ESC/POS block (10-byte name, standby and power-down after
// the PIN, device name at 39 shown only while auto-connect is on, serial and infrared ports,
// international character set). Also the window of every model that no parameter list holds.
#include "ui/params/block_form_rows.h"
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class T_frmParaSet_ZNX56 : public TBlockParaFrame, public SerialPortRows {
    Q_OBJECT
public:
    explicit T_frmParaSet_ZNX56(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtDeviceName, *txtStandBy, *txtPowerDown;
    QCheckBox *chkAlwaysVisible, *chkAutoConnect;
    QComboBox *cmbIRBaudrate, *cmbProtocol, *cmbInternationalCharacter, *cmbCodepage, *cmbDensity, *cmbEnglishFontMode;

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
};
