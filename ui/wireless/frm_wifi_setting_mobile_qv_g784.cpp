/*
 * Configures the shared Wi-Fi values form for one model through a constant variant; btnRead and
 * btnSet copy button pointers after the base constructor has run.
 */
#include "ui/wireless/frm_wifi_setting_mobile_qv_g784.h"

namespace {

constexpr TWifiValuesForm::Variant kG784Variant = {
    "frmWifiSetting_Mobile_QV_G784", "btnRead", "btnSet", WifiValuesG784AnswerPlan.Attempts, WifiValuesG784AnswerPlan.Read,
    true, true, true,
};

}  // namespace

TfrmWifiSetting_Mobile_QV_G784::TfrmWifiSetting_Mobile_QV_G784(Context& ctx, QWidget* parent)
    : TWifiValuesForm(ctx, kG784Variant, parent), btnRead(ReadButton), btnSet(WriteButton) {}
