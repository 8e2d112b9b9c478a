#pragma once
// T_frmParaSet_K715: the 256-byte parameter block through the TSPL library module ("ZZZCR" /
// "ZZZCW " for a printer of the TSPL family, DC2 b / c otherwise). Before the read the window
// creates the TSPL printer object and opens the port itself; a failure there leaves it open
// without a block. Controls follow the model's capabilities: simple pairing only while
// ParaPaperTypeSel is 2, the PIN neither edited nor written while ModelCap_0102020001 is 2, the
// name read-only while byte 147 is not 1. Feeds are stored in dots (mm x 24).
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class T_frmParaSet_K715 : public TBlockParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_K715(Context& ctx);

    QLineEdit *txtBTName, *txtBTPWD, *txtFeedAfterLocation, *txtFirstPageFeed;
    QLabel *txtSupport_BTName, *txtSupport_BTPWD, *txtSupport_SimplePairing;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbStandBy, *ComboBox3, *cmbDensity, *cmbPaperType, *ComboBox2, *ComboBox1, *cmbCodepage,
        *cmbInternationalCharacter;

    // Developer mode only: asks the printer (through the optional command library's "KN__manu_id"
    // command) whether it offers simple pairing, and enables or disables the box by the answer.
    void CheckPairingSupport();

protected:
    BlockLayout Layout() const override;
    void InitLanguage() override;
    bool PrepareRead() override;
    void Decoded() override;

private:
    bool SimplePairingOn() const;
    bool PinLocked() const;
};
