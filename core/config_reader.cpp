/*
 * Produces one INI value in up to three steps: choose the key, read it, patch the result.
 * ReadIniString prefers a decorated key where the edition has one, reads through the context's INI
 * engine and hands the value to PatchIniValue. That function goes by bare file name and section to
 * the printer-type patch or the language patch; a value that matches no rule comes back unchanged.
 * The edition test looks at ToolType and OemCo on each read, so the same read can differ before
 * and after they are set.
 */
#include "core/config_reader.h"

#include <array>
#include <string_view>

#include "core/catalog.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/ini.h"

namespace {

constexpr char PrinterTypeMobileFile[] = "PrinterTypeList_Mobile.ini";

// Sections whose texts may be decorated for the DROVANTEK edition.
constexpr std::array<std::string_view, 6> DecoratedSections = {"2052", "1033", "1028", "1041", "1049", "1034"};
// Sections whose values the language patch corrects.
constexpr std::array<std::string_view, 4> PatchedLangSections = {"1042", "7", "1040", "1036"};

template <size_t N>
bool OneOf(const std::string& s, const std::array<std::string_view, N>& set) {
    for (auto v : set)
        if (s == v) return true;
    return false;
}

// The built-in tails of the printer-type file's model lists.
std::string PrinterTypeTail(const std::string& key) {
    // In the joined lists the K715Q name goes before the K715 family. A key without a rule yields
    // an empty text, which PatchPrinterTypeValue takes as nothing to add.
    const ModelNames k715 = K715FamilyNames();
    const ModelNames k715q = {PrtName_QV_K715Q};
    if (key == "W86P_DFU" || key == "K715S_ParameterSetting") return MakeFeatureModelList(JoinModels(k715q, k715));
    if (key == "NIsbtnSetCodepage") return MakeFeatureModelList(JoinModels(JoinModels(k715q, k715), {"uKJAR 3pro"}));
    if (key == "DownloadFont_K715S") return MakeFeatureModelList(k715q);
    if (key == "FontPacket1024B") return MakeFeatureModelList(JoinModels(JoinModels(k715q, {"uKJAR 3pro"}), k715));
    if (key == "IsbtnHeadFeed") return MakeFeatureModelList({PrtName_QV_K715S, PrtName_Guid_QV_R589, "QV-K715E-F6"});
    return {};
}

}  // namespace

std::string ConfigFilesDir(const Context& ctx) {
    if (!ctx.FilesDir.empty()) return ctx.FilesDir;
    return ctx.Env.ProgramDir + "files/";
}

bool IsLangIniFileName(const std::string& fileName) {
    return fileName == MobileLangIniFile || fileName == LabelLangIniFile;
}

bool IsDrovantekLabelEdition(const Context& ctx) {
    return ctx.ToolType == "Label" && ctx.OemCo == "Label_DROVANTEK";
}

std::string ReadIniString(Context& ctx, const std::string& fileName, const std::string& section,
                          const std::string& key) {
    const std::string path = ConfigFilesDir(ctx) + fileName;
    std::string keyRead = key;
    if (IsLangIniFileName(fileName) && IsDrovantekLabelEdition(ctx) && OneOf(section, DecoratedSections)) {
        std::string decorated = DecorateLangKey(section, key);
        // Without this test a decorated key that the file lacks would hide the text of the plain
        // key.
        if (ctx.Ini->KeyExistsExact(path, section, decorated)) keyRead = decorated;
    }
    std::string value = ctx.Ini->Read(path, section, keyRead);
    // The patch receives the key actually read. No section is in both DecoratedSections and
    // PatchedLangSections, so the language library is asked with the undecorated key.
    return PatchIniValue(ctx, fileName, section, keyRead, value);
}

std::string LangText(Context& ctx, const std::string& key) {
    return ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, key);
}

std::string PatchIniValue(Context& ctx, const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& value) {
    if (fileName == PrinterTypeMobileFile && section == "ParameterSet")
        return PatchPrinterTypeValue(ctx, fileName, section, key, value);
    if (IsLangIniFileName(fileName)) {
        if (OneOf(section, PatchedLangSections)) return PatchLanguageValue(ctx, fileName, section, key, value);
        // A list "1033,2052" becomes "1033,2052,1042".
        if (section == "LanguageCollect" && key == "List" && IsDrovantekLabelEdition(ctx))
            return value + "," + "1042";
    }
    return value;
}

std::string PatchPrinterTypeValue(Context&, const std::string&, const std::string&, const std::string& key,
                                  const std::string& value) {
    std::string tail = PrinterTypeTail(key);
    if (tail.empty()) return value;
    // Nothing is put between the two parts, so any separator has to come from the value or the
    // tail.
    return value + tail;
}

std::string PatchLanguageValue(Context& ctx, const std::string& fileName, const std::string& section,
                               const std::string& key, const std::string& value) {
    if (key == "_FontCharset") {
        // Section 1042 gets "1" whatever the file holds; the other sections get it only when their
        // value is empty.
        if (section == "1042") return "1";
        return value.empty() ? "1" : value;
    }
    // While the library is bound, its answer replaces the file's text even when the file has one.
    if (ctx.LangLibReadIni) return ctx.LangLibReadIni(fileName, section, key);
    return value;
}
