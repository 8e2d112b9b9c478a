/*
 * Keeps one printer port and runs short request and answer exchanges on it. Opening sets a flag
 * that later opens and closes consult, so a caller can hold the port through several exchanges,
 * while methods with an openClose argument bracket a single one. Outgoing commands become bytes
 * and go through Write to the port object; answers come back through Read or ReadEOF, which also
 * keep the running byte count. Waiting and draining are built on these, so that one exchange's
 * leftover bytes are not taken for the next one's answer.
 */
#include "comm/dev_new_prt.h"

#include <algorithm>
#include <sstream>

#include "comm/input_drain.h"
#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"

TDevNewPrt::TDevNewPrt(Context& ctx) : ctx_(ctx) {}
TDevNewPrt::~TDevNewPrt() = default;

// Without a port object the result is false and name keeps what the caller had in it.
bool TDevNewPrt::GetPortModelName(std::string& name) const {
    if (!Port) return false;
    name = Port->ModelName;
    return true;
}

// ---------------- port management ----------------

void TDevNewPrt::CreatePort(int cmdFamily) {
    // The new port object has no port open: the old one's port is closed and the flag cleared, so
    // the next OpenPort really opens.
    if (OpenFlag != 0 && Port) Port->PortClose();
    OpenFlag = 0;
    // The old object is destroyed before its successor is built; the assignment alone would build
    // the new one while the old one still existed.
    Port.reset();
    Port = CreatePortObject(ctx_, cmdFamily);
}

int32_t TDevNewPrt::PortTypeOf(const std::string& text) {
    if (text == "USB") return PortTypeUsb;
    if (text == "COM") return PortTypeCom;
    if (text == "LPT") return PortTypeLpt;
    if (text == "NET") return PortTypeNet;
    return 0;
}

// A missing port object takes the same failure path as a refused open, with NoPrinterObject as the
// code in the message. When the port is already open nothing is tried, so LastOpenResult still
// holds the code of an earlier attempt.
bool TDevNewPrt::OpenPortEx(bool showBox, std::string& message) {
    message.clear();
    if (OpenFlag != 0) return true;
    LastOpenResult = Port ? Port->PortOpen(PortString) : prtcode::NoPrinterObject;
    if (LastOpenResult == prtcode::Ok) {
        OpenFlag = -1;
        return true;
    }
    const TConstLangV* texts = ctx_.ConstLangV.get();
    message = TextWithCode(texts ? texts->ErrOpenPort : std::string(), LastOpenResult);
    if (showBox) ctx_.MsgBoxes->Show(MsgIcon::Error, texts ? texts->MsgTitleError : std::string(), message);
    return false;
}

bool TDevNewPrt::OpenPort() {
    std::string message;
    return OpenPortEx(true, message);
}

// The flag stays 0 after a failed open, so callers may call this unconditionally after OpenPort.
void TDevNewPrt::ClosePort() {
    if (OpenFlag == 0) return;
    if (Port) Port->PortClose();
    OpenFlag = 0;
}

// ---------------- byte moves ----------------

bool TDevNewPrt::WaitReply(int ms) {
    // With no port to watch, the full pause is still spent, so a caller's timing stays the same.
    if (!Port) {
        PauseMs(ctx_, ms);
        return false;
    }
    return WaitInputKeepingAlive(ctx_, PrinterLibraryOf(ctx_, ModuleOfFamily(Port->Family)), Port->Handle, ms);
}

bool TDevNewPrt::InputPending() {
    return Port && PrinterLibraryOf(ctx_, ModuleOfFamily(Port->Family)).WaitInput(Port->Handle, 0);
}

// The pending check runs even after a short or failed read. Example: size 3 with 5 bytes waiting
// reads 3, finds input still pending, drains the other 2 and returns false although the first 3
// arrived.
bool TDevNewPrt::ReadExactly(uint8_t* buffer, int size) {
    int got = 0;
    const bool whole = Read(buffer, size, got) == prtcode::Ok && got == size;
    if (InputPending()) {  // a longer answer than the exchange has is no answer of it
        DrainInput();
        return false;
    }
    return whole;
}

int TDevNewPrt::Write(std::span<const uint8_t> bytes) {
    if (!Port) return prtcode::NoPrinterObject;
    return Port->WriteData(bytes.data(), static_cast<int>(bytes.size()));
}

int TDevNewPrt::Write(const std::string& bytes) {
    return Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

int TDevNewPrt::Read(uint8_t* buffer, int size, int& count) {
    count = 0;
    if (!Port) return prtcode::NoPrinterObject;
    int r = Port->ReadData(buffer, size, count);
    // The clamp keeps later code inside the buffer and stops a negative count from becoming a huge
    // unsigned number in the total. Bytes are counted even when the read returns an error code.
    count = std::clamp(count, 0, size);
    bytesRead_ += static_cast<uint64_t>(count);
    return r;
}

int TDevNewPrt::ReadEOF(uint8_t* buffer, int wanted, int& count) {
    count = 0;
    if (!Port) return prtcode::NoPrinterObject;
    int r = Port->ReadDataEOF(buffer, 0, wanted, 0, 0, count);
    count = std::clamp(count, 0, wanted);
    bytesRead_ += static_cast<uint64_t>(count);
    return r;
}

// The leading :: selects the free function; a plain DrainInput here would find this member
// instead. Its reads go through Read, so drained bytes count in BytesRead too.
void TDevNewPrt::DrainInput() {
    ::DrainInput(
        ctx_, [this](int ms) { return WaitReply(ms); },
        [this](uint8_t* buffer, int size, int& count) { return Read(buffer, size, count); }, "printer connection");
}

std::vector<uint8_t> TDevNewPrt::DrainInputKept(int firstByteMs) {
    WaitReply(firstByteMs);
    return ::DrainInput(
               ctx_, [this](int ms) { return WaitReply(ms); },
               [this](uint8_t* buffer, int size, int& count) { return Read(buffer, size, count); },
               "printer connection", DrainKeptBytes)
        .kept;
}

// The callbacks capture this connection by pointer, so the reader must not outlive it.
ReplyReader TDevNewPrt::ReplyIo() {
    ReplyReader io;
    io.read = [this](uint8_t* buf, int size, int& got) { return Read(buf, size, got); };
    io.wait = [this](int ms) { return WaitReply(ms); };
    io.drain = [this] { DrainInput(); };
    io.now = [this] { return ctx_.Clock->TickCount(); };
    return io;
}

bool TDevNewPrt::CollectRead(int expected, std::vector<uint8_t>& bytes) {
    return CollectReply(expected, ReplyIo(), ctx_.Timing, bytes);
}

bool TDevNewPrt::DropPending() {
    if (!InputPending()) return false;
    DrainInput();
    return true;
}

bool TDevNewPrt::ReadStatusByte(int& value) {
    std::vector<uint8_t> b;
    if (!CollectRead(1, b)) return false;
    value = b[0];
    return true;
}

// ---------------- text commands ----------------

bool TDevNewPrt::BuildDoCommand(const std::string& action, std::string& command) const {
    return BuildDoCommandText(action, command);
}

int TDevNewPrt::SendDo(const std::string& action) {
    std::string cmd;
    if (!BuildDoCommand(action, cmd)) return -1;
    return Write(EncodeText(cmd, ctx_.AnsiCodePage)) == prtcode::Ok ? 0 : -1;
}

int TDevNewPrt::SendDoResult(bool openClose, const std::string& action) {
    // Tested before opening, so a refused action neither touches the port nor raises the
    // open-error box; SendDo would refuse it too, but only after the open. With openClose set, a
    // port the caller already had open is closed at the end, so callers holding it pass false.
    if (!IsQuotedCommandName(action)) return -1;
    if (openClose) OpenPort();
    int r = SendDo(action);
    if (openClose) ClosePort();
    return r;
}

void TDevNewPrt::SendDoA(bool openClose, const std::string& action) { SendDoResult(openClose, action); }

void TDevNewPrt::SendDoW(const std::string& action, bool openClose) { SendDoA(openClose, action); }

int TDevNewPrt::ResetPrinter(bool openClose) { return SendDoResult(openClose, std::string(PCmdAct_reset_printer)); }

int TDevNewPrt::UnlockParams(bool openClose) {
    return SendDoResult(openClose, Port ? Port->ActUnlockPara : std::string(PCmdAct_unlock_para));
}

int TDevNewPrt::SaveParamZone(bool openClose) {
    return SendDoResult(openClose, Port ? Port->ActSaveParamZone : std::string(PCmdAct_save_param_zone));
}

void TDevNewPrt::GetVal(const std::string& name, std::string& text) {
    text.clear();
    if (!name.empty()) {
        std::vector<uint8_t> cmd = BuildGetValCommand(ctx_, name);
        if (!cmd.empty()) Write(cmd);  // a refused name sends nothing
        if (ctx_.GlobalVar && ctx_.GlobalVar->DeveloperFlag)
            ctx_.GlobalVar->WriteLog(ctx_.GlobalVar->BytesToIndexedText(cmd, 0, static_cast<int>(cmd.size())));
    }
    WaitReply(ctx_.Timing.GetValPauseMs);
    std::vector<uint8_t> buf(512, 0);
    int got = 0;
    // A read is made only when the reply has begun: a read that finds nothing would wait the
    // transport's first-byte deadline, and the whole stays within the pause and the poll.
    auto readPending = [&] {
        // The buffer is cleared before each try because the whole of it, not just the first got
        // bytes, is decoded at the end; bytes of an earlier try would otherwise show up in the
        // text.
        std::fill(buf.begin(), buf.end(), 0);
        got = 0;
        return InputPending() ? ReadEOF(buf.data(), 512, got) : prtcode::ReadTimeout;
    };
    int code = readPending();
    if (got == 0) {
        const uint32_t start = ctx_.Clock->TickCount();
        const uint32_t limit = static_cast<uint32_t>(ctx_.DeveloperMode ? ctx_.Timing.GetValPollDevMs
                                                                         : ctx_.Timing.GetValPollMs);
        // A closed connection brings no late reply; between the looks the window is kept alive.
        for (uint32_t spent = 0; got == 0 && code != prtcode::ReadError && !ExchangeStopped(ctx_) && spent < limit;
             spent = TickSpan(start, ctx_.Clock->TickCount())) {
            if (ctx_.ProcessMessages) ctx_.ProcessMessages();
            // The last pause ends with the poll.
            PauseMs(ctx_, static_cast<int>(std::min<uint32_t>(std::max(ctx_.Timing.GetValPollStepMs, 1), limit - spent)));
            code = readPending();
        }
    }
    text = AnsiTextSkipNul(ctx_, buf);
    if (code != prtcode::Ok) text.clear();
}

// With byDo the action's command replaces cpclCmd, and a refused action returns before the port is
// opened; without byDo the action is ignored.
bool TDevNewPrt::SendReset(bool openClose, bool byDo, const std::string& action, const std::string& cpclCmd) {
    std::string cmd = cpclCmd;
    if (byDo && !BuildDoCommand(action, cmd)) return false;
    if (openClose) OpenPort();
    if (Write(EncodeText(cmd, ctx_.AnsiCodePage)) != prtcode::Ok) return false;
    if (openClose) ClosePort();
    return true;
}

bool TDevNewPrt::ResetBluetooth(bool openClose) {
    const TConstVar codes;
    // Either condition alone selects the do action; the CPCL command is used only when both are
    // false.
    const bool byDo = ctx_.ModelCap_0102090001 == 2 || (Port && Port->PrinterCmdSet == codes.ProtocolTypeEsc);
    return SendReset(openClose, byDo, Port ? Port->ActBtParaReset : std::string(PCmdAct_bt_para_reset),
                     Port ? Port->GetCpclResetBtCmd() : std::string());
}

bool TDevNewPrt::ResetWifi(bool openClose) {
    const TConstVar codes;
    const bool byDo = ctx_.WifiResetByDo || (Port && Port->PrinterCmdSet == codes.ProtocolTypeEsc);
    return SendReset(openClose, byDo, Port ? Port->ActResetWifi : std::string(PCmdAct_reset_wifi),
                     Port ? Port->GetCpclResetWifiCmd() : std::string());
}

bool TDevNewPrt::ResetWifiDo(bool openClose) {
    return SendReset(openClose, true, Port ? Port->ActResetWifi : std::string(PCmdAct_reset_wifi), std::string());
}

bool TDevNewPrt::PrintSelfTest(bool openClose) {
    if (openClose) OpenPort();
    bool ok = false;
    if (Port) {
        const TConstVar codes;
        std::vector<uint8_t> bytes;
        // The ESC form is stored as hexadecimal tokens and converted to raw bytes, whereas the
        // CPCL form is text and is encoded in the ANSI code page.
        if (Port->PrinterCmdSet == codes.ProtocolTypeEsc) {
            const std::string hex = Port->GetEscSelfTestHex();
            HexTokensToBytes(hex, bytes);
        } else {
            bytes = EncodeText(Port->GetCpclSelfTestCmd(), ctx_.AnsiCodePage);
        }
        ok = Write(bytes) == prtcode::Ok;
        // Takes in whatever the printer sends back, so it is not read as the answer of the next
        // exchange.
        if (ok) DrainInput();
    }
    if (openClose) ClosePort();
    return ok;
}

// ---------------- the connection of the tool-state object ----------------

std::unique_ptr<IPrinterConnection> MakeDevNewPrt(Context& ctx) { return std::make_unique<TDevNewPrt>(ctx); }

// Also null when the tool-state object exists but holds no connection, or one of another class, so
// callers must test the result.
TDevNewPrt* DevPrtOf(Context& ctx) {
    return ctx.ZorvVar ? dynamic_cast<TDevNewPrt*>(ctx.ZorvVar->DevPrt.get()) : nullptr;
}

// ---------------- helper routines ----------------

uint16_t ReadUInt16At(std::span<const uint8_t> bytes, int offset) { return GetUInt16At(bytes, offset); }

int CountHexTokens(const std::string& text) {
    std::istringstream in(TrimText(text));
    int n = 0;
    for (std::string token; in >> token;) ++n;
    return n;
}

// Example: "1B 40" gives the two bytes 1B and 40, while "1B40" without a blank gives only 1B,
// since characters after the second are dropped.
void HexTokensToBytes(const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::istringstream in(TrimText(text));
    for (std::string token; in >> token;) bytes.push_back(static_cast<uint8_t>(HexTextToInt(token.substr(0, 2))));
}

// Example: from FFFFFFF0 to 00000010 the span is 32 ticks, so the polling limit in GetVal holds
// across the wrap.
uint32_t TickSpan(uint32_t start, uint32_t current) { return TickDiff(start, current); }

void PauseMs(Context& ctx, int ms) { SleepMs(ctx, ms); }

void NoOpStep() {}
