/*
 * Turns the captions chosen in the Wi-Fi lists into the numbers of the keys and back, and holds
 * the row display, input checks and module reset built around them. FillWifiKeyRecords puts codes
 * and captions in the records of TZorvVar; the key converters, the state and mode check and the
 * mode selection read those records when they run, so the records have to be filled first. The
 * records belong to the shared context, so a later fill with other mode codes replaces them for
 * every user of that context. The input checks all report through FailWifiInput.
 */
#include "ui/wireless/wifi_key_rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "comm/dev_new_prt.h"
#include "comm/port_objects.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"

std::string Str(const QComboBox* c) { return c->currentIndex() < 0 ? std::string() : c->currentText().toStdString(); }
std::string Trimmed(const QLineEdit* e) { return TrimText(e->text().toStdString()); }

void FillWifiKeyRecords(Context& ctx, int staCode, int apCode, QComboBox* state, QComboBox* mode, QComboBox* dhcp) {
    TZorvVar& z = *ctx.ZorvVar;
    const TConstVar& cv = *ctx.ConstVar;
    // In each record the two codes come first and their captions follow in the same order, so
    // Caption0 is on (or STA) and Caption1 is off (or AP). The converters and checks below count
    // on this order.
    z.WifiStateRec = {std::to_string(cv.WifiStateOn), std::to_string(cv.WifiStateOff), ctx.Lang_Enable,
                      ctx.Lang_Disable};
    z.WifiModeRec = {std::to_string(staCode), std::to_string(apCode), LangText(ctx, "Lang_WifiModeCaptionSTA"),
                     LangText(ctx, "Lang_WifiModeCaptionAP")};
    z.WifiDhcpRec = {std::to_string(cv.WifiDhcpOn), std::to_string(cv.WifiDhcpOff), ctx.Lang_Enable, ctx.Lang_Disable};
    FillCombo(state, {z.WifiStateRec.Caption0, z.WifiStateRec.Caption1});
    FillCombo(mode, {z.WifiModeRec.Caption0, z.WifiModeRec.Caption1});
    FillCombo(dhcp, {z.WifiDhcpRec.Caption0, z.WifiDhcpRec.Caption1});
}

// The converter keeps a reference to ctx, which must outlive it, and its own copy of staMode. The
// captions are looked up at each call, not when the converter is made.
KeyConverter WifiStateKeyConverter(Context& ctx, std::function<bool()> staMode, int staCode, int apCode) {
    KeyConverter c;
    c.Encode = [&ctx, staMode, staCode, apCode](const KeyField& f) {
        // Whatever is not the on caption goes out as off, an empty selection included.
        if (f.Text != ctx.ZorvVar->WifiStateRec.Caption0) return KeyEncode::Number(ctx.ConstVar->WifiStateOff);
        // The mode is asked for at encoding time, so the choice at the moment of the write counts.
        // With staCode 2 and apCode 1, for example, on with AP chosen gives 1.
        return KeyEncode::Number(staMode() ? staCode : apCode);
    };
    c.Decode = [&ctx](const KeyWireValue& v) -> std::optional<KeyField> {
        const ValueCaptionRec& r = ctx.ZorvVar->WifiStateRec;
        // Only on or off is recovered here; the mode carried by the same number is shown by
        // SelectWifiModeOfCode.
        return KeyField{v.Number != 0 ? r.Caption0 : r.Caption1, -1};
    };
    return c;
}

KeyConverter WifiDhcpKeyConverter(Context& ctx) {
    KeyConverter c;
    c.Encode = [&ctx](const KeyField& f) {
        return KeyEncode::Number(f.Text == ctx.ZorvVar->WifiDhcpRec.Caption0 ? ctx.ConstVar->WifiDhcpOn
                                                                             : ctx.ConstVar->WifiDhcpOff);
    };
    c.Decode = [&ctx](const KeyWireValue& v) -> std::optional<KeyField> {
        const ValueCaptionRec& r = ctx.ZorvVar->WifiDhcpRec;
        // Stricter than the state key: a 2 shows off here, while there it shows on.
        return KeyField{v.Number == 1 ? r.Caption0 : r.Caption1, -1};
    };
    return c;
}

void ShowWifiModeTab(QTabWidget* pages, QWidget* staTab, QWidget* apTab, bool sta, bool stateOn) {
    pages->setTabVisible(pages->indexOf(staTab), sta);
    pages->setTabVisible(pages->indexOf(apTab), !sta);
    // Hiding the current tab can make Qt move to another one, so the page is selected after both
    // visibility changes.
    pages->setCurrentWidget(sta ? staTab : apTab);
    pages->setVisible(stateOn);
}

void ShowWifiStateRows(QWidget* modeLabel, QComboBox* mode, QTabWidget* pages, bool stateOn) {
    modeLabel->setVisible(stateOn);
    mode->setVisible(stateOn);
    pages->setVisible(stateOn && mode->currentIndex() >= 0);
}

void SelectWifiModeOfCode(Context& ctx, QComboBox* mode, int64_t code, int staCode, int apCode) {
    const ValueCaptionRec& m = ctx.ZorvVar->WifiModeRec;
    // The tests are independent: were both codes equal, the AP caption would be selected last and
    // stay.
    if (code == staCode) SelectComboTextIfFound(mode, m.Caption0);
    if (code == apCode) SelectComboTextIfFound(mode, m.Caption1);
}

bool WifiRestoreIsOnThePrinter(Context& ctx, TDevNewPrt& dev) {
    const TConstVar codes;
    std::string list;
    // The null test has to come first, as the command set is read through the port. The feature is
    // looked up only for ESC printers, and the list it fills is not used.
    if (!dev.Port || dev.Port->PrinterCmdSet != codes.ProtocolTypeEsc ||
        !ctx.ZorvVar->IsFeatureSupported("FTNNo_WifiSet_0_RestoreFEsc", list))
        return false;
    ShowInfoBox(ctx, LangText(ctx, "Lang_RestoreFNEsc"));
    return true;
}

// The reset step captures the parameters by reference, so it is valid only while this call runs.
void RestoreWifiModule(Context& ctx, TDevNewPrt& dev, WifiRestoreAction action, const std::function<void(bool)>& busy) {
    ResetModuleThenPrinter(
        ctx, dev, busy,
        [&] {
            switch (action) {
                // SendDo reports success as 0, while the other two resets already answer a bool.
                case WifiRestoreAction::FactoryDefault: return dev.SendDo(std::string(PCmdAct_factory_default)) == 0;
                case WifiRestoreAction::ResetWifiDo: return dev.ResetWifiDo(false);
                case WifiRestoreAction::ResetWifi: break;
            }
            return dev.ResetWifi(false);
        },
        ctx.Timing.WifiFactoryResetSettleMs);
}

// Answers false in every case so that a check can return its result directly. A null focus just
// shows the message.
bool FailWifiInput(Context& ctx, QWidget* focus, const std::string& message) {
    if (focus) focus->setFocus();
    ShowInfoBox(ctx, message);
    return false;
}

bool CheckWifiStateAndMode(Context& ctx, QComboBox* state, QComboBox* mode, bool& off) {
    const TZorvVar& z = *ctx.ZorvVar;
    const TConstLangV& lv = *ctx.ConstLangV;
    const std::string s = Str(state);
    off = s == z.WifiStateRec.Caption1;
    if (s != z.WifiStateRec.Caption0 && !off)
        return FailWifiInput(ctx, state, lv.PSelect + lv.WordSpace + lv.WifiState);
    // With the state off the mode does not matter, so an empty mode list passes.
    if (off) return true;
    const std::string m = Str(mode);
    if (m != z.WifiModeRec.Caption0 && m != z.WifiModeRec.Caption1)
        return FailWifiInput(ctx, mode, lv.PSelect + lv.WordSpace + LangText(ctx, "Lang_WifiMode"));
    return true;
}

bool CheckWifiPassword(Context& ctx, QLineEdit* pwd, int min) {
    const TConstLangV& lv = *ctx.ConstLangV;
    const std::string p = Trimmed(pwd);
    if (p.empty()) return FailWifiInput(ctx, pwd, lv.PInput + lv.WordSpace + lv.WordPwd);
    // Length is counted in code points, not bytes: "é" takes two bytes in UTF-8 but counts as one.
    // With min 8, lengths 8 to 20 pass. A negative min would turn into a huge number in the cast
    // and refuse every password.
    const size_t n = Utf8ToCodePoints(p).size();
    if (n >= static_cast<size_t>(min) && n <= static_cast<size_t>(WifiPwdMaxLength)) return true;
    std::string m = LangText(ctx, LangKey("Lang_All_00010021_11", "{0}", "{1}", "{2}"));
    m = ReplaceTextFirst(m, "{0}", LangText(ctx, "Lang_All_00010018_11"));
    m = ReplaceTextFirst(m, "{1}", std::to_string(min));
    m = ReplaceTextFirst(m, "{2}", std::to_string(WifiPwdMaxLength));
    return FailWifiInput(ctx, pwd, m);
}

// Stops at the shorter of n and the bytes present: 0A 1B FF with n = 2 gives "0A:1B".
std::string WifiMacText(const std::vector<uint8_t>& bytes, size_t n) {
    std::string s;
    for (size_t i = 0; i < n && i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        s += (i ? ":" : "") + std::string(hex);
    }
    return s;
}

void KeepWifiEditValues(TDevNewPrt& dev, const std::vector<KeyWriteStep>& steps) {
    if (!dev.Port) return;
    // Created once and then reused, so a field whose key is not among the steps keeps its value
    // from an earlier write.
    if (!dev.Port->EditValues) dev.Port->EditValues = std::make_unique<TDevData>();
    TDevData& e = *dev.Port->EditValues;
    auto ip4 = [](const KeyWriteStep& s, std::array<uint8_t, 4>& out) {
        // A raw value shorter than four bytes leaves the remaining octets as they were.
        for (size_t i = 0; i < 4 && i < s.Value.Raw.size(); ++i) out[i] = s.Value.Raw[i];
    };
    for (const KeyWriteStep& s : steps) {
        // Keeps the low eight bits only; the text and address keys ignore it.
        const auto byte = static_cast<uint8_t>(s.Value.Number);
        switch (s.Item->Id) {
            case 120: e.WifiState = byte; break;
            case 124: e.StaSsid = s.Value.Text; break;
            case 130: e.StaDhcp = byte; break;
            case 129: ip4(s, e.StaIp); break;
            case 134: ip4(s, e.SubnetMask); break;
            case 133: ip4(s, e.Gateway); break;
            case 125: e.StaPassword = s.Value.Text; break;
            case 151: e.Wifi151 = byte; break;
            case 122: e.ApSsid = s.Value.Text; break;
            case 128: ip4(s, e.ApIp); break;
            case 123: e.ApPassword = s.Value.Text; break;
            // Three settings share this id, so only the control name tells which field the byte
            // belongs to.
            case 121:
                if (s.Item->Control == "cmbWifiStaWifiAuth") e.StaAuth = byte;
                if (s.Item->Control == "cmbWifiAP_PwdNeeded") e.ApPwdNeeded = byte;
                if (s.Item->Control == "cmbWifiApWifiAuth") e.ApAuth = byte;
                break;
            default: break;
        }
    }
}
