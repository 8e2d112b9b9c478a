#pragma once
// Capability values of the selected model: Booleans and small integers that say which protocol
// steps, field limits, list variants and window types apply. They start with the values below,
// and InitModelCapabilities recomputes them on every capability refresh from the built-in model
// lists (core/feature_lists.h) and from numbered permission queries answered by the optional
// command library; without that library every query answers 0.
#include <string>

struct Context;

// The command library as the core asks it. The library binding implements it and sets
// ctx.CmdsQueries only while the library is bound; without one, permissions answer 0 and model
// names keep the value the caller has.
class ICmdsDllQueries {
public:
    virtual ~ICmdsDllQueries() = default;
    // Cmds_GetPermissionByNo with a ten-digit function number.
    virtual int GetPermissionByNo(const std::string& functionNo) = 0;
    // The text of the library's map-model transformation of a name, whatever flag comes back.
    virtual std::string TransformPrtMapModel(const std::string& name) = 0;
};

// The values with their start values. The Context carries one set.
struct CapabilityValues {
    // computed from model lists
    bool CapWifiListD = false;
    bool CapWifiListE = false;
    bool CapWifiListC = false;
    bool CapRfidFactoryOnly = false;
    bool CapRfidExtra = false;
    int RfidModelSelA = 0;
    int RfidModelSelB = 0;
    int WifiLimit1Override = 0;
    bool StaSsid26 = false;
    int WifiLimit2Override = 0;
    bool ApSsid26 = false;
    bool ApPwdMin8 = false;
    bool StaPwdMin8 = false;
    bool WifiResetByDo = false;
    bool ProtocolTypeFixedRows = false;
    bool ParaFormVariantFlag = true;
    int PrintTextModeSel = 0;
    int PrintTextCmdSel = 0;
    int PrintTextListHit = 0;
    bool PrintTextAllowed = false;
    int PrintTextIntSetting = 0;
    int ParaPaperTypeSel = 0;
    int ParamValueMode = 0;

    // answered by the command library
    int ModelCap_0102010001 = 0;
    int ModelCap_0102020001 = 0;
    int ModelCap_0121000002 = 0;
    int ModelCap_0121000050 = 0;
    int ModelCap_0121000052 = 0;
    int ModelCap_0122000050 = 0;
    int ModelCap_0127000051 = 0;
    int ModelCap_0127000053 = 0;
    int ModelCap_0128000050 = 0;
    int ModelCap_0128000051 = 0;
    int ModelCap_0142020002 = 0;
    int ModelCap_0142031002 = 0;
    int ModelCap_0142031006 = 0;
    int ModelCap_0102090001 = 0;
    int ModelCap_0103130002 = 0;
    int ModelCap_0103160002 = 0;
    int ModelCap_0103230002 = 0;
    int ModelCap_0103250002 = 0;
    int ModelCap_0103510001 = 0;
    int ModelCap_0103510004 = 0;

    // state of the print-text and Wi-Fi windows; InitModelCapabilities leaves it alone
    int PrintTextInitDone = 0;
    int PrintTextEncodingSel = 99;
    int PrintTextByteSetting1 = 0;
    int PrintTextByteSetting2 = 0;
    int WifiLimit1Value = 31;
    int WifiLimit2Value = 31;
};

// Sets every value to its start value (program start, before any window exists).
void InitCapabilityDefaults(Context& ctx);

// Recomputes the list-based values from CurPrinterModel (and CurModelByMachineCode for
// ModelCap_0103160002) and asks the command library for the numbered values, in the order of the
// table; nothing is cached between runs. Never fails.
void InitModelCapabilities(Context& ctx);

// The command library's answer for a ten-digit function number; 0 without the library.
int GetFunctionPermission(Context& ctx, const std::string& functionNo);

// Developer mode only: an information box with the developer note on QV-R846PRO.
void ShowDebugNote(Context& ctx);
