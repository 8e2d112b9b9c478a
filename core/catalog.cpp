/*
 * Recognises models by mainboard code or USB id text, and turns a selected model name into the
 * command library's name. ResolveModelAlias runs a chain in which the first source with an answer
 * ends the search, after which the library may still rewrite the result.
 */
#include "core/catalog.h"

#include "core/capability.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/editions.h"
#include "core/ftna.h"
#include "core/zorvvar.h"

bool IsMainboardCode_K583(const std::string& code) {
    return code.empty() || code == PrtName_QVK583 || code == PrtName_K583MB5 || code == PrtName_K583MB6;
}

bool MatchUsbId_5E3B_7008(const std::string& id) { return id.find(PrtUsbId_5E3B_7008) != std::string::npos; }
bool MatchUsbId_6FCE_9008(const std::string& id) { return id.find(PrtUsbId_6FCE_9008) != std::string::npos; }
bool MatchUsbId_6FCE_9006(const std::string& id) { return id.find(PrtUsbId_6FCE_9006) != std::string::npos; }
bool MatchUsbId_6FCE_4011(const std::string& id) { return id.find(PrtUsbId_6FCE_4011) != std::string::npos; }

bool MapBuiltInAlias(const std::string& name, std::string& result) {
    result = name;
    // Whole names are compared, so "BF57(01)" maps to "W86" while "BF57" and "BF57(02)" do not.
    if (name == PrtName_DV79 || name == PrtName_KVRO_001 || name == PrtName_BF57_01) {
        result = PrtName_W86;
        return true;
    }
    return false;
}

namespace {
constexpr char PrinterMapIniFile[] = "PrinterMap.ini";
}

std::string ResolveModelAlias(Context& ctx, const std::string& name, const std::string& defaultName) {
    const TOemClass* oem = ctx.ZorvVar ? ctx.ZorvVar->Oem.get() : nullptr;
    const int mode = oem ? oem->ModelMapMode : 0;
    const bool askFile = mode != 1;
    // Mode 1 asks only the edition, mode 2 the file and then the edition, any other mode only the
    // file. Without an edition the mode is 0, so oem is never null where askEdition holds.
    const bool askEdition = mode == 1 || mode == 2;

    std::string result;
    bool found = false;
    if (askFile) {
        result = ReadIniString(ctx, PrinterMapIniFile, "Map", name);
        found = !result.empty();
    }
    if (askEdition && !found) {
        found = oem->MapModelName(name, result);
        // On a miss this leaves name itself in result, which the variant map then looks up. For
        // "KVRO-001" unknown to file and edition, it gives "W86" and the variant map is skipped.
        if (!found) found = MapBuiltInAlias(name, result);
    }
    if (!found) {
        std::string mapped;
        TASetFtnA variants;
        const TASetFtnA& map = ctx.ASetFtnA ? *ctx.ASetFtnA : variants;
        if (map.MapVariantName(result, mapped)) result = mapped;
    }
    // A bound command library's text replaces the result whatever its flag; without the library
    // the result stays.
    if (ctx.CmdsQueries) result = ctx.CmdsQueries->TransformPrtMapModel(result);
    std::string toolType;
    GetToolType(ctx, toolType);
    // Tested last because the library's text may itself be empty; for other tool types an empty
    // result is returned as it is.
    if ((toolType == "Mobile" || toolType == "Label") && result.empty()) result = defaultName;
    return result;
}
