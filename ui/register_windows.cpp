/*
 * Pairs window names with makers: RegisterAllWindows passes the factory a string and a lambda for
 * each window listed here. A lambda makes its window when it is called, on the Context given to
 * that call, so the lambdas hold no window and no context of their own. They capture nothing and
 * share no state, and no lambda depends on the one before it. The window headers are included in
 * full because new needs the complete class, not just its name.
 */
#include "ui/common/window_factory.h"
#include "ui/main/form14_info.h"
#include "ui/main/form15_status.h"
#include "ui/main/form21_search.h"
#include "ui/main/frm_command_test.h"
#include "ui/main/frm_main_mobile.h"
#include "ui/main/frm_printer_manage.h"
#include "ui/main/frm_set_arabic.h"
#include "ui/main/frm_set_codepage.h"
#include "ui/main/frm_test_main.h"
#include "ui/params/frm_paraset_g651.h"
#include "ui/params/frm_paraset_g784.h"
#include "ui/params/frm_paraset_r846pro.h"
#include "ui/params/frm_paraset_drg7.h"
#include "ui/params/frm_paraset_k715.h"
#include "ui/params/frm_paraset_r846.h"
#include "ui/params/frm_paraset_xwb9.h"
#include "ui/params/frm_paraset_znx4.h"
#include "ui/params/frm_paraset_znx56.h"
#include "ui/params/frm_paraset_znx5bt4.h"
#include "ui/params/frm_paraset_znx5lv.h"
#include "ui/transfer/frm_dlf.h"
#include "ui/transfer/frm_dlfile.h"
#include "ui/transfer/frm_download_font.h"
#include "ui/transfer/frm_print_text.h"
#include "ui/transfer/frm_print_text_mobile.h"
#include "ui/transfer/frm_printer_text_esc.h"
#include "ui/transfer/frm_dfu_k715s.h"
#include "ui/transfer/frm_download_font_k715s.h"
#include "ui/wireless/frm_mobile_advanced_settings.h"
#include "ui/transfer/frm_download_file_tspl.h"
#include "ui/params/frm_paraset_special_k715s.h"
#include "ui/transfer/frm_download_font.h"
#include "ui/transfer/frm_templet_manage.h"
#include "ui/transfer/form10_zpl_graphics.h"
#include "ui/transfer/form29_esc_graphics.h"
#include "ui/transfer/frm_download_images.h"
#include "ui/wireless/frm_wifi_setting_mobile.h"
#include "ui/wireless/frm_wifi_setting_mobile_qv_g784.h"
#include "ui/wireless/frm_rfid_set.h"
#include "ui/wireless/frm_rfid_set_r671.h"
#include "ui/params/frm_paraset_k583_2.h"
#include "ui/wireless/frm_set_bt_1.h"
#include "ui/params/frm_paraset_special_k715q.h"
#include "ui/params/frm_paraset_k715s.h"
#include "ui/params/frm_paraset_jf615.h"
#include "ui/params/frm_paraset_k583.h"
#include "ui/wireless/frm_wifi_secret.h"
#include "ui/wireless/frm_wifi_setting_mobile_2.h"
#include "ui/wireless/frm_wifi_setting_mobile_3.h"
#include "ui/wireless/frm_wifi_setting_mobile_4_qv_r671.h"

// Each window module adds its registration here.
void RegisterAllWindows(WindowFactory& factory) {
    // The key is a plain string, so the compiler cannot compare it with the class beside it: a
    // misspelt key still builds, and shows only when the window is asked for by its right name.
    // The pointer from new is returned and not kept here, so the lifetime of the window is up to
    // whoever called the lambda.
    factory.Register("T_frmMain_Mobile", [](Context& ctx) { return new T_frmMain_Mobile(ctx); });
    factory.Register("T_frmPrinterManage", [](Context& ctx) { return new T_frmPrinterManage(ctx); });
    factory.Register("TForm21", [](Context& ctx) { return new TForm21(ctx); });
    factory.Register("T_frmParaSet_G784", [](Context& ctx) { return new T_frmParaSet_G784(ctx); });
    factory.Register("T_frmParaSet_G651", [](Context& ctx) { return new T_frmParaSet_G651(ctx); });
    factory.Register("T_frm_Mobile_CommandTest", [](Context& ctx) { return new T_frm_Mobile_CommandTest(ctx); });
    factory.Register("T_frmSetCodepage", [](Context& ctx) { return new T_frmSetCodepage(ctx); });
    factory.Register("TForm15", [](Context& ctx) { return new TForm15(ctx); });
    factory.Register("TForm14", [](Context& ctx) { return new TForm14(ctx); });
    factory.Register("T_frmSetArabic", [](Context& ctx) { return new T_frmSetArabic(ctx); });
    factory.Register("TfrmTestMain", [](Context& ctx) { return new TfrmTestMain(ctx); });
    factory.Register("T_frmDownloadFont", [](Context& ctx) { return new T_frmDownloadFont(ctx); });
    // Class names begin with either Tfrm or T_frm, and the keys copy that difference: this one is
    // TfrmParaSet_R846PRO, while the R846 window further down is T_frmParaSet_R846. A key typed by
    // pattern instead of copied from the class would match no entry.
    factory.Register("TfrmParaSet_R846PRO", [](Context& ctx) { return new TfrmParaSet_R846PRO(ctx); });
    factory.Register("T_frmPrintText", [](Context& ctx) { return new T_frmPrintText(ctx); });
    factory.Register("T_frmPrintTextMobile", [](Context& ctx) { return new T_frmPrintTextMobile(ctx); });
    factory.Register("TfrmPrinterText_ESC", [](Context& ctx) { return new TfrmPrinterText_ESC(ctx); });
    factory.Register("TfrmDFU_K715S", [](Context& ctx) { return new TfrmDFU_K715S(ctx); });
    factory.Register("T_frmDownloadFont_K715S", [](Context& ctx) { return new T_frmDownloadFont_K715S(ctx); });
    factory.Register("TfrmMobileAdvancedSettings", [](Context& ctx) { return new TfrmMobileAdvancedSettings(ctx); });
    factory.Register("T_frmTempletManage", [](Context& ctx) { return new T_frmTempletManage(ctx); });
    // The one entry whose key is not the name of its class: it makes a T_frmTempletManage as the
    // entry above does, but passes its own name as the second argument. A change to
    // T_frmTempletManage therefore reaches two windows, and the name is written twice here, as key
    // and as argument, so both must be changed together.
    factory.Register("T_frmImagesManageTSPL",
                     [](Context& ctx) { return new T_frmTempletManage(ctx, "T_frmImagesManageTSPL"); });
    factory.Register("T_frmDownloadFile_TSPL", [](Context& ctx) { return new T_frmDownloadFile_TSPL(ctx); });
    factory.Register("TForm10", [](Context& ctx) { return new TForm10(ctx); });
    factory.Register("T_frmWifiSetting_Mobile", [](Context& ctx) { return new T_frmWifiSetting_Mobile(ctx); });
    factory.Register("TfrmWifiSetting_Mobile_QV_G784",
                     [](Context& ctx) { return new TfrmWifiSetting_Mobile_QV_G784(ctx); });
    factory.Register("T_frmParaSet_ZNX5LV", [](Context& ctx) { return new T_frmParaSet_ZNX5LV(ctx); });
    factory.Register("T_frmParaSet_ZNX5BT4", [](Context& ctx) { return new T_frmParaSet_ZNX5BT4(ctx); });
    factory.Register("T_frmParaSet_DRG7", [](Context& ctx) { return new T_frmParaSet_DRG7(ctx); });
    factory.Register("T_frmParaSet_ZNX56", [](Context& ctx) { return new T_frmParaSet_ZNX56(ctx); });
    factory.Register("T_frmParaSet_XWB9", [](Context& ctx) { return new T_frmParaSet_XWB9(ctx); });
    factory.Register("T_frmParaSet_ZNX4", [](Context& ctx) { return new T_frmParaSet_ZNX4(ctx); });
    factory.Register("T_frmParaSet_K715", [](Context& ctx) { return new T_frmParaSet_K715(ctx); });
    factory.Register("T_frmParaSet_R846", [](Context& ctx) { return new T_frmParaSet_R846(ctx); });
    // This key is the beginning of another one, TfrmDLFile below, so the two windows are told
    // apart by the whole string and not by a prefix.
    factory.Register("TfrmDLF", [](Context& ctx) { return new TfrmDLF(ctx); });
    factory.Register("TForm29", [](Context& ctx) { return new TForm29(ctx); });
    factory.Register("T_frmDownloadImages", [](Context& ctx) { return new T_frmDownloadImages(ctx); });
    factory.Register("TfrmRfidSet", [](Context& ctx) { return new TfrmRfidSet(ctx); });
    // The double underscore belongs to the class name and is repeated in the key; a rename has to
    // change both spellings.
    factory.Register("TfrmRfidSet_M_SK__Special_QV_R671",
                     [](Context& ctx) { return new TfrmRfidSet_M_SK__Special_QV_R671(ctx); });
    factory.Register("TfrmParaSet_M_IK__Special_QV_K715S",
                     [](Context& ctx) { return new TfrmParaSet_M_IK__Special_QV_K715S(ctx); });
    factory.Register("TfrmDLFile", [](Context& ctx) { return new TfrmDLFile(ctx); });
    factory.Register("TfrmParaSet_K583_2", [](Context& ctx) { return new TfrmParaSet_K583_2(ctx); });
    // No header in the include list is named after this class, so its declaration arrives through
    // a header named after something else. Removing an include because its own window is gone can
    // break this line too.
    factory.Register("TfrmParaSetDynamicA", [](Context& ctx) { return new TfrmParaSetDynamicA(ctx); });
    factory.Register("TfrmSet_Bt_1", [](Context& ctx) { return new TfrmSet_Bt_1(ctx); });
    factory.Register("TfrmParaSet_M_IK__Special_QV_K715Q",
                     [](Context& ctx) { return new TfrmParaSet_M_IK__Special_QV_K715Q(ctx); });
    // A different class from T_frmParaSet_K715 and from the special K715S window registered above.
    // The names are close, but each key makes its own class, so a mixed-up key opens another
    // window without any error at build time.
    factory.Register("T_frmParaSet_K715S", [](Context& ctx) { return new T_frmParaSet_K715S(ctx); });
    factory.Register("T_frmParaSet_JF615", [](Context& ctx) { return new T_frmParaSet_JF615(ctx); });
    // No button opens this one.
    factory.Register("T_frmParaSet_K583", [](Context& ctx) { return new T_frmParaSet_K583(ctx); });
    factory.Register("TfrmWifiSetting_Mobile_2", [](Context& ctx) { return new TfrmWifiSetting_Mobile_2(ctx); });
    // As with TfrmParaSetDynamicA, the include list has no header of this name; the class comes in
    // with one of the others.
    factory.Register("TForm20", [](Context& ctx) { return new TForm20(ctx); });
    factory.Register("TfrmWifiSetting_Mobile_3", [](Context& ctx) { return new TfrmWifiSetting_Mobile_3(ctx); });
    factory.Register("TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671",
                     [](Context& ctx) { return new TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671(ctx); });
}
