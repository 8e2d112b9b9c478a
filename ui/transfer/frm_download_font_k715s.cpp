/*
 * Describes a font download window as constant data for OtaTransferWindow, which receives it in
 * the constructor; the class adds no behaviour here.
 */
#include "ui/transfer/frm_download_font_k715s.h"

#include "comm/ota_packet.h"
#include "core/language.h"

namespace {
const OtaWindowKind kFonts = {
    "T_frmDownloadFont_K715S",
    OtaActionFont,
    LangKey("FormDownloadFont_Caption"),
    LangKey("FormDownloadFont_lblSelectFile"),
    LangKey("FormDownloadFont_ErrIO"),
    "*.bin,*.prtf|*.bin;*.prtf",
    false,
    "",
    false,
    true,
    true,
};
}  // namespace

T_frmDownloadFont_K715S::T_frmDownloadFont_K715S(Context& ctx, QWidget* parent)
    : OtaTransferWindow(ctx, kFonts, parent) {}
