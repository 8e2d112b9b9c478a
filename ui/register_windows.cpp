#include "ui/common/window_factory.h"
#include "ui/main/frm_main_mobile.h"

// Each window module adds its registration here.
void RegisterAllWindows(WindowFactory& factory) {
    factory.Register("T_frmMain_Mobile", [](Context& ctx) { return new T_frmMain_Mobile(ctx); });
}
