#pragma once
// The program-wide state. The program holds one Context; every test builds a fresh one. There is
// no other static state: everything the outside world decides is injected here.
//
// Members carry the system's own names. Each module adds its members in its own section below.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/msgbox.h"
#include "core/timing.h"
#include "core/capability.h"     // CapabilityValues (catalogue module)
#include "core/feature_lists.h"  // FeatureModelLists (catalogue module)
#include "core/usb_ids.h"       // UsbProblem

class IniStore;
class BackgroundWriter;
class TGlobalVar;  // core/globalvar.h
class IPrinterLibrary;  // platform/prtlib/prtlib.h
class IUsbDeviceList;  // core/usb_ids.h
struct LibUsbFns;      // platform/libusb_lib.h
class TFtnABase;       // core/ftna.h
class TASetFtnA;       // core/ftna.h
class TConstLangV;  // core/constlangv.h
class TConstVar;           // core/constvar.h
class TZorvVar;            // core/zorvvar.h
class IPrinterConnection;  // core/printer_connection.h
struct OptionalLibs;       // comm/optional_libs.h
struct CmdKeyIdTable;      // comm/cmd_key.h
class WindowFactory;  // ui/common/window_factory.h (the UI sets it)

// What the outside world decides.
struct Environment {
    std::string ProgramDir;       // folder of the program, ends with "/"
    std::string UserDataRoot;     // XDG data folder (~/.local/share), ends with "/"
    std::string DevMarkerRoot;    // per-user developer-marker root under the XDG config folder, ends with "/"
    std::string CacheDir;         // per-user cache folder, ends with "/"
    int SystemLangId = 1033;      // system UI language as a Windows language id
    std::vector<std::string> CommandLine;  // argv, index 0 is the program path
};

// The built-in feature model lists and the capability values are members under their own names
// (ctx.RfidModels, ctx.ModelCap_0103510004); they come from two bases of the catalogue module.
struct Context : FeatureModelLists, CapabilityValues {
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Environment Env;
    std::shared_ptr<IClock> Clock;
    std::shared_ptr<ISleeper> Sleeper;
    std::shared_ptr<IMessageBoxes> MsgBoxes;
    // Handles pending window messages (set by the GUI; does nothing without one).
    std::function<void()> ProcessMessages;
    // True while the user has asked to leave the exchange that runs on the GUI thread (a close of
    // its window or Escape, ui/common/message_step.h); false on every other thread. The waits and
    // the port calls look at it beside their own stop. Unset: nothing asks.
    std::function<bool()> ExchangeStopped;
    TimingProfile Timing;
    std::unique_ptr<IniStore> Ini;  // cached INI engine
    // Writes nobody waits for (result logs); without one they run at once. The context's
    // destructor ends it first, so its writes finish before the members they use go.
    std::unique_ptr<BackgroundWriter> ResultLogWriter;

    // ---- program-wide values (start-up defaults) ----
    std::string CRLF = "\r\n";
    int AreaFlag = 1;
    bool DeveloperMode = false;
    bool FactoryMode = false;
    int ToolKind = 0;
    std::string CurPortString = "USB";
    int LastResult = -1;
    bool SwitchProgrammer = false;
    bool SwitchDealer = false;
    bool SwitchTechnical = false;
    bool SwitchCustomerServicePeople = false;
    int GridFirstRowTop = 26;
    std::string AnsiCodePage = "CP1252";  // the "ANSI" code page of text files and printer text

    // ---- module sections: add members below, one block per module ----

    // windows
    std::shared_ptr<WindowFactory> Windows;
    // The open-file dialog (ChooseOpenFile of ui/common/file_chooser.h asks it when set, else
    // shows Qt's dialog): title and name filter in, the chosen path out, "" when cancelled.
    std::function<std::string(const std::string& title, const std::string& filter)> OpenFileChooser;

    // start-up and language (core/startup, core/config_reader, core/language, core/constlangv,
    // core/common_texts)
    // Configuration globals: LoadAppConfig sets them when the main window is shown; ReadIniString
    // reads FilesDir, ToolType and OemCo. Paths end with "/".
    std::string ExeDir;
    std::string FilesDir;
    std::string ToolType;
    std::string OemCo;
    // Language state.
    std::string LanguageId;   // decimal language id, the section of every text read
    std::string LangIniFile;  // "UtilityForMobileLanguage.ini" once the main window is shown
    std::string Lang_FontName, Lang_FontSize, Lang_FontCharset;
    // The optional language library as the core sees it: its LangReadIni (file, section, key),
    // set while the library is bound, empty otherwise.
    std::function<std::string(const std::string&, const std::string&, const std::string&)> LangLibReadIni;
    // Set by StartUp: the result-log folder and the names of the USB identification result file.
    std::string PgmOrCdrDir;
    std::string UsbVidPidResSection, UsbVidPidResKeyStr, UsbVidPidResKeyNo, UsbVidPidResKeyTime,
        UsbVidPidResKeyPrtName, UsbVidPidResKeyVpid1, UsbVidPidResKeyVpid2;
    // Lock of WriteDebugLog: exists from StartUp to ShutDown (null outside).
    std::unique_ptr<std::mutex> DebugLogLock;
    // Shutdown steps of the layers above the core, run by FreeGlobalObjects in this order (each
    // may be empty): the developer test window; LangDllUnInit + FreeLangDll; CmdsDllUnInit +
    // FreeCmdsDll.
    std::function<void()> FreeTestWindow;
    std::function<void()> UnloadLangLibrary;
    std::function<void()> UnloadCmdsLibrary;
    // Receives the names of the start-up and shutdown steps when set (diagnostics).
    std::function<void(const std::string&)> StartupTrace;
    // Global object (the others: ConstVar, GlobalVar, ZorvVar). Created by CreateConstLangV.
    std::unique_ptr<TConstLangV> ConstLangV;
    // Common texts loaded by LoadCommonTexts ("_Err_OpenPort" -> Lang_Err_OpenPort).
    std::string Lang_MSG_Title_Message, Lang_MSG_Title_Error, Lang_MSG_Title_Warn;
    std::string Lang_Read, Lang_Set, Lang_Print, Lang_Close, Lang_ConnectOK, Lang_AlignLeft, Lang_Center,
        Lang_AlignRight, Lang_DownloadSuccess, Lang_ParaSet, Lang_ParaSet_OK, Lang_ParaSet_Fail,
        Lang_Support, Lang_UnSupport, Lang_Enable, Lang_Disable, Lang_On, Lang_Off;
    std::string Lang_PaperType_Auto, Lang_PaperType_Receipt, Lang_PaperType_Label, Lang_PaperType_BlackMark,
        Lang_PaperType_BlackMark_B, Lang_PaperType_BlackMark_F, Lang_PaperType_BlackMark_LB,
        Lang_PaperType_BlackMark_LF, Lang_PaperType_BlackMark_RB, Lang_PaperType_BlackMark_RF,
        Lang_PaperType_BlackMark_Mid;
    std::string Lang_PrintType1, Lang_PrintType2, Lang_Density1, Lang_Density2, Lang_Density3, Lang_Density4,
        Lang_DensityA, Lang_DensityB, Lang_DensityC, Lang_DensityD, Lang_BTSet, Lang_BTName, Lang_BTPWD,
        Lang_Other, Lang_LanguageSet;
    std::string Lang_Err_CreatePrinter, Lang_Err_OpenPort, Lang_Err_WriteData, Lang_Err_ReadData,
        Lang_Err_FileNotExist, Lang_Err_Receive, Lang_Err_ImageToBitmap, Lang_Err_ImportNull,
        Lang_Err_CheckSum, Lang_Err_ParaSet, Lang_Err_ProtocolFunction, Lang_Err_FileToBig,
        Lang_Err_BTPWD_Len, Lang_E_IC, Lang_E_ITW;
    std::string Lang_All_00210379_11_Copy;
    // Keyed texts ("Lang_Pos_..." / "Lang_All_...") loaded by LoadLanguageStrings; read them with
    // KeyedText (core/common_texts.h).
    std::map<std::string, std::string> KeyedTexts;
    // RfidText01 .. RfidText25 are RfidText[0] .. RfidText[24] (CopyRfidTexts).
    std::array<std::string, 25> RfidText;

    // tables and option lists (core/value_tables, core/option_lists, core/codepage_lists)
    // The printer's command set as the K715S key window last read it: "cpcl", "esc" or empty.
    std::string ParaCmdSetText;

    // catalogue (core/feature_lists, core/catalog, core/ftna, core/capability)
    // Selection state: written by the printer selection (CurModelByMachineCode also by the
    // basic-information gate), read by the model-list tests and the capability refresh.
    std::string CurPrinterModel;
    std::string CurPrinterModelCopy;
    std::string CurBaseModel;
    std::string CurModelByMachineCode;
    // The current per-model feature set and the single feature-set helper (StartUp creates both).
    std::unique_ptr<TFtnABase> CurFtnA;
    std::unique_ptr<TASetFtnA> ASetFtnA;
    // The attached USB devices (platform: libusb); none means no device.
    std::shared_ptr<IUsbDeviceList> UsbDevices;
    // The optional command library's queries; none while the library is not bound.
    std::shared_ptr<ICmdsDllQueries> CmdsQueries;

    // editions and tool state (core/editions, core/zorvvar, core/ftnvar, core/constvar,
    // core/company_list)
    // Set by LoadAppConfig besides ExeDir, FilesDir, ToolType and OemCo. Paths end with "/".
    std::string OptionIniFile;  // "Option.ini"
    std::string IconsDir;       // ExeDir + "icons/"
    std::string CbtBmpFile;     // the scratch picture of the picture tools, in the per-user cache folder
    // The model names offered by the printer dialog (FillPrinterModelList).
    std::vector<std::string> CompanyPrinterList;
    // Configuration file names (bare names in FilesDir), set by the main window when it is shown.
    std::string PrinterTypeIniFile;      // "PrinterTypeList_Mobile.ini"
    std::string ProtocolTypeIniFile;     // "ProtocolType.ini"
    std::string CompanyPrinterListFile;  // "CompanyPrinterList_Mobile.txt"
    // The command-family model lists: ProtocolType.ini merged with the edition's lists
    // (LoadProtocolModelLists).
    std::string ProtocolModels_TSPL, ProtocolModels_ESC, ProtocolModels_CPCL, ProtocolModels_ZPL;
    // Global objects (created by CreateConstVar and CreateZorvVar).
    std::unique_ptr<TConstVar> ConstVar;
    std::unique_ptr<TZorvVar> ZorvVar;
    // Builds the printer connection that TZorvVar owns (set by the communication layer; without
    // it TZorvVar has no connection and answers as before the first printer selection).
    std::function<std::unique_ptr<IPrinterConnection>(Context&)> MakePrinterConnection;

    // protocol (comm/printer_cmd, comm/dev_new_prt, comm/key_frame, comm/cmd_key,
    // comm/optional_libs)
    // The binding of the optional libraries; null until LoadLangDll or LoadCmdsDll runs.
    std::shared_ptr<OptionalLibs> OptLibs;
    // Runs a task later on the GUI thread (the UI sets it). Callbacks of the optional command
    // library that arrive on another thread reach the GUI thread through it.
    std::function<void(std::function<void()>)> PostToGuiThread;
    // In developer mode one keyed parameter window turns it on around its key exchanges, to see
    // each 8-bit key frame in a box.
    bool LogKeyPackets = false;
    // The key-id table of the key command module; CmdKeyIdsOf (comm/cmd_key.h) creates it.
    std::shared_ptr<CmdKeyIdTable> CmdKeyIds;

    // transports and library modules (platform/prtlib, comm/port_objects, comm/lib_modules,
    // comm/param_block)
    // Selection state read by the dispatcher: the command family (CmdFamilyEsc ... below) and the
    // parameter block length, 256 or 512.
    int CmdFamily = 0;
    int ParaBlockLength = 256;
    // The three command-family library instances (PrinterLibraryOf creates them on first use;
    // tests may install their own first).
    std::shared_ptr<IPrinterLibrary> EscLib, CpclLib, TsplLib;
    // The libusb-1.0 functions of the USB port and the USB device list (LibUsbOf sets the
    // system's library on first use; tests install an emulated bus first).
    std::shared_ptr<const LibUsbFns> LibUsb;
    // The USB printer's problem that no error box has told yet: the next one does (ShowErrorBox).
    // Set by the USB port (a refused open, an unplug), cleared by that box or by a USB open that
    // finds the printer.
    std::atomic<UsbProblem> UsbPortProblem{UsbProblem::None};
    // Old port names to device paths ("COM1" -> "/dev/ttyUSB0", "LPT1" -> "/dev/usb/lp0"); the
    // library also reads section [PortMap] of Option.ini; a name in neither maps to
    // /dev/ttyS<n-1> or /dev/lp<n-1>.
    std::map<std::string, std::string> PortDeviceMap;
    // Module state: printer handles (ids of the library's registry, 0 = none), the TSPL serial
    // open flag and result, and the dispatcher's open-once flag.
    std::uintptr_t EscHandle = 0, CpclHandle = 0, TsplHandle = 0;
    bool TsplComOpen = false;
    int TsplLastResult = 0;
    bool PortOpenedOnce = false;

    // general routines, utility object, message boxes and logs (core/general, core/globalvar,
    // core/logs, core/msgbox_routines)
    // The user's thousands separator (FormatNumberText); the GUI sets it from its locale.
    std::string ThousandsSeparator = ",";
    // Global object, created by CreateGlobalVar and freed by FreeGlobalVar.
    std::unique_ptr<TGlobalVar> GlobalVar;
    // A debug-log or result-log write failed and this was reported (reported once per run).
    std::atomic<bool> LogFailureReported{false};

    // main window (ui/main/frm_main_mobile, ui/main/printer_list, ui/main/feature_buttons,
    // comm/printer_selection)
    // Set when the main window is shown (with PrinterTypeIniFile, ProtocolTypeIniFile, ...).
    // The model name given to the library's printer object by the printer selection.
    std::string SdkModelName;
    std::string ToolKey;            // "UTILITY_MOBILE"
    std::string PrinterMapIniFile;  // "PrinterMap.ini"
    // Model lists of section "ParameterSet" of PrinterTypeIniFile, read once when the main window
    // is shown (FeatureModelList texts; an absent key gives an empty list).
    std::string IsbtnTempletManage, IsbtnHeadFeed, NIsbtnSetCodepage, NIsbtnPrintConfigInfo, NIsbtnDownloadFont,
        IsbtnDownloadImages, IsbtnWifiConfig, G651_ParameterSetting, G784_ParameterSetting, DRG7_ParameterSetting,
        XWB9_ParameterSetting, ZNX56_ParameterSetting, Para512Length, ZNX5BT4_ParameterSetting,
        ZNX5LV_ParameterSetting, ZNX4_ParameterSetting, R846_ParameterSetting, K715_ParameterSetting,
        K715S_ParameterSetting, K583_ParameterSetting, R846PRO_ParameterSetting, FontPacket1024B,
        ZNXPrintConfigCMD, OnlyChinese;

    // printer dialog and network search (ui/main/frm_printer_manage, ui/main/form21_search,
    // core/printer_list_file)
    // The search window's state kept from one opening of the window to the next: whether it heard
    // its own request (1) and whether the automatic second search has been made (1).
    int EchoSeen = 0;
    int RescanCount = 0;

    // basic-information gate and tool launching (comm/basic_info_gate, comm/tool_launch_rules,
    // comm/printer_actions, ui/main/tool_launch)
    // True outside the gate; false while a machine-code model has not been confirmed by its code.
    bool BasicInfoOk = true;
    // Path of the machine-code result file of the last model logged.
    std::string MachineCodeLogFile;
    // The separate firmware update tool started by the firmware button (absolute path; empty:
    // ExeDir + "FWUpdate/Tarnivex").
    std::string FirmwareToolPath;

    // status, information and printed-length queries (ui/main/form15_status, ui/main/form14_info,
    // comm/printed_length)
    // The user's decimal separator for the printed distance; the GUI sets it from its locale.
    std::string DecimalSeparator = ".";

    // developer test window (ui/main/frm_test_main)
    // The one developer test window while it exists (a TfrmTestMain): CreateTestWindow makes it,
    // FreeTestWindow frees it.
    std::shared_ptr<void> TestWindow;
};

// Values of Context::CmdFamily.
inline constexpr int CmdFamilyEsc = 0;
inline constexpr int CmdFamilyTspl = 1;
inline constexpr int CmdFamilyCpcl = 3;
inline constexpr int CmdFamilyZpl = 4;

// The environment of the running program: program folder from the executable's own path
// (ZORV_HOME overrides), XDG folders, system language from the locale.
Environment MakeSystemEnvironment(const std::vector<std::string>& argv);
