/*
 * Loads two shared libraries at run time, binds their exports by name into tables of function
 * pointers kept in ctx.OptLibs, and gives the program wrappers that convert between UTF-8 strings
 * and the libraries' UTF-16 buffers. A Load function must come before the wrappers have any
 * effect, and the first one fixes the GUI thread for the callback gate. Calls into the command
 * library go through CallCmds, which tells the gate that the GUI thread is busy inside the
 * library. Port callbacks come back through LibCallbackGate::Run, which picks the thread they run
 * on. The Free functions clear what was handed to the context and the pointer table before they
 * unload a module.
 */
#include "comm/optional_libs.h"

#include <chrono>
#include <filesystem>

#include "comm/lib_modules.h"
#include "core/capability.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/logs.h"
#include "platform/dynlib.h"

namespace {

// Size in UTF-16 units of the fixed text buffers passed to the libraries. Most text outputs here
// carry no length argument, so the size must stay the one the C interface defines.
constexpr size_t kTextChars = ZORV_OPTLIB_TEXT_CHARS;
using TextBuf = std::array<char16_t, kTextChars>;

// Joins the bytes in pairs, low byte first: E9 00 becomes 0x00E9. Nothing is cut here, unlike in
// ToBuf, so this serves parameters that take a zero-terminated text of any length.
std::u16string ToU16(const std::string& utf8) {
    std::vector<uint8_t> b = Utf8ToUtf16Le(utf8);
    std::u16string out;
    out.reserve(b.size() / 2);
    // Testing i + 1 against the size keeps an odd last byte from being read as half a pair, and
    // works for an empty vector where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
    return out;
}

// A zero-filled 255-character buffer holding at most 254 characters of the text.
TextBuf ToBuf(const std::string& utf8) {
    TextBuf buf{};
    std::u16string t = ToU16(utf8);
    // One unit is held back so that the zero fill always leaves a terminator. A text of 300 units
    // is cut to kTextChars - 1; the cut counts UTF-16 units, so a character stored as a surrogate
    // pair takes two.
    size_t n = std::min(t.size(), kTextChars - 1);
    std::copy_n(t.begin(), n, buf.begin());
    return buf;
}

// The text of a buffer up to its first zero, never beyond its size.
std::string FromChars(const char16_t* p, size_t cap) {
    if (!p) return "";
    std::vector<uint8_t> b;
    // The bound is tested before the character is read, so a buffer the library filled without a
    // terminator ends at cap.
    for (size_t i = 0; i < cap && p[i] != 0; ++i) {
        b.push_back(static_cast<uint8_t>(p[i] & 0xFF));
        b.push_back(static_cast<uint8_t>(p[i] >> 8));
    }
    return Utf16LeToUtf8(b);
}
std::string FromBuf(const TextBuf& buf) { return FromChars(buf.data(), buf.size()); }

// Creates the shared state on first use. The gate inside it records the current thread as the GUI
// thread, so the first load has to happen on that thread. The wrappers read ctx.OptLibs directly
// and never create it.
OptionalLibs& LibsOf(Context& ctx) {
    if (!ctx.OptLibs) ctx.OptLibs = std::make_shared<OptionalLibs>(ctx);
    return *ctx.OptLibs;
}

// Loads PrtDll/<fileName> beside the program when it exists; a refused or failed load leaves
// the module empty (reported in the debug log in developer mode).
std::unique_ptr<DynLib> LoadFromPrtDll(Context& ctx, const char* fileName, std::string& path) {
    // The path is stored before the existence test, so it is also set when nothing gets loaded.
    // ProgramDir is joined as it stands and has to end with a separator.
    path = ctx.Env.ProgramDir + "PrtDll/" + fileName;
    // With an error code exists() does not throw for a failed lookup; it gives false, and the
    // library counts as absent.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string why;
    auto lib = DynLib::Open(path, &why);
    if (!lib && ctx.DeveloperMode) WriteDebugLog(ctx, "Optional library not loaded: " + path + ": " + why);
    return lib;
}

// The command library as the core asks it.
class CmdsQueries final : public ICmdsDllQueries {
public:
    explicit CmdsQueries(Context& ctx) : ctx_(ctx) {}
    int GetPermissionByNo(const std::string& functionNo) override {
        uint8_t flag = 0;
        std::string text;
        // The flag and the text are dropped here. A result of 0 may be the library's own answer or
        // mean that the function is not bound.
        return CmdsDllGetPermissionByNo(ctx_, functionNo, flag, text);
    }
    std::string TransformPrtMapModel(const std::string& name) override { return MapModelViaCmdsDll(ctx_, name); }

private:
    Context& ctx_;
};

// The command library, when loaded; null otherwise.
OptionalLibs* CmdsLib(Context& ctx) {
    // Tests the module and not just the state object, because OptLibs also exists when only the
    // language library was loaded, when a load failed, or after FreeCmdsDll.
    return ctx.OptLibs && ctx.OptLibs->VelmoraqModule ? ctx.OptLibs.get() : nullptr;
}

// Calls a bound command-library function with the GUI thread marked as inside the library.
template <class Fn, class... Args>
auto CallCmds(OptionalLibs& libs, Fn fn, Args... args) {
    // The guard lives until fn has returned, and its destructor may then wait for callbacks still
    // running on other threads. Arguments are taken by value, so outputs have to be passed as
    // pointers.
    LibCallbackGate::LibraryCall inLibrary(libs.Gate);
    return fn(args...);
}

// The pointer to member lets one body serve the text setters. The text goes over uncut, and its
// storage lasts just for the call.
void CallText(Context& ctx, void (*CmdsLibFns::*member)(const char16_t*), const std::string& text) {
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !(L->Cmds.*member)) return;
    std::u16string t = ToU16(text);
    CallCmds(*L, L->Cmds.*member, t.c_str());
}

void CallVoid(Context& ctx, void (*CmdsLibFns::*member)()) {
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !(L->Cmds.*member)) return;
    CallCmds(*L, L->Cmds.*member);
}

// When unbound, out is emptied but flag keeps the caller's value, so a caller that reads flag must
// set it beforehand. The returned value is the same answer as flag.
uint8_t Transform(Context& ctx, uint8_t (*CmdsLibFns::*member)(char16_t*, char16_t*), const std::string& name,
                  uint8_t& flag, std::string& out) {
    out.clear();
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !(L->Cmds.*member)) return 0;
    TextBuf in = ToBuf(name), res{};
    flag = CallCmds(*L, L->Cmds.*member, in.data(), res.data());
    out = FromBuf(res);
    return flag;
}

}  // namespace

// ---------------- callback gate ----------------

struct LibCallbackGate::Task {
    // A task goes from Pending to Running to Done, or from Pending to Abandoned. Changes are made
    // under Shared::m, and whoever moves it out of Pending owns it, so it runs at most once.
    enum State { Pending, Running, Done, Abandoned };
    std::function<void()> fn;
    State state = Pending;
};

LibCallbackGate::LibCallbackGate(Context& ctx)
    : ctx_(ctx), gui_(std::this_thread::get_id()), shared_(std::make_shared<Shared>()) {}

// A guard made on another thread counts nothing: the GUI thread is still free to take posted tasks
// then, and callbacks should go on being posted to it.
LibCallbackGate::LibraryCall::LibraryCall(LibCallbackGate& gate)
    : shared_(gate.shared_), counted_(std::this_thread::get_id() == gate.gui_) {
    if (!counted_) return;
    std::lock_guard<std::mutex> lock(shared_->m);
    // A depth and not a flag, so that an inner call made from a callback on the GUI thread does
    // not end the outer one.
    ++shared_->inLibraryCall;
    // Wakes threads waiting in Run with a task still pending. The GUI thread can no longer take
    // that task, so they now run it themselves.
    shared_->cv.notify_all();
}

LibCallbackGate::LibraryCall::~LibraryCall() {
    if (!counted_) return;
    std::unique_lock<std::mutex> lock(shared_->m);
    // A callback that started on its own thread meanwhile finishes before the GUI goes on.
    shared_->cv.wait(lock, [&] { return shared_->inlineRunning == 0; });
    // Lowered under the same lock that saw inlineRunning at 0, so no callback can start inline
    // between the test and the GUI thread leaving the library.
    --shared_->inLibraryCall;
}

namespace {
// After an exception Run still returns true. The port callbacks notice it because their code keeps
// its starting value of -1, which they answer as failure.
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        // a callback reports failure through its answer; nothing escapes into the library
    }
}
}  // namespace

// True means that the task was run, not that it succeeded. The call blocks until the task has
// finished or been given up, which is why tasks may capture the caller's locals by reference.
bool LibCallbackGate::Run(const std::function<void()>& task) {
    // The GUI thread must not post to itself and wait, since it would be waiting for work that
    // only it can do.
    if (std::this_thread::get_id() == gui_) {
        RunGuarded(task);
        return true;
    }
    std::shared_ptr<Shared> s = shared_;
    // Expects the lock held and returns with it held. The counter goes up before the lock is
    // released, so ~LibraryCall cannot miss this callback, even while it is still queued for
    // inlineOne.
    auto runInline = [&](std::unique_lock<std::mutex>& lock) {
        ++s->inlineRunning;
        lock.unlock();
        {
            // Taken while m is free, so a callback waiting for its turn does not block the
            // bookkeeping of the GUI thread or of other callbacks.
            std::lock_guard<std::mutex> one(s->inlineOne);  // one such callback at a time
            RunGuarded(task);
        }
        lock.lock();
        --s->inlineRunning;
        s->cv.notify_all();
    };
    std::unique_lock<std::mutex> lock(s->m);
    // The GUI thread cannot process posted work now, and it cannot leave the library while an
    // inline callback is counted, so running here keeps the two apart.
    if (s->inLibraryCall > 0) {
        runInline(lock);
        return true;
    }
    if (!ctx_.PostToGuiThread) return false;
    auto t = std::make_shared<Task>();
    t->fn = task;
    // The posted function locks m itself. Holding m across the post would deadlock if the post ran
    // it at once.
    lock.unlock();
    // Holds shared copies of the state and the task rather than the gate, so a late run after a
    // timeout still finds valid memory.
    ctx_.PostToGuiThread([s, t] {
        std::unique_lock<std::mutex> l(s->m);
        // The waiting thread may already have run the task inline or abandoned it. Its captured
        // references may be dead by then, so the function must not be touched.
        if (t->state != Task::Pending) return;
        t->state = Task::Running;
        l.unlock();
        RunGuarded(t->fn);
        l.lock();
        t->state = Task::Done;
        s->cv.notify_all();
    });
    lock.lock();
    // The limit covers the wait for the GUI thread to take the task, not the time the task needs
    // once it runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ctx_.Timing.LibCallbackWaitMs);
    for (;;) {
        // Tested before any wait, because the GUI thread may have finished the task before the
        // lock was taken again.
        if (t->state == Task::Done) return true;
        if (t->state == Task::Pending && s->inLibraryCall > 0) {
            // The GUI thread went into the library before it ran the task: run it here.
            t->state = Task::Running;
            // The state is already Running when this releases the lock, so the posted copy finds
            // the task taken and returns without running it twice.
            runInline(lock);
            t->state = Task::Done;
            return true;
        }
        // A task that has started is waited for without a limit: it writes to locals of the
        // caller, which must not return before it is done.
        if (t->state == Task::Running) {
            s->cv.wait(lock);
            continue;
        }
        // After a timeout the state is looked at again: if the GUI thread took the task at the
        // last moment, the loop goes on and waits for its end. Giving up marks the task so that
        // the posted copy skips it.
        if (s->cv.wait_until(lock, deadline) == std::cv_status::timeout && t->state == Task::Pending) {
            t->state = Task::Abandoned;
            return false;
        }
    }
}

// ---------------- state ----------------

OptionalLibs::OptionalLibs(Context& ctx) : Ctx(ctx), Gate(ctx) {}
// Defined here because the header only forward-declares DynLib, and destroying the module pointers
// needs the full type.
OptionalLibs::~OptionalLibs() = default;

// ---------------- language library ----------------

void LoadLangDll(Context& ctx) {
    OptionalLibs& L = LibsOf(ctx);
    // A second call while loaded changes nothing. After a failed load the pointer is still null,
    // so a later call tries again.
    if (L.QuarvendiModule) return;
    L.QuarvendiModule = LoadFromPrtDll(ctx, QuarvendiFileName, L.QuarvendiPath);
    if (!L.QuarvendiModule) return;
    const DynLib& lib = *L.QuarvendiModule;
    lib.Bind(L.Lang.LangInit, "LangInit");
    lib.Bind(L.Lang.LangUnInit, "LangUnInit");
    lib.Bind(L.Lang.LangSetLanguageID, "LangSetLanguageID");
    lib.Bind(L.Lang.LangSetLanguageFN_FullName, "LangSetLanguageFN_FullName");
    lib.Bind(L.Lang.LangGet, "LangGet");
    lib.Bind(L.Lang.LangReadIni, "LangReadIni");
    // The hook in the context is set only when the function was found, so ReadLangIni may call the
    // hook whenever the bound pointer is not null.
    if (L.Lang.LangReadIni) {
        LangReadIni_t fn = L.Lang.LangReadIni;
        // The hook keeps its own copy of the function pointer, which is valid only while the
        // module stays loaded; FreeLangDll therefore clears the hook first.
        ctx.LangLibReadIni = [fn](const std::string& file, const std::string& section, const std::string& key) {
            std::u16string f = ToU16(file), s = ToU16(section);
            TextBuf k = ToBuf(key), out{};
            // The key goes into a writable fixed buffer, while file and section are passed at full
            // length. The output starts zero-filled, so a library that writes nothing yields an
            // empty text.
            fn(f.c_str(), s.c_str(), k.data(), out.data(), static_cast<int32_t>(kTextChars));
            return FromBuf(out);
        };
    }
}

// Clears the hook and the table before unloading, so neither keeps an address inside the removed
// library. LangUnInit is not called here, and LangDllUnInit does nothing once the module is gone,
// so it has to be called earlier.
void FreeLangDll(Context& ctx) {
    if (!ctx.OptLibs || !ctx.OptLibs->QuarvendiModule) return;
    ctx.LangLibReadIni = nullptr;
    ctx.OptLibs->Lang = LangLibFns{};
    ctx.OptLibs->QuarvendiModule.reset();
}

namespace {
// Null unless the language library is loaded. Calls made through this table do not go through the
// gate, unlike those to the command library.
const LangLibFns* LangFns(Context& ctx) {
    return ctx.OptLibs && ctx.OptLibs->QuarvendiModule ? &ctx.OptLibs->Lang : nullptr;
}
}  // namespace

void LangDllInit(Context& ctx) {
    if (auto* f = LangFns(ctx); f && f->LangInit) f->LangInit();
}

void LangDllUnInit(Context& ctx) {
    if (auto* f = LangFns(ctx); f && f->LangUnInit) f->LangUnInit();
}

void LangDllSetLanguageID(Context& ctx, const std::string& languageId) {
    auto* f = LangFns(ctx);
    if (!f || !f->LangSetLanguageID) return;
    std::u16string t = ToU16(languageId);
    f->LangSetLanguageID(t.c_str());
}

void LangDllSetLanguageFullName(Context& ctx, const std::string& fullFileName) {
    auto* f = LangFns(ctx);
    if (!f || !f->LangSetLanguageFN_FullName) return;
    std::error_code ec;
    // A missing path, a directory or a failed lookup ends here silently, and the library keeps the
    // language file it had.
    if (!std::filesystem::is_regular_file(fullFileName, ec)) return;
    std::u16string t = ToU16(fullFileName);
    f->LangSetLanguageFN_FullName(t.c_str());
}

std::string ReadLangIni(Context& ctx, const std::string& file, const std::string& section, const std::string& key) {
    auto* f = LangFns(ctx);
    // The choice depends on the binding, not on the result: an empty text from the library is
    // returned as it is and does not fall back to ReadIniString.
    if (f && f->LangReadIni) return ctx.LangLibReadIni(file, section, key);
    return ReadIniString(ctx, file, section, key);
}

// ---------------- command library ----------------

void LoadCmdsDll(Context& ctx) {
    OptionalLibs& L = LibsOf(ctx);
    if (L.VelmoraqModule) return;
    L.VelmoraqModule = LoadFromPrtDll(ctx, VelmoraqFileName, L.VelmoraqPath);
    if (!L.VelmoraqModule) return;
    const DynLib& lib = *L.VelmoraqModule;
    CmdsLibFns& c = L.Cmds;
    // A bound name does not imply a wrapper here; several of these pointers are just kept in the
    // table.
    lib.Bind(c.CmdsInit, "CmdsInit");
    lib.Bind(c.CmdsUnInit, "CmdsUnInit");
    lib.Bind(c.Cmn_GetHexadecimalStrNum, "Cmn_GetHexadecimalStrNum");
    lib.Bind(c.Cmn_HexadecimalStrToBytes, "Cmn_HexadecimalStrToBytes");
    lib.Bind(c.Cmn_BytesToStrByCharUntilZero, "Cmn_BytesToStrByCharUntilZero");
    lib.Bind(c.Cmds_SetPrinterDefName, "Cmds_SetPrinterDefName");
    lib.Bind(c.Cmds_SetPrinterBasName, "Cmds_SetPrinterBasName");
    lib.Bind(c.Cmds_SetPrinterVpid, "Cmds_SetPrinterVpid");
    lib.Bind(c.Cmds_SetToolType, "Cmds_SetToolType");
    lib.Bind(c.Cmds_SetOemCo, "Cmds_SetOemCo");
    lib.Bind(c.Cmds_TrySetAppToReady, "Cmds_TrySetAppToReady");
    lib.Bind(c.Cmds_GetAppIsReady, "Cmds_GetAppIsReady");
    lib.Bind(c.Cmds_TransformPrtName, "Cmds_TransformPrtName");
    lib.Bind(c.Cmds_TransformPrtMapModel, "Cmds_TransformPrtMapModel");
    lib.Bind(c.Cmds_DoAfterInitPara_SetPermission, "Cmds_DoAfterInitPara_SetPermission");
    lib.Bind(c.Cmds_SetIsDebug, "Cmds_SetIsDebug");
    lib.Bind(c.Cmds_SetBaseDbgPath, "Cmds_SetBaseDbgPath");
    lib.Bind(c.Cmds_SetLogFile, "Cmds_SetLogFile");
    lib.Bind(c.Cmds_GetPrtFirmwareLastOutputInfo, "Cmds_GetPrtFirmwareLastOutputInfo");
    lib.Bind(c.Cmds_GetPermissionByNo, "Cmds_GetPermissionByNo");
    lib.Bind(c.Cmds_GetCommandHexStr_ByKey, "Cmds_GetCommandHexStr_ByKey");
    lib.Bind(c.Cmds_RegIoIsPortOpen, "Cmds_RegIoIsPortOpen");
    lib.Bind(c.Cmds_RegIoOpenPort, "Cmds_RegIoOpenPort");
    lib.Bind(c.Cmds_RegIoClosePort, "Cmds_RegIoClosePort");
    lib.Bind(c.Cmds_RegIoWriteData, "Cmds_RegIoWriteData");
    lib.Bind(c.Cmds_RegIoReadData, "Cmds_RegIoReadData");
    lib.Bind(c.Cmds_RegIoReadBuf, "Cmds_RegIoReadBuf");
    lib.Bind(c.Cmds_RegIoReadDataEOF, "Cmds_RegIoReadDataEOF");
    lib.Bind(c.Cmds_RegIoReadBufEOF, "Cmds_RegIoReadBufEOF");
    lib.Bind(c.Cmds_IsPortOpen, "Cmds_IsPortOpen");
    lib.Bind(c.Cmds_OpenPort, "Cmds_OpenPort");
    lib.Bind(c.Cmds_ClosePort, "Cmds_ClosePort");
    lib.Bind(c.Cmds_WriteData, "Cmds_WriteData");
    lib.Bind(c.Cmds_ReadData, "Cmds_ReadData");
    lib.Bind(c.Cmds_ReadBuf, "Cmds_ReadBuf");
    lib.Bind(c.Cmds_ReadDataEOF, "Cmds_ReadDataEOF");
    lib.Bind(c.Cmds_ReadBufEOF, "Cmds_ReadBufEOF");
    lib.Bind(c.Cmds_PrtDown_FontLib_font_download, "Cmds_PrtDown_FontLib_font_download");
    lib.Bind(c.Cmds_PrtDown_FontLib_font_download__Stop, "Cmds_PrtDown_FontLib_font_download__Stop");
    lib.Bind(c.Cmds_RegCommunicationED, "Cmds_RegCommunicationED");
    lib.Bind(c.Cmds_RegLangReadIni, "Cmds_RegLangReadIni");
    lib.Bind(c.Cmds_PrtExecuteCmd_PrintConfigInfo, "Cmds_PrtExecuteCmd_PrintConfigInfo");
    lib.Bind(c.Cmds_PrtExecuteCmdByNo, "Cmds_PrtExecuteCmdByNo");
    lib.Bind(c.Cmds_ShowForm, "Cmds_ShowForm");
    // Installed only after a successful load, so a null ctx.CmdsQueries means there is no command
    // library to ask.
    ctx.CmdsQueries = std::make_shared<CmdsQueries>(ctx);
}

// Takes the query object away first, then the pointers, then the module. CmdsDllUnInit must run
// before this, as it finds no library afterwards. OptLibs itself stays, so the user pointer given
// to registered callbacks remains valid.
void FreeCmdsDll(Context& ctx) {
    if (!ctx.OptLibs || !ctx.OptLibs->VelmoraqModule) return;
    ctx.CmdsQueries.reset();
    ctx.OptLibs->Cmds = CmdsLibFns{};
    ctx.OptLibs->VelmoraqModule.reset();
}

void CmdsDllInit(Context& ctx) { CallVoid(ctx, &CmdsLibFns::CmdsInit); }
void CmdsDllUnInit(Context& ctx) { CallVoid(ctx, &CmdsLibFns::CmdsUnInit); }
void CmdsDllSetPrinterDefName(Context& ctx, const std::string& name) {
    CallText(ctx, &CmdsLibFns::Cmds_SetPrinterDefName, name);
}
void CmdsDllSetPrinterBasName(Context& ctx, const std::string& name) {
    CallText(ctx, &CmdsLibFns::Cmds_SetPrinterBasName, name);
}
void CmdsDllSetToolType(Context& ctx, const std::string& toolType) {
    CallText(ctx, &CmdsLibFns::Cmds_SetToolType, toolType);
}
void CmdsDllSetOemCo(Context& ctx, const std::string& oemCo) { CallText(ctx, &CmdsLibFns::Cmds_SetOemCo, oemCo); }
void CmdsDllSetBaseDbgPath(Context& ctx, const std::string& path) {
    CallText(ctx, &CmdsLibFns::Cmds_SetBaseDbgPath, path);
}
void CmdsDllSetLogFile(Context& ctx, const std::string& path) { CallText(ctx, &CmdsLibFns::Cmds_SetLogFile, path); }
void CmdsDllTrySetAppToReady(Context& ctx) { CallVoid(ctx, &CmdsLibFns::Cmds_TrySetAppToReady); }
void CmdsDllSetPermission(Context& ctx) { CallVoid(ctx, &CmdsLibFns::Cmds_DoAfterInitPara_SetPermission); }

void CmdsDllSetIsDebug(Context& ctx, int32_t isDebug) {
    OptionalLibs* L = CmdsLib(ctx);
    if (L && L->Cmds.Cmds_SetIsDebug) CallCmds(*L, L->Cmds.Cmds_SetIsDebug, isDebug);
}

uint8_t CmdsDllGetAppIsReady(Context& ctx) {
    OptionalLibs* L = CmdsLib(ctx);
    return L && L->Cmds.Cmds_GetAppIsReady ? CallCmds(*L, L->Cmds.Cmds_GetAppIsReady) : 0;
}

void CmdsDllTransformPrtName(Context& ctx, const std::string& name, uint8_t& flag, std::string& out) {
    Transform(ctx, &CmdsLibFns::Cmds_TransformPrtName, name, flag, out);
}

void CmdsDllTransformPrtMapModel(Context& ctx, const std::string& name, uint8_t& flag, std::string& out) {
    Transform(ctx, &CmdsLibFns::Cmds_TransformPrtMapModel, name, flag, out);
}

std::string MapModelViaCmdsDll(Context& ctx, const std::string& name) {
    // Set here because the transform leaves the flag unwritten when the function is not bound.
    uint8_t flag = 0;
    std::string out;
    CmdsDllTransformPrtMapModel(ctx, name, flag, out);
    return out;
}

int32_t CmdsDllGetPermissionByNo(Context& ctx, const std::string& functionNo, uint8_t& flag, std::string& text) {
    // Outputs are cleared before the binding is checked, so the early return never leaves values
    // from an earlier query.
    flag = 0;
    text.clear();
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !L->Cmds.Cmds_GetPermissionByNo) return 0;
    TextBuf no = ToBuf(functionNo), out{};
    int32_t r = CallCmds(*L, L->Cmds.Cmds_GetPermissionByNo, no.data(), &flag, out.data());
    text = FromBuf(out);
    return r;
}

int32_t CmdsDllGetCommandHexStr(Context& ctx, int32_t kind, const std::string& key, std::string& hexText,
                                int32_t& value) {
    hexText.clear();
    value = 0;
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !L->Cmds.Cmds_GetCommandHexStr_ByKey) return 0;
    TextBuf k = ToBuf(key), out{};
    // The result text is limited to the fixed buffer; value is handed over by address and written
    // directly by the library.
    int32_t r = CallCmds(*L, L->Cmds.Cmds_GetCommandHexStr_ByKey, kind, k.data(), out.data(), &value);
    hexText = FromBuf(out);
    return r;
}

uint8_t CmdsDllPrintConfigInfo(Context& ctx, uint8_t& printed) {
    printed = 0;
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !L->Cmds.Cmds_PrtExecuteCmd_PrintConfigInfo) return 0;
    return CallCmds(*L, L->Cmds.Cmds_PrtExecuteCmd_PrintConfigInfo, &printed);
}

uint8_t CmdsDllShowForm(Context& ctx, const std::string& formName) {
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !L->Cmds.Cmds_ShowForm) return 0;
    TextBuf name = ToBuf(formName);
    // Until this returns, the GUI thread counts as inside the library, so port callbacks arriving
    // on other threads run on those threads.
    return CallCmds(*L, L->Cmds.Cmds_ShowForm, name.data());
}

uint8_t CmdsDllExecuteCmdByNo(Context& ctx, const std::string& cmdNo, uint8_t flag,
                              const std::array<std::string, 5>& inTexts, CmdByNoOutputs& out) {
    // Cleared before the inputs are read, so inTexts must not be the texts of the same out object.
    out = CmdByNoOutputs{};
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !L->Cmds.Cmds_PrtExecuteCmdByNo) return 0;
    TextBuf no = ToBuf(cmdNo);
    std::array<TextBuf, 5> in, res{};
    for (size_t i = 0; i < in.size(); ++i) in[i] = ToBuf(inTexts[i]);
    uint8_t ok = 0;
    std::array<int32_t, 6> v{};
    // Inputs alternate as integer, text, ending with a sixth integer, and outputs follow the same
    // pattern: values[0] goes with texts[0], up to values[4] with texts[4], while values[5] has no
    // text.
    uint8_t r = CallCmds(*L, L->Cmds.Cmds_PrtExecuteCmdByNo, no.data(), flag, &ok,                     //
                         0, in[0].data(), 0, in[1].data(), 0, in[2].data(), 0, in[3].data(), 0, in[4].data(), 0,  //
                         &v[0], res[0].data(), &v[1], res[1].data(), &v[2], res[2].data(), &v[3], res[3].data(),
                         &v[4], res[4].data(), &v[5]);
    // ok is what the library wrote through the pointer, kept apart from the function's own return
    // value r.
    out.ok = ok;
    out.values = v;
    for (size_t i = 0; i < res.size(); ++i) out.texts[i] = FromBuf(res[i]);
    return r;
}

// ---------------- callbacks ----------------

namespace {
// Passes the OptionalLibs object as a raw user pointer, which the port callbacks cast back to
// reach the gate and the context. That object must therefore outlive any callback the library can
// still make.
template <class Cb, class Reg>
void RegisterCallback(Context& ctx, Reg CmdsLibFns::*member, Cb cb) {
    OptionalLibs* L = CmdsLib(ctx);
    if (!L || !(L->Cmds.*member)) return;
    CallCmds(*L, L->Cmds.*member, cb, static_cast<void*>(L));
}
}  // namespace

void CmdsDllRegIsPortOpen(Context& ctx, ZorvCbIsPortOpen_t cb) {
    RegisterCallback(ctx, &CmdsLibFns::Cmds_RegIoIsPortOpen, cb);
}
void CmdsDllRegOpenPort(Context& ctx, ZorvCbOpenPort_t cb) { RegisterCallback(ctx, &CmdsLibFns::Cmds_RegIoOpenPort, cb); }
void CmdsDllRegClosePort(Context& ctx, ZorvCbClosePort_t cb) {
    RegisterCallback(ctx, &CmdsLibFns::Cmds_RegIoClosePort, cb);
}
void CmdsDllRegWriteData(Context& ctx, ZorvCbWriteData_t cb) {
    RegisterCallback(ctx, &CmdsLibFns::Cmds_RegIoWriteData, cb);
}
void CmdsDllRegReadData(Context& ctx, ZorvCbReadData_t cb) { RegisterCallback(ctx, &CmdsLibFns::Cmds_RegIoReadData, cb); }
void CmdsDllRegLangReadIni(Context& ctx, ZorvCbLangReadIni_t cb) {
    RegisterCallback(ctx, &CmdsLibFns::Cmds_RegLangReadIni, cb);
}

extern "C" {

// A fixed answer that reads no shared state, so it needs neither the user pointer nor the gate.
uint8_t PortCallback_IsOpen(void*) { return 1; }

// The code stays -1 when user is null, the gate refuses or the open throws, so these count as
// failures too. Success gives status 1 and return 1; any failure gives status 2 and return 0.
uint8_t PortCallback_Open(int32_t* status, void* user) {
    auto* L = static_cast<OptionalLibs*>(user);
    int code = -1;
    bool ran = L && L->Gate.Run([&] {
        Context& ctx = L->Ctx;
        ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
        code = ctx.LastResult;
    });
    bool ok = ran && code == 0;
    if (status) *status = ok ? 1 : 2;
    return ok ? 1 : 0;
}

uint8_t PortCallback_Close(int32_t* status, void* user) {
    auto* L = static_cast<OptionalLibs*>(user);
    int code = -1;
    // LastResult is written inside the task, because the context belongs to the GUI thread's
    // traffic and must not be touched outside the gate.
    bool ran = L && L->Gate.Run([&] {
        Context& ctx = L->Ctx;
        ctx.LastResult = PrtPortClose(ctx);
        code = ctx.LastResult;
    });
    bool ok = ran && code == 0;
    if (status) *status = ok ? 1 : 2;
    return ok ? 1 : 0;
}

uint8_t PortCallback_Write(const uint8_t* data, int32_t count, void* user) {
    auto* L = static_cast<OptionalLibs*>(user);
    // A null pointer is accepted with a count of 0. Refused arguments never reach the gate, so
    // LastResult keeps its value.
    if (!L || (!data && count > 0) || count < 0) return 0;
    int code = -1;
    // The library's buffer is not copied. It stays usable inside the task because Run does not
    // return while the task is running.
    bool ran = L->Gate.Run([&] {
        Context& ctx = L->Ctx;
        ctx.LastResult = PrtWriteData(ctx, data, count);
        code = ctx.LastResult;
    });
    return ran && code == 0 ? 1 : 0;
}

uint8_t PortCallback_Read(uint8_t* buf, int32_t size, int32_t* count, void* user) {
    auto* L = static_cast<OptionalLibs*>(user);
    // Zeroed before the checks, so a refused call also reports 0 bytes.
    if (count) *count = 0;
    if (!L || !buf || size < 0) return 0;
    int code = -1;
    int got = 0;
    bool ran = L->Gate.Run([&] {
        Context& ctx = L->Ctx;
        ctx.LastResult = PrtReadData(ctx, buf, size, got);
        code = ctx.LastResult;
    });
    // Reported whatever the result code, so a read that fails after some bytes returns 0 but still
    // gives their number.
    if (count) *count = got;
    return ran && code == 0 ? 1 : 0;
}

void LangReadIniCallback(const char16_t*, const char16_t*, char16_t*, char16_t*, int32_t, void*) {}

}  // extern "C"
