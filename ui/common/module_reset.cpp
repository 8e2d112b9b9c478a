/*
 * Runs an action between the opening and closing of the port, with the busy callback around both,
 * and builds the module reset on top of it: both commands go out inside one such run and share its
 * port and its exception handling.
 */
#include "ui/common/module_reset.h"

#include <exception>
#include <string>

#include "comm/dev_new_prt.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"

void ShowExchangeException(Context& ctx, const std::exception& e) {
    ShowErrorBox(ctx, ReplaceTextFirst(LangText(ctx, "Lang_ExchangeException"), "{0}", e.what()));
}

void RunOnOpenPort(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy,
                   const std::function<void()>& action) {
    try {
        // Busy from the open on: the window's way out covers the whole exchange.
        busy(true);
        if (dev.OpenPort()) {
            action();
            dev.ClosePort();
        }
        busy(false);
    } catch (const std::exception& e) {
        // An exception from the action skips the close above, so the port is closed and busy ended
        // here, before the box is shown.
        dev.ClosePort();
        busy(false);
        ShowExchangeException(ctx, e);
    }
}

bool ResetModuleThenPrinter(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy,
                            const std::function<bool()>& resetModule, int settleMs) {
    // Stays false on each early way out: a failed open, a failed command, or an exception, which
    // RunOnOpenPort reports without passing it on.
    bool sent = false;
    RunOnOpenPort(ctx, dev, busy, [&] {
        if (!resetModule()) return ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
        WaitTicksProcessing(ctx, settleMs);
        if (dev.ResetPrinter(false) != 0) return ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
        sent = true;
    });
    return sent;
}
