/*
 * Carries out single printer actions on the current port: the configuration page, paper learning,
 * factory restore, a connection test and the firmware entry command. PrintConfigPage asks the
 * basic-info gate first and then tries the routes in turn: the commands library, the connection's
 * own self-test, a named action, and last a raw command picked by family, model or the printer's
 * command set. Open failures end an action early, and WriteWentOut turns write results into
 * LastResult and an error box.
 */
#include "comm/printer_actions.h"

#include "comm/basic_info_gate.h"
#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/optional_libs.h"
#include "comm/port_objects.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"

namespace {

// Copies the bytes unchanged, which is enough for the plain ASCII commands below.
std::vector<uint8_t> Ansi(const std::string& text) { return {text.begin(), text.end()}; }

bool Framed(const Context& ctx, const std::string& list) { return IsModelInList(ctx.CurPrinterModel, list); }

// The connection's own self-test for the models of ConfigPageByConnectionModels.
void PrintConfigByConnection(Context& ctx) {
    if (!IsFeatureOn(ctx, FTNNo_ProtocolTypeGet_0)) return;
    TDevNewPrt* dev = DevPrtOf(ctx);
    if (!dev) return;
    std::string message;
    if (!dev->OpenPortEx(false, message)) {
        ShowErrorBox(ctx, message);
        return;
    }
    // The port is open only for this query and is closed on both outcomes; the self-test after it
    // starts with the port closed.
    if (!ReadPortCmdSet(ctx, *dev, 4)) {
        dev->ClosePort();
        return;
    }
    dev->ClosePort();
    dev->PrintSelfTest(true);
}

// A write's result: true when it went out; otherwise the write error is shown.
bool WriteWentOut(Context& ctx, int result) {
    ctx.LastResult = result;
    if (result == 0) return true;
    ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
    return false;
}

}  // namespace

std::vector<uint8_t> ConfigPageTsplSelfTest() { return Ansi("SELFTEST\r\n"); }
std::vector<uint8_t> ConfigPageDc2W() { return {0x12, 0x57}; }
std::vector<uint8_t> ConfigPageCpclUtilities() { return Ansi("! UTILITIES\r\nR-SELFPRINT\r\nPRINT\r\n"); }
// The closing zero byte belongs to the command, so its length must come from the vector and not
// from a terminator.
std::vector<uint8_t> ConfigPageEscEscNul() { return {0x1B, 0x1B, 0x00}; }
// The bytes 02 00 are a length, low byte first: two parameter bytes follow.
std::vector<uint8_t> ConfigPageEscPosSelfTest() { return {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}; }

void PrintConfigPageAfterGate(Context& ctx) {
    uint8_t printed = 0;
    CmdsDllPrintConfigInfo(ctx, printed);
    // The commands library has already printed the page; going on would print a second one.
    if (printed) return;
    // This route opens and closes the port through its own device object, so it has to be taken
    // before the port is opened below.
    if (Framed(ctx, ctx.ConfigPageByConnectionModels)) {
        PrintConfigByConnection(ctx);
        return;
    }
    if (!OpenCurrentPortStrict(ctx)) return;
    if (Framed(ctx, ctx.ConfigPageActionModels)) {
        WriteWentOut(ctx, SendDoOnce(ctx, std::string(PCmdAct_configguration_page)));
        return;
    }
    std::vector<uint8_t> command;
    // The first match decides: a printer of the TSPL family gets SELFTEST even if its model is
    // named in one of the lists further down.
    if (ctx.CmdFamily == CmdFamilyTspl) {
        command = ConfigPageTsplSelfTest();
    } else if (IsModelInTailList(ctx.CurPrinterModel,
                                 ReadParameterSet(ctx, "ZNXPrintSelf"))) {
        command = ConfigPageDc2W();
    } else if (Framed(ctx, ",uKJAR 3pro,")) {
        command = ConfigPageCpclUtilities();
    } else if (Framed(ctx, ",JX651,X6,KR637,WZ5,WZ5L,")) {
        command = ConfigPageEscEscNul();
    } else if (Framed(ctx, ",QV-K715,,QV-K715S,QV-K715E-F6,QV-K715E,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,"
                           "QV-K715U,QV-K861U,Y6,QV-K715Q,QV-K715C,G5PLUS,UX-X47-L6,")) {
        uint8_t value = 0;
        if (CmdGetKeyU8Open(ctx, 1, 312, value) <= 0) {  // failed or silent: no page
            PrtPortClose(ctx);
            return;
        }
        // The command has to match the language the printer is set to: 0 takes the CPCL page, 2
        // the TSPL one, and other values the ESC/POS one.
        if (value == 0) command = ConfigPageCpclUtilities();
        else if (value == 2) command = ConfigPageTsplSelfTest();
        else command = ConfigPageEscPosSelfTest();
    } else {
        command = ConfigPageEscPosSelfTest();
    }
    WriteWentOut(ctx, PrtWriteData(ctx, command));
    PrtPortClose(ctx);
}

void PrintConfigPage(Context& ctx) {
    // Starts as true, so the page is printed unless the gate clears it.
    bool goOn = true;
    ReadBasicInfoGate(ctx, goOn);
    if (goOn) PrintConfigPageAfterGate(ctx);
}

void PrinterLearn(Context& ctx, LearnKind kind, const std::string& continueLearnTip,
                  const std::string& restorePrompt) {
    if (!OpenCurrentPortStrict(ctx)) return;
    const std::string learn(PCmdAct_paper_learn);
    switch (kind) {
        case LearnKind::ContinueLearn: {
            std::string tip = continueLearnTip;
            // Puts a line break in place of the first "{0}", whose length is the 3; a tip without
            // it is shown as it is.
            if (auto p = tip.find("{0}"); p != std::string::npos) tip.replace(p, 3, ctx.CRLF);
            // A refusal sends nothing, but the port opened above still has to be closed.
            if (ConfirmOkCancel(ctx, tip)) SendDoOnce(ctx, learn);
            PrtPortClose(ctx);
            break;
        }
        case LearnKind::FactorySetting:
            // Without a message-box object nobody can confirm, so that counts as a refusal and
            // nothing is restored.
            if (ctx.MsgBoxes &&
                ctx.MsgBoxes->OkCancel(MsgIcon::Question, ctx.Lang_MSG_Title_Warn, restorePrompt, true, true)) {
                // Both actions in one open: a first SendDoOnce would free the library's printer
                // object, and the reset would then never reach the printer. A restore that did not
                // go out is not followed by the reset.
                if (WriteWentOut(ctx, SendDoKeepOpen(ctx, std::string(PCmdAct_factory_default))))
                    WriteWentOut(ctx, SendDoOnce(ctx, std::string(PCmdAct_reset_printer)));
                else
                    PrtPortClose(ctx);
            } else {
                PrtPortClose(ctx);
            }
            break;
        case LearnKind::LabelLearn:
            SendDoOnce(ctx, learn);
            PrtPortClose(ctx);
            break;
    }
}

// Unlike PrinterLearn with LabelLearn, this neither opens nor closes the port itself, and it shows
// no error.
void LabelAutoLearn(Context& ctx) { SendDoOnce(ctx, std::string(PCmdAct_paper_learn)); }

bool ConnectTest(Context& ctx) {
    const bool ok = OpenCurrentPortStrict(ctx);
    if (ok && ctx.MsgBoxes) ctx.MsgBoxes->Show(MsgIcon::Information, ctx.Lang_MSG_Title_Message, ctx.Lang_ConnectOK);
    // Closes after a failed open as well; the answer was taken before, so the close cannot change
    // it.
    PrtPortClose(ctx);
    return ok;
}

bool SendFirmwareEntry(Context& ctx) {
    const int r = PrtPortOpen(ctx, ctx.CurPortString);
    if (r != 0) {
        ShowOpenErrorText(ctx, r);
        return false;
    }
    // True means only that the four bytes were written; no answer from the printer is read. The
    // result is taken before the close so that the port is closed either way.
    const bool sent = WriteWentOut(ctx, PrtWriteData(ctx, std::vector<uint8_t>{0x1D, 0x75, 0x55, 0xAA}));
    PrtPortClose(ctx);
    return sent;
}
