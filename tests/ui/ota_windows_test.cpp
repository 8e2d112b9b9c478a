// The CRC-chunk windows (TfrmDFU_K715S, T_frmDownloadFont_K715S) and the advanced-settings
// launcher against the printer simulator: progress in kilobytes, the image the printer assembled,
// OTA mode, the font reset, the failures and the recovery, closing by the title bar, the grid of
// the launcher and its actions, and no clipped text in either language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <chrono>
#include <filesystem>
#include <functional>

#include "comm/ota_packet.h"
#include "core/general.h"
#include "core/zorvvar.h"
#include "core/ftnvar.h"
#include "support/failing_writes_library.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/transfer_wait.h"
#include "support/qt/wait_events.h"
#include "support/sim_command_log.h"
#include "support/wait_count_library.h"
#include "ui/main/tool_launch.h"
#include "ui/transfer/frm_dfu_k715s.h"
#include "ui/transfer/frm_download_font_k715s.h"
#include "ui/transfer/transfer_signals.h"
#include "ui/wireless/frm_mobile_advanced_settings.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 5 + (i >> 10));
    return b;
}

struct OtaWindowTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<OtaTransferWindow> w;
    Bytes file;
    std::string path;
    std::vector<std::string> labels;

    void Start(const std::string& model) {
        h.Start(model);
        printer_sim::SimState st = h.sim->State();
        st.packLength = {0x00, 0x10, 0x00, 0x00};
        h.sim->SetState(st);
    }
    template <class W>
    void Open(size_t size, bool ota = false) {
        file = Pattern(size);
        path = h.t.root.Write("image.bin", std::string(file.begin(), file.end()));
        auto* win = new W(h.ctx);
        if constexpr (std::is_same_v<W, TfrmDFU_K715S>) win->setProperty(WifiModuleProperty, ota);
        w.reset(win);
        w->show();
        w->txtFileName->setText(QString::fromStdString(path));
        QObject::connect(w->Signals(), &TransferSignals::progress, w.get(), [this](int, const TransferProgress& p) {
            if (p.phase == TransferPhase::Sending) labels.push_back(w->lblProgressInfo->text().toStdString());
        });
    }
    void DownloadAndWait() {
        ASSERT_TRUE(ClickAndWaitForTransferEnd(w->btnDownload, w->Signals()));
        h.sim->WaitUntilQuiet(30, 3000);
    }
    std::vector<LogEntry> Logged(CmdKind kind) const { return EntriesOf(h.sim->Log(), kind); }
    std::vector<LogEntry> Chunks() const { return Logged(CmdKind::OtaChunk); }
    Bytes Image(const char* action) const {
        return h.sim->Object(action, printer_sim::kOtaObjectItem).value_or(Bytes{0xEE});
    }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
    std::string Progress(int total, int sent) {
        const std::string tpl = Text("FormDownloadFont_lblProgressInfo");
        return ReplaceTextFirst(ReplaceTextFirst(tpl, "{1}", std::to_string(total)), "{2}", std::to_string(sent));
    }
    std::string Caption() const { return w->btnDownload->text().toStdString(); }
    bool PortClosed() const { return h.sim->OpenConnectionCount() == 0; }
};

TEST_F(OtaWindowTest, FirmwareGoesInChunksWithProgressInKilobytes) {
    Start("QV-R671");
    Open<TfrmDFU_K715S>(10000);
    EXPECT_EQ(w->windowTitle().toStdString(), Text("FormDFU_W86P_Caption"));
    DownloadAndWait();
    std::vector<std::string> offsets;
    for (const LogEntry& e : Chunks()) offsets.push_back(e.name);
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "4096", "8192"}));
    EXPECT_EQ(Image("ota"), file);
    EXPECT_EQ(labels, (std::vector<std::string>{Progress(10, 4), Progress(10, 8), Progress(10, 10)}));
    EXPECT_EQ(w->proDLFont->value(), 3);
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_DownloadSuccess);
    EXPECT_TRUE(PortClosed());
    EXPECT_TRUE(Logged(CmdKind::Do).empty());  // not in OTA mode
    // The button keeps the stop caption until pressed; then the window is idle again.
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload1"));
    w->btnDownload->click();
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
    EXPECT_EQ(Chunks().size(), 3u);
}

TEST_F(OtaWindowTest, OtaModeSendsWifiEnterOtaFirst) {
    Start("QV-R671");
    Open<TfrmDFU_K715S>(100, true);
    DownloadAndWait();
    std::vector<std::string> kinds;
    for (const LogEntry& e : h.sim->Commands()) kinds.push_back(KindName(e.kind) + ":" + e.name);
    EXPECT_EQ(kinds, (std::vector<std::string>{"do:wifi_enter_ota", "getval:pack_length", "ota_chunk:0"}));
    EXPECT_EQ(Image("ota"), file);
}

TEST_F(OtaWindowTest, FontsAreResetAfterwardsForTheirModelsAndTheButtonGoesIdle) {
    Start("QV-R846PRO");  // a network model on a network port, in R846PRO_FontReset
    Open<T_frmDownloadFont_K715S>(5000);
    DownloadAndWait();
    EXPECT_EQ(Image("font_download"), file);
    auto cmds = h.sim->Commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().kind, CmdKind::Do);
    EXPECT_EQ(cmds.back().name, "reset_printer");
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
    EXPECT_TRUE(PortClosed());
}

TEST_F(OtaWindowTest, FailuresShowTheirTextAndCloseThePort) {
    printer_sim::Fault status1;
    status1.replaceReply = {0x1B, 0x1C, 0x26, 0, 0, 0, 0, 1};
    Start("QV-R671");
    h.sim->SetFault("ota_chunk:4096", status1);
    Open<T_frmDownloadFont_K715S>(10000);
    DownloadAndWait();
    EXPECT_EQ(Chunks().size(), 2u);
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, Text("FormDownloadFont_ErrIO"));
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_TRUE(PortClosed());
}

// Every end gives its message. The font window's button takes its download caption again after
// each end; the firmware window's keeps its stop caption until pressed (a failed open leaves both
// idle). The firmware window's answer failure names a firmware download, not a font download.
TEST_F(OtaWindowTest, EveryEndGivesItsMessageAndTheFontWindowGoesIdle) {
    struct Case {
        const char* what;
        std::function<void(printer_sim::PrinterSim&)> arrange;
        bool answerFailure;  // else the open fails
    };
    printer_sim::Fault status1;
    status1.replaceReply = {0x1B, 0x1C, 0x26, 0, 0, 0, 0, 1};
    const Case cases[] = {
        {"a refused chunk", [&](printer_sim::PrinterSim& sim) { sim.SetFault("ota_chunk:4096", status1); }, true},
        {"an unanswered chunk",
         [](printer_sim::PrinterSim& sim) { sim.SetFault("ota_chunk:4096", printer_sim::Fault::NoReply()); }, true},
        {"a refused connection", [](printer_sim::PrinterSim& sim) { sim.SetRefuseConnections(true); }, false},
    };
    for (const bool font : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font ? "font window: " : "firmware window: ") + c.what);
            w.reset();
            Start("QV-R671");
            c.arrange(*h.sim);
            if (font) Open<T_frmDownloadFont_K715S>(10000);
            else Open<TfrmDFU_K715S>(10000);
            h.t.boxes->boxes.clear();
            DownloadAndWait();
            const std::string expected = !c.answerFailure ? h.ctx.Lang_Err_OpenPort
                                         : font           ? Text("FormDownloadFont_ErrIO")
                                                          : Text("FormDFU_W86P_ErrIO");
            std::vector<std::string> texts;
            for (const auto& b : h.t.boxes->boxes) texts.push_back(b.text);
            EXPECT_EQ(texts, std::vector<std::string>{expected});
            const bool idle = font || !c.answerFailure;
            EXPECT_EQ(Caption(), Text(idle ? "FormDownloadFont_btnDownload" : "FormDownloadFont_btnDownload1"));
            EXPECT_EQ(w->Sending(), !idle);
            EXPECT_EQ(w->Button2->isEnabled(), idle);
            EXPECT_TRUE(PortClosed());
            h.sim->SetRefuseConnections(false);
            h.sim->Stop();
        }
    }
    EXPECT_NE(Text("FormDFU_W86P_ErrIO"), Text("FormDownloadFont_ErrIO"));
}

// The restart after the fonts is part of the download: a restart that does not go out gives the
// write error, never the success message; the window is idle again.
TEST_F(OtaWindowTest, ARestartThatDoesNotGoOutIsAFailure) {
    Start("QV-R846PRO");  // in R846PRO_FontReset
    Open<T_frmDownloadFont_K715S>(5000);
    const auto wrappers = FailWrites(h.ctx, {"\"reset_printer\""});
    DownloadAndWait();
    EXPECT_EQ(Image("font_download"), file);  // the font itself went out
    int refused = 0;
    for (const auto& l : wrappers) refused += l->failed;
    EXPECT_EQ(refused, 1);
    std::vector<std::string> texts;
    for (const auto& b : h.t.boxes->boxes) texts.push_back(b.text);
    EXPECT_EQ(texts, std::vector<std::string>{Text("FormDownloadWrite_ErrIO")});
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
    EXPECT_TRUE(PortClosed());
}

TEST_F(OtaWindowTest, NetworkModelResendsAfterADroppedConnection) {
    Start("QV-R846PRO");
    printer_sim::Fault drop = printer_sim::Fault::Drop();
    drop.times = 1;
    h.sim->SetFault("ota_chunk:4096", drop);
    Open<TfrmDFU_K715S>(10000);
    DownloadAndWait();
    std::vector<std::string> offsets;
    for (const LogEntry& e : Chunks()) offsets.push_back(e.name);
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "4096", "4096", "8192"}));
    EXPECT_EQ(Image("ota"), file);
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_DownloadSuccess);
}

TEST_F(OtaWindowTest, MissingAndUnreadableFilesSendNothing) {
    Start("QV-R671");
    Open<TfrmDFU_K715S>(10);
    w->txtFileName->setText(QString::fromStdString(path + ".gone"));
    w->btnDownload->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_Err_FileNotExist);
    // A file without read permission (root reads it all the same: then this part is skipped).
    const std::string unreadable = path + ".locked";
    std::filesystem::copy_file(path, unreadable);
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    if (std::FILE* f = std::fopen(unreadable.c_str(), "rb")) {  // root reads it anyway
        std::fclose(f);
    } else {
        h.t.boxes->boxes.clear();
        w->txtFileName->setText(QString::fromStdString(unreadable));
        w->btnDownload->click();
        EXPECT_EQ(h.t.boxes->boxes.size(), 1u);
    }
    EXPECT_FALSE(w->Sending());
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST_F(OtaWindowTest, ClosingByTheTitleBarStopsAndClosesThePort) {
    Start("QV-R671");
    h.sim->SetFault("ota_chunk", printer_sim::Fault::Delay(200));
    Open<TfrmDFU_K715S>(200000);
    w->btnDownload->click();
    ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::OtaChunk; }, 5000));
    w->close();  // what the title bar's close does
    EXPECT_FALSE(w->Transferring());
    EXPECT_FALSE(w->Sending());
    ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000));
    EXPECT_LT(Chunks().size(), 49u);
}

// A stop while a chunk goes unanswered ends the answer's wait at once (here each of its reads could
// wait a minute; the bound below is generous): the window is idle again, shows no box and the
// port is closed.
TEST_F(OtaWindowTest, StopEndsAnUnansweredChunkAtOnce) {
    Start("QV-R671");
    h.ctx.Timing.OtaAnswerTryWaitMs = 60000;
    h.sim->SetFault("ota_chunk:4096", printer_sim::Fault::NoReply());
    Open<TfrmDFU_K715S>(10000);
    w->btnDownload->click();
    ASSERT_TRUE(h.sim->WaitForEntry(
        [](const LogEntry& e) { return e.kind == CmdKind::OtaChunk && e.name == "4096"; }, 5000));
    const auto before = std::chrono::steady_clock::now();
    w->btnDownload->click();  // the stop caption
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(w->Transferring());
    EXPECT_FALSE(w->Sending());
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.t.boxes->boxes.empty());
    ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000));
    EXPECT_EQ(Chunks().size(), 2u);
}

// The printer has stopped (it keeps the connection but reads and answers nothing): a stop pressed
// right after the start, before the worker's first wait, or while the connect hangs, is taken.
// The window is idle at once, without a box, and the printer, going on, gets no chunk.
TEST_F(OtaWindowTest, AStopRightAfterTheStartIsNeverLost) {
    struct Case {
        const char* name;
        bool connectsHang;
    };
    for (const Case& c : {Case{"frozen before it has taken anything", false}, Case{"its connects hang", true}}) {
        SCOPED_TRACE(c.name);
        Start("QV-R671");
        h.ctx.Timing = TimingProfile{};  // the system's own waits: a lost stop shows as seconds
        if (c.connectsHang) h.sim->SetConnectsHang(true);
        else h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        Open<TfrmDFU_K715S>(300000);
        const auto start = std::chrono::steady_clock::now();
        w->btnDownload->click();
        ASSERT_EQ(Caption(), Text("FormDownloadFont_btnDownload1"));
        w->btnDownload->click();  // the stop caption
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(w->Transferring());
        EXPECT_FALSE(w->Sending());
        EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(h.t.boxes->boxes.empty());
        h.sim->SetConnectsHang(false);
        h.sim->Thaw();
        EXPECT_TRUE(h.sim->WaitUntilQuiet(50, 5000));
        EXPECT_TRUE(Chunks().empty()) << "a chunk went out after the stop";
        w.reset();
        h.sim->Stop();
    }
}

// The Wi-Fi module's firmware (OTA mode) to a printer that has stopped: it takes the connection
// and every reconnection and reads and answers nothing. The window's error comes after the
// chunk's one answer wait (the wait after the chunk, its rounds of five reads and the waits
// between them), also for a network model whose recovery reconnects and resends the chunk three
// times: a resend adds its fresh answer's wait and one round, not a second answer wait. The waits
// from the chunk on are counted as the port sees them, each one call of its own length, so the
// count is the plan of waits however late a loaded machine wakes the program.
TEST_F(OtaWindowTest, AStoppedPrinterEndsTheWifiModuleFirmwareWithinTheAnswerWait) {
    struct Case {
        const char* model;
        int resends;
    };
    for (const Case& c : {Case{"QV-R671", 0}, Case{"QV-R846PRO", 3}}) {
        SCOPED_TRACE(c.model);
        w.reset();
        Start(c.model);
        TimingProfile& t = h.ctx.Timing;
        t.OtaAnswerRounds = 40;
        t.OtaAnswerTryWaitMs = 10;
        t.OtaAnswerRoundWaitMs = 5;
        t.MessageStepMs = t.OtaAnswerTryWaitMs;  // no wait of the answer in steps
        const bool network = c.resends > 0;
        const int afterChunkMs = network ? t.OtaAnswerWaitNetMs : t.OtaAnswerWaitMs;
        const int rounds = t.OtaAnswerRounds;
        const int waits = 1 + rounds * OtaAnswerTries + (rounds - 1) + c.resends * (1 + OtaAnswerTries);
        const long long waitMs = afterChunkMs + rounds * OtaAnswerTries * t.OtaAnswerTryWaitMs +
                                 (rounds - 1) * t.OtaAnswerRoundWaitMs +
                                 c.resends * (t.OtaRecoveryAnswerWaitMs + OtaAnswerTries * t.OtaAnswerTryWaitMs);
        const WaitCount count = CountWaitsFrom(h.ctx, "do \"ota\"\r\n");
        h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        Open<TfrmDFU_K715S>(10000, true);
        h.t.boxes->boxes.clear();
        w->btnDownload->click();
        ASSERT_TRUE(WaitWithEvents([&] { return !w->Transferring(); }, 120000));
        EXPECT_EQ(count.Marked(), 1 + c.resends) << "the chunk and its resends";
        EXPECT_EQ(count.Waits(), waits);
        EXPECT_EQ(count.WaitMs(), waitMs);
        std::vector<std::string> texts;
        for (const auto& b : h.t.boxes->boxes) texts.push_back(b.text);
        EXPECT_EQ(texts, std::vector<std::string>{Text("FormDFU_W86P_ErrIO")});
        h.sim->Thaw();
        w.reset();
        h.sim->Stop();
    }
}

TEST_F(OtaWindowTest, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SimWindowHarness local;
        local.ctx.LanguageId = lang;
        LoadCommonTexts(local.ctx);
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<QWidget> win(k == 0 ? static_cast<QWidget*>(new TfrmDFU_K715S(local.ctx))
                                                : new T_frmDownloadFont_K715S(local.ctx));
            win->show();
            QCoreApplication::processEvents();
            ExpectNoClippedText(win.get());
        }
        local.Start("QV-R671");
        local.ctx.ZorvVar->FtnVar->SetBtFunModels = ",QV-R671,";
        TfrmMobileAdvancedSettings adv(local.ctx);
        adv.show();
        QCoreApplication::processEvents();
        ExpectNoClippedText(&adv);
        EXPECT_EQ(adv.windowTitle().toStdString(), LangText(local.ctx, "Lang_Word_AdvancedS1"));
    }
}

// ---- the launcher ----

struct LauncherTest : ::testing::Test {
    SimWindowHarness h;
    std::vector<std::pair<int, int>> Cells(TfrmMobileAdvancedSettings& w) {
        std::vector<std::pair<int, int>> out;
        for (QPushButton* b : {w.btnSetBTFunction, w.btnHeadLength, w.btnWifiFwUpdate})
            if (!b->isHidden()) out.push_back({b->x(), b->y()});
        return out;
    }
};

TEST_F(LauncherTest, ButtonsOfTheModelFillTheGrid) {
    struct Case {
        const char* model;
        const char* btModels;
        std::vector<std::pair<int, int>> cells;
        int height;
    };
    const std::vector<Case> cases = {
        {"QV-K715", ",", {}, 6},                                // no button: empty, 6 pixels high
        {"QV-K715Q", ",", {{6, 6}}, 53},                        // the printed length alone
        {"QV-R671", ",", {{6, 6}, {204, 6}}, 53},               // printed length, Wi-Fi firmware
        {"QV-R671", ",QV-R671,", {{6, 6}, {204, 6}, {402, 6}}, 53},  // three fill one row
        {"QV-K715", ",QV-K715,", {{6, 6}}, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + c.btModels);
        h.Start(c.model);
        h.ctx.ZorvVar->FtnVar->SetBtFunModels = c.btModels;
        TfrmMobileAdvancedSettings w(h.ctx);
        h.sim->Stop();
        EXPECT_EQ(Cells(w), c.cells);
        EXPECT_EQ(w.width(), 600);
        EXPECT_EQ(w.height(), c.height);
        for (QPushButton* b : {w.btnSetBTFunction, w.btnHeadLength, w.btnWifiFwUpdate})
            EXPECT_EQ(b->size(), QSize(192, 41));
    }
}

TEST_F(LauncherTest, PrintedLengthInMetres) {
    struct Case {
        const char* model;
        const char* reply;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"QV-K715Q", "1000", "25.4"},
        {"QV-R671", "1000", "25.40"},  // the OTA model shows two decimals
        {"QV-K715Q", "1", "0.03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.reply);
        h.t.boxes->boxes.clear();
        h.Start(c.model);
        h.sim->SetValue("mileage", c.reply);
        TfrmMobileAdvancedSettings w(h.ctx);
        w.btnHeadLength->click();
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, c.shown + LangText(h.ctx, "Lang_All_00210105_12"));
        h.sim->WaitUntilQuiet(30, 3000);
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        h.sim->Stop();
    }
}

TEST_F(LauncherTest, PrintedLengthThatIsNoNumberNamesTheAnswer) {
    h.Start("QV-K715Q");
    h.sim->SetValue("mileage", "12a");
    TfrmMobileAdvancedSettings w(h.ctx);
    w.btnHeadLength->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_NE(h.t.boxes->boxes[0].text.find("12a"), std::string::npos);
    h.sim->WaitUntilQuiet(30, 3000);
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// A printer that does not answer the printed length: the window says so (no empty "not a number").
TEST_F(LauncherTest, PrintedLengthOfASilentPrinterSaysItDidNotAnswer) {
    h.Start("QV-K715Q");
    h.sim->SetValue("mileage", "1000");
    h.sim->SetFault("getval:mileage", printer_sim::Fault::NoReply());
    TfrmMobileAdvancedSettings w(h.ctx);
    w.btnHeadLength->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_EQ(h.t.boxes->boxes[0].text, LangText(h.ctx, "Lang_PrinterNoAnswer"));
    h.sim->WaitUntilQuiet(30, 3000);
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(LauncherTest, ButtonsOpenTheirWindows) {
    h.Start("QV-R671");
    h.ctx.ZorvVar->FtnVar->SetBtFunModels = ",QV-R671,";
    bool ota = false;
    h.factory->onShow = [&](QWidget* win) {
        if (auto* dfu = qobject_cast<TfrmDFU_K715S*>(win)) ota = dfu->OtaMode();
    };
    TfrmMobileAdvancedSettings w(h.ctx);
    w.btnWifiFwUpdate->click();
    EXPECT_TRUE(ota);
    w.btnSetBTFunction->click();  // the Bluetooth window
    EXPECT_EQ(h.factory->Created(), (std::vector<std::string>{"TfrmDFU_K715S", "TfrmSet_Bt_1"}));
}

}  // namespace
