#include "ui/common/window_factory.h"
#include "ui/main/form21_search.h"
#include "ui/main/frm_main_mobile.h"
#include "ui/main/frm_printer_manage.h"
#include "ui/params/frm_paraset_g651.h"
#include "ui/params/frm_paraset_g784.h"

// Each window module adds its registration here.
void RegisterAllWindows(WindowFactory& factory) {
    factory.Register("T_frmMain_Mobile", [](Context& ctx) { return new T_frmMain_Mobile(ctx); });
    factory.Register("T_frmPrinterManage", [](Context& ctx) { return new T_frmPrinterManage(ctx); });
    factory.Register("TForm21", [](Context& ctx) { return new TForm21(ctx); });
    factory.Register("T_frmParaSet_G784", [](Context& ctx) { return new T_frmParaSet_G784(ctx); });
    factory.Register("T_frmParaSet_G651", [](Context& ctx) { return new T_frmParaSet_G651(ctx); });
}
