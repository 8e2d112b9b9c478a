#pragma once
// Probing a window's way out at its open: the window made by the factory on a printer that
// freezes at once or after its first bytes, or behind a port whose connect never completes, opened
// by a click on its opener and shown modally as the program shows it, and a close, Escape or a
// click on its Close button posted at the first wait of its exchange inside the way out; what came
// of it (closed, in how long, bytes written after it, a box, a port opened before the window was on
// the screen, an opener left disabled or deaf). The way-out sweep and the waits bench run it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/lib_modules.h"
#include "comm/printer_selection.h"
#include "core/config_reader.h"
#include "platform/prtlib/prtlib.h"
#include "support/pass_through_library.h"
#include "support/qt/posted_input.h"
#include "support/qt/sim_window_harness.h"
#include "support/sched_lateness.h"
#include "ui/common/message_step.h"
#include "ui/common/window_factory.h"

namespace way_out_probe {

using Bytes = printer_sim::Bytes;
using Sim = printer_sim::PrinterSim;
using SteadyClock = std::chrono::steady_clock;

using ::PostWayOut;
using ::WayOut;

inline const char* WayOutName(WayOut how) {
    switch (how) {
        case WayOut::Close: return "close";
        case WayOut::Escape: return "Escape";
        case WayOut::CloseButton: return "Close button";
    }
    return "?";
}

// The printer library under the program, passing every call on and counting the bytes of the
// writes that went out (the way out's "nothing written after it") and the reads that came back
// with no byte (each waited its whole first-byte deadline for nothing).
class CountingLibrary final : public PassThroughLibrary {
public:
    using PassThroughLibrary::PassThroughLibrary;
    std::atomic<size_t> written{0};
    std::atomic<size_t> emptyReads{0};
    // Called at every port open, before it.
    std::function<void()> onOpen;
    int PortOpen(PrtHandle handle, const std::string& portString) override {
        if (onOpen) onOpen();
        return inner_->PortOpen(handle, portString);
    }
    int PortOpenWatched(PrtHandle handle, const std::string& portString, const PortCallWatch& watch) override {
        if (onOpen) onOpen();
        return inner_->PortOpenWatched(handle, portString, watch);
    }
    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        return Count(inner_->WriteData(handle, data, count), count);
    }
    int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch& watch) override {
        return Count(inner_->WriteDataWatched(handle, data, count, watch), count);
    }
    int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) override {
        return CountRead(inner_->ReadData(handle, buffer, size, count), count);
    }
    int ReadDataWatched(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count,
                        const PortCallWatch& watch) override {
        return CountRead(inner_->ReadDataWatched(handle, buffer, size, endByte, count, watch), count);
    }
    int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
                    int* count) override {
        return CountRead(inner_->ReadDataEOF(handle, buffer, zero1, wanted, zero2, endByte, count), count);
    }
    int PrintTextS(PrtHandle handle, const std::string& text) override {
        return Count(inner_->PrintTextS(handle, text), static_cast<int>(text.size()));
    }
    int SetAlign(PrtHandle handle, int alignment) override { return Count(inner_->SetAlign(handle, alignment), 3); }
    int DefineNVImage(PrtHandle handle, const std::string& file, int32_t keyCode1, uint8_t keyCode2) override {
        return Count(inner_->DefineNVImage(handle, file, keyCode1, keyCode2), 1);
    }
    int PrintNVImage(PrtHandle handle, int32_t keyCode1, int32_t keyCode2, int32_t scaleX, int32_t scaleY) override {
        return Count(inner_->PrintNVImage(handle, keyCode1, keyCode2, scaleX, scaleY), 1);
    }
    int DefineNVImageCompatible(PrtHandle handle, const std::string* files, int32_t count) override {
        return Count(inner_->DefineNVImageCompatible(handle, files, count), 1);
    }
    int PrintNVImageCompatible(PrtHandle handle, int32_t imageNumber, int32_t mode) override {
        return Count(inner_->PrintNVImageCompatible(handle, imageNumber, mode), 1);
    }

private:
    int CountRead(int result, const int* count) {
        if (result == prtcode::ReadTimeout && (!count || *count <= 0)) ++emptyReads;
        return result;
    }
    int Count(int result, int bytes) {
        if (result == prtcode::Ok) written += static_cast<size_t>(std::max(bytes, 0));
        return result;
    }
};

// Every library instance of the context behind one CountingLibrary each; their total.
struct WriteCount {
    std::vector<std::shared_ptr<CountingLibrary>> libs;
    size_t Total() const {
        size_t n = 0;
        for (const auto& l : libs) n += l->written;
        return n;
    }
    void OnOpen(const std::function<void()>& f) const {
        for (const auto& l : libs) l->onOpen = f;
    }
    size_t EmptyReads() const {
        size_t n = 0;
        for (const auto& l : libs) n += l->emptyReads;
        return n;
    }
};

inline WriteCount CountWrites(Context& ctx) { return {WrapLibraries<CountingLibrary>(ctx)}; }

// A listening socket on loopback that never accepts, its accept queue filled: a connect to it
// never completes.
class UnansweredPort {
public:
    UnansweredPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // The queue takes one more connection than its backlog; these fill it.
        for (int i = 0; i < 2; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(c);
        }
    }
    ~UnansweredPort() {
        for (int c : fillers_) ::close(c);
        if (listener_ >= 0) ::close(listener_);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> fillers_;
};

struct OpenRow {
    std::string window;
    const char* model = "QV-K583";
    const char* profile = "cpcl";
    std::function<void(Context&, Sim&)> seed = {};
};

inline void KeyedSeed(Context&, Sim& s) {
    auto text = [](const char* t) { return Bytes(t, t + std::char_traits<char>::length(t)); };
    s.SetKey(1, 104, text("PRN-NAME"));
    s.SetKey(1, 116, text("PRN-BT"));
    s.SetKey(1, 105, text("4321"));
    for (int id : {138, 118, 403, 203, 215, 106}) s.SetKey(1, id, {1});
}

// A printer of the TSPL family, selected as such.
inline void TsplSeed(Context& ctx, Sim& s) {
    ctx.ProtocolModels_TSPL = ",Y57,";
    ApplyPrinterSelection(ctx, PrinterListEntry{"Y57", "NET", SimPortString(s), ""});
}

// The printer each window of the factory is opened on (the launching rules' models); every other
// window opens on the default one.
inline std::vector<OpenRow> OpenRows() {
    std::vector<OpenRow> rows = {
        {"T_frmParaSet_G784", "QV-G784", "esc"},
        {"T_frmParaSet_G651", "QV-G651", "esc"},
        {"T_frmSetCodepage", "QV-K861U", "esc"},
        {"T_frmSetArabic", "QV-G651", "esc"},
        {"TfrmTestMain", "QV-R671", "cpcl"},
        {"T_frmDownloadFont", "QV-R846PRO", "esc"},
        {"TfrmParaSet_R846PRO", "QV-R846PRO", "esc", KeyedSeed},
        {"TfrmDFU_K715S", "QV-R671", "cpcl"},
        {"T_frmDownloadFont_K715S", "QV-R671", "cpcl"},
        {"TfrmMobileAdvancedSettings", "QV-R671", "cpcl"},
        {"T_frmTempletManage", "Y57", "tspl", TsplSeed},
        {"T_frmImagesManageTSPL", "QV-K715", "tspl"},
        {"T_frmDownloadFile_TSPL", "QV-K715", "tspl"},
        {"TForm10", "QV-K715", "zpl"},
        {"T_frmWifiSetting_Mobile", "QV-G651", "esc"},
        {"TfrmWifiSetting_Mobile_QV_G784", "QV-G784", "esc"},
        {"T_frmParaSet_ZNX5LV", "ND-KT631", "esc"},
        {"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", "esc"},
        {"T_frmParaSet_DRG7", "DRG7-X", "esc"},
        {"T_frmParaSet_ZNX56", "RKZ47", "esc"},
        {"T_frmParaSet_XWB9", "DROVANTEK 07S", "esc"},
        {"T_frmParaSet_ZNX4", "QV-J6", "esc"},
        {"T_frmParaSet_K715", "QV-K715", "tspl"},
        {"T_frmParaSet_R846", "QV-R846", "cpcl"},
        {"TfrmDLF", "QV-K715", "tspl"},
        {"TForm29", "QV-K715E", "esc"},
        {"T_frmDownloadImages", "QV-K715E", "esc"},
        {"TfrmRfidSet", "QV-R671", "cpcl"},
        {"TfrmRfidSet_M_SK__Special_QV_R671", "QV-R671", "cpcl"},
        {"TfrmParaSet_M_IK__Special_QV_K715S", "QV-K861U", "esc", KeyedSeed},
        {"TfrmDLFile", "QV-K715", "ppl-tsc"},
        {"TfrmParaSet_K583_2", "QV-K583", "cpcl", KeyedSeed},
        {"TfrmSet_Bt_1", "QV-K583", "cpcl", KeyedSeed},
        {"TfrmParaSet_M_IK__Special_QV_K715Q", "QV-K715Q", "esc", KeyedSeed},
        {"T_frmParaSet_K715S", "QV-K715S", "esc", KeyedSeed},
        {"T_frmParaSet_JF615", "JX651", "esc", KeyedSeed},
        {"T_frmParaSet_K583", "QV-K583", "cpcl", KeyedSeed},
        {"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "cpcl"},
        {"TfrmWifiSetting_Mobile_3", "QV-R846PRO", "cpcl"},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "cpcl"},
    };
    WindowFactory all;
    RegisterAllWindows(all);
    std::vector<OpenRow> out;
    for (const std::string& cls : all.ClassNames()) {
        OpenRow row{cls};
        for (const OpenRow& r : rows)
            if (cls == r.window) row = r;
        out.push_back(row);
    }
    return out;
}

enum class Printer { FrozenAtOnce, FrozenAfterBytes, ConnectNeverCompletes };

inline const char* PrinterName(Printer p) {
    switch (p) {
        case Printer::FrozenAtOnce: return "frozen at once";
        case Printer::FrozenAfterBytes: return "frozen after 12 bytes";
        case Printer::ConnectNeverCompletes: return "connect never completes";
    }
    return "?";
}

struct OpenOutcome {
    bool waited = false;  // the window's open waited inside the way out
    bool wrote = false;   // bytes went out at the open
    std::string failure;  // empty: as it must be
    long long ms = 0;
    bool noCloseButton = false;  // the window has no Close button to click
};

// The window's opener, as the main window opens a tool window: its button disables it, shows the
// window modally as the program does (WindowFactory::ShowModal) and enables it again once the
// window has closed. Its second button counts the clicks it takes.
struct Opener {
    QWidget window;
    QPushButton* open = new QPushButton("open", &window);
    QPushButton* other = new QPushButton("other", &window);
    int otherClicks = 0;
    bool inModal = false;

    Opener(WindowFactory& factory, QWidget* tool) {
        other->move(0, 40);
        QObject::connect(open, &QPushButton::clicked, &window, [this, &factory, tool] {
            window.setEnabled(false);
            inModal = true;
            factory.WindowFactory::ShowModal(tool);
            inModal = false;
            window.setEnabled(true);
        });
        QObject::connect(other, &QPushButton::clicked, &window, [this] { ++otherClicks; });
        window.show();
    }

    // What is wrong with the opener once the window has closed: empty when it is enabled and a
    // click on it is taken.
    std::string AfterClose() {
        if (inModal) return "the window's modal showing did not end when it closed (its opener disabled)";
        if (!window.isEnabled()) return "its opener stayed disabled";
        const int before = otherClicks;
        PostClick(other);
        for (int i = 0; i < 200 && otherClicks == before; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return otherClicks == before ? "its opener took no click" : "";
    }
};

// True once the window's short timers have run (its open, or the first of it, has by then).
inline bool ShortTimersDone(QWidget* w) {
    for (QTimer* t : w->findChildren<QTimer*>())
        if (t->isActive() && (t->isSingleShot() || t->interval() < 1000)) return false;
    return true;
}

// Opens the window on the printer through its opener, posts the way out at the open's first wait
// inside the way out.
// With timing given, the window runs with it (the system's own profile, say) instead of the tests'.
inline OpenOutcome RunOpen(const OpenRow& row, Printer printer, WayOut how, long long boundMs,
                           const TimingProfile* timing = nullptr) {
    OpenOutcome out;
    SimWindowHarness h;
    h.Start(row.model, row.profile);
    h.sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    if (row.seed) row.seed(h.ctx, *h.sim);
    if (timing) h.ctx.Timing = *timing;
    UnansweredPort unanswered;
    if (printer == Printer::ConnectNeverCompletes) {
        ApplyPrinterSelection(h.ctx, PrinterListEntry{row.model, "NET",
                                                      "NET,127.0.0.1," + std::to_string(unanswered.Port()), ""});
        h.ctx.Timing.ConnectTimeoutMs = 20000;  // only the way out ends it
    } else {
        h.sim->Freeze(printer == Printer::FrozenAtOnce ? printer_sim::FreezePoint::AtOnce()
                                                       : printer_sim::FreezePoint::AfterBytes(12));
    }
    WriteCount count = CountWrites(h.ctx);
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, row.window));
    if (!w) {
        out.failure = "not created";
        return out;
    }
    // Every port the window opens, it opens once it is on the screen.
    bool openedOffScreen = false;
    count.OnOpen([&] {
        if (QThread::currentThread() == w->thread() && !(w->windowHandle() && w->windowHandle()->isExposed()))
            openedOffScreen = true;
    });
    if (how == WayOut::CloseButton && !w->findChild<QAbstractButton*>(QStringLiteral("btnClose"))) {
        out.noCloseButton = true;
        return out;
    }
    const QString hint = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
    const std::function<void()> step = h.ctx.ProcessMessages;
    bool posted = false, onScreen = false, inStep = false, noButton = false;
    size_t writtenAtStop = 0;
    SteadyClock::time_point postedAt;
    std::unique_ptr<SchedLateness> late;
    h.ctx.ProcessMessages = [&] {
        if (!posted && QThread::currentThread() == w->thread() && w->windowTitle().contains(hint)) {
            posted = true;
            onScreen = w->windowHandle() && w->windowHandle()->isExposed();
            writtenAtStop = count.Total();
            late = std::make_unique<SchedLateness>();
            postedAt = SteadyClock::now();
            noButton = how == WayOut::CloseButton && !CloseButtonOf(w.get());
            PostWayOut(w.get(), how);
        }
        if (!posted && count.Total() > 0) out.wrote = true;
        inStep = true;
        step();
        inStep = false;
    };
    // The window is opened by its opener and runs in the modal loop; the watch below ends what
    // it must: a window whose open does not wait for the printer (once its short timers have run,
    // its open, or the first of it, has), one still open 10 s after the way out, a modal loop left
    // running after its window closed.
    Opener opener(*h.factory, w.get());
    const auto started = SteadyClock::now();
    auto settled = [&] { return ShortTimersDone(w.get()); };
    bool closedByWatch = false, stuckModal = false;
    SteadyClock::time_point hiddenAt{};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Not inside the window's message steps, nor while an exchange holds its wait in the title.
        if (inStep || !opener.inModal || (!posted && w->windowTitle().contains(hint))) return;
        const auto now = SteadyClock::now();
        if (!w->isVisible()) {
            if (hiddenAt == SteadyClock::time_point{}) hiddenAt = now;
            if (now - hiddenAt > std::chrono::seconds(2)) {
                // The loop of QDialog::exec ends at the dialog's hiding once it runs.
                stuckModal = true;
                w->show();
                w->hide();
            }
        } else if (!posted && (settled() || now - started > std::chrono::seconds(5))) {
            w->hide();
        } else if (posted && now - postedAt > std::chrono::seconds(10)) {
            closedByWatch = true;
            w->hide();
        }
    });
    watch.start(5);
    opener.open->click();
    watch.stop();
    const SteadyClock::time_point endedAt = SteadyClock::now();
    if (!posted) {
        out.wrote = out.wrote || count.Total() > 0;
        h.ctx.ProcessMessages = step;
        if (openedOffScreen) out.failure = "the window opened its port before it was on the screen";
        if (stuckModal) out.failure += " the window's modal showing did not end when it closed (its opener disabled)";
        w.reset();
        return out;
    }
    out.waited = true;
    out.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                 (hiddenAt == SteadyClock::time_point{} ? endedAt : hiddenAt) - postedAt)
                 .count();
    late->Stop();
    if (noButton) out.failure = "its Close button disabled or hidden during the wait";
    else if (closedByWatch) out.failure = "still open after 10 s";
    else if (out.ms > boundMs + late->TotalMs())
        out.failure = "closed after " + std::to_string(out.ms) + " ms (late by " + std::to_string(late->TotalMs()) + " ms)";
    if (count.Total() != writtenAtStop)
        out.failure += " " + std::to_string(count.Total() - writtenAtStop) + " bytes written after it";
    if (!h.BoxTexts().empty()) out.failure += " a box: " + h.BoxTexts().front();
    if (!onScreen) out.failure += " the window waited before it was on the screen";
    if (openedOffScreen) out.failure += " the window opened its port before it was on the screen";
    if (stuckModal) out.failure += " the window's modal showing did not end when it closed (its opener disabled)";
    else if (const std::string o = opener.AfterClose(); !o.empty()) out.failure += " " + o;
    h.ctx.ProcessMessages = step;
    w.reset();
    h.sim->Thaw();
    return out;
}


}  // namespace way_out_probe
