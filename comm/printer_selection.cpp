/*
 * Turns one entry of the printer list into the selection state that the context carries.
 * ApplyPrinterSelection drives the work: it identifies the model first, since the resulting
 * CurPrinterModel is the key for the later list lookups. It then passes the names on, refreshes
 * the capabilities and picks the command family, and last it creates the printer object and the
 * port object. That order matters: the port is created from CmdFamily and bound to the handle
 * fetched after the printer object's creation. GetPaperWidthMm stands apart and only looks up the
 * model a selection has left behind.
 */
#include "comm/printer_selection.h"

#include <cstdint>

#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/optional_libs.h"
#include "core/capability.h"
#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/ftna.h"
#include "core/msgbox_routines.h"
#include "core/startup.h"
#include "core/zorvvar.h"

namespace {

bool CmdsTransformBound(const Context& ctx) { return ctx.OptLibs && ctx.OptLibs->Cmds.Cmds_TransformPrtName; }

}  // namespace

IdentifiedModel IdentifySelectedModel(Context& ctx, const std::string& entryName) {
    IdentifiedModel result;
    result.EntryName = entryName;
    // The feature set follows the entry's own name, so neither the transformation nor a USB match
    // below changes which set is created.
    TFtnABase& set = CreateFeatureSetForModel(ctx, entryName);
    if (ctx.ASetFtnA) ctx.ASetFtnA->SetFeatureFlags(ctx, set, entryName);

    std::string name = entryName;
    if (CmdsTransformBound(ctx)) {
        uint8_t flag = 0;
        std::string transformed;
        CmdsDllTransformPrtName(ctx, entryName, flag, transformed);
        name = transformed;
    }
    std::string resolved;
    // The lookup takes the entry's name, not the transformed one, and a match replaces the
    // transformation's result.
    if (ResolveModelByUsbId(ctx, entryName, resolved)) name = resolved;
    result.ModelName = name;
    return result;
}

void RefreshModelCapabilities(Context& ctx) {
    InitModelCapabilities(ctx);
    CmdsDllSetPermission(ctx);
    if (ctx.ZorvVar) ctx.ZorvVar->RebuildValueTables(ctx);
}

void ChooseProtocolFamily(Context& ctx) {
    const struct {
        const std::string* list;
        int family;
    } order[] = {
        {&ctx.ProtocolModels_TSPL, CmdFamilyTspl},
        {&ctx.ProtocolModels_ESC, CmdFamilyEsc},
        {&ctx.ProtocolModels_CPCL, CmdFamilyCpcl},
        {&ctx.ProtocolModels_ZPL, CmdFamilyZpl},
    };
    // The order decides for a model held by several lists: one in both the TSPL and the CPCL list
    // becomes TSPL. Without a match, the family of the previous selection stays in effect.
    for (const auto& o : order) {
        if (IsModelInTailList(ctx.CurPrinterModel, *o.list)) {
            ctx.CmdFamily = o.family;
            return;
        }
    }
}

void ApplyPrinterSelection(Context& ctx, const PrinterListEntry& entry) {
    const IdentifiedModel id = IdentifySelectedModel(ctx, entry.Name);
    ctx.CurPrinterModel = id.ModelName;
    ctx.CurBaseModel = id.EntryName;
    ctx.CurPrinterModelCopy = ctx.CurPrinterModel;

    CmdsDllSetPrinterDefName(ctx, id.EntryName);
    CmdsDllSetPrinterBasName(ctx, ctx.CurPrinterModel);
    CmdsDllSetPermission(ctx);

    ctx.CurModelByMachineCode = ctx.CurPrinterModel;

    if (TFtnABase* set = GetCurrentFtnA(ctx)) {
        set->EntryName = ctx.CurBaseModel;
        set->ModelName = ctx.CurPrinterModelCopy;
        set->MachineName = ctx.CurModelByMachineCode;
        set->LogNames(ctx.CurBaseModel);
    }

    ctx.SdkModelName = ResolveModelAlias(ctx, ctx.CurPrinterModel, DefaultSdkModelName);
    RefreshModelCapabilities(ctx);
    ChooseProtocolFamily(ctx);
    ctx.CurPortString = entry.PortSettings;

    // Without a device object the port steps are skipped, but the library's printer object is
    // still created.
    TDevNewPrt* dev = DevPrtOf(ctx);
    if (dev) {
        dev->PortTypeText = entry.PortType;
        dev->PortType = TDevNewPrt::PortTypeOf(entry.PortType);
    }

    ctx.LastResult = PrtPrinterCreator(ctx, ctx.SdkModelName);
    if (ctx.LastResult != 0) ShowErrorBox(ctx, ctx.Lang_Err_CreatePrinter, ctx.LastResult);

    ctx.ParaBlockLength = IsModelInTailList(ctx.CurPrinterModel, ctx.Para512Length) ? 512 : 256;

    if (dev) {
        // CreatePort may leave no port, hence the checks of dev->Port that follow.
        dev->CreatePort(ctx.CmdFamily);
        if (dev->Port) {
            dev->Port->ModelName = ctx.CurPrinterModel;
            dev->Port->SdkModel = ctx.SdkModelName;
        }
        dev->PortString = ctx.CurPortString;
        if (dev->Port) dev->Port->SetHandle(PrtGetHandle(ctx));
    }
}

std::string GetPaperWidthMm(Context& ctx) {
    const std::string& model = ctx.CurPrinterModel;
    // A match needs the name followed by a comma, so "K74" is also found in "ZK74,".
    auto holds = [&](const std::string& list) { return IsModelInTailList(model, list); };
    if (holds(ReadParameterSet(ctx, "FTN_PaperWidth_1"))) return IsDeveloperMode(ctx) ? "720" : "72";
    if (holds(",Q68BT,Quvex37,Q68,F695,,")) return "48";
    if (holds(",GF86W,")) return "72";
    // The comma that opens the built-in names also ends the last name of the configured list,
    // which could not match without it.
    if (holds(ReadParameterSet(ctx, "PaperWidth56") + ",RKZ74,ZK74,RK74 OKU,")) return "56";
    if (holds(ReadParameterSet(ctx, "PaperWidth80") + ",RKZ47,ZK47,RK47 OKU,")) return "80";
    if (holds(ReadParameterSet(ctx, "PaperWidth108"))) return "108";
    return "48";
}
