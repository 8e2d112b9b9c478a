/*
 * Sets up the shared OTA window with the kFirmware description and copies a dynamic property of
 * the window into otaMode_.
 */
#include "ui/transfer/frm_dfu_k715s.h"

#include <QDynamicPropertyChangeEvent>
#include <QVariant>

#include "comm/ota_packet.h"
#include "core/language.h"
#include "ui/main/tool_launch.h"

namespace {
const OtaWindowKind kFirmware = {
    "TfrmDFU_K715S",
    OtaActionFirmware,
    LangKey("FormDFU_W86P_Caption"),
    LangKey("FormDFU_W86P_lblSelectFile"),
    LangKey("FormDFU_W86P_ErrIO"),
    "",
    true,
    ",QV-R846PRO,QV-R5 PRO,",
    true,
    false,
    false,
};
}  // namespace

TfrmDFU_K715S::TfrmDFU_K715S(Context& ctx, QWidget* parent) : OtaTransferWindow(ctx, kFirmware, parent) {
    FormCreate();
}

bool TfrmDFU_K715S::event(QEvent* e) {
    // Runs on each change of the property, its removal included, which reads back as false; the
    // base still gets the event.
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == WifiModuleProperty)
        otaMode_ = property(WifiModuleProperty).toBool();
    return OtaTransferWindow::event(e);
}
