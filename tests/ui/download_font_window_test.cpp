// T_frmDownloadFont against the printer simulator: the DC2 F download with its packet sizes, the
// test line, the failures (each closes the port and gives the button back), the stop during the
// settle after the first packet, and closing the window while a transfer runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "core/general.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/transfer_wait.h"
#include "support/sim_command_log.h"
#include "ui/transfer/frm_download_font.h"
#include "ui/transfer/transfer_signals.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

struct DownloadFontTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<T_frmDownloadFont> w;

    void Open(const std::string& model, size_t fileSize, const std::string& fileName = "font.bin") {
        if (overUsb) h.StartOverUsb(model, "esc", 4);  // the 12-byte answers in pieces
        else h.Start(model);
        h.ctx.FontPacket1024B = ReadIniString(h.ctx, h.ctx.PrinterTypeIniFile, "ParameterSet", "FontPacket1024B");
        font.resize(fileSize);
        for (size_t i = 0; i < fileSize; ++i) font[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
        path = h.t.root.Write(fileName, std::string(font.begin(), font.end()));
        w = std::make_unique<T_frmDownloadFont>(h.ctx);
        w->show();
        w->txtFileName->setText(QString::fromStdString(path));
    }
    // Presses download and waits for the transfer's end (its own deadlines bound it).
    void DownloadAndWait() {
        ASSERT_TRUE(ClickAndWaitForTransferEnd(w->btnDownload, w->Signals()));
    }
    // The packets received, once the printer has seen the port close.
    std::vector<LogEntry> Packets() const {
        EXPECT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000));
        return EntriesOf(h.sim->Log(), CmdKind::DownloadBlock);
    }
    Bytes Stored() const {
        return h.sim->Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem).value_or(Bytes{0xEE});
    }
    std::string Caption() const { return w->btnDownload->text().toStdString(); }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
    void WaitFirstPacket() {
        ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::DownloadBlock; }, 5000));
    }

    Bytes font;
    std::string path;
    bool overUsb = false;  // the printer on a USB bus
};

// The same over a network port and over a USB printer.
struct DownloadFontOverPorts : DownloadFontTest, ::testing::WithParamInterface<const char*> {
    void SetUp() override { overUsb = std::string(GetParam()) == "USB"; }
};
INSTANTIATE_TEST_SUITE_P(Ports, DownloadFontOverPorts, ::testing::Values("NET", "USB"));

TEST_F(DownloadFontTest, FontGoesInPacketsOfTheModelsSize) {
    struct Case {
        const char* model;
        size_t size;
        size_t packetBytes;
        std::vector<std::string> progress;
    };
    const std::vector<Case> cases = {
        {"QV-K715", 3000, 2060, {"2", "4"}},     // 2 KB a packet against a total of 3
        {"QV-R671", 1500, 1036, {"1", "2"}},     // a FontPacket1024B model
        {"qv-r846pro", 1500, 1036, {"1", "2"}},  // its letter case does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        h.t.boxes->boxes.clear();
        Open(c.model, c.size);
        std::vector<std::string> labels;
        QObject::connect(w->Signals(), &TransferSignals::progress, w.get(), [&](int, const TransferProgress& p) {
            if (p.phase == TransferPhase::Sending) labels.push_back(w->lblProgressInfo->text().toStdString());
        });
        DownloadAndWait();
        auto packets = Packets();
        ASSERT_EQ(packets.size(), c.progress.size());
        for (const auto& p : packets) EXPECT_EQ(p.raw.size(), c.packetBytes);
        EXPECT_EQ(Stored(), font);
        ASSERT_EQ(labels.size(), c.progress.size());
        const std::string tpl = Text("FormDownloadFont_lblProgressInfo");
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i], ReplaceTextFirst(ReplaceTextFirst(tpl, "{1}", c.size == 3000 ? "3" : "2"), "{2}",
                                                  c.progress[i]));
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_DownloadSuccess);
        EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
        EXPECT_EQ(h.ctx.LastResult, 0);
        w.reset();
        h.sim->Stop();
    }
}

TEST_F(DownloadFontTest, TestLineAfterTheDownloadWhenTicked) {
    Open("QV-K715", 100);
    w->chkPrintAfterDL->setChecked(true);
    DownloadAndWait();
    auto packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    Bytes after;
    for (const LogEntry& e : h.sim->Log())
        if (e.seq > packets[0].seq && e.kind != CmdKind::Disconnect) after.insert(after.end(), e.raw.begin(), e.raw.end());
    EXPECT_EQ(std::string(after.begin(), after.end()), "Print test text.\r\n\r\n\r\n");
}

TEST_F(DownloadFontTest, ModelsThatShutDownAfterTheDownloadGetNoTestLine) {
    ASSERT_TRUE(WriteIniString(h.ctx, h.t.FilesDir() + "PrinterTypeList_Mobile.ini", "ParameterSet",
                               "ShutDownAfterDownloadFont", ",QV-K715,"));
    Open("QV-K715", 100);
    EXPECT_TRUE(w->chkPrintAfterDL->isHidden());
    EXPECT_FALSE(w->chkPrintAfterDL->isChecked());
}

// Every failure shows its text, closes the port and puts the download caption back.
TEST_F(DownloadFontTest, FailuresCloseThePortAndRestoreTheButton) {
    printer_sim::Fault sum;
    sum.corruptChecksum = true;
    printer_sim::Fault ng;
    ng.replaceReply = {'N', 'G'};
    struct Case {
        const char* fault;
        printer_sim::Fault f;
        const char* text;
        size_t packets;
    };
    const std::vector<Case> cases = {
        {"download_block:1", sum, "_Err_CheckSum", 2},
        {"download_block:0", printer_sim::Fault::Short(1), "FormDownloadFont_ErrIO", 1},
        {"dc2f", ng, "FormDownloadFont_ErrIO", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        h.t.boxes->boxes.clear();
        Open("QV-K715", 9000);
        h.sim->SetFault(c.fault, c.f);
        DownloadAndWait();
        EXPECT_EQ(Packets().size(), c.packets);  // the port was closed: the printer saw the end
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, Text(c.text));
        EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
        w.reset();
        h.sim->Stop();
    }
}

TEST_F(DownloadFontTest, MissingFileSendsNothing) {
    Open("QV-K715", 10);
    w->txtFileName->setText(QString::fromStdString(path + ".gone"));
    w->btnDownload->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, path + ".gone" + h.ctx.Lang_Err_FileNotExist);
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST_P(DownloadFontOverPorts, StopDuringTheSettleLeavesOnePacket) {
    h.ctx.Timing.Dc2FFirstPacketSettleMs = 10 * 60 * 1000;  // ended by the stop, never waited out
    Open("QV-K715", 9000);
    w->btnDownload->click();
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload1"));
    WaitFirstPacket();
    // The settle takes the Stop and the Close; every other control waits.
    EXPECT_TRUE(w->btnDownload->isEnabled());
    EXPECT_TRUE(w->btnClose->isEnabled());
    EXPECT_FALSE(w->Button2->isEnabled());
    EXPECT_FALSE(w->txtFileName->isEnabled());
    EXPECT_FALSE(w->chkPrintAfterDL->isEnabled());
    w->btnDownload->click();  // the stop caption
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(Caption(), Text("FormDownloadFont_btnDownload"));
    EXPECT_EQ(Packets().size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.t.boxes->boxes.empty());
    // A new start sends DC2 F and the whole file again.
    h.ctx.Timing.Dc2FFirstPacketSettleMs = 0;
    DownloadAndWait();
    EXPECT_EQ(Stored(), font);
}

TEST_F(DownloadFontTest, ClosingTheWindowMidTransferJoinsTheWorker) {
    h.ctx.Timing.Dc2FFirstPacketSettleMs = 10 * 60 * 1000;
    Open("QV-K715", 9000);
    w->btnDownload->click();
    WaitFirstPacket();
    w->btnClose->click();
    EXPECT_FALSE(w->Transferring());
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000));
    h.sim->ClearLog();
    w->btnDownload->click();  // a new start after the close, destroyed while it runs
    WaitFirstPacket();
    w.reset();
    QCoreApplication::processEvents();  // queued signals of the freed window go nowhere
    EXPECT_EQ(Packets().size(), 1u);    // and the port was closed
    EXPECT_EQ(h.sim->ConnectionCount(), 2);
}

}  // namespace
