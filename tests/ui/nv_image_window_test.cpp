// T_frmDownloadImages against the printer simulator: a list of BMP, PNG and JPEG pictures becomes
// the NV image set in list order and each image prints under its caption; the empty list, a
// picture the printer library refuses, the list buttons, the print waits and the captions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>

#include "comm/mono_bitmap.h"
#include "core/clock.h"
#include "core/general.h"
#include "core/language.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/posted_input.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"
#include "support/sim_command_log.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/transfer/frm_download_images.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = PictureFixturesDir();

struct NvImageWorld {
    SimWindowHarness h;
    std::unique_ptr<T_frmDownloadImages> w;

    void Open() {
        h.Start("QV-K715E", "esc");
        w = std::make_unique<T_frmDownloadImages>(h.ctx);
        w->show();
    }
    std::string Picture(const std::string& name, int width, int height, const char* format) {
        const std::string path = h.t.root.str() + name;
        EXPECT_TRUE(SaveFilledPicture(path, width, height, Qt::black, format));
        return path;
    }
    void Add(const std::string& path) {
        h.ChooseFile(path);
        w->btnAdd->click();
    }
    void Download() {
        w->btnDownload->click();
        ASSERT_TRUE(WaitWithEvents([&] { return !w->Sending(); }));
        // The printer takes the bytes on its own thread: what it stored is read once it has
        // taken everything the window sent.
        ASSERT_TRUE(h.sim->WaitUntilQuiet(30, 10000));
    }
    std::vector<LogEntry> Of(CmdKind kind) const { return EntriesOf(h.Commands(), kind); }
    Bytes Image(int n) const {
        return h.sim->Object(printer_sim::kNvBitImageKind, std::to_string(n)).value_or(Bytes{0xEE});
    }
    std::string ImageSize(int n) const {
        const Bytes b = h.sim->Object(printer_sim::kNvBitImageSizeKind, std::to_string(n)).value_or(Bytes{});
        return std::string(b.begin(), b.end());
    }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
};

struct NvImageWindowTest : ::testing::Test, NvImageWorld {};

TEST_F(NvImageWindowTest, BmpPngAndJpegBecomeImagesOneToThreeAndEachPrints) {
    Open();
    const std::string bmp = h.t.root.str() + "logo.bmp";
    std::filesystem::copy_file(kFixtures + "logo.bmp", bmp);
    Add(bmp);
    Add(Picture("black.png", 16, 8, "PNG"));
    Add(Picture("black.jpg", 24, 16, "JPG"));
    ASSERT_EQ(w->lstImagesList->count(), 3);
    EXPECT_TRUE(w->chkPrintAfterDL->isChecked());
    std::vector<std::string> progress;
    w->btnDownload->click();
    ASSERT_TRUE(WaitWithEvents([&] {
        const std::string t = w->lblImagesInfo->text().toStdString();
        if (!t.empty() && (progress.empty() || progress.back() != t)) progress.push_back(t);
        return !w->Sending();
    }));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "FormDownloadImages_Sent")});

    const std::vector<LogEntry> sets = Of(CmdKind::FsQ);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_FALSE(sets[0].raw.size() < 3);
    EXPECT_EQ(sets[0].raw[2], 3);
    // Image 1: the logo's rows, the height filled up to 8 rows with white.
    const std::optional<MonoRows> logo = MonoBmpToRows(kFixtures + "logo.bmp");
    ASSERT_TRUE(logo);
    Bytes first = logo->bytes;
    first.resize(2 * 8, 0);
    EXPECT_EQ(ImageSize(1), "16,8");
    EXPECT_EQ(Image(1), first);
    EXPECT_EQ(ImageSize(2), "16,8");
    EXPECT_EQ(Image(2), Bytes(2 * 8, 0xFF));
    EXPECT_EQ(ImageSize(3), "24,16");
    EXPECT_EQ(Image(3), Bytes(3 * 16, 0xFF));

    // Each image printed after its caption, left-aligned.
    Bytes after;
    bool seen = false;
    for (const LogEntry& e : h.Commands()) {
        if (seen) after.insert(after.end(), e.raw.begin(), e.raw.end());
        if (e.kind == CmdKind::FsQ) seen = true;
    }
    Bytes expect = {0x1B, 0x61, 0x00};
    for (int i = 1; i <= 3; ++i) {
        const std::string caption = ReplaceTextFirst(Text("FormDownloadImages_PrintImageInfo"), "{1}", std::to_string(i));
        expect.insert(expect.end(), caption.begin(), caption.end());
        expect.insert(expect.end(), {0x0A, 0x1C, 0x70, static_cast<uint8_t>(i), 0x00});
    }
    EXPECT_EQ(after, expect);
    for (const LogEntry& e : Of(CmdKind::FsP)) EXPECT_TRUE(e.note.empty()) << e.note;

    // The progress text ran from 0 to 3 of 3.
    std::vector<std::string> steps;
    for (int i = 0; i <= 3; ++i)
        steps.push_back(ReplaceTextFirst(ReplaceTextFirst(Text("FormDownloadImages_lblImagesInfo"), "{1}", std::to_string(i)), "{2}", "3"));
    EXPECT_EQ(progress, steps);
    EXPECT_EQ(w->proImages->value(), 3);
    EXPECT_EQ(w->btnDownload->text().toStdString(), Text("FormDownloadImages_btnDownload"));
    // Every picture went to the library as a BMP file of its own.
    ASSERT_EQ(w->DefinedFiles().size(), 3u);
    EXPECT_EQ(w->DefinedFiles()[0], bmp);
    EXPECT_NE(w->DefinedFiles()[1], w->DefinedFiles()[2]);
}

// Every picture the list offers (BMP, PNG, JPEG) is stored whatever the case of its extension.
TEST(NvImageWindow, EveryPictureFormatWhateverTheCaseOfItsExtension) {
    for (const CasedPicture& c : CasedPictureNames(false)) {
        SCOPED_TRACE(c.name);
        NvImageWorld z;
        z.Open();
        const std::string path = WriteCasedPicture(c, z.h.t.root.str());
        ASSERT_FALSE(path.empty());
        z.Add(path);
        ASSERT_EQ(z.w->lstImagesList->count(), 1);
        z.Download();
        EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{LangText(z.h.ctx, "FormDownloadImages_Sent")});
        EXPECT_EQ(z.ImageSize(1), std::to_string(c.width) + "," + std::to_string(c.height));
        EXPECT_EQ(z.Image(1), c.rows);
    }
}

TEST_F(NvImageWindowTest, WithoutPrintingOnlyTheSetIsStored) {
    Open();
    Add(Picture("a.png", 8, 8, "PNG"));
    Add(Picture("b.png", 8, 8, "PNG"));
    w->chkPrintAfterDL->setChecked(false);
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "FormDownloadImages_Sent")});
    EXPECT_EQ(Of(CmdKind::FsQ).size(), 1u);
    EXPECT_TRUE(Of(CmdKind::FsP).empty());
    EXPECT_EQ(Image(2), Bytes(8, 0xFF));
}

// Escape while the download runs is the window's close: the download stops, the port closes, no
// box follows (a dialog's own Escape would only hide the window and leave both running).
TEST_F(NvImageWindowTest, EscapeDuringTheDownloadIsTheClose) {
    h.ctx.Timing.NvImageProgressStepMs = 600000;  // only the close ends the progress
    Open();
    Add(Picture("black.png", 16, 8, "PNG"));
    w->btnDownload->click();
    ASSERT_TRUE(WaitWithEvents([&] { return !EntriesOf(h.sim->Log(), CmdKind::FsQ).empty(); }, 10000));
    ASSERT_TRUE(w->Sending());
    QWidget* to = w->focusWidget() ? w->focusWidget() : w.get();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(to, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    ASSERT_TRUE(WaitWithEvents([&] { return !w->isVisible(); }, 5000));
    EXPECT_FALSE(w->Sending());
    EXPECT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 5000));
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
}

// The prints after the download wait on the GUI thread, inside the window's way out: a click on
// the window's own Close button during the first print's wait ends it, the second picture is not
// printed, no box follows and the window closes.
TEST_F(NvImageWindowTest, TheOwnCloseButtonDuringAPrintsWaitClosesTheWindow) {
    Open();
    // 800 x 800 dots: a print wait of 8 s on the system's clock, long after the printer has
    // logged the print.
    h.ctx.Clock = std::make_shared<SystemClock>();
    h.ctx.Sleeper = std::make_shared<SystemSleeper>();
    Add(Picture("a.png", 800, 800, "PNG"));
    Add(Picture("b.png", 800, 800, "PNG"));
    w->chkPrintAfterDL->setChecked(true);
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    bool posted = false;
    h.ctx.ProcessMessages = [&] {
        if (!posted && !EntriesOf(h.sim->Log(), CmdKind::FsP).empty()) {
            posted = true;
            PostClick(w->btnClose);
        }
        step();
    };
    w->btnDownload->click();
    EXPECT_TRUE(WaitWithEvents([&] { return posted && !w->isVisible(); }, 30000));
    h.ctx.ProcessMessages = step;
    EXPECT_FALSE(w->Sending());
    EXPECT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 5000));
    EXPECT_EQ(Of(CmdKind::FsP).size(), 1u) << "printed after the close";
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    h.ctx.ProcessMessages = nullptr;
}

TEST_F(NvImageWindowTest, AnEmptyListIsRefusedBeforeThePortOpens) {
    Open();
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{Text("FormDownloadImages_EmptyList")});
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST_F(NvImageWindowTest, APictureTheLibraryRefusesIsAWriteError) {
    Open();
    const std::string bad = h.t.root.str() + "bad.bmp";
    std::ofstream(bad) << "not a picture";
    Add(Picture("a.png", 8, 8, "PNG"));
    Add(bad);
    w->btnDownload->click();
    ASSERT_TRUE(WaitWithEvents([&] { return !h.BoxTexts().empty(); }));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_WriteData});
    EXPECT_TRUE(Of(CmdKind::FsQ).empty());
    // The failed definition ends the download: the window is idle and the port closed.
    EXPECT_FALSE(w->Sending());
    EXPECT_EQ(w->btnDownload->text().toStdString(), Text("FormDownloadImages_btnDownload"));
    EXPECT_TRUE(w->lblImagesInfo->isHidden());
    EXPECT_TRUE(w->btnAdd->isEnabled());
    EXPECT_TRUE(h.sim->WaitUntilQuiet(30, 5000));
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    // A press of the button is a new download, not the end of the old one.
    h.t.boxes->boxes.clear();
    w->btnDownload->click();
    ASSERT_TRUE(WaitWithEvents([&] { return !h.BoxTexts().empty(); }));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_WriteData});
    EXPECT_FALSE(w->Sending());
}

TEST_F(NvImageWindowTest, RemovingEntriesSetsThePrintBox) {
    Open();
    for (const char* n : {"a.png", "b.png", "c.png"}) Add(Picture(n, 8, 8, "PNG"));
    w->lstImagesList->setCurrentRow(0);
    w->btnDel->click();
    EXPECT_EQ(w->lstImagesList->count(), 2);
    EXPECT_FALSE(w->chkPrintAfterDL->isChecked());
    EXPECT_FALSE(w->chkPrintAfterDL->isEnabled());
    w->lstImagesList->setCurrentRow(0);
    w->btnDel->click();
    EXPECT_TRUE(w->chkPrintAfterDL->isChecked());
    EXPECT_TRUE(w->chkPrintAfterDL->isEnabled());
    Add(Picture("d.png", 8, 8, "PNG"));
    EXPECT_TRUE(w->chkPrintAfterDL->isChecked());
    EXPECT_FALSE(w->imgImage->pixmap().isNull());
}

TEST(NvImageWindow, PrintWaits) {
    struct Case {
        int w, h, ms;
    };
    for (const Case& c : std::vector<Case>{{100, 50, 72}, {200, 80, 200}, {8, 8, 0}, {9, 9, 3}}) {
        EXPECT_EQ(T_frmDownloadImages::PrintWaitMs(c.w, c.h), c.ms) << c.w << " x " << c.h;
    }
}

TEST(NvImageWindowCaptions, EveryTextFitsInBothLanguages) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SimWindowHarness h;
        h.UseLanguage(lang);
        T_frmDownloadImages w(h.ctx);
        w.show();
        w.InitLanguage();
        ApplyLangFont(h.ctx, &w);
        for (QWidget* c : w.findChildren<QWidget*>()) c->setVisible(true);
        w.lblImagesInfo->setText(QString::fromStdString(
            ReplaceTextFirst(ReplaceTextFirst(LangText(h.ctx, "FormDownloadImages_lblImagesInfo"), "{1}", "10"), "{2}", "10")));
        w.adjustSize();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(h.ctx, "FormDownloadImages_Cpation"));
        EXPECT_EQ(w.chkPrintAfterDL->text().toStdString(), LangText(h.ctx, "FormDownloadImages_chkPrintAfterDL"));
        EXPECT_EQ(w.btnClose->text().toStdString(), h.ctx.Lang_Close);
        EXPECT_EQ(w.cmbAlign->count(), 3);
        ExpectNoClippedText(&w);
        w.close();
    }
}

}  // namespace
