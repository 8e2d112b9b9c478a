#pragma once
// The launching rules of the main window's tool buttons as plain routines: each chooses the
// window class for the current model (by model lists, "ParameterSet" keys read at the click,
// feature keys, capability values, the command family or the printer's command set) and returns
// its class name. The click handlers (ui/main/tool_launch.h) run the gate, call these and open
// the chosen class through the window factory.
#include <cstdint>
#include <string>
#include <vector>

struct Context;

// A chosen window with what developer mode shows about the choice.
struct LaunchChoice {
    std::string ClassName;  // empty: no window
    int Number = 0;         // the choice's number (developer mode shows it)
    bool BringToTop = false;
    std::string ListText;   // the list that chose it (ShowDevNotice)
    int NoticeKind = 0;     // 1 the list, 2 "Other Prt...", 0 none
};

// The parameters button. Rule order: the K715S key list, QV-K715Q, then the ParameterSet lists
// (the developer window TfrmParaSetDynamicA is opened by the handler before these).
LaunchChoice ChooseParameterWindow(Context& ctx);
inline constexpr char ParaDevWindowClass[] = "TfrmParaSetDynamicA";

// The printer's command set (key 312, key area 1) for a launching rule: PrtPortOpen of
// CurPortString (0 or 5 counts as open), the input drained, the read, PrtPortClose. A failed open
// shows "Lang_Err_OpenPort:<code>" and answers false. A failed read leaves value 0.
bool ReadLaunchCmdSet(Context& ctx, uint8_t& value);

// The print-text button: which list asks for the command set (0 none, 1 the K715E list, 2 the
// QV-K715ES list), and the window for that list and value.
int PrintTextCmdSetList(const Context& ctx);
std::string ChoosePrintTextWindow(const Context& ctx, int list, uint8_t cmdSet);
// The whole rule with its key read; empty when nothing opens (also when the port did not open).
std::string ChoosePrintTextWindow(Context& ctx);

// The Wi-Fi button.
LaunchChoice ChooseWifiWindow(Context& ctx);
// The firmware button: TfrmDFU_K715S for the "W86P_DFU" models, else empty (the separate tool).
std::string ChooseFirmwareWindow(Context& ctx);
std::string ChooseDownloadFontWindow(Context& ctx);
std::string ChooseDownloadImagesWindow(const Context& ctx);
std::string ChooseRfidWindow(const Context& ctx);

// The fixed part of the button table: whether the gate runs first, whether the window is
// brought to the top, and the window class ("" when a rule or an action decides).
struct ToolButtonSpec {
    const char* Button;
    bool Gate;
    bool BringToTop;
    const char* ClassName;
};
const std::vector<ToolButtonSpec>& ToolButtonTable();
const ToolButtonSpec* FindToolButton(const std::string& button);
