/*
 * Finds printers on the network over UDP and hands the chosen address to the caller. Scan sends a
 * request from the typed local address, and a socket notifier passes arriving datagrams to
 * IdUDPServer1UDPRead, which adds one row per printer. Timer1 and then RepeatWait measure the wait
 * for a first answer, after which the search is repeated once or ended; ReplyWindow limits how
 * long answers are accepted through searchPending_. EchoSeen and RescanCount in the context decide
 * on the repeat. RunNetworkSearch shows the window modally and reads the result from its
 * properties.
 */
#include "ui/main/form21_search.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/ip_checks.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/ipv4_text.h"
#include "core/language.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"

namespace {

constexpr char SettingsSection[] = "NetSearch";

// A port setting: decimal 1..65535, else the default.
uint16_t PortSetting(Context& ctx, const std::string& key, uint16_t fallback) {
    // An empty setting takes the default silently, while a bad one is also logged. The number is
    // range-checked as a wide integer before the cast, since 65537 cast straight to 16 bits would
    // become port 1.
    std::string text;
    ReadIniStringAt(ctx, GetOptionIniPath(ctx), SettingsSection, key, text);
    if (text.empty()) return fallback;
    bool ok = false;
    const uint value = QString::fromStdString(text).toUInt(&ok, 10);
    if (ok && value >= 1 && value <= 65535) return static_cast<uint16_t>(value);
    WriteDebugLog(ctx, "Option.ini [NetSearch] " + key + "=" + text + " is no port; " + std::to_string(fallback) +
                           " is used");
    return fallback;
}

}  // namespace

NetSearchSettings ReadNetSearchSettings(Context& ctx) {
    // Starts with the defaults of NetSearchSettings, and a setting replaces its default just when
    // it is usable.
    NetSearchSettings s;
    std::string address;
    ReadIniStringAt(ctx, GetOptionIniPath(ctx), SettingsSection, "TargetAddress", address);
    if (IsStrictIpv4Text(address)) s.TargetAddress = address;
    else if (!address.empty())
        WriteDebugLog(ctx, "Option.ini [NetSearch] TargetAddress=" + address + " is no IPv4 address; " +
                               s.TargetAddress + " is used");
    s.TargetPort = PortSetting(ctx, "TargetPort", s.TargetPort);
    s.ListenPort = PortSetting(ctx, "ListenPort", s.ListenPort);
    std::string check;
    ReadIniStringAt(ctx, GetOptionIniPath(ctx), SettingsSection, "CheckSender", check);
    // Exactly "0" switches the sender check off; an empty or different text leaves the default.
    if (check == "0") s.CheckSender = false;
    return s;
}

std::string FirstLocalIpv4Address() {
    const std::vector<uint32_t> addresses = LocalIpv4Addresses();  // loopback ones last
    // The top eight bits are the first number of the address, and 127 marks loopback. As loopback
    // addresses come last, finding one in front means there is no other kind.
    if (addresses.empty() || (addresses.front() >> 24) == 127) return "127.0.0.1";
    return Ipv4Text(addresses.front());
}

// ---------------------------------------------------------------------------------------------

TForm21::TForm21(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("Form21");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lvPortList = new QTableWidget(0, ColumnCount, this);
    lvPortList->setObjectName("lvPortList");
    lvPortList->setShowGrid(true);
    lvPortList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPortList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPortList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPortList->verticalHeader()->hide();
    // One width per column, in the order of the cells that a reply fills in. They add up to 768,
    // which makes the minimum width 772.
    const int widths[ColumnCount] = {28, 120, 100, 130, 150, 120, 120};
    int total = 0;
    for (int i = 0; i < ColumnCount; ++i) {
        lvPortList->setColumnWidth(i, widths[i]);
        total += widths[i];
    }
    lvPortList->setMinimumSize(total + 4, 260);

    lblBoundIp = new QLabel(this);
    lblBoundIp->setObjectName("lblBoundIp");
    txtBoundIp = new QLineEdit(this);
    txtBoundIp->setObjectName("txtBoundIp");
    txtBoundIp->setFixedWidth(140);
    btnFW = new QPushButton(this);
    btnFW->setObjectName("btnFW");
    btnOpen = new QPushButton(this);
    btnOpen->setObjectName("btnOpen");
    btnClose = new QPushButton(this);
    btnClose->setObjectName("btnClose");
    // Otherwise Enter in the address field would press one of these buttons, as QDialog makes an
    // auto-default button its default.
    for (QPushButton* b : {btnFW, btnOpen, btnClose}) b->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(lblBoundIp);
    row->addWidget(txtBoundIp);
    row->addWidget(btnFW);
    row->addStretch(1);
    row->addWidget(btnOpen);
    row->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvPortList);
    layout->addLayout(row);

    // This timer repeats by nature and is stopped by its own handler; the other two fire once per
    // start.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(ctx_.Timing.NetSearchTimerMs);
    RepeatWait = new QTimer(this);
    RepeatWait->setObjectName("RepeatWait");
    RepeatWait->setSingleShot(true);
    RepeatWait->setInterval(ctx_.Timing.NetSearchRepeatWaitMs);
    ReplyWindow = new QTimer(this);
    ReplyWindow->setObjectName("ReplyWindow");
    ReplyWindow->setSingleShot(true);
    // Answers must still be accepted when the repeat is decided, so the window is never shorter
    // than both waits together. With 500 configured and waits of 300 and 400, it becomes 700.
    ReplyWindow->setInterval(std::max(ctx_.Timing.NetSearchReplyWindowMs,
                                      ctx_.Timing.NetSearchTimerMs + ctx_.Timing.NetSearchRepeatWaitMs));

    connect(btnFW, &QPushButton::clicked, this, [this]() { btnFWClick(); });
    connect(btnOpen, &QPushButton::clicked, this, [this]() { btnOpenClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { btnCloseClick(); });
    connect(lvPortList, &QTableWidget::clicked, this, [this](const QModelIndex&) { lvPortListClick(); });
    connect(Timer1, &QTimer::timeout, this, [this]() { Timer1Timer(); });
    connect(RepeatWait, &QTimer::timeout, this, [this]() { RepeatWaitTimer(); });
    connect(ReplyWindow, &QTimer::timeout, this, [this]() { searchPending_ = false; });

    FormCreate();
}

TForm21::~TForm21() { delete serverNotifier_; }  // before the socket it watches closes

void TForm21::FormCreate() {
    Settings = ReadNetSearchSettings(ctx_);
    ApplyLanguage();
    txtBoundIp->setText(Q(FirstLocalIpv4Address()));
}

void TForm21::ApplyLanguage() {
    setWindowTitle(Q(LangText(ctx_, "btnGetIp") + "  \xE3\x80\x90" + LangText(ctx_, "broadcastTip") + "\xE3\x80\x91"));
    btnClose->setText(Q(LangText(ctx_, "_Close")));
    btnFW->setText(Q(LangText(ctx_, "ScannerPrinter")));
    btnOpen->setText(Q(LangText(ctx_, "FormPrinterManage_btnOK")));
    lblBoundIp->setText(Q(LangText(ctx_, "lblBoundIP")));
    InvalidIpText = LangText(ctx_, "error_IPTip");
    // The headers start out empty, so the marker column keeps no title.
    QStringList headers(ColumnCount, QString());
    headers[ColName] = Q(LangText(ctx_, "PrinterName"));
    headers[ColIp] = "IP";
    headers[ColMac] = "MAC";
    headers[ColState] = Q(LangText(ctx_, "Lang_PrinterState"));
    headers[ColFirmware] = Q(LangText(ctx_, "PrinterVersion"));
    headers[ColSn] = "SN";
    lvPortList->setHorizontalHeaderLabels(headers);
}

void TForm21::btnFWClick() { Scan(S(txtBoundIp->text())); }

void TForm21::SearchFailed(const std::string& text) {
    // The search is taken down before the box appears, so no timer can start a repeat and no late
    // datagram can fill the list while the user reads the message. The button comes back last.
    searchPending_ = false;
    ReplyWindow->stop();
    Timer1->stop();
    RepeatWait->stop();
    ShowErrorBox(ctx_, text);
    btnFW->setEnabled(true);
}

void TForm21::Scan(const std::string& boundIpText) {
    // Checked before anything changes: a mistyped address leaves the list, the button and the
    // remembered address as they were.
    if (!IsIpAddressText(boundIpText)) {
        ShowErrorBox(ctx_, InvalidIpText);
        return;
    }
    const std::optional<uint32_t> bound = ParseIpv4Text(boundIpText);
    // Text that passes the check above but does not parse as IPv4 becomes 0, the wildcard address.
    const uint32_t local = bound.value_or(0);
    IdUDPClient1.Close();
    // Kept for the repeat, which searches from the same address even if the field was edited
    // meanwhile. In that call boundIpText refers to BoundIp itself, so BoundIp must not be cleared
    // earlier in this method.
    BoundIp = boundIpText;
    btnFW->setEnabled(false);
    // RepeatWaitTimer takes any row as a sign that the search succeeded, so rows of an earlier
    // search must go.
    lvPortList->setRowCount(0);
    // The request names the address in dotted decimal, however it was typed.
    const std::vector<uint8_t> request = BuildDiscoveryRequest(ctx_, Ipv4Text(local));
    ctx_.EchoSeen = 0;

    // Listening starts before the request is sent, so that a quick answer finds a bound socket.
    // Once bound, the socket is kept for later searches.
    if (!IdUDPServer1.IsBound() && !ListenForReplies()) {
        // The error text goes in last, so nothing inside it can be mistaken for a placeholder.
        SearchFailed(ReplaceTextFirst(
            ReplaceTextFirst(LangText(ctx_, LangKey("Form21_MSGListenFailed", "{0}", "{1}")), "{0}",
                             std::to_string(Settings.ListenPort)),
            "{1}", IdUDPServer1.LastError()));
        return;
    }
    const std::optional<uint32_t> target = ParseIpv4Text(Settings.TargetAddress);
    // The chain stops at the first step that fails, a target that does not parse included. Local
    // port 0 lets the system choose a free one.
    const bool sent = target && IdUDPClient1.Bind(local, 0) && IdUDPClient1.SendTo(request, *target, Settings.TargetPort);
    if (!sent) {
        SearchFailed(ReplaceTextFirst(LangText(ctx_, LangKey("Form21_MSGSendFailed", "{0}")), "{0}",
                                      IdUDPClient1.LastError()));
        return;
    }
    // Set after the send without losing an answer: the notifier reports through the event loop,
    // which does not run before this method returns.
    searchPending_ = true;
    ReplyWindow->start();
    // The time-out runs whether or not the window hears its own request.
    Timer1->start();
}

bool TForm21::ListenForReplies() {
    // The notifier watches the handle of the previous binding and has to go before a new one is
    // made. The pointer is cleared because a failed bind returns early and the destructor deletes
    // it again.
    delete serverNotifier_;
    serverNotifier_ = nullptr;
    if (!IdUDPServer1.Bind(0, Settings.ListenPort)) return false;
    serverNotifier_ = new QSocketNotifier(IdUDPServer1.Handle(), QSocketNotifier::Read, this);
    connect(serverNotifier_, &QSocketNotifier::activated, this, [this]() { ReadPendingDatagrams(); });
    return true;
}

void TForm21::ReadPendingDatagrams() {
    // One activation can stand for several waiting datagrams, so the socket is read until it has
    // none left.
    while (std::optional<UdpSocket::Datagram> d = IdUDPServer1.Receive(MaxDiscoveryDatagramBytes))
        IdUDPServer1UDPRead(QByteArray(reinterpret_cast<const char*>(d->Bytes.data()),
                                       static_cast<qsizetype>(d->Bytes.size())),
                            d->Sender);
}

void TForm21::IdUDPServer1UDPRead(const QByteArray& data, uint32_t sender) {
    // Outside a search nobody was asked: whatever arrives is not an answer.
    if (!searchPending_) return;
    const std::string text =
        DecodeText(std::string_view(data.constData(), static_cast<size_t>(data.size())), ctx_.AnsiCodePage);
    const bool echo = IsDiscoveryEcho(text);
    if (echo) ctx_.EchoSeen = 1;
    if (echo || text.empty()) {
        // Restarts the timing just when neither timer runs, so an echo cannot stretch a wait in
        // progress. After a printer has answered both are stopped; an echo then starts them once
        // more, and RepeatWaitTimer finds the row and enables the button.
        if (!Timer1->isActive() && !RepeatWait->isActive()) Timer1->start();
        return;
    }
    const std::optional<DiscoveryReply> reply = ParseDiscoveryReply(text);
    // A reply names the printer's own address first, and comes from that address.
    if (!reply) return;
    const std::optional<uint32_t> named = ParseIpv4Text(reply->Address);
    // A rejected reply returns before the timers and counters are touched, so the search goes on
    // as if it had not come.
    if (Settings.CheckSender && (!named || *named != sender)) return;

    // The first accepted reply ends the wait and rules out a repeat. searchPending_ and
    // ReplyWindow are left alone, so further printers can still add their rows.
    ctx_.EchoSeen = 0;
    ctx_.RescanCount = 0;
    btnFW->setEnabled(true);
    Timer1->stop();
    RepeatWait->stop();

    const QString address = Q(reply->Address);
    for (int r = 0; r < lvPortList->rowCount(); ++r) {
        const QTableWidgetItem* ip = lvPortList->item(r, ColIp);
        if (ip && ip->text() == address) return;  // each printer once, the first answer counts
    }
    if (lvPortList->rowCount() >= MaxDiscoveryRows) return;
    const int row = lvPortList->rowCount();
    lvPortList->insertRow(row);
    // The cells stand in column order and must match the Col constants used for the headers and
    // lookups.
    const QString cells[ColumnCount] = {QString(),
                                        Q(reply->Name),
                                        address,
                                        Q(reply->Mac),
                                        Q(DiscoveryStatusText(ctx_, reply->State)),
                                        Q(reply->Firmware),
                                        Q(reply->Serial)};
    // The table takes ownership of the items.
    for (int c = 0; c < ColumnCount; ++c) lvPortList->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void TForm21::Timer1Timer() {
    // An earlier reply may have enabled the button before an echo restarted the timer, so it is
    // disabled again for the second wait.
    btnFW->setEnabled(false);
    Timer1->stop();
    RepeatWait->start();
}

void TForm21::RepeatWaitTimer() {
    if (lvPortList->rowCount() > 0) {
        btnFW->setEnabled(true);
        return;
    }
    // An echo without a printer's answer shows that the request went out, so it is worth one more
    // try. RescanCount is raised before Scan, which clears EchoSeen but not the count, so the next
    // silent wait ends the search.
    if (ctx_.EchoSeen == 1 && ctx_.RescanCount == 0) {
        ctx_.RescanCount = 1;
        Scan(BoundIp);
        return;
    }
    // The repeat was made, or the window did not hear its own request (the request may not have
    // gone out): the search is over.
    btnFW->setEnabled(true);
    ctx_.RescanCount = 0;
}

void TForm21::lvPortListClick() {
    const QList<QTableWidgetItem*> selected = lvPortList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = selected.front()->row();
    const QTableWidgetItem* ip = lvPortList->item(row, ColIp);
    ReadIpSelectedIp = ip ? S(ip->text()) : std::string();
    // Walks over all rows, so the marker of the row chosen before is removed as the new one is
    // set.
    for (int r = 0; r < lvPortList->rowCount(); ++r)
        if (QTableWidgetItem* marker = lvPortList->item(r, ColMarker)) marker->setText(r == row ? "[-]" : "");
}

void TForm21::btnOpenClick() {
    // Any value but 0 means the address was taken. With no row clicked the address is empty, and
    // the caller gets the same "" as after a cancel.
    ResultFlag = -1;
    accept();
}

void TForm21::btnCloseClick() {
    ReadIpSelectedIp.clear();
    ResultFlag = 0;
    reject();
}

void TForm21::done(int r) {
    // Accept and reject both pass here. A timer left running could start a repeat from the closed
    // window, and clearing searchPending_ makes late datagrams be dropped.
    Timer1->stop();
    RepeatWait->stop();
    ReplyWindow->stop();
    searchPending_ = false;
    QDialog::done(r);
}

QString TForm21::ReadIpSelectedIpValue() const { return Q(ReadIpSelectedIp); }
void TForm21::SetReadIpSelectedIpValue(const QString& v) { ReadIpSelectedIp = S(v); }

std::string RunNetworkSearch(Context& ctx) {
    QWidget* search = ctx.Windows ? ctx.Windows->Create(ctx, "TForm21") : nullptr;
    if (!search) {
        ShowWindowNotAvailable(ctx, "TForm21");
        return "";
    }
    ctx.Windows->ShowModal(search);
    // The window is created by name and known here as a plain QWidget, so its result is read
    // through properties. Their names must match the class: an unknown one yields 0 or empty text,
    // which looks like a cancel. Both are read before the window is deleted.
    const bool taken = search->property("ResultFlag").toInt() != 0;
    const std::string address = search->property("ReadIpSelectedIp").toString().toStdString();
    delete search;
    return taken ? address : "";
}
