#pragma once
// Exchanges on the printer connection's port that a window runs in one go: the port opened for
// them and closed after, the window busy meanwhile, an exception reported in a box; and the reset
// of a module (Wi-Fi, Bluetooth) followed by the printer's restart.
#include <functional>

class TDevNewPrt;
struct Context;

// Opens the connection's port (nothing more when it fails: the open error has been shown), runs
// the action with busy(true) and busy(false) around it and closes. An exception closes the port
// and shows "Lang_Word_BreakDown", its message and the tag in an information box.
void RunOnOpenPort(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy, const char* errorTag,
                   const std::function<void()>& action);

// A module's reset, then the printer's: on the open port (RunOnOpenPort), resetModule (true when
// its command went out), a pause of settleMs with the window painting, do "reset_printer". A
// command that does not go out ends it there with the write-error box; success shows nothing (the
// printer restarts). True when both commands went out.
bool ResetModuleThenPrinter(Context& ctx, TDevNewPrt& dev, const std::function<void(bool)>& busy, const char* errorTag,
                            const std::function<bool()>& resetModule, int settleMs);
