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
#include "ui/transfer/frm_dlf.h"
#include "ui/transfer/frm_download_font.h"

// Each window module adds its registration here.
void RegisterAllWindows(WindowFactory& factory) {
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
    factory.Register("TfrmDLF", [](Context& ctx) { return new TfrmDLF(ctx); });
}
