/*
 * Keeps the tool's running state and settles its configuration at start-up. LoadAppConfig fills
 * the context with folders, tool type and customer code, and CreateZorvVar hangs one state object
 * on that context. SetupEdition then builds the edition, whose user-data folder decides the path
 * of the settings file. Until that path is set, WriteConfig stores nothing and ReadConfig gives
 * empty text. Feature answers and open-error texts draw on the connection the object owns, and
 * both cope with there being none.
 */
#include "core/zorvvar.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/logs.h"
#include "core/startup.h"

namespace {

// The model lists of the feature keys that TZorvVar answers from built-in lists.
constexpr char WifiSetModels[] =
    ",QV-R846PRO,QV-K583,U79,ZOKT62,QV-R671,QV-G784,QV-R5 PRO,X6,ZW8 PRO,KR637,WZ5,WZ5L,uKJAR R5Pro,QUORB,";
// Both QV-K583 and K583 are listed because a model is matched with its commas: ",K583," does not
// occur in ",QV-K583,". The commas at both ends let the first and last items match too.
constexpr char WifiSetType1Models[] = ",QV-K583,U79,ZOKT62,QV-R846PRO,QUORB,QV-R5 PRO,ZW8 PRO,K583,,";
constexpr char WifiSetType2G784Models[] = ",QV-G784,";
constexpr char WifiResetModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,ZW8 PRO,";
constexpr char AdvancedSettingsModels[] = ",QV-R671,QV-K715Q,,";
constexpr char SetBtFun2Models[] = ",QV-K583,U79,ZOKT62,QV-R671,K583,,";
constexpr char ProtocolTypeGetModels[] = ",QV-K583,U79,ZOKT62,QV-R671,K583,,";
constexpr char ReadPrtBasicInfoModels[] = ",QV-K583,U79,ZOKT62,QV-R671,Y85,K583,,";

bool IsBlankText(const std::string& s) { return TrimText(s).empty(); }

}  // namespace

TZorvVar::TZorvVar(Context& ctx, std::unique_ptr<IPrinterConnection> devPrt)
    : DevPrt(std::move(devPrt)), FtnVar(std::make_unique<TFTNVar>()), ctx_(ctx) {
    BuildPaperTypeTable(ctx);
    // The flags are copied by value, so a later change in ctx does not reach this object.
    // IsFactoryMode answers from the AreaFlag copy.
    FactoryMode = ctx.FactoryMode;
    AreaFlag = ctx.AreaFlag;
    FillFixedValueTables(ctx);
}

TZorvVar::~TZorvVar() = default;

// The order matters: the edition comes first because its folder gives SysPmFile, and the section
// and key names must be set before EnsureConfigKey uses them.
void TZorvVar::SetupEdition(const std::string& toolType, const std::string& oemCo) {
    EditionSwitches switches;
    switches.DevMarker = DevMarkerExists(ctx_);
    switches.ThirdMarker = ThirdMarkerExists(ctx_);
    switches.SwitchProgrammer = ctx_.SwitchProgrammer;
    Oem = CreateEdition(ctx_, switches, toolType, oemCo);
    SysPmSection = "SysPm";
    ToolLangKey = "ToolLang";
    // A folder the edition already names is kept. It must end in a separator, since the file name
    // is joined on directly: "data/" gives "data/PrtConfig_SysPm.ini".
    if (IsBlankText(Oem->UserDataDir)) Oem->UserDataDir = CreateUserDataFolder(ctx_.Env.UserDataRoot, "ZorvUtility");
    // Without a user-data folder there is no settings file (never one in the working folder).
    SysPmFile = IsBlankText(Oem->UserDataDir) ? std::string() : Oem->UserDataDir + "PrtConfig_SysPm.ini";
    // Must run before EnsureConfigKey, which does nothing unless the file is there.
    EnsureConfigFile();
    EnsureConfigKey();
}

bool TZorvVar::IsFeatureSupported(const std::string& key, std::string& list) const {
    const std::string* source = nullptr;
    std::string fixed;
    if (key == FTNNo_WifiSet_0) fixed = WifiSetModels;
    else if (key == FTNNo_WifiSet_0_Type1) fixed = WifiSetType1Models;
    else if (key == FTNNo_WifiSet_0_Type2_QV_G784) fixed = WifiSetType2G784Models;
    else if (key == FTNNo_WifiReset_0) fixed = WifiResetModels;
    else if (key == FTNNo_AdvancedSettings_0) fixed = AdvancedSettingsModels;
    else if (key == FTNNo_Bluetooth_0_SetBTFun) source = &FtnVar->SetBtFunModels;
    else if (key == FTNNo_Bluetooth_0_SetBTFun2) fixed = SetBtFun2Models;
    else if (key == FTNNo_ProtocolTypeGet_0) fixed = ProtocolTypeGetModels;
    else if (key == FTNNo_ReadPrtBasicInfo_0) fixed = ReadPrtBasicInfoModels;
    else if (key == FTNNo_WifiSet_0_RestoreFEsc) source = &FtnVar->RestoreFEscModels;
    else if (key == FTNNo_btnPrintText_0) source = &FtnVar->PrintTextModels;
    else return false;
    // Filled before the connection is asked, so a known key hands back its list even when no
    // printer is selected and the answer is false.
    list = source ? *source : fixed;
    std::string model;
    if (!DevPrt || !DevPrt->GetPortModelName(model)) return false;  // no printer selected yet
    // Lists may hold an empty item (",,"): an empty model name has no feature.
    return !model.empty() && IsModelInList(model, list);
}

void TZorvVar::GetOpenErrorText(int code, std::string& text) const {
    const TConstLangV* texts = ctx_.ConstLangV.get();
    if (DevPrt && DevPrt->GetPortTypeText() == "USB") {
        // A printer that is there but could not be taken is told apart from no printer.
        const UsbProblem problem = code == kUsbOpenAccessDenied ? UsbProblem::AccessDenied
                                   : code == kUsbOpenBusy       ? UsbProblem::Busy
                                                                : UsbProblem::None;
        // Without the text table a USB failure gives an empty text, while the other branch still
        // gives the code.
        if (!texts) text.clear();
        else if (problem == UsbProblem::None) text = texts->WordCannotFindUSBPrinter;
        else text = texts->UsbProblemText(problem);
    } else {
        // With the text "Open failed" and code 5 this gives "Open failed:5"; without the table,
        // ":5".
        text = (texts ? texts->ErrOpenPort : std::string()) + ":" + std::to_string(code);
    }
}

void TZorvVar::ReadLangText(const std::string& key, std::string& text) const {
    text.clear();
    // Nothing before the main window hands over its language file (or without the utility object).
    if (LangFile.empty() || !ctx_.GlobalVar) return;
    text = ctx_.GlobalVar->ReadIniIfExists(ctx_.GlobalVar->ProgramDir + "files/" + LangFile, LangSection, key);
}

void TZorvVar::EnsureConfigFile() {
    if (SysPmFile.empty()) return;
    std::error_code ec;
    // Opening the stream below would truncate an existing file, so this check is what keeps the
    // saved settings.
    if (std::filesystem::exists(SysPmFile, ec)) return;
    std::ofstream create(SysPmFile, std::ios::binary);  // an empty file; a failure is not reported
}

void TZorvVar::EnsureConfigKey() {
    if (SysPmFile.empty()) return;
    std::error_code ec;
    // Creating the file may have failed, or the path may be a folder; ToolLang then keeps the
    // value it had.
    if (!std::filesystem::is_regular_file(SysPmFile, ec)) return;
    // Only a missing key is written, so a language saved earlier survives the next start.
    if (!ctx_.Ini->KeyExists(SysPmFile, SysPmSection, ToolLangKey)) WriteConfig(SysPmSection, ToolLangKey, "");
    ReadConfig(SysPmSection, ToolLangKey, ToolLang);
}

void TZorvVar::WriteConfig(const std::string& section, const std::string& key, const std::string& value) {
    // Makes the file again if it was removed after SetupEdition.
    EnsureConfigFile();
    if (SysPmFile.empty()) return;
    ctx_.Ini->Write(SysPmFile, section, key, value);
}

void TZorvVar::ReadConfig(const std::string& section, const std::string& key, std::string& value) {
    if (SysPmFile.empty()) {
        // Cleared so that the caller does not take its own old value for a setting.
        value.clear();
        return;
    }
    value = ctx_.Ini->Read(SysPmFile, section, key);
}

void CreateZorvVar(Context& ctx) {
    if (ctx.ZorvVar) return;
    std::unique_ptr<IPrinterConnection> conn = ctx.MakePrinterConnection ? ctx.MakePrinterConnection(ctx) : nullptr;
    // ctx.ZorvVar is still null while the connection and the object are being built, so code run
    // by either must not rely on it.
    ctx.ZorvVar = std::make_unique<TZorvVar>(ctx, std::move(conn));
}

void FreeZorvVar(Context& ctx) {
    // Moving the pointer out leaves ctx.ZorvVar null while the object's parts are destroyed, and
    // lets CreateZorvVar build a new one later.
    std::unique_ptr<TZorvVar> old = std::move(ctx.ZorvVar);
    old.reset();
}

void LoadAppConfig(Context& ctx) {
    ctx.OptionIniFile = "Option.ini";
    ctx.ExeDir = ctx.Env.ProgramDir;
    ctx.FilesDir = ctx.ExeDir + "files/";
    ctx.IconsDir = ctx.ExeDir + "icons/";
    ReadIniString(ctx, ctx.OptionIniFile, "Option", "CompanyType");  // shipped, not used
    std::string toolType = ReadIniString(ctx, ctx.OptionIniFile, "Option", "ToolType");
    std::string oemCo = ReadIniString(ctx, ctx.OptionIniFile, "Option", "OemCo");
    // A value in Option.ini wins over the tool kind: kind 2 with "Mobile" in the file gives
    // "Mobile", and with no value gives "Label".
    ctx.ToolType = toolType.empty() ? DefaultToolType(ctx.ToolKind) : toolType;
    ctx.OemCo = oemCo;
    WriteDebugLog(ctx, "ToolType:" + ctx.ToolType);
    WriteDebugLog(ctx, "OemCo:" + ctx.OemCo);
    ctx.CompanyPrinterList.clear();
    ChooseUiLanguage(ctx);
    // The scratch picture goes to the per-user cache folder, never a fixed name in a shared one.
    ctx.CbtBmpFile.clear();
    if (!ctx.Env.CacheDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(ctx.Env.CacheDir, ec);
        // The error code is tested, not the return value, because create_directories returns false
        // for a folder that already exists. On an error CbtBmpFile stays empty.
        if (!ec) {
            // Replaces the mode rather than adding to it, so an existing folder with mode 0755
            // becomes 0700.
            std::filesystem::permissions(ctx.Env.CacheDir, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
            ctx.CbtBmpFile = ctx.Env.CacheDir + "CBT.bmp";
        }
    }
}

std::string DefaultToolType(int toolKind) {
    if (toolKind == 1) return "Mobile";
    if (toolKind == 2) return "Label";
    return "";
}

// Built from Env.ProgramDir and not from ctx.FilesDir, so it does not depend on LoadAppConfig
// having run.
std::string GetOptionIniPath(const Context& ctx) { return ctx.Env.ProgramDir + "files/" + "Option.ini"; }

void ReadIniStringAt(Context& ctx, const std::string& file, const std::string& section, const std::string& key,
                     std::string& value) {
    value = ctx.Ini->Read(file, section, key);
}

// Leaves ctx.ToolType alone, so after an edit of Option.ini the two can differ.
void GetToolType(Context& ctx, std::string& toolType) {
    ReadIniStringAt(ctx, GetOptionIniPath(ctx), "Option", "ToolType", toolType);
    if (toolType.empty()) toolType = DefaultToolType(ctx.ToolKind);
}

// There is no default here: an empty customer code stays empty.
void GetOemCo(Context& ctx, std::string& oemCo) { ReadIniStringAt(ctx, GetOptionIniPath(ctx), "Option", "OemCo", oemCo); }
