#pragma once
// T_frmDownloadFont_K715S: sends a font file (".bin", ".prtf") in CRC-checked chunks (action
// "font_download"); the models of the R846PRO_FontReset list are reset after the last chunk.
#include "ui/transfer/ota_transfer_window.h"

class T_frmDownloadFont_K715S : public OtaTransferWindow {
    Q_OBJECT
public:
    explicit T_frmDownloadFont_K715S(Context& ctx, QWidget* parent = nullptr);
};
