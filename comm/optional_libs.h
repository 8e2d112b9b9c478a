#pragma once
// Binding of the two optional libraries in the program's PrtDll folder (C interface in
// comm/optional_libs_abi.h): libQuarvendi.so serves language texts, libVelmoraq.so transforms
// model names, answers numbered permissions, can print the configuration page, shows its own
// windows and runs numbered commands over the program's port through callbacks.
//
// Both are optional. Each is loaded by its absolute path when its file exists and passes the
// ownership check of DynLib; every function is bound by name, and every wrapper calls a function
// only when it is bound, otherwise it does nothing or gives the fixed answer noted below.
//
// Callbacks: the command library may call the port callbacks from any thread. A callback that
// comes on the GUI thread (the thread that loaded the libraries) runs at once. One that comes on
// another thread is handed to the GUI thread through Context::PostToGuiThread and waited for;
// while the GUI thread is itself inside a call into the library (and so cannot run it), the
// callback runs on the calling thread instead, and the GUI thread does not leave that call before
// it has finished. Either way callbacks never run beside the program's own traffic. Without
// PostToGuiThread a callback from another thread is refused (answers failure).
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comm/optional_libs_abi.h"

struct Context;
class DynLib;

// Runs callbacks of the command library in step with the GUI thread (see the top of the file).
class LibCallbackGate {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        int inLibraryCall = 0;  // depth of the GUI thread's calls into the library
        int inlineRunning = 0;  // callbacks running on their own thread meanwhile
        std::mutex inlineOne;   // one such callback at a time
    };

public:
    // The calling thread is taken as the GUI thread.
    explicit LibCallbackGate(Context& ctx);
    // Marks the GUI thread as being inside a call into the library, for the guard's lifetime.
    class LibraryCall {
    public:
        explicit LibraryCall(LibCallbackGate& gate);
        ~LibraryCall();
        LibraryCall(const LibraryCall&) = delete;
        LibraryCall& operator=(const LibraryCall&) = delete;

    private:
        std::shared_ptr<Shared> shared_;
        bool counted_;
    };
    // Runs task in step with the GUI thread; false when it could not be run (no way to reach the
    // GUI thread, or the GUI thread did not take it within TimingProfile::LibCallbackWaitMs).
    bool Run(const std::function<void()>& task);
    std::thread::id GuiThread() const { return gui_; }

private:
    struct Task;
    Context& ctx_;
    std::thread::id gui_;
    std::shared_ptr<Shared> shared_;  // shared with tasks posted to the GUI thread
};

struct LangLibFns {
    LangInit_t LangInit = nullptr;
    LangUnInit_t LangUnInit = nullptr;
    LangSetLanguageID_t LangSetLanguageID = nullptr;
    LangSetLanguageFN_FullName_t LangSetLanguageFN_FullName = nullptr;
    LangGet_t LangGet = nullptr;
    LangReadIni_t LangReadIni = nullptr;
};

struct CmdsLibFns {
    CmdsInit_t CmdsInit = nullptr;
    CmdsUnInit_t CmdsUnInit = nullptr;
    Cmn_GetHexadecimalStrNum_t Cmn_GetHexadecimalStrNum = nullptr;
    Cmn_HexadecimalStrToBytes_t Cmn_HexadecimalStrToBytes = nullptr;
    Cmn_BytesToStrByCharUntilZero_t Cmn_BytesToStrByCharUntilZero = nullptr;
    Cmds_SetPrinterDefName_t Cmds_SetPrinterDefName = nullptr;
    Cmds_SetPrinterBasName_t Cmds_SetPrinterBasName = nullptr;
    Cmds_SetPrinterVpid_t Cmds_SetPrinterVpid = nullptr;
    Cmds_SetToolType_t Cmds_SetToolType = nullptr;
    Cmds_SetOemCo_t Cmds_SetOemCo = nullptr;
    Cmds_TrySetAppToReady_t Cmds_TrySetAppToReady = nullptr;
    Cmds_GetAppIsReady_t Cmds_GetAppIsReady = nullptr;
    Cmds_TransformPrtName_t Cmds_TransformPrtName = nullptr;
    Cmds_TransformPrtMapModel_t Cmds_TransformPrtMapModel = nullptr;
    Cmds_DoAfterInitPara_SetPermission_t Cmds_DoAfterInitPara_SetPermission = nullptr;
    Cmds_SetIsDebug_t Cmds_SetIsDebug = nullptr;
    Cmds_SetBaseDbgPath_t Cmds_SetBaseDbgPath = nullptr;
    Cmds_SetLogFile_t Cmds_SetLogFile = nullptr;
    Cmds_GetPrtFirmwareLastOutputInfo_t Cmds_GetPrtFirmwareLastOutputInfo = nullptr;
    Cmds_GetPermissionByNo_t Cmds_GetPermissionByNo = nullptr;
    Cmds_GetCommandHexStr_ByKey_t Cmds_GetCommandHexStr_ByKey = nullptr;
    Cmds_RegIoIsPortOpen_t Cmds_RegIoIsPortOpen = nullptr;
    Cmds_RegIoOpenPort_t Cmds_RegIoOpenPort = nullptr;
    Cmds_RegIoClosePort_t Cmds_RegIoClosePort = nullptr;
    Cmds_RegIoWriteData_t Cmds_RegIoWriteData = nullptr;
    Cmds_RegIoReadData_t Cmds_RegIoReadData = nullptr;
    Cmds_RegIoReadBuf_t Cmds_RegIoReadBuf = nullptr;
    Cmds_RegIoReadDataEOF_t Cmds_RegIoReadDataEOF = nullptr;
    Cmds_RegIoReadBufEOF_t Cmds_RegIoReadBufEOF = nullptr;
    Cmds_IsPortOpen_t Cmds_IsPortOpen = nullptr;
    Cmds_OpenPort_t Cmds_OpenPort = nullptr;
    Cmds_ClosePort_t Cmds_ClosePort = nullptr;
    Cmds_WriteData_t Cmds_WriteData = nullptr;
    Cmds_ReadData_t Cmds_ReadData = nullptr;
    Cmds_ReadBuf_t Cmds_ReadBuf = nullptr;
    Cmds_ReadDataEOF_t Cmds_ReadDataEOF = nullptr;
    Cmds_ReadBufEOF_t Cmds_ReadBufEOF = nullptr;
    Cmds_PrtDown_FontLib_font_download_t Cmds_PrtDown_FontLib_font_download = nullptr;
    Cmds_PrtDown_FontLib_font_download__Stop_t Cmds_PrtDown_FontLib_font_download__Stop = nullptr;
    Cmds_RegCommunicationED_t Cmds_RegCommunicationED = nullptr;
    Cmds_RegLangReadIni_t Cmds_RegLangReadIni = nullptr;
    Cmds_PrtExecuteCmd_PrintConfigInfo_t Cmds_PrtExecuteCmd_PrintConfigInfo = nullptr;
    Cmds_PrtExecuteCmdByNo_t Cmds_PrtExecuteCmdByNo = nullptr;
    Cmds_ShowForm_t Cmds_ShowForm = nullptr;
};

// State of the binding, held by Context::OptLibs (created by the first Load*Dll).
struct OptionalLibs {
    explicit OptionalLibs(Context& ctx);
    ~OptionalLibs();
    OptionalLibs(const OptionalLibs&) = delete;
    OptionalLibs& operator=(const OptionalLibs&) = delete;

    Context& Ctx;
    LibCallbackGate Gate;  // declared before the modules: outlives them
    std::string QuarvendiPath;
    std::unique_ptr<DynLib> QuarvendiModule;  // null when not loaded
    LangLibFns Lang;
    std::string VelmoraqPath;
    std::unique_ptr<DynLib> VelmoraqModule;  // null when not loaded
    CmdsLibFns Cmds;
};

// File names inside <program folder>/PrtDll/.
inline constexpr char QuarvendiFileName[] = "libQuarvendi.so";
inline constexpr char VelmoraqFileName[] = "libVelmoraq.so";

// ---- language library ----
void LoadLangDll(Context& ctx);
void FreeLangDll(Context& ctx);
void LangDllInit(Context& ctx);
void LangDllUnInit(Context& ctx);
void LangDllSetLanguageID(Context& ctx, const std::string& languageId);
// Hands over the language file's full name, only when that file exists.
void LangDllSetLanguageFullName(Context& ctx, const std::string& fullFileName);
// The library's text for file, section and key (even when empty); unbound: ReadIniString.
std::string ReadLangIni(Context& ctx, const std::string& file, const std::string& section, const std::string& key);

// ---- command library ----
void LoadCmdsDll(Context& ctx);
void FreeCmdsDll(Context& ctx);
void CmdsDllInit(Context& ctx);
void CmdsDllUnInit(Context& ctx);
void CmdsDllSetPrinterDefName(Context& ctx, const std::string& name);
void CmdsDllSetPrinterBasName(Context& ctx, const std::string& name);
void CmdsDllSetToolType(Context& ctx, const std::string& toolType);
void CmdsDllSetOemCo(Context& ctx, const std::string& oemCo);
void CmdsDllSetIsDebug(Context& ctx, int32_t isDebug);
void CmdsDllSetBaseDbgPath(Context& ctx, const std::string& path);
void CmdsDllSetLogFile(Context& ctx, const std::string& path);
void CmdsDllTrySetAppToReady(Context& ctx);
// The library's answer; 0 when unbound.
uint8_t CmdsDllGetAppIsReady(Context& ctx);
void CmdsDllSetPermission(Context& ctx);
// out text := the library's text, flag := its answer. Unbound: text empty, flag not written.
void CmdsDllTransformPrtName(Context& ctx, const std::string& name, uint8_t& flag, std::string& out);
void CmdsDllTransformPrtMapModel(Context& ctx, const std::string& name, uint8_t& flag, std::string& out);
// The mapped text whatever the flag; empty when unbound.
std::string MapModelViaCmdsDll(Context& ctx, const std::string& name);
// Unbound: 0, flag 0, empty text.
int32_t CmdsDllGetPermissionByNo(Context& ctx, const std::string& functionNo, uint8_t& flag, std::string& text);
// Unbound: 0, empty text, value 0.
int32_t CmdsDllGetCommandHexStr(Context& ctx, int32_t kind, const std::string& key, std::string& hexText,
                                int32_t& value);
// The library's answer and its printed flag; unbound: 0 and 0.
uint8_t CmdsDllPrintConfigInfo(Context& ctx, uint8_t& printed);
// Unbound: 0.
uint8_t CmdsDllShowForm(Context& ctx, const std::string& formName);

struct CmdByNoOutputs {
    uint8_t ok = 0;
    std::array<int32_t, 6> values{};
    std::array<std::string, 5> texts;
};
// Runs a numbered command; every output is cleared first and the six input integers are 0.
// Unbound: 0 with every output cleared.
uint8_t CmdsDllExecuteCmdByNo(Context& ctx, const std::string& cmdNo, uint8_t flag,
                              const std::array<std::string, 5>& inTexts, CmdByNoOutputs& out);

// Registration of the callbacks below (the binding's state is passed as their user pointer).
void CmdsDllRegIsPortOpen(Context& ctx, ZorvCbIsPortOpen_t cb);
void CmdsDllRegOpenPort(Context& ctx, ZorvCbOpenPort_t cb);
void CmdsDllRegClosePort(Context& ctx, ZorvCbClosePort_t cb);
void CmdsDllRegWriteData(Context& ctx, ZorvCbWriteData_t cb);
void CmdsDllRegReadData(Context& ctx, ZorvCbReadData_t cb);
void CmdsDllRegLangReadIni(Context& ctx, ZorvCbLangReadIni_t cb);

// The callbacks handed to the command library. user is the OptionalLibs of the registration.
extern "C" {
uint8_t PortCallback_IsOpen(void* user);
uint8_t PortCallback_Open(int32_t* status, void* user);
uint8_t PortCallback_Close(int32_t* status, void* user);
uint8_t PortCallback_Write(const uint8_t* data, int32_t count, void* user);
uint8_t PortCallback_Read(uint8_t* buf, int32_t size, int32_t* count, void* user);
void LangReadIniCallback(const char16_t* file, const char16_t* section, char16_t* key, char16_t* out,
                         int32_t outChars, void* user);
}
