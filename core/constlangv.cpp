/*
 * Settles the paths, the language file and the language id, then fills the shared text members
 * from three tables that pair an INI key with a member. Each later step builds on the earlier
 * ones: the id check needs the folder and the file name, and every text read needs the id as its
 * section. The results are kept in the object's own members, not in the members of the same names
 * in the context. The context owns the single object through CreateConstLangV and FreeConstLangV,
 * and the object keeps a reference back to that context.
 */
#include "core/constlangv.h"

#include <algorithm>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/zorvvar.h"

namespace {

// One text to load: the INI key and a pointer to the member that receives it. A new text needs a
// member in the class and a row in one of the tables; the loaders and TextKeys then pick it up by
// themselves.
struct TextRow {
    const char* key;
    std::string TConstLangV::*field;
};

constexpr TextRow TitleTexts[] = {
    {LangKey("_MSG_Title_Error"), &TConstLangV::MsgTitleError},
    {LangKey("_MSG_Title_Message"), &TConstLangV::MsgTitleMessage},
    {LangKey("_MSG_Title_Warn"), &TConstLangV::MsgTitleWarn},
};

constexpr TextRow WordTexts[] = {
    {LangKey("Lang_Word_BreakDown"), &TConstLangV::WordBreakDown},
    {LangKey("Lang_Word_Colon"), &TConstLangV::WordColon},
    {LangKey("Lang_Word_Exclamation"), &TConstLangV::WordExclamation},
    {LangKey("Lang_Word_Space"), &TConstLangV::WordSpace},
    {LangKey("Lang_Word_Set"), &TConstLangV::WordSet},
    {LangKey("Lang_Word_Read"), &TConstLangV::WordRead},
    {LangKey("Lang_Word_AdvancedSettings"), &TConstLangV::WordAdvancedSettings},
    {LangKey("Lang_Word_AdvancedS1"), &TConstLangV::WordAdvancedS1},
    {LangKey("Lang_Word_SetBTFunction"), &TConstLangV::WordSetBTFunction},
    {LangKey("Lang_Word_BtState"), &TConstLangV::WordBtState},
    {LangKey("_Err_OpenPort"), &TConstLangV::ErrOpenPort},
    {LangKey("_Err_ReadData"), &TConstLangV::ErrReadData},
    {LangKey("Lang_PwdNeeded"), &TConstLangV::PwdNeeded},
    {LangKey("Lang_NeededY"), &TConstLangV::NeededY},
    {LangKey("Lang_NeededN"), &TConstLangV::NeededN},
    {LangKey("Lang_PSelect"), &TConstLangV::PSelect},
    {LangKey("Lang_PInput"), &TConstLangV::PInput},
    {LangKey("Lang_Word_InvalidIP"), &TConstLangV::WordInvalidIP},
    {LangKey("Lang_Word_Pwd"), &TConstLangV::WordPwd},
    {LangKey("Lang_Word_RestoreFactorySet"), &TConstLangV::WordRestoreFactorySet},
    {LangKey("Lang_Word_ProtocolType"), &TConstLangV::WordProtocolType},
    {LangKey("Lang_Word_ProtocolT_CPCL"), &TConstLangV::WordProtocolCpcl},
    {LangKey("Lang_Word_ProtocolT_ESC"), &TConstLangV::WordProtocolEsc},
    {LangKey("Lang_Word_Minutes"), &TConstLangV::WordMinutes},
    {LangKey("Lang_Word_Jtzw"), &TConstLangV::WordJtzw},
    {LangKey("Lang_WifiState"), &TConstLangV::WifiState},
    {LangKey("Lang_WifiMode"), &TConstLangV::WifiMode},
    {LangKey("Lang_WifiName"), &TConstLangV::WifiName},
    {LangKey("Lang_WifiDHCP"), &TConstLangV::WifiDHCP},
    {LangKey("Lang_Word_BtName"), &TConstLangV::WordBtName},
    {LangKey("Lang_Word_SimplePairing"), &TConstLangV::WordSimplePairing},
    {LangKey("Lang_Word_AppletFun"), &TConstLangV::WordAppletFun},
    {LangKey("Lang_Word_MacAddr"), &TConstLangV::WordMacAddr},
    {LangKey("Lang_BtPwdNums"), &TConstLangV::BtPwdNums},
    {LangKey("Lang_ShowPwd"), &TConstLangV::ShowPwd},
    {LangKey("Lang_RestoreFNEsc"), &TConstLangV::RestoreFNEsc},
    {LangKey("_PaperType_Receipt"), &TConstLangV::PaperReceipt},
    {LangKey("_PaperType_BlackMark"), &TConstLangV::PaperBlackMark},
    {LangKey("_PaperType_Label"), &TConstLangV::PaperLabel},
    {LangKey("FormParaSet_K715S_cmbPaperType_Item4"), &TConstLangV::PaperItem4},
    {LangKey("FormParaSet_K715S_cmbPaperType_Item6"), &TConstLangV::PaperItem6},
    {LangKey("FormParaSet_K715S_cmbPaperType_Item7"), &TConstLangV::PaperItem7},
    {LangKey("Lang_Word_cannotFindUSBPrinter"), &TConstLangV::WordCannotFindUSBPrinter},
    {LangKey("Lang_Word_usbAccessDenied"), &TConstLangV::WordUsbAccessDenied},
    {LangKey("Lang_Word_usbPrinterBusy"), &TConstLangV::WordUsbPrinterBusy},
    {LangKey("Lang_Word_usbPrinterUnplugged"), &TConstLangV::WordUsbPrinterUnplugged},
};

// The first row is also in TitleTexts, so this text is read twice from the same place, with the
// same target member.
constexpr TextRow ButtonTexts[] = {
    {LangKey("_MSG_Title_Message"), &TConstLangV::MsgTitleMessage},
    {LangKey("_OK"), &TConstLangV::TextOK},
    {LangKey("_Cancel"), &TConstLangV::TextCancel},
    {LangKey("_Enable"), &TConstLangV::TextEnable},
    {LangKey("_Disable"), &TConstLangV::TextDisable},
};

}  // namespace

// The order matters: ReadLanguageSwitch must come before InitLanguageId, which falls back to the
// system language only while LanguageId is empty, and InitLanguageFile must come before it because
// the list of languages is read from LangIniFile. LoadTexts needs all of them.
TConstLangV::TConstLangV(Context& ctx) : ctx_(ctx) {
    InitPaths();
    ReadLanguageSwitch();
    InitLanguageFile();
    InitLanguageId();
    LoadTexts();
}

// Returns a reference into this object, so it must not be kept beyond FreeConstLangV.
const std::string& TConstLangV::UsbProblemText(UsbProblem problem) const {
    // Static, so that the reference returned for no problem stays valid after the call.
    static const std::string none;
    switch (problem) {
        case UsbProblem::AccessDenied: return WordUsbAccessDenied;
        case UsbProblem::Busy: return WordUsbPrinterBusy;
        case UsbProblem::Unplugged: return WordUsbPrinterUnplugged;
        case UsbProblem::None: break;
    }
    return none;
}

void TConstLangV::InitPaths() {
    if (PathsReady) return;
    PathsReady = true;
    ExeDir = ctx_.Env.ProgramDir;
    FilesDir = ExeDir + "files/";
}

void TConstLangV::ReadLanguageSwitch() {
    if (SwitchRead) return;
    SwitchRead = true;
    std::string id = LanguageSwitchId(ctx_);
    // An empty switch leaves LanguageId empty, which tells InitLanguageId to use the system
    // language.
    if (!id.empty()) LanguageId = id;
}

void TConstLangV::InitLanguageFile() {
    if (LangFileReady) return;
    LangFileReady = true;
    std::string toolType;
    GetToolType(ctx_, toolType);
    // The mobile file is the default; only the exact tool type "Label" changes it.
    LangIniFile = MobileLangIniFile;
    if (toolType == "Label") LangIniFile = LabelLangIniFile;
}

void TConstLangV::InitLanguageId() {
    if (LanguageIdReady) return;
    LanguageIdReady = true;
    // A language chosen by the switch is kept here, but it still has to pass the list check below.
    if (LanguageId.empty()) LanguageId = std::to_string(MapSystemLanguageId(ctx_.Env.SystemLangId));
    // With the list "1033,2052", id 2052 stays, while 1036 is replaced by the file's
    // DefaultLanguageID. An empty list leads to the default too. The default itself is not checked
    // against the list.
    std::string list = ReadLangIni(LangIniFile, "LanguageCollect", "List");
    // A plain substring test: an id inside a longer listed id counts as listed here.
    if (list.find(LanguageId) == std::string::npos)
        LanguageId = ReadLangIni(LangIniFile, "LanguageCollect", "DefaultLanguageID");
}

std::string TConstLangV::GetText(const std::string& key) { return ReadLangIni(LangIniFile, LanguageId, key); }

std::string TConstLangV::ReadLangIni(const std::string& fileName, const std::string& section,
                                     const std::string& key) {
    // Uses this object's own FilesDir, which InitPaths derives from the program folder, so it
    // works before the context's FilesDir is set.
    return ctx_.Ini->Read(FilesDir + fileName, section, key);
}

void TConstLangV::LoadTexts() {
    LoadTitleTexts();
    LoadWordTexts();
    LoadButtonTexts();
}

void TConstLangV::LoadTitleTexts() {
    for (const auto& row : TitleTexts) this->*row.field = GetText(row.key);
}

// Each "1" is dropped from WordSpace after the read, wherever it stands: "1 1" in the file becomes
// a single blank. The other words stay as read.
void TConstLangV::LoadWordTexts() {
    for (const auto& row : WordTexts) this->*row.field = GetText(row.key);
    // The file cannot hold a lone blank (blanks around a value are dropped): it writes the blank
    // between two characters "1".
    WordSpace.erase(std::remove(WordSpace.begin(), WordSpace.end(), '1'), WordSpace.end());
}

void TConstLangV::LoadButtonTexts() {
    for (const auto& row : ButtonTexts) this->*row.field = GetText(row.key);
}

// Keys come in loading order and are not made unique: "_MSG_Title_Message" appears twice, from the
// title table and from the button table.
std::vector<std::string> TConstLangV::TextKeys() {
    std::vector<std::string> keys;
    for (const auto& row : TitleTexts) keys.push_back(row.key);
    for (const auto& row : WordTexts) keys.push_back(row.key);
    for (const auto& row : ButtonTexts) keys.push_back(row.key);
    return keys;
}

void CreateConstLangV(Context& ctx) {
    // Returning early keeps the existing object, so references to its texts stay valid and the
    // files are not read again.
    if (ctx.ConstLangV) return;
    ctx.ConstLangV = std::make_unique<TConstLangV>(ctx);
}

void FreeConstLangV(Context& ctx) {
    // Moving the pointer out first means that ctx.ConstLangV is already null while the object is
    // being destroyed.
    std::unique_ptr<TConstLangV> obj = std::move(ctx.ConstLangV);
    ctx.ConstLangV.reset();
    obj.reset();
}
