#pragma once
// TForm21: the network search. One UDP request (the private command prefix, getval
// "printer_message" and the computer's own address) goes to the broadcast address; every printer
// that hears it answers with one datagram "address,state,unused,serial,mac,name,firmware" to the
// address it was given. The window lists the answers; the user picks one and the caller takes its
// address from ReadIpSelectedIp when ResultFlag is non-zero.
//
// Replies are taken only while a search is pending (from each request until
// Timing.NetSearchReplyWindowMs later), only from the address they name (unless the setting says
// otherwise), and what they show is cleaned of "|" and control characters and cut to a length;
// the list holds a bounded number of rows. The listener's reads run in the GUI thread.
//
// Settings (Option.ini, section "NetSearch"): TargetAddress (255.255.255.255), TargetPort (6000),
// ListenPort (6000), CheckSender (1: a reply must come from the address it names).
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/discovery_reply.h"
#include "platform/udp_socket.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QSocketNotifier;
class QTimer;
struct Context;

struct NetSearchSettings {
    std::string TargetAddress = "255.255.255.255";
    uint16_t TargetPort = 6000;
    uint16_t ListenPort = 6000;
    bool CheckSender = true;
};
// The settings from Option.ini; a missing or unusable value keeps its default (and is logged).
NetSearchSettings ReadNetSearchSettings(Context& ctx);


class TForm21 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ResultFlag READ ResultFlagValue WRITE SetResultFlagValue)
    Q_PROPERTY(QString ReadIpSelectedIp READ ReadIpSelectedIpValue WRITE SetReadIpSelectedIpValue)

public:
    explicit TForm21(Context& ctx, QWidget* parent = nullptr);
    ~TForm21() override;

    // ---- operations ----
    void FormCreate();
    void ApplyLanguage();
    // The scan button: a search with the address in txtBoundIp.
    void btnFWClick();
    // One datagram that arrived at the listen port from the sender's address (host byte order).
    void IdUDPServer1UDPRead(const QByteArray& data, uint32_t sender);
    // A time after the request: the scan button is disabled and the pause before the automatic
    // repeat begins (a single-shot timer; the window keeps handling replies meanwhile).
    void Timer1Timer();
    // The end of that pause: the button is enabled again after a search that found rows or that
    // is over; an unanswered search that heard its own request is repeated once.
    void RepeatWaitTimer();
    void lvPortListClick();
    void btnOpenClick();
    void btnCloseClick();
    // Timers off and the search ended whenever the window closes.
    void done(int r) override;

    bool SearchPending() const { return searchPending_; }

    // ---- fields ----
    std::string BoundIp;
    std::string InvalidIpText;
    int ResultFlag = 0;
    std::string ReadIpSelectedIp;
    NetSearchSettings Settings;

    // ---- controls and components ----
    QTableWidget* lvPortList;
    QLabel* lblBoundIp;
    QLineEdit* txtBoundIp;
    QPushButton* btnFW;
    QPushButton* btnOpen;
    QPushButton* btnClose;
    UdpSocket IdUDPClient1;  // sends the request from the bound address
    UdpSocket IdUDPServer1;  // hears the replies at the listen port
    QTimer* Timer1;
    QTimer* RepeatWait;
    QTimer* ReplyWindow;

    // Columns of lvPortList.
    enum Column { ColMarker = 0, ColName, ColIp, ColMac, ColState, ColFirmware, ColSn, ColumnCount };

private:
    // The search itself, with the bound address given (the automatic repeat uses BoundIp).
    void Scan(const std::string& boundIpText);
    // Shows the failure in an error box and enables the scan button again.
    void SearchFailed(const std::string& text);
    // Binds the listener and watches it for replies; false when the port cannot be had.
    bool ListenForReplies();
    void ReadPendingDatagrams();
    int ResultFlagValue() const { return ResultFlag; }
    void SetResultFlagValue(int v) { ResultFlag = v; }
    QString ReadIpSelectedIpValue() const;
    void SetReadIpSelectedIpValue(const QString& v);

    Context& ctx_;
    bool searchPending_ = false;
    QSocketNotifier* serverNotifier_ = nullptr;
};

// The computer's own IPv4 address as the network stack lists it first (loopback last resort).
std::string FirstLocalIpv4Address();

// Shows the network search (TForm21, through the window factory) modally: the address the user
// took, or "" when none was taken. Without the window its box tells that it is not available.
std::string RunNetworkSearch(Context& ctx);
