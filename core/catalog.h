#pragma once
// The model catalogue: the model names that code refers to directly, the internal variant ids of
// some models, the mainboard codes of QV-K583 and the USB device ids of the maker's printers,
// plus the mapping of a selected model name to the name handed to the command-family library.
//
// A constant is named PrtName_ followed by its value with every hyphen, blank and bracket
// replaced by an underscore (a trailing one dropped).
#include <string>

struct Context;

// ---- the maker's portable printers ----
inline constexpr char PrtName_QV_K715[] = "QV-K715";
inline constexpr char PrtName_QV_K715S[] = "QV-K715S";
inline constexpr char PrtName_QV_K715Q[] = "QV-K715Q";
inline constexpr char PrtName_QV_K724S[] = "QV-K724S";
inline constexpr char PrtName_QV_J6[] = "QV-J6";
inline constexpr char PrtName_QV_R589[] = "QV-R589";
inline constexpr char PrtName_QV_R671[] = "QV-R671";
inline constexpr char PrtName_QV_G784[] = "QV-G784";
inline constexpr char PrtName_QV_K583[] = "QV-K583";
inline constexpr char PrtName_QV_R5[] = "QV-R5";
inline constexpr char PrtName_QV_R846[] = "QV-R846";
inline constexpr char PrtName_QV_R846PRO[] = "QV-R846PRO";

// ---- label printers ----
inline constexpr char PrtName_Y57[] = "Y57";
inline constexpr char PrtName_Y57R[] = "Y57R";
inline constexpr char PrtName_Y57BT[] = "Y57BT";
inline constexpr char PrtName_Y85[] = "Y85";
inline constexpr char PrtName_Y85C[] = "Y85C";
inline constexpr char PrtName_Y85BT[] = "Y85BT";
inline constexpr char PrtName_GN759[] = "GN759";
inline constexpr char PrtName_GN764[] = "GN764";
inline constexpr char PrtName_GN827[] = "GN827";
inline constexpr char PrtName_GN831[] = "GN831";
inline constexpr char PrtName_GN836[] = "GN836";
inline constexpr char PrtName_GN859[] = "GN859";
inline constexpr char PrtName_GN859BT[] = "GN859BT";
inline constexpr char PrtName_WF613B[] = "WF613B";
inline constexpr char PrtName_DV79[] = "DV79";
inline constexpr char PrtName_ZB673[] = "ZB673";
inline constexpr char PrtName_ZB673BT[] = "ZB673BT";
inline constexpr char PrtName_ZB673HD[] = "ZB673HD";
inline constexpr char PrtName_JW_Y85[] = "JW-Y85";
inline constexpr char PrtName_JW_Y85BT[] = "JW-Y85BT";
inline constexpr char PrtName_WJ86[] = "WJ86";
inline constexpr char PrtName_WJ86BT[] = "WJ86BT";
inline constexpr char PrtName_MQ_RV583[] = "MQ-RV583";
inline constexpr char PrtName_MQ_RV583D[] = "MQ-RV583D";
inline constexpr char PrtName_MQ_RV583X[] = "MQ-RV583X";
inline constexpr char PrtName_MQ_NE583[] = "MQ-NE583";
inline constexpr char PrtName_W4[] = "W4";
inline constexpr char PrtName_W4BT[] = "W4BT";
inline constexpr char PrtName_W86[] = "W86";
inline constexpr char PrtName_W86P[] = "W86P";
inline constexpr char PrtName_T86S[] = "T86S";
inline constexpr char PrtName_P81S[] = "P81S";
inline constexpr char PrtName_Q47[] = "Q47";
inline constexpr char PrtName_RZ86Q[] = "RZ86Q";
inline constexpr char PrtName_Q73S[] = "Q73S";
inline constexpr char PrtName_eQ574[] = "eQ574";
inline constexpr char PrtName_Pemu47k[] = "Pemu47k";
inline constexpr char PrtName_BF57[] = "BF57";
inline constexpr char PrtName_B72[] = "B72";

// ---- customer-edition and compatible models ----
inline constexpr char PrtName_JX651[] = "JX651";
inline constexpr char PrtName_QZ577[] = "QZ577";
inline constexpr char PrtName_QZ677[] = "QZ677";
inline constexpr char PrtName_UW_2[] = "UW-2";
inline constexpr char PrtName_KVRO_001[] = "KVRO-001";
inline constexpr char PrtName_ND_KT621[] = "ND-KT621";
inline constexpr char PrtName_ND_KT631[] = "ND-KT631";
inline constexpr char PrtName_RKZ47[] = "RKZ47";
inline constexpr char PrtName_uKJAR_3[] = "uKJAR 3";
inline constexpr char PrtName_uKJAR_3_OLD[] = "uKJAR 3(OLD)";
inline constexpr char PrtName_DROVANTEK_07S[] = "DROVANTEK 07S";
inline constexpr char PrtName_Kelsum_P79[] = "Kelsum P79";
inline constexpr char PrtName_Wostra_W4[] = "Wostra W4";

// ---- variant names and ids (tested and mapped like model names) ----
// W4 as recognised by the vendor id 5E3B.
inline constexpr char PrtName_W4_01[] = "W4(01)";
// W4 as recognised by the vendor id 6FCE; also the name several feature sets give when the
// device matches no better entry.
inline constexpr char PrtName_W4_Guid[] = "W4(6D2F0A9C41B83E57A0C4D19E7B2F5C83)";
inline constexpr char PrtName_W4_Z[] = "W4(Z)";
inline constexpr char PrtName_W4BT_01_Guid[] = "W4BT(01)(3B9E71C4A25D08F6E1C7349AB05D2E68)";
inline constexpr char PrtName_BF57_01[] = "BF57(01)";
inline constexpr char PrtName_BF57_02[] = "BF57(02)";
// A board variant of QV-R589.
inline constexpr char PrtName_Guid_QV_R589[] = "A7C31E5F09B24D68C3E1F7A05B9D2C41_Q_V_R589";
// The second mainboard of QV-K583, set by the basic-information gate from the machine code.
inline constexpr char PrtName_QV_K583_MachineCode2_Guid[] =
    "QV-K583__MachineCode2_5E08B3D1C7A94F26B8D0E3A17C5F9B24";

// ---- mainboard codes of QV-K583 (compared with the machine code the printer reports) ----
inline constexpr char PrtName_QVK583[] = "QVK583";
inline constexpr char PrtName_K583MB5[] = "K583MB5";
inline constexpr char PrtName_K583MB6[] = "K583MB6";

// True when code equals one of the three mainboard codes exactly, or is empty.
bool IsMainboardCode_K583(const std::string& code);

// ---- USB device ids: the text that a device's id contains ----
inline constexpr char PrtUsbId_5E3B_7008[] = "VID_5E3B&PID_7008";
inline constexpr char PrtUsbId_6FCE_9008[] = "VID_6FCE&PID_9008";
inline constexpr char PrtUsbId_6FCE_9006[] = "VID_6FCE&PID_9006";
inline constexpr char PrtUsbId_6FCE_4011[] = "VID_6FCE&PID_4011";

// A device-id matcher: true when the device id text contains the catalogue id (case-sensitive).
using DeviceIdMatcher = bool (*)(const std::string& deviceId);
bool MatchUsbId_5E3B_7008(const std::string& deviceId);
bool MatchUsbId_6FCE_9008(const std::string& deviceId);
bool MatchUsbId_6FCE_9006(const std::string& deviceId);
bool MatchUsbId_6FCE_4011(const std::string& deviceId);

// ---- name mapping ----

// The library model name that selections fall back to.
inline constexpr char DefaultSdkModelName[] = "ZNX-II";

// The built-in aliases: "DV79", "KVRO-001" and "BF57(01)" (exact) become "W86". Returns the found
// flag; result is name itself when nothing is found.
bool MapBuiltInAlias(const std::string& name, std::string& result);

// The library model name of a selected model: PrinterMap.ini and/or the edition's map (by the
// edition's ModelMapMode), the built-in aliases, the variant map, the command library's map-model
// transformation, and the default name for an empty result of the portable or label tool.
// Reads PrinterMap.ini and Option.ini at every call.
std::string ResolveModelAlias(Context& ctx, const std::string& name, const std::string& defaultName);
