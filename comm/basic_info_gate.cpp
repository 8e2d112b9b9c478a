/*
 * Talks to the selected printer before a button's action runs and decides whether that action goes
 * on. ReadBasicInfoGate calls ReadBasicInfo, which leads through ReadBasicInfoFromPrinter to the
 * command set and then the machine code, over one opened connection. The verdict travels back in
 * ctx.BasicInfoOk and not in a return value: the gate presets it to true, ReadMachineCode lowers
 * it until a known mainboard code arrives, and the gate raises it again before returning.
 */
#include "comm/basic_info_gate.h"

#include <exception>
#include <utility>
#include <vector>

#include "comm/dev_new_prt.h"
#include "comm/printer_selection.h"
#include "core/catalog.h"
#include "core/common_texts.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"

namespace {

// Keys of the machine-code result log, written in one rewrite of the file.
void WriteKeys(Context& ctx, const std::string& file,
               const std::vector<std::pair<std::string, std::string>>& values) {
    if (!file.empty()) ctx.Ini->WriteMany(file, MachineCodeResSection, values);
}

// The machine-code query of a model of MachineCodeVariantModels, with its result file: the time
// and the model before the exchange, its outcome after it.
void ReadMachineCode(Context& ctx, TDevNewPrt& dev) {
    // Starts as failed, so each early return below leaves the gate a negative verdict. An exchange
    // that ends before this point, as when the port does not open, leaves the gate's own true in
    // place.
    ctx.BasicInfoOk = false;
    const std::string model = ctx.CurPrinterModelCopy;
    const std::string file = GetMachineCodeResIni(ctx, model);
    ctx.MachineCodeLogFile = file;
    std::vector<std::pair<std::string, std::string>> before = {{MachineCodeResKeyTime, ResultLogTime(ctx)},
                                                               {MachineCodeResKeyPrtName, model}};
    if (model == PrtName_QV_K583) {
        before.emplace_back(MachineCodeResKeyMachineCode1, PrtName_QVK583);
        before.emplace_back(MachineCodeResKeyMachineCode2, PrtName_K583MB5);
    }
    // Written before the exchange, so the time and model are on file even if GetMachineCode
    // throws.
    WriteKeys(ctx, file, before);
    bool ok = false;
    std::string code;
    dev.GetMachineCode(ok, 0, code);
    if (!ok) {
        WriteKeys(ctx, file, {{MachineCodeResKeyStr, "ERROR:Get Prt MachineCode Failed! "}, {MachineCodeResKeyNo, "0"}});
        return;
    }
    code = TrimText(code);
    WriteKeys(ctx, file, {{MachineCodeResKeyStr, code}, {MachineCodeResKeyNo, "1"}});
    // Other models are done once the code is logged: BasicInfoOk stays false and
    // CurModelByMachineCode keeps its earlier value.
    if (!IsModelInList(model, ",QV-K583,U79,ZOKT62,K583,")) return;
    if (IsMainboardCode_K583(code)) ctx.BasicInfoOk = true;
    // The variant is chosen apart from the verdict above: a code that is not a known mainboard
    // code still selects PrtName_QV_K583.
    if (code == PrtName_K583MB5 || code == PrtName_K583MB6)
        ctx.CurModelByMachineCode = PrtName_QV_K583_MachineCode2_Guid;
    else
        ctx.CurModelByMachineCode = PrtName_QV_K583;
}

}  // namespace

bool ReadPortCmdSet(Context& ctx, TDevNewPrt& dev, int tries) {
    const uint8_t area = ctx.ZorvVar ? static_cast<uint8_t>(ctx.ZorvVar->AreaFlag) : 0;
    const uint16_t keyId = dev.Port ? dev.Port->IKey_CmdSet : 312;
    uint8_t value = 0;
    bool read = false;
    for (int attempt = 0; attempt < tries && !read; ++attempt) {
        // The pause comes before a repeat only: tries = 1 never waits, tries = 3 waits at most
        // twice. With tries of 0 or less nothing is read and the result is false.
        if (attempt > 0) PauseMs(ctx, ctx.Timing.ConfigPageRetryPauseMs);
        read = dev.GetKeyU8(area, keyId, value, 50) > 0;  // nothing came is no command set
    }
    if (!read) return false;
    // The command set becomes the port object's command-set kind.
    if (dev.Port) {
        // Only 0 and 1 are mapped. Another answered value, say 7, leaves PrinterCmdSet as it was,
        // yet the method still returns true because the printer did answer.
        if (value == 0) dev.Port->PrinterCmdSet = ctx.ConstVar ? ctx.ConstVar->ProtocolTypeCpcl : 0;
        else if (value == 1) dev.Port->PrinterCmdSet = ctx.ConstVar ? ctx.ConstVar->ProtocolTypeEsc : 1;
    }
    return true;
}

void ReadBasicInfoFromPrinter(Context& ctx, bool showErrors, std::string& message) {
    message.clear();
    TDevNewPrt* dev = DevPrtOf(ctx);
    if (!dev) return;
    std::string openMessage;
    if (!dev->OpenPortEx(false, openMessage)) return;
    try {
        // Stays true for models without the command-set feature, so they go straight to the
        // machine code. Where the feature is on, an unanswered command set skips the machine code.
        bool go = true;
        if (IsFeatureOn(ctx, FTNNo_ProtocolTypeGet_0)) go = ReadPortCmdSet(ctx, *dev, 1);
        if (go && IsCurrentModelIn(ctx, ctx.MachineCodeVariantModels)) ReadMachineCode(ctx, *dev);
    } catch (const std::exception& e) {
        // The exception ends here as text, so control still reaches ClosePort below.
        const std::string breakDown = ctx.ConstLangV ? ctx.ConstLangV->WordBreakDown : std::string();
        message = breakDown + " " + e.what() + " (ERRNO:20191016_144201)";
        if (showErrors && ctx.GlobalVar) ctx.GlobalVar->ShowInfo(message);
    }
    dev->ClosePort();
}

void ReadBasicInfo(Context& ctx) {
    if (!IsFeatureOn(ctx, FTNNo_ReadPrtBasicInfo_0)) return;
    // The text is dropped, so the gate learns of a failure only through BasicInfoOk.
    std::string message;
    ReadBasicInfoFromPrinter(ctx, false, message);
}

void ReadBasicInfoGate(Context& ctx, bool& goOn) {
    goOn = true;
    bool stopped = false;
    // In developer mode the exchange is run only after a confirmation; declining it leaves goOn
    // true.
    if (!ctx.DeveloperMode || ConfirmOkCancel(ctx, "Test - ToDoReadPrtBasicInfo ?")) {
        ctx.BasicInfoOk = true;
        try {
            ReadBasicInfo(ctx);
            // The user stopped the read: the button goes no further, with no box.
            if (ExchangeStopped(ctx)) {
                // Unlike the failure below, this does not set stopped, so the capability refresh
                // at the end can still run.
                goOn = false;
            } else if (IsCurrentModelIn(ctx, ctx.GateStopOnFailModels)) {
                if (!ctx.BasicInfoOk) {
                    goOn = false;
                    stopped = true;
                    ShowInfoBox(ctx, KeyedText(ctx, "Lang_All_00210272_13") + "(PUEN:2001)");
                } else if (ctx.DeveloperMode) {
                    ShowInfoBox(ctx, KeyedText(ctx, "Lang_All_00210272_12") + "()");
                }
            }
        } catch (...) {
            // Nothing of the exchange escapes: the button goes on as after a silent failure.
        }
    }
    // Reset on each path, so a failed read does not outlive this gate run.
    ctx.BasicInfoOk = true;
    if (stopped) return;
    if (IsCurrentModelIn(ctx, ctx.GateRefreshModels)) RefreshModelCapabilities(ctx);
}
