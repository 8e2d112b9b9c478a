/*
 * Joins the RFID windows' edits and labels to the tag exchange. The Run functions follow one path:
 * write data is checked first, the exchange runs while RfidBusy keeps the window and button
 * disabled, received data goes into the edit, and ShowRfidOutcome turns the outcome into a box.
 * The input checks show their own box and return false, so a caller only has to stop. Nothing is
 * kept here between calls: texts come from the Context, and the log's numbering from the memo
 * itself.
 */
#include "ui/wireless/rfid_window_common.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdio>

#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/message_step.h"

namespace {
// The placeholders the windows fill.
[[maybe_unused]] constexpr const char* kFilled[] = {
    LangKey("Lang_All_00210140_11", "%s"), LangKey("Lang_All_00210146_11", "%s"),
    LangKey("Lang_All_00210150_11", "%s"), LangKey("Lang_All_00210151_11", "%s"),
};
std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }
}  // namespace

// The index is the key less 140, so 151 is entry 11; 359 lies outside that run and is mapped to
// entry 19. The index is not checked, so n must be a key of the table.
const std::string& RfidText(const Context& ctx, int n) {
    return ctx.RfidText[static_cast<size_t>(n == 359 ? 19 : n - 140)];
}

std::string RfidFormat(std::string text, std::initializer_list<std::string> values) {
    // Each pass fills the first "%s" still present, so the values must come in the order of the
    // placeholders.
    for (const std::string& v : values) text = ReplaceTextFirst(text, "%s", v);
    return text;
}

bool CheckRfidReadLength(Context& ctx, const QLineEdit* edit, int& length) {
    const auto n = RfidReadLength(EditText(edit));
    if (!n) {
        ShowErrorBox(ctx, RfidFormat(RfidText(ctx, 140), {std::to_string(RfidMaxReadLength)}));
        return false;
    }
    // Reached only for an accepted text; after a refusal the caller's length keeps its old value.
    length = *n;
    return true;
}

static bool CheckRange(Context& ctx, const QLineEdit* edit, int max, int textKey) {
    const auto n = RfidIntegerText(EditText(edit));
    // Both ends are allowed, and text that is no integer is refused with the same box as a number
    // out of range.
    if (n && *n >= 0 && *n <= max) return true;
    ShowInfoBox(ctx, RfidFormat(RfidText(ctx, textKey), {"0", std::to_string(max)}));
    return false;
}

// The first 150 is the upper limit, the second the key of the message text.
bool CheckRfidTranPower(Context& ctx, const QLineEdit* edit) { return CheckRange(ctx, edit, 150, 150); }
bool CheckRfidRssiLevel(Context& ctx, const QLineEdit* edit) { return CheckRange(ctx, edit, 255, 151); }

bool CheckRfidWriteData(Context& ctx, const std::string& data) {
    if (IsRfidWriteData(data)) return true;
    ShowErrorBox(ctx, LangText(ctx, "Lang_All_00210154_21"));
    return false;
}

void ShowRfidInputLength(const Context& ctx, const QLineEdit* edit, QLabel* label, bool repaint) {
    const int n = static_cast<int>(edit->text().size());
    // Two characters make one byte: 24 characters show 12, and an empty edit shows 0 because zero
    // is even.
    label->setText(n % 2 == 0 ? QString::fromStdString(RfidFormat(RfidText(ctx, 146), {std::to_string(n / 2)}))
                              : QString());
    if (repaint) label->repaint();
}

void AddRfidInfoLine(QPlainTextEdit* memo, const std::string& text) {
    // The check comes before the append, so the log can reach 1001 lines; the next call empties it
    // and numbering restarts at 001.
    if (memo->blockCount() > 1000) memo->clear();
    // An empty document still counts one block, so without the test for empty text the first line
    // would be numbered 002.
    const int lines = memo->toPlainText().isEmpty() ? 0 : memo->blockCount();
    char number[16];
    std::snprintf(number, sizeof number, "%.3d", lines + 1);
    memo->appendPlainText(QString::fromLatin1(number) + ":" + QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

void ShowRfidOutcome(Context& ctx, RfidOutcome outcome) {
    switch (outcome) {
        case RfidOutcome::NotOpened:
        // For BadData the Run functions have already shown the refusal through CheckRfidWriteData,
        // and a second box would repeat it.
        case RfidOutcome::BadData: return;
        case RfidOutcome::ReadFailed: ShowErrorBox(ctx, RfidText(ctx, 141)); return;
        case RfidOutcome::ReadFinished: ShowInfoBox(ctx, RfidText(ctx, 142)); return;
        case RfidOutcome::WriteFailed:
        case RfidOutcome::ReadBackDiffers: ShowErrorBox(ctx, RfidText(ctx, 143)); return;
        // Same text as a failed write, but in an information box instead of an error box.
        case RfidOutcome::WriteRefused: ShowInfoBox(ctx, RfidText(ctx, 143)); return;
        case RfidOutcome::WriteOk: ShowInfoBox(ctx, RfidText(ctx, 144)); return;
        case RfidOutcome::WriteSent: ShowInfoBox(ctx, RfidText(ctx, 145)); return;
        case RfidOutcome::SendFailed: ShowErrorBox(ctx, RfidText(ctx, 147)); return;
        case RfidOutcome::CommandRunning: ShowInfoBox(ctx, RfidText(ctx, 149)); return;
        case RfidOutcome::ValueWritten: ShowInfoBox(ctx, LangText(ctx, "Lang_RfidSettingsWritten")); return;
    }
}

void ShowRfidValuesOutcome(Context& ctx, std::initializer_list<std::pair<bool, const QLabel*>> confirmed) {
    for (const auto& [ok, field] : confirmed) {
        // The first unconfirmed entry ends the check, so the order of the list decides which field
        // is named.
        if (!ok) return ShowErrorBox(ctx, ctx.Lang_ParaSet_Fail + " (" + FieldNameOfLabel(field) + ")");
    }
    ShowRfidOutcome(ctx, RfidOutcome::ValueWritten);
}

QString RfidDataText(const std::string& bytes) {
    const size_t nul = bytes.find('\0');
    const std::string shown = nul == std::string::npos ? bytes : bytes.substr(0, nul);
    // Latin-1 maps each byte to the character of the same code, so bytes from 0x80 up are not
    // joined or rejected as they could be in UTF-8.
    return QString::fromLatin1(shown.data(), static_cast<int>(shown.size()));
}

std::string RfidEditData(const QLineEdit* edit) { return edit->text().toLatin1().toStdString(); }

void MakeRfidDataEdit(QLineEdit* edit) {
    // The limit is on typing: data read from a tag is shown whole, and a write of more than a
    // write holds is refused with its message rather than cut.
    SetTypedKeyFilter(edit, IsAlnumKey, {}, [](char32_t c) {
        UpperCaseKey(c);
        return c;
    });
    // The limit counts characters, two for each byte.
    LimitTypedLength(edit, 2 * RfidMaxWriteBytes);
}

void MakeRfidDigitEdit(QLineEdit* edit) { SetTypedKeyFilter(edit, IsDigitKey); }

void KeepRfidEditsWhole(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits) {
        e->setMinimumWidth(e->sizeHint().width());
        GrowWithCaption(e);
    }
}

// Disabling the window also blocks its other controls. The destructor enables both widgets
// whatever their state was before, so use this only on a window and button that were enabled.
RfidBusy::RfidBusy(QWidget* window, QWidget* button) : window_(window), button_(button) {
    for (QWidget* w : {button_, window_}) {
        SetBusyCursor(w);
        w->setEnabled(false);
    }
}

RfidBusy::~RfidBusy() {
    for (QWidget* w : {button_, window_}) {
        w->setEnabled(true);
        SetNormalCursor(w);
    }
}

RfidTagResult RunRfidRead(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target, int length,
                          QLineEdit* shown, QPlainTextEdit* memo) {
    // Declared outside the inner block, so it outlives both the busy state and the outcome box.
    const ExchangeWayOut wayOut(ctx, window);
    RfidTagResult r;
    {
        // The block ends the busy state before the box appears, so the message is shown with the
        // window enabled and the normal cursor back.
        RfidBusy busy(window, button);
        r = ReadRfidTag(ctx, target, length);
    }
    // Any other outcome leaves the edit and the log as they were. The log gets all the bytes, the
    // edit only those before the first NUL.
    if (r.Outcome == RfidOutcome::ReadFinished) {
        shown->setText(RfidDataText(r.Data));
        AddRfidInfoLine(memo, r.Data);
    }
    ShowRfidOutcome(ctx, r.Outcome);
    return r;
}

RfidTagResult RunRfidWrite(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target,
                           const std::string& data) {
    // Refused data returns before the busy state and the exchange, so nothing is sent.
    if (!CheckRfidWriteData(ctx, data)) return {RfidOutcome::BadData, {}, false};
    const ExchangeWayOut wayOut(ctx, window);
    RfidTagResult r;
    {
        RfidBusy busy(window, button);
        r = WriteRfidTag(ctx, target, data);
    }
    ShowRfidOutcome(ctx, r.Outcome);
    return r;
}

RfidTagResult RunRfidWriteRead(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target,
                               int length, const std::string& data, QLineEdit* shown) {
    if (!CheckRfidWriteData(ctx, data)) return {RfidOutcome::BadData, {}, false};
    const ExchangeWayOut wayOut(ctx, window);
    RfidTagResult r;
    {
        RfidBusy busy(window, button);
        r = WriteThenReadRfidTag(ctx, target, length, data);
    }
    // Data that came back is shown whatever the outcome, so after a read-back that differs the
    // edit holds what was received.
    if (!r.Data.empty()) shown->setText(RfidDataText(r.Data));
    ShowRfidOutcome(ctx, r.Outcome);
    return r;
}

bool ReadRfidPowerAndRssi(Context& ctx, QLineEdit* power, QLineEdit* rssi) {
    RfidDrain(ctx);
    // The power is asked first and the threshold is asked even when the power brought nothing; an
    // absent value clears its edit, so no old number stays behind.
    const std::optional<std::string> p = ReadRfidValue(ctx, std::string(PCmdVal_rfid_power_level));
    power->setText(QString::fromStdString(p.value_or(std::string())));
    const std::optional<std::string> r = ReadRfidValue(ctx, std::string(PCmdVal_rfid_rssi_level));
    rssi->setText(QString::fromStdString(r.value_or(std::string())));
    return p || r;
}

void TellRfidParamsUnread(Context& ctx, bool heard) {
    // heard is a result such as that of ReadRfidPowerAndRssi; one value received is enough to keep
    // the box away.
    if (!heard && !ExchangeStopped(ctx)) ShowRfidOutcome(ctx, RfidOutcome::ReadFailed);
}
