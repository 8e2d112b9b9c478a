/*
 * Turns a printer's raw status bytes into language keys and lists their texts. Both the first
 * showing and the button go through btnRefreshClick, which locks out a second run with busy_ and
 * calls Refresh. Refresh opens the port, picks one of three reads by model and closes the port
 * again. Each read checks the reply's length, has a free Decode function turn the bytes into keys
 * and passes these to AddKeys. SetLines then updates lines_ and the text box together, and an
 * empty list after a completed read stands for the normal state.
 */
#include "ui/main/form15_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"

namespace {

// Byte is the zero-based offset in the reply, and Key is listed when the Mask bit is set there.
// The number in a printer_status key is the bit's number over both bytes: mask 0x20 in byte 17 is
// bit 5 of the upper eight, so 8 + 5 = 13.
struct StatusBit {
    int Byte;
    uint8_t Mask;
    const char* Key;
};

// getval "printer_status", in the order the states are listed.
constexpr StatusBit PrinterStatusBits[] = {
    {18, 0x01, LangKey("Lang_PrinterState_0")},  {18, 0x08, LangKey("Lang_PrinterState_3")},
    {18, 0x10, LangKey("Lang_PrinterState_4")},  {18, 0x80, LangKey("Lang_PrinterState_7")},
    {17, 0x20, LangKey("Lang_PrinterState_13")},
};

// ESC h, bits 0 to 3.
constexpr const char* EscHStatusKeys[] = {LangKey("Lang_PrinterState_bit0_1"), LangKey("Lang_PrinterState_bit1_1"),
                                          LangKey("Lang_PrinterState_bit2_1"), LangKey("Lang_PrinterState_bit3_1")};

// Each size is both the number of bytes a read must bring and the least its decoder accepts; the
// highest offset in PrinterStatusBits, 18, has to stay below 20.
constexpr int PrinterStatusSize = 20;
constexpr int GsAStatusSize = 4;
// The last byte is the binary value 1, not the digit character '1' (0x31).
constexpr uint8_t GsAStatusCmd[] = {0x1D, 0x61, 0x01};
constexpr uint8_t EscHStatusCmd[] = {0x1B, 0x68};

}  // namespace

std::vector<std::string> DecodePrinterStatusReply(std::span<const uint8_t> reply) {
    std::vector<std::string> keys;
    // A short reply gives the same empty list as a reply with no state set, so the caller has to
    // check the length itself before it takes empty to mean normal.
    if (reply.size() < PrinterStatusSize) return keys;
    for (const StatusBit& b : PrinterStatusBits)
        if (reply[static_cast<size_t>(b.Byte)] & b.Mask) keys.emplace_back(b.Key);
    return keys;
}

// Bits of the first three bytes are mapped onto keys shared with the other two replies; byte 3
// must be present but is not looked at. For 28 04 0C 00, byte 0 adds the bit0 and bit2 keys, byte
// 1 brings bit0 again, which is skipped, and byte 2 adds the bit1 key.
std::vector<std::string> DecodeGsAStatusReply(std::span<const uint8_t> reply) {
    std::vector<std::string> keys;
    if (reply.size() < GsAStatusSize) return keys;
    const auto add = [&keys](const char* key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
    };
    if (reply[0] & 0x08) add(EscHStatusKeys[0]);
    if (reply[0] & 0x20) add(EscHStatusKeys[2]);
    if (reply[1] & 0x04) add(EscHStatusKeys[0]);  // the same state as byte 0 bit 3: listed once
    // The key is taken by position, so a new order in PrinterStatusBits would change the text
    // shown here.
    if (reply[1] & 0x40) add(PrinterStatusBits[0].Key);
    // Both bits must be set; 0x04 or 0x08 alone reports nothing.
    if ((reply[2] & 0x0C) == 0x0C) add(EscHStatusKeys[1]);
    return keys;
}

// A status of 0x05 has bits 0 and 2 set and gives the first and third key. Bits 4 to 7 are
// ignored.
std::vector<std::string> DecodeEscHStatusReply(uint8_t status) {
    std::vector<std::string> keys;
    for (int bit = 0; bit < 4; ++bit)
        if (status & (1u << bit)) keys.emplace_back(EscHStatusKeys[bit]);
    return keys;
}

TForm15::TForm15(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("Form15");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lblPrinterStatus = new QLabel(this);
    lblPrinterStatus->setObjectName("lblPrinterStatus");
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setMinimumSize(320, 160);
    btnRefresh = new QPushButton(this);
    btnRefresh->setObjectName("btnRefresh");
    btnClose = new QPushButton(this);
    btnClose->setObjectName("btnClose");
    for (QPushButton* b : {btnRefresh, btnClose}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrinterStatus);
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(buttons);

    connect(btnRefresh, &QPushButton::clicked, this, &TForm15::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &TForm15::btnCloseClick);

    setWindowTitle(QString::fromStdString(LangText(ctx_, "Lang_PrinterState")));
    lblPrinterStatus->setText(QString::fromStdString(LangText(ctx_, "Lang_State")));
    btnRefresh->setText(QString::fromStdString(LangText(ctx_, "FormTempletManage_btnRefresh")));
    btnClose->setText(QString::fromStdString(LangText(ctx_, "Lang_Word_Close")));
    ApplyLangFont(ctx_, this);
}

void TForm15::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // The first reading, once the window is on the screen.
    OpenWhenShown(this, visible, shown_, [this] { btnRefreshClick(); });
}

TForm15::~TForm15() { ClosePort(); }

void TForm15::btnRefreshClick() {
    // The method is public and can be called without the button, so disabling the button alone
    // would not stop a second run from entering the exchange.
    if (busy_) return;
    busy_ = true;
    btnRefresh->setEnabled(false);
    {
        const ExchangeWayOut wayOut(ctx_, this);
        Refresh();
    }
    btnRefresh->setEnabled(true);
    busy_ = false;
}

void TForm15::btnCloseClick() { close(); }

void TForm15::done(int r) {
    if (busy_) return;  // the exchange in progress finishes first
    ClosePort();
    QDialog::done(r);
}

void TForm15::ClosePort() {
    if (closed_) return;
    closed_ = true;
    PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
}

void TForm15::Refresh() {
    // The list has to start empty: AddKeys appends to it, and the test for the normal state below
    // relies on it.
    SetLines({});
    if (!ctx_.PortOpenedOnce) {
        ctx_.LastResult = PrtPortOpen(ctx_, ctx_.CurPortString);
        if (ctx_.LastResult != 0) {
            ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort);
            // Returning here leaves the list empty, so a printer that could not be reached is not
            // shown as normal. LastResult ends up with the result of the close, not of the open.
            ctx_.LastResult = PrtPortClose(ctx_);
            return;
        }
        ctx_.PortOpenedOnce = true;
    }
    DrainPrinterInput(ctx_);

    const std::string& model = ctx_.CurPrinterModel;
    bool asked = true;
    if (IsModelInTailList(model, StatusModelsPrinterStatus)) ReadPrinterStatus();
    else if (IsModelInTailList(model, StatusModelsGsA)) ReadGsAStatus();
    else if (IsModelInTailList(model, StatusModelsEscH)) ReadEscHStatus();
    else asked = false;
    // A failed read has put its error text into the list and a model without a query leaves asked
    // false, so neither is reported as normal.
    if (asked && lines_.empty()) SetLines({LangText(ctx_, "Lang_State_Normal")});

    ctx_.LastResult = PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
}

void TForm15::ReadPrinterStatus() {
    std::vector<uint8_t> reply(PrinterStatusSize, 0);
    // A port string containing "NET," takes the network wait, any other the ordinary one.
    const int wait = ctx_.CurPortString.find("NET,") != std::string::npos ? ctx_.Timing.StatusReplyWaitNetMs
                                                                            : ctx_.Timing.StatusReplyWaitMs;
    const int got = GetValBytesOnceWait(ctx_, std::string(PCmdVal_printer_status), reply, PrinterStatusSize, wait);
    // The exact count is tested before decoding, because the decoder's empty answer to a short
    // reply would otherwise end as the normal text.
    if (got == PrinterStatusSize) AddKeys(DecodePrinterStatusReply(reply));
    else SetLines({ctx_.Lang_Err_ReadData});
}

// The number of bytes received decides success. LastResult is first the write's result and then
// the read's, so after the call it tells about the read.
bool TForm15::ReadStatusBytes(const uint8_t* cmd, int cmdSize, uint8_t* reply, int size) {
    ctx_.LastResult = PrtWriteData(ctx_, cmd, cmdSize);
    WaitDispatcherReply(ctx_, ctx_.Timing.StatusByteReplyWaitMs);
    int got = 0;
    ctx_.LastResult = PrtReadData(ctx_, reply, size, got);
    if (got == size) return true;
    SetLines({ctx_.Lang_Err_ReadData});
    return false;
}

void TForm15::ReadGsAStatus() {
    uint8_t reply[GsAStatusSize] = {0, 0, 0, 0};
    if (ReadStatusBytes(GsAStatusCmd, static_cast<int>(sizeof GsAStatusCmd), reply, GsAStatusSize))
        AddKeys(DecodeGsAStatusReply(reply));
}

void TForm15::ReadEscHStatus() {
    uint8_t reply = 0;
    if (ReadStatusBytes(EscHStatusCmd, static_cast<int>(sizeof EscHStatusCmd), &reply, 1))
        AddKeys(DecodeEscHStatusReply(reply));
}

// Works on a copy and hands it to SetLines, so lines_ does not change without the text box. With
// no keys the list stays as it was.
void TForm15::AddKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> lines = lines_;
    for (const std::string& key : keys) lines.push_back(LangText(ctx_, key));
    SetLines(std::move(lines));
}

void TForm15::SetLines(std::vector<std::string> lines) {
    // Assigned here and nowhere else in the class, which keeps StatusLines() in step with what
    // RichEdit1 shows.
    lines_ = std::move(lines);
    QString text;
    for (const std::string& line : lines_) text += QString::fromStdString(line) + "\n";
    RichEdit1->setPlainText(text);
}
