/*
 * Routes printer calls (create, open, write, read, close) to one of three library modules, ESC,
 * CPCL or TSPL, whose handles live side by side in the Context. The helpers at the top take the
 * module as an argument; the Esc, Cpcl and Tspl functions fix it, while the Prt functions derive
 * it from ctx.CmdFamily at every call, so a change of family between an open and a close addresses
 * another handle. A printer object has to be created before an open, which refuses a zero handle.
 * Longer waits are cut into steps so that messages keep being handled and a stop can end them.
 * TSPL carries one more piece of state, TsplComOpen, which lets a serial port stay open across
 * repeated opens.
 */
#include "comm/lib_modules.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "comm/dev_new_prt.h"
#include "comm/key_frame.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "platform/prtlib/port_string.h"

namespace {

// Returns a reference into the Context, because Creator and Destroy change the handle through it.
// The TSPL case leaves the switch so that the last return also serves a value outside the enum.
PrtHandle& HandleOf(Context& ctx, PrtLibFamily module) {
    switch (module) {
        case PrtLibFamily::Esc: return ctx.EscHandle;
        case PrtLibFamily::Cpcl: return ctx.CpclHandle;
        case PrtLibFamily::Tspl: break;
    }
    return ctx.TsplHandle;
}

IPrinterLibrary& Lib(Context& ctx, PrtLibFamily module) { return PrinterLibraryOf(ctx, module); }

PrtLibFamily Current(Context& ctx) { return ModuleOfFamily(ctx.CmdFamily); }

// A new printer object replaces the module's one. The connection's port object is moved to the
// new object with the module, and the replaced object is released (its port closed, a USB
// interface given back), so repeated selections and window openings do not pile objects up. A
// caller that means to put the old object back (the command console) takes the handle out of the
// module before it creates its own.
int Creator(Context& ctx, PrtLibFamily module, const std::string& modelName) {
    // h is the Context's own slot, so clearing it leaves zero there if the creation stores
    // nothing; the old handle lives on in the local copy until it is released below.
    PrtHandle& h = HandleOf(ctx, module);
    const PrtHandle replaced = h;
    h = 0;
    const int result = Lib(ctx, module).PrinterCreator(&h, modelName);
    if (module == PrtLibFamily::Tspl) ctx.TsplComOpen = false;  // the new object has no port open
    // If the library hands back the handle it was given before, old and new are one object, and
    // releasing it would take the new one away.
    if (replaced != 0 && replaced != h) {
        // The connection is moved when both its handle and its module match, so one that belongs
        // to another module is left alone. The move comes before the release, or the connection
        // would be left holding a released handle.
        if (TDevNewPrt* dev = DevPrtOf(ctx); dev && dev->Port && dev->Port->Handle == replaced &&
                                             ModuleOfFamily(dev->Port->Family) == module) {
            dev->Port->SetHandle(h);
            dev->OpenFlag = 0;  // the port it had open is closed with the replaced object
        }
        Lib(ctx, module).PrinterRelease(replaced);
    }
    return result;
}

int Destroy(Context& ctx, PrtLibFamily module) { return Lib(ctx, module).PrinterDestroy(&HandleOf(ctx, module)); }

// Two stops count alike: the caller's own flag, which may be null, and the Context-wide one.
bool Stopped(const Context& ctx, WaitStop stop) { return (stop && stop->load()) || ExchangeStopped(ctx); }

// Both early results come without a library call. A stop is reported as OpenFailed, so callers see
// it as an ordinary failed open.
int Open(Context& ctx, PrtLibFamily module, const std::string& portString, WaitStop stop = nullptr) {
    PrtHandle h = HandleOf(ctx, module);
    if (h == 0) return prtcode::NoPrinterObject;
    if (Stopped(ctx, stop)) return prtcode::OpenFailed;
    return Lib(ctx, module).PortOpenWatched(h, portString, CallWatch(ctx, stop));
}

int Close(Context& ctx, PrtLibFamily module) { return Lib(ctx, module).PortClose(HandleOf(ctx, module)); }

// With a stop already set nothing is sent, and the caller gets WriteFailed.
int Write(Context& ctx, PrtLibFamily module, const uint8_t* data, int count, WaitStop stop = nullptr) {
    if (Stopped(ctx, stop)) return prtcode::WriteFailed;
    return Lib(ctx, module).WriteDataWatched(HandleOf(ctx, module), data, count, CallWatch(ctx, stop));
}

// A read whose waits look at the stop (null: a plain read); a stop ends it with what it has.
int Read(Context& ctx, PrtLibFamily module, uint8_t* buffer, int size, int& count, WaitStop stop = nullptr) {
    count = 0;
    // The wait for the first byte is done here in steps, before the library's read. ReadTimeout
    // therefore stands for a stop during that wait as well as for silence, and count is 0 in both
    // cases.
    if (!FirstByteKeepingAlive(ctx, Lib(ctx, module), HandleOf(ctx, module))) return prtcode::ReadTimeout;
    if (!stop) return Lib(ctx, module).ReadData(HandleOf(ctx, module), buffer, size, &count);
    return Lib(ctx, module).ReadDataWatched(HandleOf(ctx, module), buffer, size, -1, &count, CallWatch(ctx, stop));
}

// Takes no stop of its own, but the Context-wide one still ends the wait for the first byte. The
// other arguments go to the library unchanged.
int ReadEOF(Context& ctx, PrtLibFamily module, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
            int& count) {
    count = 0;
    if (!FirstByteKeepingAlive(ctx, Lib(ctx, module), HandleOf(ctx, module))) return prtcode::ReadTimeout;
    return Lib(ctx, module).ReadDataEOF(HandleOf(ctx, module), buffer, zero1, wanted, zero2, endByte, &count);
}

// Declared early because PortOpenOf needs it, while its body stands with the other TSPL functions.
int TsplOpen(Context& ctx, const std::string& portString, WaitStop stop);

// TSPL takes its own route so that TsplComOpen stays in step with the port; the other two modules
// keep no such flag. PortCloseOf makes the same split.
int PortOpenOf(Context& ctx, PrtLibFamily module, const std::string& portString, WaitStop stop = nullptr) {
    return module == PrtLibFamily::Tspl ? TsplOpen(ctx, portString, stop) : Open(ctx, module, portString, stop);
}

int PortCloseOf(Context& ctx, PrtLibFamily module) {
    return module == PrtLibFamily::Tspl ? TsplPortClose(ctx) : Close(ctx, module);
}

}  // namespace

// A family that is neither ESC nor CPCL falls to TSPL, unknown values included.
PrtLibFamily ModuleOfFamily(int cmdFamily) {
    if (cmdFamily == CmdFamilyEsc) return PrtLibFamily::Esc;
    if (cmdFamily == CmdFamilyCpcl) return PrtLibFamily::Cpcl;
    return PrtLibFamily::Tspl;
}

bool IsSerialPortString(const std::string& portString) {
    return portString.find("COM") != std::string::npos || PortKindOf(portString) == PortKind::Serial;
}

// With no message handler and no stop to look at, goOn stays empty and just the step is set. The
// step is at least 1 ms, even if the setting is zero or negative.
PortCallWatch CallWatch(Context& ctx, WaitStop stop) {
    PortCallWatch watch;
    watch.stepMs = std::max(1, ctx.Timing.MessageStepMs);
    if (!ctx.ProcessMessages && !stop && !ctx.ExchangeStopped) return watch;
    // Holds the Context by reference, so the watch must not outlive it. Messages are handled
    // before the stop is tested, so a stop raised by a handler takes effect in the same step.
    watch.goOn = [&ctx, stop] {
        if (ctx.ProcessMessages) ctx.ProcessMessages();
        return !Stopped(ctx, stop);
    };
    return watch;
}

namespace {

// FirstByteKeepingAlive needs the reasons apart; WaitInputKeepingAlive folds the last three into
// false.
enum class InputWait { Pending, Nothing, Deadline, Stopped };

// WaitInputKeepingAlive with the way it ended: Nothing is WaitInput's answer at once for a closed
// port, a port that cannot be read or an unknown handle.
InputWait WaitInputSteps(Context& ctx, IPrinterLibrary& lib, PrtHandle handle, int ms, WaitStop stop) {
    ms = std::max(ms, 0);
    const int step = std::max(1, ctx.Timing.MessageStepMs);
    if (Stopped(ctx, stop)) return InputWait::Stopped;
    // One plain library wait is enough when there is nothing to do between steps or the wait fits
    // into one: 20 ms with a step of 50 is a single wait of 20. On this path a port that cannot be
    // read gives Deadline, not Nothing.
    if ((!ctx.ProcessMessages && !stop && !ctx.ExchangeStopped) || ms <= step)
        return lib.WaitInput(handle, ms) ? InputWait::Pending : InputWait::Deadline;
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once on the steady clock, so time spent handling messages counts
    // against the wait instead of prolonging it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Input that came while the messages were handled is pending, not late.
        if (left <= 0) return lib.WaitInput(handle, 0) ? InputWait::Pending : InputWait::Deadline;
        // With a step of 50 and 120 ms left, the slices are about 50, 50 and 20.
        const int slice = static_cast<int>(std::min<long long>(left, step));
        const auto before = Clock::now();
        // False before half the slice has passed means that the library did not wait: with a slice
        // of 50, an answer after 3 ms ends the wait, one after 49 ms goes on. Half leaves room for
        // a wait that ends slightly early. For a slice of 1 ms the half rounds down to zero, so
        // Nothing cannot come from it.
        if (lib.WaitInput(handle, slice)) return InputWait::Pending;
        // WaitInput answers false at once for a closed port or an unknown handle: nothing to wait for.
        if (Clock::now() - before < std::chrono::milliseconds(slice) / 2) return InputWait::Nothing;
        if (ctx.ProcessMessages) ctx.ProcessMessages();
        if (Stopped(ctx, stop)) return InputWait::Stopped;
    }
}

}  // namespace

bool WaitInputKeepingAlive(Context& ctx, IPrinterLibrary& lib, PrtHandle handle, int ms, WaitStop stop) {
    return WaitInputSteps(ctx, lib, handle, ms, stop) == InputWait::Pending;
}

// True means that the library's read should be called now, not that a byte has come. False means
// the deadline passed or the exchange was stopped, and the callers turn it into ReadTimeout.
bool FirstByteKeepingAlive(Context& ctx, IPrinterLibrary& lib, PrtHandle handle) {
    // Without messages or a stop to look at, or a deadline within one step: the library's own wait.
    if ((!ctx.ProcessMessages && !ctx.ExchangeStopped) || ctx.Timing.ReadFirstByteMs <= ctx.Timing.MessageStepMs)
        return true;
    const InputWait wait = WaitInputSteps(ctx, lib, handle, ctx.Timing.ReadFirstByteMs, nullptr);
    // Nothing also lets the read go ahead, so the caller gets the library's own result for a port
    // that cannot be read instead of a timeout.
    return wait == InputWait::Pending || wait == InputWait::Nothing;
}

bool ModuleWaitReply(Context& ctx, PrtLibFamily module, int ms, WaitStop stop) {
    return WaitInputKeepingAlive(ctx, Lib(ctx, module), HandleOf(ctx, module), ms, stop);
}

// waitMs bounds the wait for the reply to begin; the read that follows then has its own first-byte
// wait, which finds the input pending. ReadTimeout with count 0 also covers a stop and a port that
// cannot be read.
int ModuleReadWithin(Context& ctx, PrtLibFamily module, uint8_t* buffer, int size, int& count, int waitMs,
                     WaitStop stop) {
    count = 0;
    if (!ModuleWaitReply(ctx, module, waitMs, stop)) return prtcode::ReadTimeout;
    return Read(ctx, module, buffer, size, count, stop);
}

int ModuleWriteData(Context& ctx, PrtLibFamily module, const uint8_t* data, int count, WaitStop stop) {
    return Write(ctx, module, data, count, stop);
}

int ModulePortOpen(Context& ctx, PrtLibFamily module, const std::string& portString, WaitStop stop) {
    return PortOpenOf(ctx, module, portString, stop);
}

// A wait of zero makes this a poll.
bool ModuleInputPending(Context& ctx, PrtLibFamily module) {
    return Lib(ctx, module).WaitInput(HandleOf(ctx, module), 0);
}

// Gathers a reply that arrives in pieces: for size 10, a first read of 4 bytes makes the next one
// ask for 6 and store them from offset 4. The result is that of the last read alone, so it can be
// an error although count is above zero.
int ModuleReadDataRetry(Context& ctx, PrtLibFamily module, uint8_t* buffer, int size, int& count, int pauseMs,
                        int tries) {
    count = 0;
    int result = 0;
    // Has to come before the scratch buffer, whose size would be huge if a negative number were
    // converted to size_t.
    if (!buffer || size <= 0) return result;
    std::vector<uint8_t> scratch(static_cast<size_t>(size));
    int total = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Ask only for what is missing, so no byte of a later reply is taken and dropped.
        int ask = size - total;
        int got = 0;
        result = Read(ctx, module, scratch.data(), ask, got);
        // The copy relies on this bound: a reported count outside 0 to ask would otherwise run
        // past the scratch buffer or the caller's.
        got = std::clamp(got, 0, ask);
        if (got > 0) std::memcpy(buffer + total, scratch.data(), static_cast<size_t>(got));
        total += got;
        if (total >= size) break;
        // The pause ends as soon as input is there, and is left out after the last try. Its answer
        // is not used: the next read is made either way.
        if (attempt + 1 < tries) ModuleWaitReply(ctx, module, pauseMs);
    }
    count = total;
    return result;
}

// ---- ESC/POS module ----
int EscPrinterCreator(Context& ctx, const std::string& modelName) { return Creator(ctx, PrtLibFamily::Esc, modelName); }
PrtHandle EscGetHandle(Context& ctx) { return ctx.EscHandle; }
int EscPrinterDestroy(Context& ctx) { return Destroy(ctx, PrtLibFamily::Esc); }
// The handle is cleared whatever the release returns, so a later open answers NoPrinterObject
// until a new object is created.
int EscPrinterRelease(Context& ctx) {
    const int r = Lib(ctx, PrtLibFamily::Esc).PrinterRelease(ctx.EscHandle);
    ctx.EscHandle = 0;
    return r;
}
int EscPortOpen(Context& ctx, const std::string& portString) { return Open(ctx, PrtLibFamily::Esc, portString); }
int EscPortClose(Context& ctx) { return Close(ctx, PrtLibFamily::Esc); }
int EscWriteData(Context& ctx, const uint8_t* data, int count) { return Write(ctx, PrtLibFamily::Esc, data, count); }
int EscWriteData(Context& ctx, const std::vector<uint8_t>& data) {
    return EscWriteData(ctx, data.data(), static_cast<int>(data.size()));
}
int EscReadData(Context& ctx, uint8_t* buffer, int size, int& count) {
    return Read(ctx, PrtLibFamily::Esc, buffer, size, count);
}
int EscReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) {
    return ReadEOF(ctx, PrtLibFamily::Esc, buffer, zero1, wanted, zero2, endByte, count);
}
int EscReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
    return ModuleReadDataRetry(ctx, PrtLibFamily::Esc, buffer, size, count, pauseMs, tries);
}
int EscPrintTextS(Context& ctx, const std::string& text) {
    return Lib(ctx, PrtLibFamily::Esc).PrintTextS(ctx.EscHandle, text);
}
int EscSetAlign(Context& ctx, int alignment) { return Lib(ctx, PrtLibFamily::Esc).SetAlign(ctx.EscHandle, alignment); }
int EscDefineNVImage(Context& ctx, const std::string& pictureFile, int32_t keyCode1, uint8_t keyCode2) {
    return Lib(ctx, PrtLibFamily::Esc).DefineNVImage(ctx.EscHandle, pictureFile, keyCode1, keyCode2);
}
int EscPrintNVImage(Context& ctx, int32_t keyCode1, int32_t keyCode2, int32_t scaleX, int32_t scaleY) {
    return Lib(ctx, PrtLibFamily::Esc).PrintNVImage(ctx.EscHandle, keyCode1, keyCode2, scaleX, scaleY);
}
int EscDefineNVImageCompatible(Context& ctx, const std::vector<std::string>& pictureFiles, int32_t count) {
    // The library gets a bare pointer and a count, so the count is held to the vector here: 3 with
    // two files is refused, 0 passes.
    if (count < 0 || static_cast<size_t>(count) > pictureFiles.size()) return prtcode::BadArgument;
    return Lib(ctx, PrtLibFamily::Esc).DefineNVImageCompatible(ctx.EscHandle, pictureFiles.data(), count);
}
int EscPrintNVImageCompatible(Context& ctx, int32_t imageNumber, int32_t mode) {
    return Lib(ctx, PrtLibFamily::Esc).PrintNVImageCompatible(ctx.EscHandle, imageNumber, mode);
}

// ---- CPCL module ----
int CpclPrinterCreator(Context& ctx, const std::string& modelName) {
    return Creator(ctx, PrtLibFamily::Cpcl, modelName);
}
PrtHandle CpclGetHandle(Context& ctx) { return ctx.CpclHandle; }
int CpclPrinterDestroy(Context& ctx) { return Destroy(ctx, PrtLibFamily::Cpcl); }
int CpclPortOpen(Context& ctx, const std::string& portString) { return Open(ctx, PrtLibFamily::Cpcl, portString); }
int CpclPortClose(Context& ctx) { return Close(ctx, PrtLibFamily::Cpcl); }
int CpclWriteData(Context& ctx, const uint8_t* data, int count) { return Write(ctx, PrtLibFamily::Cpcl, data, count); }
int CpclWriteData(Context& ctx, const std::vector<uint8_t>& data) {
    return CpclWriteData(ctx, data.data(), static_cast<int>(data.size()));
}
int CpclReadData(Context& ctx, uint8_t* buffer, int size, int& count) {
    return Read(ctx, PrtLibFamily::Cpcl, buffer, size, count);
}
int CpclReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) {
    return ReadEOF(ctx, PrtLibFamily::Cpcl, buffer, zero1, wanted, zero2, endByte, count);
}
int CpclReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
    return ModuleReadDataRetry(ctx, PrtLibFamily::Cpcl, buffer, size, count, pauseMs, tries);
}

// ---- TSPL module ----
int TsplPrinterCreator(Context& ctx, const std::string& modelName) {
    return Creator(ctx, PrtLibFamily::Tspl, modelName);
}
PrtHandle TsplGetHandle(Context& ctx) { return ctx.TsplHandle; }
int TsplPrinterDestroy(Context& ctx) { return Destroy(ctx, PrtLibFamily::Tspl); }

namespace {
int TsplOpen(Context& ctx, const std::string& portString, WaitStop stop) {
    bool serial = IsSerialPortString(portString);
    // A serial port recorded as open is answered with Ok, without a library call.
    if (serial && ctx.TsplComOpen) return prtcode::Ok;
    int result = Open(ctx, PrtLibFamily::Tspl, portString, stop);
    // One close and one more open, so that the port is opened with the string given now. A second
    // AlreadyOpen goes back to the caller.
    if (result == prtcode::AlreadyOpen) {
        TsplPortClose(ctx);
        result = Open(ctx, PrtLibFamily::Tspl, portString, stop);
    }
    // Follows the outcome both ways: a failed serial open clears the flag, so the next one goes to
    // the library again.
    if (serial) ctx.TsplComOpen = (result == prtcode::Ok);
    return result;
}
}  // namespace

int TsplPortOpen(Context& ctx, const std::string& portString) { return TsplOpen(ctx, portString, nullptr); }

int TsplPortClose(Context& ctx) {
    int result = Close(ctx, PrtLibFamily::Tspl);
    // Cleared even if the close reported an error, so the next serial open is not answered from
    // the flag.
    if (IsSerialPortString(ctx.CurPortString)) ctx.TsplComOpen = false;
    return result;
}

int TsplWriteData(Context& ctx, const uint8_t* data, int count) { return Write(ctx, PrtLibFamily::Tspl, data, count); }
int TsplWriteData(Context& ctx, const std::vector<uint8_t>& data) {
    return TsplWriteData(ctx, data.data(), static_cast<int>(data.size()));
}
int TsplReadData(Context& ctx, uint8_t* buffer, int size, int& count) {
    return Read(ctx, PrtLibFamily::Tspl, buffer, size, count);
}
int TsplReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) {
    return ReadEOF(ctx, PrtLibFamily::Tspl, buffer, zero1, wanted, zero2, endByte, count);
}
int TsplReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
    return ModuleReadDataRetry(ctx, PrtLibFamily::Tspl, buffer, size, count, pauseMs, tries);
}

// ---- dispatcher ----
int PrtPrinterCreator(Context& ctx, const std::string& modelName) { return Creator(ctx, Current(ctx), modelName); }
PrtHandle PrtGetHandle(Context& ctx) { return HandleOf(ctx, Current(ctx)); }
int PrtPrinterDestroy(Context& ctx) { return Destroy(ctx, Current(ctx)); }
int PrtPortOpen(Context& ctx, const std::string& portString) { return PortOpenOf(ctx, Current(ctx), portString); }
int PrtPortClose(Context& ctx) { return PortCloseOf(ctx, Current(ctx)); }
int PrtWriteData(Context& ctx, const uint8_t* data, int count) { return Write(ctx, Current(ctx), data, count); }
int PrtWriteData(Context& ctx, const std::vector<uint8_t>& data) {
    return PrtWriteData(ctx, data.data(), static_cast<int>(data.size()));
}
int PrtReadData(Context& ctx, uint8_t* buffer, int size, int& count) {
    return Read(ctx, Current(ctx), buffer, size, count);
}
int PrtReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) {
    return ReadEOF(ctx, Current(ctx), buffer, zero1, wanted, zero2, endByte, count);
}
int PrtReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
    return ModuleReadDataRetry(ctx, Current(ctx), buffer, size, count, pauseMs, tries);
}

void ShowOpenPortError(Context& ctx, int code) { ShowErrorBox(ctx, ctx.Lang_Err_OpenPort, code); }

// Without a ZorvVar object the general open error text with the code is shown instead of the text
// chosen by code.
void ShowOpenErrorText(Context& ctx, int code) {
    std::string text;
    if (ctx.ZorvVar) ctx.ZorvVar->GetOpenErrorText(code, text);
    else text = TextWithCode(ctx.Lang_Err_OpenPort, code);
    ShowErrorBox(ctx, text);
}

// AlreadyOpen counts as a failure here and brings up the error box, unlike in PrtOpenCurrentPort.
bool OpenCurrentPortStrict(Context& ctx) {
    ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
    if (ctx.LastResult == prtcode::Ok) return true;
    ShowOpenErrorText(ctx, ctx.LastResult);
    return false;
}

// LastResult may hold AlreadyOpen after a success, so callers should go by the return value.
bool PrtOpenCurrentPort(Context& ctx) {
    ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
    if (ctx.LastResult == prtcode::Ok || ctx.LastResult == prtcode::AlreadyOpen) return true;
    ShowOpenPortError(ctx, ctx.LastResult);
    return false;
}

void PrinterCmdNop() {}

// The port is closed while the printer object still exists. Both results are dropped and
// LastResult stays as it was.
void PrtCloseAndDestroy(Context& ctx) {
    PrtPortClose(ctx);
    PrtPrinterDestroy(ctx);
}

// PortOpenedOnce is a flag, not a count: further opens return true without touching the port or
// LastResult, and the first PrtSessionClose ends the session however many opens came before.
bool PrtSessionOpen(Context& ctx) {
    if (ctx.PortOpenedOnce) return true;
    ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
    if (ctx.LastResult != prtcode::Ok) {
        ShowOpenPortError(ctx, ctx.LastResult);
        return false;
    }
    ctx.PortOpenedOnce = true;
    return true;
}

void PrtSessionClose(Context& ctx) {
    if (!ctx.PortOpenedOnce) return;
    PrtPortClose(ctx);
    // Cleared whatever the close returned, so the next session opens the port anew.
    ctx.PortOpenedOnce = false;
}

// Sends the query for one named value and reads the text of the reply. TsplLastResult gets the
// results whichever module is current; it is left untouched when no command could be built.
void PrtGetValRetry(Context& ctx, const std::string& valueName, int& count, std::string& text) {
    text.clear();
    count = 0;
    const std::vector<uint8_t> cmd = BuildGetValCommand(ctx, valueName);
    if (cmd.empty()) return;  // not a quoted name: nothing sent

    ctx.TsplLastResult = PrtWriteData(ctx, cmd);
    // A failed write is taken as a sign that the port may not be open: it is opened and the
    // command is sent once more. PrtOpenCurrentPort accepts AlreadyOpen, so a port that was open
    // gets the second try too; if the open fails, it shows the error box.
    if (ctx.TsplLastResult != prtcode::Ok && PrtOpenCurrentPort(ctx)) ctx.TsplLastResult = PrtWriteData(ctx, cmd);

    // The answer is ignored, so the read is made even after silence or a failed write, and its
    // result replaces that of the write.
    ModuleWaitReply(ctx, Current(ctx), ctx.Timing.GetValRetryWaitMs);

    std::vector<uint8_t> buffer(256, 0);
    int got = 0;
    int r = PrtReadDataEOF(ctx, buffer.data(), 0, 128, 0, 0, got);
    ctx.TsplLastResult = r;
    count = got;
    // count keeps the number as the read reported it, while the text is cut from a bounded one: -1
    // gives an empty text, 300 would give the 256 bytes of the buffer.
    text = AnsiTextSkipNul(ctx, std::span(buffer).first(static_cast<size_t>(std::clamp(got, 0, 256))));
    // A partial reply is not passed on as text, though count still tells how many bytes came.
    if (r != prtcode::Ok) text.clear();
}
