/*
 * Fills the context's capability values for the selected model from two sources: membership in the
 * context's model lists, then numbered permission queries to the command library. The lists and
 * CurPrinterModel must be in place before InitModelCapabilities runs, as it reads them straight
 * from the context. Without a bound library the list-based values still come out right, and the
 * queried ones fall to 0 unless a list overrides them.
 */
#include "core/capability.h"

#include "core/catalog.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/msgbox_routines.h"
#include "core/startup.h"

// The cast to the base class limits the assignment to the CapabilityValues part, so
// CurPrinterModel, the model lists and the rest of the Context stay as they are.
void InitCapabilityDefaults(Context& ctx) { static_cast<CapabilityValues&>(ctx) = CapabilityValues(); }

int GetFunctionPermission(Context& ctx, const std::string& functionNo) {
    return ctx.CmdsQueries ? ctx.CmdsQueries->GetPermissionByNo(functionNo) : 0;
}

void InitModelCapabilities(Context& ctx) {
    const std::string& model = ctx.CurPrinterModel;
    auto in = [&](const FeatureModelList& list) { return IsModelInList(model, list); };

    // from the model lists; every value is written on every run
    ctx.CapWifiListD = in(ctx.CapWifiListDModels) || in(ctx.WifiKeyModels);
    // A model found only in WifiKeyModels gets both CapWifiListD and CapWifiListE, but not
    // CapWifiListC, which has just its own list.
    ctx.CapWifiListE = in(ctx.CapWifiListEModels) || in(ctx.WifiKeyModels);
    ctx.CapWifiListC = in(ctx.CapWifiListCModels);
    ctx.CapRfidFactoryOnly = in(ctx.CapRfidFactoryOnlyModels);
    ctx.CapRfidExtra = in(ctx.CapRfidExtraModels);
    ctx.RfidModelSelA = in(ctx.RfidModelSelAModels) ? 2 : 0;
    ctx.RfidModelSelB = in(ctx.RfidModelSelBModels) ? 2 : 0;
    // Written as 0 whatever the model, so a value set elsewhere lasts only until the next refresh.
    ctx.WifiLimit1Override = 0;
    ctx.StaSsid26 = in(ctx.StaSsid26Models);
    ctx.WifiLimit2Override = 0;
    ctx.ApSsid26 = in(ctx.ApSsid26Models);
    ctx.ApPwdMin8 = in(ctx.ApPwdMin8Models);
    ctx.StaPwdMin8 = in(ctx.StaPwdMin8Models);
    ctx.WifiResetByDo = in(ctx.WifiResetByDoModels);
    ctx.ProtocolTypeFixedRows = in(ctx.ProtocolTypeFixedRowsModels);
    // Starts as true, but the first run turns it false for a model that is not in the list.
    ctx.ParaFormVariantFlag = in(ctx.ParaFormVariantModels);
    ctx.PrintTextModeSel = in(ctx.PrintTextModeSelModels) ? 2 : 0;
    // The first matching list wins: a model in both the first and the third list gets 1, and one
    // in none gets 0.
    ctx.PrintTextCmdSel = in(ctx.PrintTextCmd1Models)   ? 1
                          : in(ctx.PrintTextCmd2Models) ? 2
                          : in(ctx.PrintTextCmd3Models) ? 3
                                                        : 0;
    ctx.PrintTextListHit = in(ctx.PrintTextListHitModels) ? 1 : 0;
    ctx.PrintTextAllowed = in(ctx.PrintTextAllowedModels);
    ctx.PrintTextIntSetting = in(ctx.PrintTextIntSettingModels) ? 3 : 0;
    ctx.ParaPaperTypeSel = in(ctx.ParaPaperTypeSelModels) ? 2 : 0;
    ctx.ParamValueMode = in(ctx.ParamValueMode1Models) ? 1 : 0;

    // from the command library, in this order
    auto perm = [&](const char* no) { return GetFunctionPermission(ctx, no); };
    ctx.ModelCap_0102010001 = perm("0102010001");
    ctx.ModelCap_0102020001 = perm("0102020001");
    ctx.ModelCap_0121000002 = perm("0121000002");
    ctx.ModelCap_0121000050 = perm("0121000050");
    ctx.ModelCap_0121000052 = perm("0121000052");
    ctx.ModelCap_0122000050 = perm("0122000050");
    ctx.ModelCap_0127000051 = perm("0127000051");
    ctx.ModelCap_0127000053 = perm("0127000053");
    ctx.ModelCap_0128000050 = perm("0128000050");
    ctx.ModelCap_0128000051 = perm("0128000051");
    // A listed model gets 1 without asking the library, so the value holds even when none is
    // bound.
    ctx.ModelCap_0142020002 = in(ctx.Cap0142020002Models) ? 1 : perm("0142020002");
    ctx.ModelCap_0142031002 = perm("0142031002");
    ctx.ModelCap_0142031006 = perm("0142031006");
    ctx.ModelCap_0102090001 = perm("0102090001");
    ctx.ModelCap_0103130002 = perm("0103130002");
    // The model derived from the machine code counts as well, so a listed one gives 1 even when
    // the selected name is not in the list.
    ctx.ModelCap_0103160002 =
        (in(ctx.Cap0103160002Models) || IsModelInList(ctx.CurModelByMachineCode, ctx.Cap0103160002Models))
            ? 1
            : perm("0103160002");
    ctx.ModelCap_0103230002 = perm("0103230002");
    ctx.ModelCap_0103250002 = perm("0103250002");
    ctx.ModelCap_0103510001 = perm("0103510001");
    ctx.ModelCap_0103510004 = perm("0103510004");
}

void ShowDebugNote(Context& ctx) {
    if (!IsDeveloperMode(ctx)) return;
    ShowInfoBox(ctx, "Test:" + ctx.CRLF + "IntKey:" + PrtName_QV_R846PRO + ctx.CRLF + PrtName_QV_R846PRO +
                         "支持两种指令集:ZPL 和 CPCL.");
}
