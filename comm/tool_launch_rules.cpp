/*
 * Picks which window a tool button opens, by trying rules in a fixed order and taking the first
 * that fits the current model. Most rules only look at the context, at lists held there or written
 * here, and at settings read during the call. The print-text rule alone may also talk to the
 * printer: the model's list decides whether the port is opened, and the value read then decides
 * the window. A separate constant table holds what is fixed per button, and its empty class names
 * mark the buttons whose window is decided elsewhere.
 */
#include "comm/tool_launch_rules.h"

#include "comm/lib_modules.h"
#include "comm/port_objects.h"
#include "comm/printer_cmd.h"
#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/zorvvar.h"

namespace {

constexpr uint16_t CmdSetKeyId = 312;

// The two helpers use different catalog matches, IsModelInTailList here and IsModelInList below,
// so exchanging them in a rule can change which models it takes. The lists written out in the
// rules have a comma before and after every name; keep that form when adding one.
bool Tail(const Context& ctx, const std::string& list) { return IsModelInTailList(ctx.CurPrinterModel, list); }
bool ModelInList(const Context& ctx, const std::string& list) { return IsModelInList(ctx.CurPrinterModel, list); }

}  // namespace

LaunchChoice ChooseParameterWindow(Context& ctx) {
    LaunchChoice c;
    c.BringToTop = true;
    c.NoticeKind = 1;
    // Fills the shared c and also returns a copy of it. BringToTop and NoticeKind keep the
    // defaults set above, so a rule that needs another NoticeKind must change c after the call and
    // return c itself.
    auto pick = [&](const char* cls, int number, const std::string& list) {
        c.ClassName = cls;
        c.Number = number;
        c.ListText = list;
        return c;
    };
    // This test has to stay ahead of the K715S_ParameterSetting rule further down: a model found
    // in both gets the special window with number 16, not the general one with number 12.
    if (IsCurrentModelIn(ctx, ctx.K715SKeyParaModels))
        return pick("TfrmParaSet_M_IK__Special_QV_K715S", 16, MakeFeatureModelList(K715FamilyNames()));
    if (ctx.CurPrinterModelCopy == PrtName_QV_K715Q) {
        pick("TfrmParaSet_M_IK__Special_QV_K715Q", 17, "");
        c.NoticeKind = 0;
        return c;
    }
    // From here the first matching list wins, so the order is part of the rule. A model named in
    // both the G651 and the ZNX56 list gets number 1 and never reaches number 5.
    if (Tail(ctx, ctx.G651_ParameterSetting)) return pick("T_frmParaSet_G651", 1, ctx.G651_ParameterSetting);
    if (Tail(ctx, ctx.G784_ParameterSetting)) return pick("T_frmParaSet_G784", 2, ctx.G784_ParameterSetting);
    if (Tail(ctx, ctx.DRG7_ParameterSetting)) return pick("T_frmParaSet_DRG7", 3, ctx.DRG7_ParameterSetting);
    if (Tail(ctx, ctx.XWB9_ParameterSetting)) return pick("T_frmParaSet_XWB9", 4, ctx.XWB9_ParameterSetting);
    if (Tail(ctx, ctx.ZNX56_ParameterSetting)) return pick("T_frmParaSet_ZNX56", 5, ctx.ZNX56_ParameterSetting);
    if (Tail(ctx, ctx.ZNX5BT4_ParameterSetting))
        return pick("T_frmParaSet_ZNX5BT4", 6, ctx.ZNX5BT4_ParameterSetting);
    if (Tail(ctx, ctx.ZNX5LV_ParameterSetting)) return pick("T_frmParaSet_ZNX5LV", 7, ctx.ZNX5LV_ParameterSetting);
    if (Tail(ctx, ctx.ZNX4_ParameterSetting)) return pick("T_frmParaSet_ZNX4", 8, ctx.ZNX4_ParameterSetting);
    // Looked up only when no earlier rule matched, and kept in a local so that the list tested and
    // the list shown are the same text.
    const std::string jf615 = ReadParameterSet(ctx, "JF615_ParameterSetting");
    if (Tail(ctx, jf615)) return pick("T_frmParaSet_JF615", 9, jf615);
    if (Tail(ctx, ctx.R846_ParameterSetting)) return pick("T_frmParaSet_R846", 10, ctx.R846_ParameterSetting);
    if (Tail(ctx, ctx.K715_ParameterSetting)) return pick("T_frmParaSet_K715", 11, ctx.K715_ParameterSetting);
    if (Tail(ctx, ctx.K715S_ParameterSetting)) return pick("T_frmParaSet_K715S", 12, ctx.K715S_ParameterSetting);
    const std::string k583 = ",QV-K583,U79,QV-R671,ZOKT62,";
    if (Tail(ctx, k583)) return pick("TfrmParaSet_K583_2", 13, k583);
    if (Tail(ctx, ctx.R846PRO_ParameterSetting))
        return pick("TfrmParaSet_R846PRO", 14, ctx.R846PRO_ParameterSetting);
    // No list matched. The window class is the same as for number 5, so the number 15 and
    // NoticeKind 2 are what tell this default from a real ZNX56 match.
    pick("T_frmParaSet_ZNX56", 15, "");
    c.NoticeKind = 2;
    return c;
}

// The result tells only whether the port opened. A caller that gets true with value 0 cannot tell
// a failed read from a printer that answered 0.
bool ReadLaunchCmdSet(Context& ctx, uint8_t& value) {
    value = 0;
    if (!PrtOpenCurrentPort(ctx)) return false;
    // Bytes left over from an earlier exchange would otherwise be taken for the answer to the key
    // read.
    DrainPrinterInput(ctx);
    uint8_t read = 0;
    // Read into a local first, so value stays 0 unless the call reports success with a result
    // above 0.
    if (CmdGetKeyU8Open(ctx, 1, CmdSetKeyId, read) > 0) value = read;
    PrtPortClose(ctx);
    return true;
}

int PrintTextCmdSetList(const Context& ctx) {
    if (ModelInList(ctx, ",G5PLUS,QV-K715E,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,UX-X47-L6,")) return 1;
    if (ModelInList(ctx, ",QV-K715ES,")) return 2;
    return 0;
}

std::string ChoosePrintTextWindow(const Context& ctx, int list, uint8_t cmdSet) {
    // Only 2 selects the mobile window; a failed read (0) therefore still opens T_frmPrintText.
    if (list == 1) return cmdSet == 2 ? "T_frmPrintTextMobile" : "T_frmPrintText";
    if (list == 2) {
        // Unlike list 1, this list has no default window: with 0 after a failed read, or with 6,
        // the answer is empty and nothing opens.
        switch (cmdSet) {
            case 4: return "T_frmPrintTextMobile";
            case 5: return "T_frmPrintText";
            case 7: return "TfrmPrinterText_ESC";
            default: return "";
        }
    }
    return ctx.CmdFamily == CmdFamilyTspl ? "T_frmPrintTextMobile" : "T_frmPrintText";
}

std::string ChoosePrintTextWindow(Context& ctx) {
    const int list = PrintTextCmdSetList(ctx);
    uint8_t value = 0;
    // Models in neither list skip the port entirely, and their window depends on the command
    // family alone.
    if (list != 0 && !ReadLaunchCmdSet(ctx, value)) return "";
    return ChoosePrintTextWindow(ctx, list, value);
}

LaunchChoice ChooseWifiWindow(Context& ctx) {
    // The two feature tests are asked once each, before the choice.
    const bool type1 = IsFeatureOn(ctx, FTNNo_WifiSet_0_Type1);
    const bool typeG784 = IsFeatureOn(ctx, FTNNo_WifiSet_0_Type2_QV_G784);
    LaunchChoice c;
    c.NoticeKind = 1;
    const std::string reset = ReadParameterSet(ctx, "R846PRO_WifiReset");
    const std::string type1List = ",X6,KR637,WZ5,WZ5L,";
    // The order settles models that fit several rules. X6 with ModelCap_0103510004 equal to 2
    // takes number 2 through type1List, because the test for 2 comes later; the same model listed
    // under R846PRO_WifiReset would take number 1.
    if (ModelInList(ctx, reset)) {
        c = {"TfrmWifiSetting_Mobile_3", 1, true, reset, 1};
    } else if (type1 || ModelInList(ctx, type1List) || ctx.ModelCap_0103510004 == 1) {
        // The text shown is type1List even when the feature key or the capability value made the
        // choice.
        c = {"TfrmWifiSetting_Mobile_2", 2, true, type1List, 1};
    } else if (ctx.ModelCap_0103510004 == 2) {
        c = {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", 5, false, "ModelCap_0103510004", 1};
    } else if (typeG784) {
        c = {"TfrmWifiSetting_Mobile_QV_G784", 3, false, FTNNo_WifiSet_0_Type2_QV_G784, 1};
    } else {
        c = {"T_frmWifiSetting_Mobile", 4, true, "", 2};
    }
    return c;
}

std::string ChooseFirmwareWindow(Context& ctx) {
    return ModelInList(ctx, ReadParameterSet(ctx, "W86P_DFU")) ? "TfrmDFU_K715S" : "";
}

std::string ChooseDownloadFontWindow(Context& ctx) {
    // The configured list and the fixed one add up: a model in either gets the K715S window.
    if (Tail(ctx, ReadParameterSet(ctx, "DownloadFont_K715S")) || Tail(ctx, ",QV-K715U,QV-K861U,Y6,"))
        return "T_frmDownloadFont_K715S";
    return "T_frmDownloadFont";
}

std::string ChooseDownloadImagesWindow(const Context& ctx) {
    if (Tail(ctx, ",QV-R5 PRO,QV-R846PRO,uKJAR R5Pro,QUORB,")) return "TForm10";
    // Holds all names of both PrintTextCmdSetList lists plus QV-K583 and ZOKT62. The lists are
    // separate texts, so a model added to one is not added to the other.
    if (Tail(ctx, ",G5PLUS,QV-K715E,QV-K715ES,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,UX-X47-L6,QV-K583,ZOKT62,"))
        return "TForm29";
    return "T_frmDownloadImages";
}

std::string ChooseRfidWindow(const Context& ctx) {
    return IsCurrentModelIn(ctx, ctx.RfidAdvancedModels) ? "TfrmRfidSet_M_SK__Special_QV_R671" : "TfrmRfidSet";
}

const std::vector<ToolButtonSpec>& ToolButtonTable() {
    // Built on the first call and kept until the program ends, so the pointers FindToolButton
    // hands out stay valid.
    static const std::vector<ToolButtonSpec> table = {
        {"btnParameterSetting", true, true, ""},
        {"btnPrintConfigInfo", true, false, ""},
        {"btnPrintText", true, false, ""},
        {"btnAdvancedSettings", true, false, "TfrmMobileAdvancedSettings"},
        {"btnCommandTest", true, false, "T_frm_Mobile_CommandTest"},
        {"btnSetBTFunction2", true, false, "TfrmSet_Bt_1"},
        {"btnSetCodepage", true, false, "T_frmSetCodepage"},
        {"btnTempletManage", true, false, "T_frmTempletManage"},
        {"Button1", true, false, ""},
        {"btnWifi", true, false, ""},
        {"Button3", true, false, "T_frmSetArabic"},
        {"btnDownloadFont", true, true, ""},
        {"btnDownloadImages", true, true, ""},
        {"btnDownloadUserFont", true, true, "TfrmDLF"},
        {"btnRfidSet", false, false, ""},
        {"btnPrinterInformation", false, true, "TForm14"},
        {"btnPrinterStatus", false, true, "TForm15"},
        {"btnWifiFireware", false, true, "TfrmDFU_K715S"},
        {"btnDFU", true, true, ""},
        {"btnWifiSecret", false, false, "TForm20"},
    };
    return table;
}

const ToolButtonSpec* FindToolButton(const std::string& button) {
    // The name must match exactly, including case; an unknown button gives a null pointer that the
    // caller has to test.
    for (const ToolButtonSpec& s : ToolButtonTable())
        if (button == s.Button) return &s;
    return nullptr;
}
