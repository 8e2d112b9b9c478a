#include "core/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "core/background_writer.h"
#include "core/codec.h"
#include "core/capability.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/ftna.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"

namespace fs = std::filesystem;

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A folder that only the current user can change: owned by the user and not writable by group
// or others. A marker file anywhere else could be planted by another user.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid()) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool PrivateMarkerExists(const Context& ctx, const std::string& path) {
    if (!FileExists(path)) return false;
    return IsPrivateFolder(DevMarkerDir(ctx)) && IsPrivateFolder(ctx.Env.DevMarkerRoot);
}

// The result folder: beside the program when that folder can be written, else in the user-data
// folder. A failure to create it is not reported here.
std::string MakePgmOrCdrDir(const Context& ctx) {
    std::error_code ec;
    std::string beside = ctx.Env.ProgramDir + "PgmOrCdr/";
    fs::create_directories(beside, ec);
    if (fs::is_directory(beside, ec) && ::access(beside.c_str(), W_OK) == 0) return beside;
    std::string userData = ctx.Env.UserDataRoot + "ZorvUtility/PgmOrCdr/";
    fs::create_directories(userData, ec);
    return userData;
}

}  // namespace

void TraceStartupStep(Context& ctx, const std::string& step) {
    if (ctx.StartupTrace) ctx.StartupTrace(step);
}

void InitUnitDefaults(Context& ctx) {
    InitFeatureModelLists(ctx);
    InitCapabilityDefaults(ctx);
    TraceStartupStep(ctx, "InitUnitDefaults");
}

void ChooseAnsiCodePage(Context& ctx) {
    ctx.AnsiCodePage = AnsiCodePageForLangId(ctx.Env.SystemLangId);
    const std::string chosen = ctx.Ini ? ctx.Ini->Read(GetOptionIniPath(ctx), "Option", "AnsiCodePage") : "";
    if (chosen.empty()) return;
    if (IsKnownCodePage(chosen)) ctx.AnsiCodePage = chosen;
    else WriteDebugLog(ctx, "AnsiCodePage " + chosen + " is not known; " + ctx.AnsiCodePage + " is used");
}

void StartUp(Context& ctx) {
    TraceStartupStep(ctx, "StartUp");
    // 1. the lock of the general debug log
    if (!ctx.DebugLogLock) ctx.DebugLogLock = std::make_unique<std::mutex>();
    ChooseAnsiCodePage(ctx);

    // 2.-3. developer and factory prompts; the factory prompt follows whatever the first answer
    if (DevMarkerExists(ctx) && ConfirmOkCancel(ctx, "Ener DMode?")) ctx.DeveloperMode = true;
    if (DevMarkerExists(ctx)) {
        bool factory = ConfirmOkCancel(ctx, "Ener Factory Mode?");
        ctx.AreaFlag = factory ? 0 : 1;
        ctx.FactoryMode = factory;
    }

    // 4. role switches: every parameter, the program path included, compared exactly
    for (const std::string& arg : ctx.Env.CommandLine) {
        if (arg == "-SwitchDealer") ctx.SwitchDealer = true;
        if (arg == "-SwitchTechnical") ctx.SwitchTechnical = true;
        if (arg == "-SwitchCustomerServicePeople") ctx.SwitchCustomerServicePeople = true;
        if (arg == "-SwitchProgrammer") ctx.SwitchProgrammer = true;
    }

    // 5. the result folder and the names of the USB identification result file
    ctx.PgmOrCdrDir = MakePgmOrCdrDir(ctx);
    ctx.UsbVidPidResSection = "Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res";
    ctx.UsbVidPidResKeyStr = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__Str";
    ctx.UsbVidPidResKeyNo = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__No";
    ctx.UsbVidPidResKeyTime = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__Time";
    ctx.UsbVidPidResKeyPrtName = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__PrtName";
    ctx.UsbVidPidResKeyVpid1 = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__Vpid1";
    ctx.UsbVidPidResKeyVpid2 = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__Vpid2";

    // 6. the first per-model feature set and the single feature-set helper
    SetCurrentFtnA(ctx, std::make_unique<TFtnABase>());
    CreateASetFtnA(ctx);
}

void CreateGlobalObjects(Context& ctx) {
    TraceStartupStep(ctx, "CreateConstVar");
    CreateConstVar(ctx);
    TraceStartupStep(ctx, "CreateConstLangV");
    CreateConstLangV(ctx);
    TraceStartupStep(ctx, "CreateGlobalVar");
    CreateGlobalVar(ctx);
    // TZorvVar takes AreaFlag and FactoryMode as StartUp left them.
    TraceStartupStep(ctx, "CreateZorvVar");
    CreateZorvVar(ctx);
}

void FreeGlobalObjects(Context& ctx) {
    TraceStartupStep(ctx, "FreeTestWindow");
    if (ctx.FreeTestWindow) ctx.FreeTestWindow();
    TraceStartupStep(ctx, "UnloadLangLibrary");
    if (ctx.UnloadLangLibrary) ctx.UnloadLangLibrary();
    TraceStartupStep(ctx, "UnloadCmdsLibrary");
    if (ctx.UnloadCmdsLibrary) ctx.UnloadCmdsLibrary();
    TraceStartupStep(ctx, "FreeZorvVar");
    FreeZorvVar(ctx);
    TraceStartupStep(ctx, "FreeGlobalVar");
    FreeGlobalVar(ctx);
    TraceStartupStep(ctx, "FreeConstVar");
    FreeConstVar(ctx);
    TraceStartupStep(ctx, "FreeConstLangV");
    FreeConstLangV(ctx);
    ShutDown(ctx);
}

void ShutDown(Context& ctx) {
    TraceStartupStep(ctx, "ShutDown");
    if (ctx.ResultLogWriter) ctx.ResultLogWriter->Flush();
    FreeCurrentFtnA(ctx);
    FreeASetFtnA(ctx);
    ctx.DebugLogLock.reset();
}

std::string DevMarkerDir(const Context& ctx) { return ctx.Env.DevMarkerRoot + DevMarkerFolderName + "/"; }

std::string DevMarkerPath(const Context& ctx) { return DevMarkerDir(ctx) + DevMarkerStem + ".txt"; }

std::string DevMarker2Path(const Context& ctx) { return ctx.Env.ProgramDir + DevMarker2Stem + ".txt"; }

std::string ThirdMarkerPath(const Context& ctx) {
    return DevMarkerDir(ctx) + DevMarkerStem + "-" + ThirdMarkerSuffix;
}

bool DevMarkerExists(const Context& ctx) { return PrivateMarkerExists(ctx, DevMarkerPath(ctx)); }

bool DevMarker2Exists(const Context& ctx) { return FileExists(DevMarker2Path(ctx)); }

bool ThirdMarkerExists(const Context& ctx) { return PrivateMarkerExists(ctx, ThirdMarkerPath(ctx)); }

bool IsDeveloperMode(Context& ctx) {
    if (DevMarkerExists(ctx) && DevMarker2Exists(ctx)) ctx.DeveloperMode = true;
    return ctx.DeveloperMode;
}

std::string GetTestModeTag() { return "(TEST_DBGF1OFREALISY)"; }
