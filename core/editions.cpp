/*
 * Turns one row of the edition table into an object that carries its values, and holds the rules
 * for applying them to captions, folders and model lists. The constructor copies lists, modes and
 * switches from the row. Init must follow, because it fills EditionCode and EditionKey, which
 * MakeUserDataDir checks before it creates a folder. LoadProtocolModelLists merges four lists from
 * the configuration file with the edition's lists and stores the results in the context.
 */
#include "core/editions.h"

#include <filesystem>
#include <system_error>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"

namespace {

bool IsBlankText(const std::string& s) { return TrimText(s).empty(); }

bool EntryApplies(EditionEntry::When when, const EditionSwitches& sw) {
    switch (when) {
        case EditionEntry::When::Always: return true;
        case EditionEntry::When::DevMarker: return sw.DevMarker;
        case EditionEntry::When::ThirdMarker: return sw.ThirdMarker;
        case EditionEntry::When::SwitchProgrammer: return sw.SwitchProgrammer;
    }
    return false;
}

}  // namespace

TOemClass::TOemClass() = default;

// Keeps the address of def and no copy of the row, so the row must outlive this object: Init and
// GetExtraText still read it.
TOemClass::TOemClass(const EditionDef& def, const EditionSwitches& switches)
    : def_(&def), className_(def.ClassName) {
    TsplListMode = EscListMode = CpclListMode = ZplListMode = def.FamilyListMode;
    // An unset list leaves the member empty. Mode 2 then gives the family no models, and mode 3
    // gives the file's list with a trailing comma.
    if (def.TsplModels) TsplModels = *def.TsplModels;
    if (def.EscModels) EscModels = *def.EscModels;
    if (def.CpclModels) CpclModels = *def.CpclModels;
    if (def.ZplModels) ZplModels = *def.ZplModels;
    ShowVersion = def.ShowVersion;
    VersionText = def.VersionText;
    ShowBrand = def.ShowBrand;
    BrandText = def.BrandText;
    ModelListMode = def.ModelListMode;
    ModelMapMode = def.ModelMapMode;
    // The switches are applied here once and not stored; a later change to them leaves ModelList
    // as it is.
    for (const auto& e : def.ModelList)
        if (EntryApplies(e.Condition, switches)) ModelList.push_back(e.Text);
    ModelMap = def.ModelMap;
    int* sw[8] = {&Switch1, &Switch2, &Switch3, &Switch4, &Switch5, &Switch6, &Switch7, &Switch8};
    for (int i = 0; i < 8; ++i) *sw[i] = def.Switches[static_cast<size_t>(i)];
    Option2 = def.Option2;
}

void TOemClass::Init(const std::string& userDataRoot) {
    if (!def_) return;
    EditionKey = def_->EditionKey;
    EditionCode = def_->EditionCode;
    MakeUserDataDir(userDataRoot);
}

std::string TOemClass::GetExtraText(const Context& ctx) const {
    if (!def_ || !def_->ExtraTextKey) return "";
    return "--" + KeyedText(ctx, def_->ExtraTextKey);
}

bool TOemClass::MapModelName(const std::string& name, std::string& mapped) const {
    mapped = name;
    for (const auto& pair : ModelMap) {
        auto eq = pair.find('=');
        std::string left = eq == std::string::npos ? pair : pair.substr(0, eq);
        if (left == name) {
            // Only the first '=' splits the pair: "A=B=C" maps "A" to "B=C". A pair without '='
            // counts as found and maps its name to an empty text.
            mapped = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            return true;
        }
    }
    return false;
}

void TOemClass::MakeUserDataDir(const std::string& userDataRoot) {
    if (IsBlankText(EditionCode) || IsBlankText(EditionKey) || userDataRoot.empty()) return;
    // The inner call returns a path ending in "/", so with root "/d/" and code "X" the result is
    // "/d/X/OcUserData/".
    UserDataDir = CreateUserDataFolder(CreateUserDataFolder(userDataRoot, EditionCode), "OcUserData");
}

std::string CreateUserDataFolder(const std::string& parent, const std::string& name) {
    if (parent.empty()) return "";
    std::string dir = parent;
    if (dir.back() != '/') dir += '/';
    // The error_code overloads report failure without throwing, and ec is not examined. The path
    // comes back even when creation failed, so a non-empty result does not prove that the folder
    // exists.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) std::filesystem::create_directories(dir, ec);
    dir += name + "/";
    std::filesystem::create_directory(dir, ec);
    return dir;
}

bool EditionCaption(const TOemClass& oem, const std::string& captionText, std::string& caption) {
    if (oem.ShowVersion != 1) return false;
    caption = captionText + oem.VersionText;
    return true;
}

std::string MergeFamilyList(int mode, const std::string& fileList, const std::string& editionList) {
    if (mode == 2) return editionList;
    // "A,B" and "C" give "A,B,C"; an empty file list gives ",C".
    if (mode == 3) return fileList + "," + editionList;
    return fileList;
}

void LoadProtocolModelLists(Context& ctx, const TOemClass& oem) {
    const std::string& file = ctx.ProtocolTypeIniFile;
    ctx.ProtocolModels_TSPL = MergeFamilyList(oem.TsplListMode, ReadIniString(ctx, file, "Protocol", "TSPL"), oem.TsplModels);
    ctx.ProtocolModels_CPCL = MergeFamilyList(oem.CpclListMode, ReadIniString(ctx, file, "Protocol", "CPCL"), oem.CpclModels);
    ctx.ProtocolModels_ESC = MergeFamilyList(oem.EscListMode, ReadIniString(ctx, file, "Protocol", "ESC"), oem.EscModels);
    ctx.ProtocolModels_ZPL = MergeFamilyList(oem.ZplListMode, ReadIniString(ctx, file, "Protocol", "ZPL"), oem.ZplModels);
}
