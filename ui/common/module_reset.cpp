#include "ui/common/module_reset.h"

#include <exception>
#include <string>

#include "comm/dev_new_prt.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"

void RunOnOpenPort(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy, const char* errorTag,
                   const std::function<void()>& action) {
    try {
        if (!dev.OpenPort()) return;
        busy(true);
        action();
        dev.ClosePort();
        busy(false);
    } catch (const std::exception& e) {
        dev.ClosePort();
        busy(false);
        ShowInfoBox(ctx, LangText(ctx, "Lang_Word_BreakDown") + " " + e.what() + errorTag);
    }
}

bool ResetModuleThenPrinter(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy, const char* errorTag,
                            const std::function<bool()>& resetModule, int settleMs) {
    bool sent = false;
    RunOnOpenPort(ctx, dev, busy, errorTag, [&] {
        if (!resetModule()) return ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
        WaitTicksProcessing(ctx, settleMs);
        if (dev.ResetPrinter(false) != 0) return ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
        sent = true;
    });
    return sent;
}
