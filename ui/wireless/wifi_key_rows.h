#pragma once
// What the Wi-Fi windows over numbered keys share: the state, mode and DHCP records with their
// lists, the converters of key 120 (state and mode) and key 130 (DHCP), the tab of the mode, and
// the module reset.
#include <functional>
#include <string>

#include "comm/key_engine.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;
class TDevNewPrt;
struct Context;

constexpr int WifiTextKeyLength = 32;  // SSIDs and passwords: single-byte text, padded or cut
constexpr int WifiPwdMaxLength = 20;
// The tags the windows' read and write errors carry.
constexpr char ReadErrorTag[] = " (ERRNO:20190927_095201)";
constexpr char WriteErrorTag[] = " (ERRNO:20190929_090401)";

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
// The module's reset: opens the port (nothing more when it fails), sends "factory_default"
// (factoryDefault) or "reset_wifi", pauses, sends "reset_printer" and closes; busy(true) and
// busy(false) around it. An error closes the port and shows its message with the write tag.
void RestoreWifiModule(Context& ctx, TDevNewPrt& dev, bool factoryDefault, const std::function<void(bool)>& busy);
