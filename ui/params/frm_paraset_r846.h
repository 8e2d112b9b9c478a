#pragma once
// T_frmParaSet_R846: the 256-byte parameter block through the CPCL library module. Before the read
// the window creates the CPCL printer object and opens the port itself; a failure there leaves it
// open without a block. The PIN rule depends on the model (4 to 6 digits for the QV-R5, exactly 4
// otherwise) and its messages are composed from the language texts. The code page uses the second
// numbering; the Arabic mode follows the Arabic-mode table of the tool-state object.
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class T_frmParaSet_R846 : public TBlockParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_R846(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtStandBy, *txtPowerDown, *txtFeedAfterLocation, *txtLabelPWM;
    QLabel* txtSupport_SimplePairing;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbDensity, *cmbPaperType, *cmbCodepage, *cmbInternationalCharacter, *cbbArabicDeformation;

    // The Arabic-mode byte as last decoded, as decimal text.
    const std::string& ArabicModeValueText() const { return arabicModeValueText_; }

    // Set at creation: the PIN's bounds and how many of its bytes are read.
    int PinMinLength = 4, PinMaxLength = 4, PinReadLength = 4;

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
    bool PrepareRead() override;
    bool CheckPin(QLineEdit* pin) override;
    void Decoded() override;

private:
    bool SimplePairingOn() const;
    bool WidePin() const { return PinMaxLength == 6; }
    std::string arabicModeValueText_;
};
