// Fake command library for the binding tests. Built twice: complete, and with
// FAKE_VELMORAQ_PARTIAL defined, exporting only CmdsInit, CmdsUnInit, Cmds_TransformPrtName and the
// test exports (so that the tests see the answers of unbound functions).
//
// Answers:
// - Cmds_TransformPrtName: "T(<name>)", flag 1; Cmds_TransformPrtMapModel: "M(<name>)", flag 0.
// - Cmds_GetPermissionByNo: 2 for 0102090001, 1 for 0103510004 and 0121000050, else 0; flag 1 and
//   the text "perm:<no>".
// - Cmds_GetCommandHexStr_ByKey: kind 2 and "KN__manu_id" give 1, the hexadecimal text of
//   getval "manu_id" and its byte count; anything else 0.
// - Cmds_PrtExecuteCmd_PrintConfigInfo: prints the configuration page over the registered port
//   callbacks (is-open, open, write do "configguration_page", close); printed := 1 when all
//   answered 1. FakeCmds_SetWorkerThread(1) makes it do so from a worker thread while the caller
//   waits; FakeCmds_StartAsyncConfigPage / FakeCmds_WaitAsync run it on a worker thread while the
//   caller goes on (FakeCmds_AsyncDone tells when it has finished).
// - Cmds_ShowForm: 1 for "UltPrtParaDynamicA".
// - Cmds_PrtExecuteCmdByNo: ok 1; out i := in i + 10 i, out text i := "<no>:<in text i>", the last
//   out := the flag; answers 1.
#include <atomic>
#include <string>
#include <thread>

#include "fake_text.h"

namespace {

// Shared by the caller and any thread the program calls from; Log::Add takes the lock itself.
fake::Log g_log;
// Backs the pointer returned by FakeCmds_Log, so the text stays valid after the lock is released,
// until the next call.
std::string g_logCopy;

// Each callback is kept with the user pointer it was registered with, and gets that pointer back
// on a call. A later registration replaces the earlier one. The read and language callbacks are
// stored, but nothing here calls them.
struct Callbacks {
    ZorvCbIsPortOpen_t isOpen = nullptr;
    void* isOpenUser = nullptr;
    ZorvCbOpenPort_t open = nullptr;
    void* openUser = nullptr;
    ZorvCbClosePort_t close = nullptr;
    void* closeUser = nullptr;
    ZorvCbWriteData_t write = nullptr;
    void* writeUser = nullptr;
    ZorvCbReadData_t read = nullptr;
    void* readUser = nullptr;
    ZorvCbLangReadIni_t langReadIni = nullptr;
    void* langUser = nullptr;
} g_cb;

#ifndef FAKE_VELMORAQ_PARTIAL
int g_workerThread = 0;
// Must be joined through FakeCmds_WaitAsync before another run starts or the library goes away,
// because a std::thread that is still joinable ends the process when it is assigned to or
// destroyed.
std::thread g_async;
uint8_t g_asyncPrinted = 0;
// Atomic because the caller polls it while the worker is still running.
std::atomic<int> g_asyncDone{0};

// The configuration page over the registered callbacks.
uint8_t PrintPage() {
    // A null callback counts as not registered, so the page fails before the port is touched.
    if (!g_cb.isOpen || !g_cb.open || !g_cb.write || !g_cb.close) return 0;
    if (g_cb.isOpen(g_cb.isOpenUser) != 1) return 0;
    int32_t status = 0;
    // Opening has to succeed twice over: the callback must return 1 and also set the status to 1.
    // The status starts at 0, so a callback that doesn't write it counts as failed.
    if (g_cb.open(&status, g_cb.openUser) != 1 || status != 1) return 0;
    // The escape \x1C ends at the & because that is no hexadecimal digit; a digit or a letter from
    // A to F there would become part of the escape. The command is 33 bytes long, line end
    // included.
    const std::string cmd = std::string("\x1B\x1C& V1 do \"configguration_page\"\r\n");
    uint8_t ok = g_cb.write(reinterpret_cast<const uint8_t*>(cmd.data()), static_cast<int32_t>(cmd.size()),
                            g_cb.writeUser);
    int32_t closeStatus = 0;
    // The port is closed whether or not the write worked. The close status isn't looked at, so the
    // result below depends on the write alone.
    g_cb.close(&closeStatus, g_cb.closeUser);
    return ok == 1 ? 1 : 0;
}
#endif

}  // namespace

extern "C" {

void CmdsInit(void) { g_log.Add("CmdsInit"); }
void CmdsUnInit(void) { g_log.Add("CmdsUnInit"); }

uint8_t Cmds_TransformPrtName(char16_t* name, char16_t* out) {
    g_log.Add("Cmds_TransformPrtName(" + fake::ToUtf8(name) + ")");
    fake::Put(out, ZORV_OPTLIB_TEXT_CHARS, "T(" + fake::ToUtf8(name) + ")");
    return 1;
}

const char* FakeCmds_Log(void) {
    // The lock covers the copy only. Handing out the copy keeps a later Add from moving the text
    // while a test reads it.
    std::lock_guard<std::mutex> l(g_log.m);
    g_logCopy = g_log.text;
    return g_logCopy.c_str();
}

#ifndef FAKE_VELMORAQ_PARTIAL

void Cmds_SetPrinterDefName(const char16_t* n) { g_log.Add("Cmds_SetPrinterDefName(" + fake::ToUtf8(n) + ")"); }
void Cmds_SetPrinterBasName(const char16_t* n) { g_log.Add("Cmds_SetPrinterBasName(" + fake::ToUtf8(n) + ")"); }
// The two numbers are left out of the log, so tests can see that the call came but not its values.
void Cmds_SetPrinterVpid(int32_t, int32_t) { g_log.Add("Cmds_SetPrinterVpid"); }
void Cmds_SetToolType(const char16_t* t) { g_log.Add("Cmds_SetToolType(" + fake::ToUtf8(t) + ")"); }
void Cmds_SetOemCo(const char16_t* t) { g_log.Add("Cmds_SetOemCo(" + fake::ToUtf8(t) + ")"); }
void Cmds_TrySetAppToReady(void) { g_log.Add("Cmds_TrySetAppToReady"); }
uint8_t Cmds_GetAppIsReady(void) {
    g_log.Add("Cmds_GetAppIsReady");
    return 1;
}
uint8_t Cmds_TransformPrtMapModel(char16_t* name, char16_t* out) {
    g_log.Add("Cmds_TransformPrtMapModel(" + fake::ToUtf8(name) + ")");
    fake::Put(out, ZORV_OPTLIB_TEXT_CHARS, "M(" + fake::ToUtf8(name) + ")");
    return 0;
}
void Cmds_DoAfterInitPara_SetPermission(void) { g_log.Add("Cmds_DoAfterInitPara_SetPermission"); }
void Cmds_SetIsDebug(int32_t v) { g_log.Add("Cmds_SetIsDebug(" + std::to_string(v) + ")"); }
void Cmds_SetBaseDbgPath(const char16_t* p) { g_log.Add("Cmds_SetBaseDbgPath(" + fake::ToUtf8(p) + ")"); }
void Cmds_SetLogFile(const char16_t* p) { g_log.Add("Cmds_SetLogFile(" + fake::ToUtf8(p) + ")"); }
// Writes just the terminating zero and logs nothing.
void Cmds_GetPrtFirmwareLastOutputInfo(char16_t* out) { fake::Put(out, ZORV_OPTLIB_TEXT_CHARS, ""); }

int32_t Cmds_GetPermissionByNo(char16_t* no, uint8_t* flag, char16_t* out) {
    std::string n = fake::ToUtf8(no);
    g_log.Add("Cmds_GetPermissionByNo(" + n + ")");
    // Flag and text are filled before the number is checked, so an unknown number also gets flag 1
    // and its "perm:" text, with 0 as the answer.
    if (flag) *flag = 1;
    fake::Put(out, ZORV_OPTLIB_TEXT_CHARS, "perm:" + n);
    if (n == "0102090001") return 2;
    if (n == "0103510004" || n == "0121000050") return 1;
    return 0;
}

int32_t Cmds_GetCommandHexStr_ByKey(int32_t kind, char16_t* key, char16_t* outHex, int32_t* outValue) {
    std::string k = fake::ToUtf8(key);
    g_log.Add("Cmds_GetCommandHexStr_ByKey(" + std::to_string(kind) + "," + k + ")");
    // For any other kind or key both outputs stay as the caller left them.
    if (kind != 2 || k != "KN__manu_id") return 0;
    fake::Put(outHex, ZORV_OPTLIB_TEXT_CHARS,
              "1B 1C 26 20 56 31 20 67 65 74 76 61 6C 20 22 6D 61 6E 75 5F 69 64 22 0D 0A");
    // Counts bytes, not characters: the text above holds 25 pairs, which with the 24 blanks
    // between them makes 74 characters. Change both together.
    if (outValue) *outValue = 25;
    return 1;
}

// The user pointer is stored, not copied from, so what it points to must live as long as PrintPage
// may run.
void Cmds_RegIoIsPortOpen(ZorvCbIsPortOpen_t cb, void* user) {
    g_log.Add("Cmds_RegIoIsPortOpen");
    g_cb.isOpen = cb;
    g_cb.isOpenUser = user;
}
void Cmds_RegIoOpenPort(ZorvCbOpenPort_t cb, void* user) {
    g_log.Add("Cmds_RegIoOpenPort");
    g_cb.open = cb;
    g_cb.openUser = user;
}
void Cmds_RegIoClosePort(ZorvCbClosePort_t cb, void* user) {
    g_log.Add("Cmds_RegIoClosePort");
    g_cb.close = cb;
    g_cb.closeUser = user;
}
void Cmds_RegIoWriteData(ZorvCbWriteData_t cb, void* user) {
    g_log.Add("Cmds_RegIoWriteData");
    g_cb.write = cb;
    g_cb.writeUser = user;
}
void Cmds_RegIoReadData(ZorvCbReadData_t cb, void* user) {
    g_log.Add("Cmds_RegIoReadData");
    g_cb.read = cb;
    g_cb.readUser = user;
}
// This and the other registrations with unnamed parameters drop the callback and write no log
// line, so a test cannot tell from the log that they were called.
void Cmds_RegIoReadBuf(ZorvCbReadBuf_t, void*) {}
void Cmds_RegIoReadDataEOF(ZorvCbReadDataEOF_t, void*) {}
void Cmds_RegIoReadBufEOF(ZorvCbReadBufEOF_t, void*) {}
void Cmds_RegLangReadIni(ZorvCbLangReadIni_t cb, void* user) {
    g_log.Add("Cmds_RegLangReadIni");
    g_cb.langReadIni = cb;
    g_cb.langUser = user;
}
void Cmds_RegCommunicationED(ZorvCbCommunicationED_t, void*) {}

uint8_t Cmds_PrtExecuteCmd_PrintConfigInfo(uint8_t* printed) {
    g_log.Add("Cmds_PrtExecuteCmd_PrintConfigInfo");
    uint8_t ok = 0;
    if (g_workerThread) {
        // Capturing ok by reference is fine because the join comes before it is read. The caller
        // is blocked meanwhile, so a callback that waits for the caller's thread would never
        // return.
        std::thread t([&] { ok = PrintPage(); });
        t.join();
    } else {
        ok = PrintPage();
    }
    if (printed) *printed = ok;
    // Answers 1 even when the page failed; the outcome is in printed alone.
    return 1;
}

uint8_t Cmds_ShowForm(char16_t* name) {
    std::string n = fake::ToUtf8(name);
    g_log.Add("Cmds_ShowForm(" + n + ")");
    return n == "UltPrtParaDynamicA" ? 1 : 0;
}

uint8_t Cmds_PrtExecuteCmdByNo(char16_t* cmdNo, uint8_t flag, uint8_t* ok, int32_t in1, char16_t* inText1,
                               int32_t in2, char16_t* inText2, int32_t in3, char16_t* inText3, int32_t in4,
                               char16_t* inText4, int32_t in5, char16_t* inText5, int32_t in6, int32_t* out1,
                               char16_t* outText1, int32_t* out2, char16_t* outText2, int32_t* out3,
                               char16_t* outText3, int32_t* out4, char16_t* outText4, int32_t* out5,
                               char16_t* outText5, int32_t* out6) {
    std::string no = fake::ToUtf8(cmdNo);
    g_log.Add("Cmds_PrtExecuteCmdByNo(" + no + ",in6=" + std::to_string(in6) + ")");
    if (ok) *ok = 1;
    // The numbered parameters are gathered into arrays so that one loop can serve all five pairs.
    int32_t* outs[] = {out1, out2, out3, out4, out5};
    int32_t ins[] = {in1, in2, in3, in4, in5};
    char16_t* inTexts[] = {inText1, inText2, inText3, inText4, inText5};
    char16_t* outTexts[] = {outText1, outText2, outText3, outText4, outText5};
    for (int i = 0; i < 5; ++i) {
        // With i counted from 0, the second pair adds 20: an in2 of 5 gives an out2 of 25. Null
        // outputs are skipped, here and in Put.
        if (outs[i]) *outs[i] = ins[i] + 10 * (i + 1);
        fake::Put(outTexts[i], ZORV_OPTLIB_TEXT_CHARS, no + ":" + fake::ToUtf8(inTexts[i]));
    }
    // The sixth number has no text beside it. It returns the flag, and in6 shows up only in the
    // log line.
    if (out6) *out6 = flag;
    return 1;
}

// Bound and never called by the program.
int32_t Cmn_GetHexadecimalStrNum(const char16_t*) { return 0; }
void Cmn_HexadecimalStrToBytes(const char16_t*, int32_t, uint8_t*, int32_t) {}
// A length of 1 leaves room for the terminating zero only.
void Cmn_BytesToStrByCharUntilZero(const uint8_t*, int32_t, char16_t* out) { fake::Put(out, 1, ""); }
// These answer 0 and leave their output parameters unwritten.
uint8_t Cmds_IsPortOpen(void) { return 0; }
uint8_t Cmds_OpenPort(int32_t*) { return 0; }
uint8_t Cmds_ClosePort(int32_t*) { return 0; }
uint8_t Cmds_WriteData(const uint8_t*, int32_t) { return 0; }
uint8_t Cmds_ReadData(uint8_t*, int32_t, int32_t*) { return 0; }
uint8_t Cmds_ReadBuf(char16_t*, int32_t, int32_t*) { return 0; }
uint8_t Cmds_ReadDataEOF(uint8_t*, int32_t, uint8_t, int32_t*) { return 0; }
uint8_t Cmds_ReadBufEOF(char16_t*, int32_t, uint8_t, int32_t*) { return 0; }
uint8_t Cmds_PrtDown_FontLib_font_download(char16_t*, char16_t*) { return 0; }
void Cmds_PrtDown_FontLib_font_download__Stop(void) {}

// ---- test controls ----
void FakeCmds_SetWorkerThread(int on) { g_workerThread = on; }

// A run before this one must have been joined. The result and the done mark are reset before the
// thread starts, so a poll cannot see the values of the earlier run.
void FakeCmds_StartAsyncConfigPage(void) {
    g_asyncPrinted = 0;
    g_asyncDone = 0;
    g_async = std::thread([] {
        // The result is stored before the done mark, so a caller who reads 1 there also finds the
        // final result.
        g_asyncPrinted = PrintPage();
        g_asyncDone = 1;
    });
}

// Doesn't block, so the caller can go on serving callbacks that need its thread. The thread still
// has to be joined after this answers 1.
int FakeCmds_AsyncDone(void) { return g_asyncDone; }

uint8_t FakeCmds_WaitAsync(void) {
    // Once the thread is joined, further calls skip this and return the same result; before the
    // first run the answer is 0.
    if (g_async.joinable()) g_async.join();
    return g_asyncPrinted;
}

#endif  // FAKE_VELMORAQ_PARTIAL

}  // extern "C"
