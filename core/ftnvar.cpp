/*
 * Fills the model lists of TFTNVar from built-in texts and from the printer-type INI file. For one
 * edition it also compares four of the lists with fixed texts and shows a message for each that
 * differs. The comparison only reports, and loading goes on after it.
 */
#include "core/ftnvar.h"

#include "core/config_reader.h"
#include "core/context.h"
#include "core/globalvar.h"

namespace {

// The built-in print-text list of the Mobile_WOBL edition.
constexpr char WoblPrintTextModels[] =
    ",JF615,JX651,QV-G651,QV-G784,QV-K715,QV-L9,QV-R846,QV-R5,ZNX-II,ZNX-III,M-1,M-2,ZNX-II(BT4.0),"
    "ZNX-II-LV,XWB9,JF643,";

// The four ParameterSet lists, what the Mobile_WOBL edition ships with, and the warning shown
// when the file differs.
struct ListCheck {
    // The pointer to member lets one loop both fill and check four different fields.
    const char* Key;
    std::string TFTNVar::*Field;
    const char* Expected;
    const char* Message;
};

constexpr char WoblEdition[] = "Mobile_WOBL";

void ShowMemo(Context& ctx, const std::string& text) {
    if (ctx.GlobalVar)
        ctx.GlobalVar->ShowMemoBox(text);
    else if (ctx.MsgBoxes)
        ctx.MsgBoxes->ShowMemo(text);
}

}  // namespace

void TFTNVar::LoadLists(Context& ctx) {
    RestoreFEscModels = ",";
    SetBtFunModels = ",";
    PrintTextModels = "";
    // The built-in list needs the tool type as well as the edition, whereas the check further down
    // looks at the edition alone.
    if (ctx.ToolType == "Mobile" && ctx.OemCo == WoblEdition)
        PrintTextModels = WoblPrintTextModels;
    else
        PrintTextModels = ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", "NIsbtnPrintText");

    static constexpr ListCheck checks[] = {
        {"IsbtnSetArabic", &TFTNVar::ArabicModels, ",QV-G651,QV-G784,",
         "配置信息不一致:设置阿拉伯字符变形(ERRNO:20191101_102601)"},
        {"IsbtnDownloadImages", &TFTNVar::DownloadImagesModels, ",QV-G651,QV-G784,",
         "配置信息不一致:图片下载(ERRNO:20191101_102602)"},
        {"G651_ParameterSetting", &TFTNVar::G651ParaModels, ",QV-G651,QV-G784,",
         "配置信息不一致:参数设置(ERRNO:20191101_103801)"},
        {"G784_ParameterSetting", &TFTNVar::G784ParaModels, ",ND-KT621,",
         "配置信息不一致:参数设置(ERRNO:20191101_104401)"},
    };
    for (const auto& c : checks) {
        // The field is assigned before the comparison, which is an exact text match: a different
        // order of names or a missing comma counts as a difference.
        this->*c.Field = ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", c.Key);
        if (ctx.OemCo == WoblEdition && this->*c.Field != c.Expected) ShowMemo(ctx, c.Message);
    }
}
