/*
 * Ties the shared TWifiValuesForm to one fixed variant; btnSet is another name for its read
 * button, btnClose for its write button.
 */
#include "ui/wireless/frm_wifi_setting_mobile.h"

namespace {

constexpr TWifiValuesForm::Variant kVariant = {
    "_frmWifiSetting_Mobile", "btnSet", "btnClose", WifiValuesAnswerPlan.Attempts, WifiValuesAnswerPlan.Read,
    false, false, false,
};

}  // namespace

T_frmWifiSetting_Mobile::T_frmWifiSetting_Mobile(Context& ctx, QWidget* parent)
    : TWifiValuesForm(ctx, kVariant, parent), btnSet(ReadButton), btnClose(WriteButton) {}
