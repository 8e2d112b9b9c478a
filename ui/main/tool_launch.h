#pragma once
// The click handlers of the main window's tool buttons and of the developer menu. Each runs the
// basic-information gate where its button asks for it, chooses the window class by the launching
// rules (comm/tool_launch_rules.h) and opens a new instance through ctx.Windows (a class that is
// not registered shows that the window is not available in this build). mainWindow (may be null)
// is the window whose way out the gate runs in: its title shows the wait, Escape ends the gate
// and the window stays open; a gate that took a stop opens nothing. The parameter button also
// disables it while the parameter window is open.
#include <string>

#include "comm/printer_actions.h"
#include "comm/printer_selection.h"

class QWidget;
struct Context;

// Property names the launcher sets on a window before showing it.
inline constexpr char PaperWidthProperty[] = "PaperWidthText";  // T_frmPrintTextMobile
inline constexpr char WifiModuleProperty[] = "IsWifiModule";    // TfrmDFU_K715S

// The buttons of the fixed table with one window (btnAdvancedSettings, btnCommandTest,
// btnSetBTFunction2, btnSetCodepage, btnTempletManage, Button3, btnDownloadUserFont,
// btnPrinterInformation, btnPrinterStatus, btnWifiFireware, btnWifiSecret): the gate when the table
// says so, then the window. False when the button is not one of them.
bool ToolButtonClick(Context& ctx, const std::string& button, QWidget* mainWindow = nullptr);

void btnParameterSettingClick(Context& ctx, QWidget* mainWindow);
void btnPrintConfigInfoClick(Context& ctx);
void btnPrintTextClick(Context& ctx, QWidget* mainWindow = nullptr);
void btnWifiClick(Context& ctx, QWidget* mainWindow = nullptr);
void btnDownloadFontClick(Context& ctx, QWidget* mainWindow = nullptr);
void btnDownloadImagesClick(Context& ctx, QWidget* mainWindow = nullptr);
void btnRfidSetClick(Context& ctx);
void btnWifiFirewareClick(Context& ctx);
void btnDFUClick(Context& ctx, QWidget* mainWindow = nullptr);
// The printed-length box: the gate, then the printer's figure in an information box (or the
// query's error text in an error box).
void Button1Click(Context& ctx);

// The printer actions.
void btnLearnClick(Context& ctx, LearnKind kind, const std::string& continueLearnTip,
                   const std::string& restorePrompt);
void btnLabelAutoLearnClick(Context& ctx);
void btnConnectTestClick(Context& ctx);

// The separate firmware update tool: ctx.FirmwareToolPath, or ExeDir + "FWUpdate/Tarnivex".
std::string FirmwareToolPath(const Context& ctx);
// True when that path is an absolute path of an executable file; otherwise an error box names the
// path.
bool FirmwareToolPresent(Context& ctx);
// Starts it detached, without a shell and without arguments; a missing tool or a failed start is
// shown in an error box. True when it started.
bool StartFirmwareTool(Context& ctx);

// Developer menu items.
void mitemFrmTestMainClick(Context& ctx, QWidget* mainWindow = nullptr);  // the gate, then the developer test window
void mitemUltPrtParaDynamicAClick(Context& ctx);
void mitemTest__Cmds_PrtExecuteCmdByNoClick(Context& ctx);
void mitemTest__Test01Click(Context& ctx, int mainWindowHeight);
void mitemSysParaClick(Context& ctx);
// In developer mode: the entry's name and the name identified for it (the caller identifies).
void mitemGetPrtBasNameClick(Context& ctx, const IdentifiedModel& identified);
// One message per attached USB storage device with its device id (sysUsbDevices: the kernel's
// USB device folder).
void mitemGetVidpidClick(Context& ctx, const std::string& sysUsbDevices = "/sys/bus/usb/devices");
