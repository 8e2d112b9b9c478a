#pragma once
// Exchanges on the printer connection's port that a window runs in one go: the port opened for
// them and closed after, the window busy meanwhile, an exception reported in a box; and the reset
// of a module (Wi-Fi, Bluetooth) followed by the printer's restart.
#include <exception>
#include <functional>

class TDevNewPrt;
struct Context;

// With busy(true) and busy(false) around it all (a window's busy holds its way out, so that the
// whole exchange, from the open on, can be stopped), opens the connection's port (nothing more
// when it fails: the open error has been shown), runs the action and closes. An exception closes the port
// and is shown with ShowExchangeException.
void RunOnOpenPort(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy,
                   const std::function<void()>& action);

// The box of an exception that ended an exchange with the printer: an error box (the common error
// title) with the text of "Lang_ExchangeException", its "{0}" replaced by the exception's message,
// which says what the user can do.
void ShowExchangeException(Context& ctx, const std::exception& e);

// A module's reset, then the printer's: on the open port (RunOnOpenPort), resetModule (true when
// its command went out), a pause of settleMs with the window painting, do "reset_printer". A
// command that does not go out ends it there with the write-error box; success shows nothing (the
// printer restarts). True when both commands went out.
bool ResetModuleThenPrinter(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy,
                            const std::function<bool()>& resetModule, int settleMs);
