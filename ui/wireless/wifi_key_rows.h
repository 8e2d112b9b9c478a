#pragma once
// What the Wi-Fi windows over numbered keys share: the state, mode and DHCP records with their
// lists, the converters of key 120 (state and mode) and key 130 (DHCP), the tab of the mode, and
// the module reset.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/key_engine.h"
#include "ui/common/module_reset.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;
class TDevNewPrt;
struct Context;

constexpr int WifiTextKeyLength = 32;  // SSIDs and passwords: single-byte text, padded or cut
constexpr int WifiPwdMaxLength = 20;
// The tags the windows' read and write errors carry.

// The selected item's text ("" without a selection), and an edit's text trimmed.
std::string Str(const QComboBox* c);
std::string Trimmed(const QLineEdit* e);

// Fills the Wi-Fi state ("_Enable" / "_Disable"), mode (STA and AP captions with the model's
// codes) and DHCP records of TZorvVar, and the three lists with their captions.
void FillWifiKeyRecords(Context& ctx, int staCode, int apCode, QComboBox* state, QComboBox* mode, QComboBox* dhcp);
// Key 120: the off caption is 0, the on caption the code of the mode staMode() tells; a non-zero
// byte shows on.
KeyConverter WifiStateKeyConverter(Context& ctx, std::function<bool()> staMode, int staCode, int apCode);
// Key 130: the on caption is 1, anything else 0; only 1 shows on.
KeyConverter WifiDhcpKeyConverter(Context& ctx);
// Only the tab of the mode is shown, and made current; the page shows while the state is on.
void ShowWifiModeTab(QTabWidget* pages, QWidget* staTab, QWidget* apTab, bool sta, bool stateOn);
// The state rule: the mode row shows while the state is on, the page too once a mode is chosen.
void ShowWifiStateRows(QWidget* modeLabel, QComboBox* mode, QTabWidget* pages, bool stateOn);
// Key 120 read: the mode list shows the STA or AP caption of the code; other codes change nothing.
void SelectWifiModeOfCode(Context& ctx, QComboBox* mode, int64_t code, int staCode, int apCode);
// How the module is reset: do "factory_default", do "reset_wifi", or the connection's Wi-Fi reset
// (do "reset_wifi" or the CPCL utility, as TDevNewPrt::ResetWifi decides).
enum class WifiRestoreAction { FactoryDefault, ResetWifiDo, ResetWifi };
// On an ESC/POS printer with the feature FTNNo_WifiSet_0_RestoreFEsc the module is reset from
// the printer's menu: shows "Lang_RestoreFNEsc" and answers true (nothing is sent).
bool WifiRestoreIsOnThePrinter(Context& ctx, TDevNewPrt& dev);
// The module's reset (ResetModuleThenPrinter of ui/common/module_reset.h): the action, a pause,
// "reset_printer"; a command that does not go out gives the write error, success shows nothing.
// An error closes the port and shows its message with the write tag.
void RestoreWifiModule(Context& ctx, TDevNewPrt& dev, WifiRestoreAction action, const std::function<void(bool)>& busy);
// The input checks of the Wi-Fi windows. A failed check puts the focus on its control, shows its
// message in an information box with the common message title and answers false.
bool FailWifiInput(Context& ctx, QWidget* focus, const std::string& message);
// The state list shows one of its two captions, and, when on, the mode list one of its own
// ("Lang_PSelect" and the row's name otherwise); off is true when the state shows off.
bool CheckWifiStateAndMode(Context& ctx, QComboBox* state, QComboBox* mode, bool& off);
// The password without the blanks around it: not empty, from min to WifiPwdMaxLength characters.
bool CheckWifiPassword(Context& ctx, QLineEdit* pwd, int min);
// The first n bytes as two-digit upper-case hexadecimal numbers joined by ":".
std::string WifiMacText(const std::vector<uint8_t>& bytes, size_t n);
// What a write is about to send, kept in the connection's edit values (TDevBasePrt::EditValues):
// the keys by id, key 121 by its control (cmbWifiStaWifiAuth, cmbWifiAP_PwdNeeded,
// cmbWifiApWifiAuth).
void KeepWifiEditValues(TDevNewPrt& dev, const std::vector<KeyWriteStep>& steps);
