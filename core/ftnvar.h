#pragma once
// TFTNVar: the feature variables of the portable-printer tool. The tool-state object creates it
// empty and owns it; the main window loads it once when it is shown. Three of its lists answer
// feature keys of TZorvVar::IsFeatureSupported; the four ParameterSet copies serve a consistency
// check of the printer-type file for one customer edition. Lists are FeatureModelList texts.
#include <string>

struct Context;

class TFTNVar {
public:
    std::string RestoreFEscModels;  // "FTNNo_WifiSet_0_RestoreFEsc": no model
    std::string SetBtFunModels;     // "FTNNo_Bluetooth_0_SetBTFun": no model
    std::string PrintTextModels;    // "FTNNo_btnPrintText_0"
    std::string ArabicModels;          // ParameterSet "IsbtnSetArabic"
    std::string DownloadImagesModels;  // ParameterSet "IsbtnDownloadImages"
    std::string G651ParaModels;        // ParameterSet "G651_ParameterSetting"
    std::string G784ParaModels;        // ParameterSet "G784_ParameterSetting"

    // Fills the lists from the built-in values and from section "ParameterSet" of
    // ctx.PrinterTypeIniFile. For the Mobile_WOBL edition each of the four ParameterSet lists
    // that differs from what that edition ships with is reported in the memo box; the lists keep
    // what the file gave.
    void LoadLists(Context& ctx);
};
