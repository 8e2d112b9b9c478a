#include "ui/wireless/wifi_key_rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <exception>
#include <string>

#include "comm/dev_new_prt.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"

std::string Str(const QComboBox* c) { return c->currentIndex() < 0 ? std::string() : c->currentText().toStdString(); }
std::string Trimmed(const QLineEdit* e) { return TrimText(e->text().toStdString()); }

void FillWifiKeyRecords(Context& ctx, int staCode, int apCode, QComboBox* state, QComboBox* mode, QComboBox* dhcp) {
    TZorvVar& z = *ctx.ZorvVar;
    const TConstVar& cv = *ctx.ConstVar;
    z.WifiStateRec = {std::to_string(cv.WifiStateOn), std::to_string(cv.WifiStateOff), ctx.Lang_Enable,
                      ctx.Lang_Disable};
    z.WifiModeRec = {std::to_string(staCode), std::to_string(apCode), LangText(ctx, "Lang_WifiModeCaptionSTA"),
                     LangText(ctx, "Lang_WifiModeCaptionAP")};
    z.WifiDhcpRec = {std::to_string(cv.WifiDhcpOn), std::to_string(cv.WifiDhcpOff), ctx.Lang_Enable, ctx.Lang_Disable};
    FillCombo(state, {z.WifiStateRec.Caption0, z.WifiStateRec.Caption1});
    FillCombo(mode, {z.WifiModeRec.Caption0, z.WifiModeRec.Caption1});
    FillCombo(dhcp, {z.WifiDhcpRec.Caption0, z.WifiDhcpRec.Caption1});
}

KeyConverter WifiStateKeyConverter(Context& ctx, std::function<bool()> staMode, int staCode, int apCode) {
    KeyConverter c;
    c.Encode = [&ctx, staMode, staCode, apCode](const KeyField& f) {
        if (f.Text != ctx.ZorvVar->WifiStateRec.Caption0) return KeyEncode::Number(ctx.ConstVar->WifiStateOff);
        return KeyEncode::Number(staMode() ? staCode : apCode);
    };
    c.Decode = [&ctx](const KeyWireValue& v) -> std::optional<KeyField> {
        const ValueCaptionRec& r = ctx.ZorvVar->WifiStateRec;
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
        return KeyField{v.Number == 1 ? r.Caption0 : r.Caption1, -1};
    };
    return c;
}

void ShowWifiModeTab(QTabWidget* pages, QWidget* staTab, QWidget* apTab, bool sta, bool stateOn) {
    pages->setTabVisible(pages->indexOf(staTab), sta);
    pages->setTabVisible(pages->indexOf(apTab), !sta);
    pages->setCurrentWidget(sta ? staTab : apTab);
    pages->setVisible(stateOn);
}

void RestoreWifiModule(Context& ctx, TDevNewPrt& dev, bool factoryDefault, const std::function<void(bool)>& busy) {
    try {
        if (!dev.OpenPort()) return;
        busy(true);
        if (factoryDefault) dev.SendDoW(std::string(PCmdAct_factory_default), false);
        else dev.ResetWifiDo(false);
        WaitTicksProcessing(ctx, ctx.Timing.WifiFactoryResetSettleMs);
        dev.ResetPrinter(false);
        dev.ClosePort();
        busy(false);
    } catch (const std::exception& e) {
        dev.ClosePort();
        busy(false);
        ctx.GlobalVar->ShowInfo(ctx.ConstLangV->WordBreakDown + " " + e.what() + " (ERRNO:20190929_090401)");
    }
}
