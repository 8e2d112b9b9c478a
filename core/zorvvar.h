#pragma once
// The tool-state object TZorvVar and the start-up configuration routines.
//
// Exactly one TZorvVar exists while the program runs (ctx.ZorvVar). It owns the printer
// connection and the feature variables, holds the customer edition, keeps copies of the area and
// factory flags taken when it is made, the language file and section, the UI font and the user
// settings file PrtConfig_SysPm.ini; the value/caption tables and the button grid are its own
// fields (core/value_tables.h). It answers whether the model of the connection has one of eleven
// named features and turns a failed port open into a text.
#include <cstdint>
#include <memory>
#include <string>

#include "core/editions.h"
#include "core/ftnvar.h"
#include "core/printer_connection.h"
#include "core/value_tables.h"

struct Context;

// The keys of IsFeatureSupported.
inline constexpr char FTNNo_WifiSet_0[] = "FTNNo_WifiSet_0";
inline constexpr char FTNNo_WifiSet_0_Type1[] = "FTNNo_WifiSet_0_Type1";
inline constexpr char FTNNo_WifiSet_0_Type2_QV_G784[] = "FTNNo_WifiSet_0_Type2_QV_G784";
inline constexpr char FTNNo_WifiReset_0[] = "FTNNo_WifiReset_0";
inline constexpr char FTNNo_AdvancedSettings_0[] = "FTNNo_AdvancedSettings_0";
inline constexpr char FTNNo_Bluetooth_0_SetBTFun[] = "FTNNo_Bluetooth_0_SetBTFun";
inline constexpr char FTNNo_Bluetooth_0_SetBTFun2[] = "FTNNo_Bluetooth_0_SetBTFun2";
inline constexpr char FTNNo_ProtocolTypeGet_0[] = "FTNNo_ProtocolTypeGet_0";
inline constexpr char FTNNo_ReadPrtBasicInfo_0[] = "FTNNo_ReadPrtBasicInfo_0";
inline constexpr char FTNNo_WifiSet_0_RestoreFEsc[] = "FTNNo_WifiSet_0_RestoreFEsc";
inline constexpr char FTNNo_btnPrintText_0[] = "FTNNo_btnPrintText_0";
// Keys of the same family that IsFeatureSupported does not answer (it gives false for them).
inline constexpr char FTNNo_IsbtnSetArabic[] = "FTNNo_IsbtnSetArabic";
inline constexpr char FTNNo_IsbtnDownloadImages[] = "FTNNo_IsbtnDownloadImages";
inline constexpr char FTNNo_G651_ParameterSetting[] = "FTNNo_G651_ParameterSetting";
inline constexpr char FTNNo_G784_ParameterSetting[] = "FTNNo_G784_ParameterSetting";

class TZorvVar : public TZorvValueTables, public TButtonGrid {
public:
    // Create: the printer connection (devPrt; may be null) and empty feature variables, the
    // paper-type table, the copies of ctx.FactoryMode and ctx.AreaFlag, then the fixed value
    // tables.
    TZorvVar(Context& ctx, std::unique_ptr<IPrinterConnection> devPrt);
    ~TZorvVar();
    TZorvVar(const TZorvVar&) = delete;
    TZorvVar& operator=(const TZorvVar&) = delete;

    // Chooses and builds the edition of (toolType, oemCo), gives it its user-data folder, and
    // makes sure the user settings file holds [SysPm] ToolLang, read into ToolLang.
    void SetupEdition(const std::string& toolType, const std::string& oemCo);

    // For one of the eleven keys: list := the key's model list, true when "," + model + ","
    // occurs in it (model: the name carried by the connection's port object). Any other key:
    // false, list unchanged. False for every key before the first printer selection.
    bool IsFeatureSupported(const std::string& key, std::string& list) const;

    // The text for a failed port open: the "cannot find USB printer" text on a USB connection,
    // otherwise the open-port error text, ":" and code.
    void GetOpenErrorText(int code, std::string& text) const;

    // key of section LangSection of <program folder>files/<LangFile>; empty for a missing file,
    // section or key, and before LangFile is set.
    void ReadLangText(const std::string& key, std::string& text) const;

    bool IsFactoryMode() const { return AreaFlag == 0; }

    // The user settings file.
    void EnsureConfigFile();
    void EnsureConfigKey();
    void WriteConfig(const std::string& section, const std::string& key, const std::string& value);
    void ReadConfig(const std::string& section, const std::string& key, std::string& value);

    std::string SysPmFile;
    std::string SysPmSection;
    std::string ToolLangKey;
    std::string ToolLang;
    std::unique_ptr<IPrinterConnection> DevPrt;
    std::unique_ptr<TOemClass> Oem;
    bool FactoryMode = false;
    int32_t AreaFlag = 1;
    std::unique_ptr<TFTNVar> FtnVar;
    std::string LangFile;
    std::string LangSection;
    std::string FontName;
    std::string FontSize;
    std::string FontCharset;

private:
    Context& ctx_;
};

// Creates ctx.ZorvVar unless it exists, with the connection ctx.MakePrinterConnection builds.
void CreateZorvVar(Context& ctx);
// Clears ctx.ZorvVar first, then frees the object; nothing when it is already clear.
void FreeZorvVar(Context& ctx);

// ---- the configuration unit ----

// OptionIniFile, ExeDir, FilesDir, IconsDir; ToolType (empty: the default of ToolKind) and OemCo
// from Option.ini; the debug-log lines; the empty CompanyPrinterList; ChooseUiLanguage; CbtBmpFile.
void LoadAppConfig(Context& ctx);
// "Mobile" for tool kind 1, "Label" for 2, else empty.
std::string DefaultToolType(int toolKind);
// <program folder>files/Option.ini
std::string GetOptionIniPath(const Context& ctx);
// A plain INI read of a file given by its full path.
void ReadIniStringAt(Context& ctx, const std::string& file, const std::string& section, const std::string& key,
                     std::string& value);
// Option.ini read again at each call, with the defaults of LoadAppConfig.
void GetToolType(Context& ctx, std::string& toolType);
void GetOemCo(Context& ctx, std::string& oemCo);
