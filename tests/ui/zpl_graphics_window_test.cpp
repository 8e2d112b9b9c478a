// TForm10 against the printer simulator: the ~DG download (command text, pieces, progress, the
// graphic the printer decodes), the listing, printing and deleting, the refusals (mode, space,
// names), a piece that cannot be written, and its captions in both languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "comm/mono_bitmap.h"
#include "core/config_reader.h"
#include "core/editions.h"
#include "core/general.h"
#include "core/language.h"
#include "ui/common/lang_font.h"
#include "support/qt/sim_window_harness.h"
#include "ui/common/message_step.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"
#include "support/failing_writes_library.h"
#include "support/sim_command_log.h"
#include "support/zpl_graphics_store.h"
#include "ui/transfer/form10_zpl_graphics.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = PictureFixturesDir();

struct ZplWorld {
    SimWindowHarness h;
    std::unique_ptr<TForm10> w;

    // A printer in ZPL mode with room for the graphics.
    void Open(uint8_t commandSet = 0, bool capacity = true) {
        h.ctx.ProtocolTypeIniFile = "ProtocolType.ini";  // as the main window does: the model speaks CPCL
        LoadProtocolModelLists(h.ctx, TOemClass());
        h.Start("QV-R846PRO", "cpcl");
        h.sim->SetCommandSet(commandSet);
        if (capacity) {
            h.sim->SetValue("use_capacity", "1000");
            h.sim->SetValue("remain_capacity", "2000000");
        } else {
            h.sim->SetFault("getval:use_capacity", printer_sim::Fault::NoReply());
            h.sim->SetFault("getval:remain_capacity", printer_sim::Fault::NoReply());
        }
        w = std::make_unique<TForm10>(h.ctx);
        w->show();
    }
    std::string Copy(const std::string& fixture, const std::string& name) {
        return CopyPictureFixture(fixture, h.t.root.str(), name);
    }
    void Choose(const std::string& path) {
        h.ChooseFile(path);
        w->Button7->click();
    }
    void Download() {
        w->btnDLFile->click();
        ASSERT_TRUE(WaitWithEvents([&] { return !w->Sending(); }));
    }
    std::vector<LogEntry> Of(CmdKind kind) const { return EntriesOf(h.Commands(), kind); }
    // The bytes of the first ZPL block the simulator took and the raw bytes (line ends) after it.
    Bytes BlockSent() const {
        Bytes out;
        bool in = false;
        for (const LogEntry& e : h.Commands()) {
            if (in && e.kind != CmdKind::Raw) break;
            in = in || e.kind == CmdKind::ZplFormat;
            if (in) out.insert(out.end(), e.raw.begin(), e.raw.end());
        }
        return out;
    }
    Bytes Graphic(const std::string& name) const {
        return h.sim->Object(printer_sim::kZplGraphicKind, name).value_or(Bytes{0xEE});
    }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int i = 0; i < w->lvFonts->topLevelItemCount(); ++i)
            names.push_back(w->lvFonts->topLevelItem(i)->text(1).toStdString());
        return names;
    }
    void Select(int row) { w->lvFonts->setCurrentItem(w->lvFonts->topLevelItem(row)); }
};

struct ZplWindowTest : ::testing::Test, ZplWorld {};

TEST_F(ZplWindowTest, ShowingReadsModeAndSpace) {
    Open();
    EXPECT_EQ(h.ctx.CmdFamily, CmdFamilyCpcl);
    EXPECT_EQ(w->Mode(), "zpl");
    EXPECT_EQ(w->RemainingCapacity(), 2000000);
    std::string space = ReplaceTextFirst(Text("FormDLF_SpaceInfo"), "{0}", "2,000,000");
    EXPECT_EQ(w->lblSpace_File->text().toStdString(), ReplaceTextFirst(space, "{1}", "1,000"));
    EXPECT_FALSE(w->lblSpace_File->isHidden());
    EXPECT_EQ(w->cmbImageTimes->currentText(), "1.0");
    EXPECT_EQ(w->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(w->ProgressBar2->isHidden());
    EXPECT_TRUE(h.BoxTexts().empty());
}

TEST_F(ZplWindowTest, APictureIsStoredAsTheGraphicOfItsRows) {
    Open();
    const std::string path = Copy("logo.bmp", "logo.bmp");
    Choose(path);
    ASSERT_EQ(w->txtFilePath->text().toStdString(), path);
    h.sim->SetObject(printer_sim::kZplGraphicKind, "E:old.GRF", Bytes(3, 0));
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});

    const std::vector<LogEntry> dg = Of(CmdKind::ZplGraphic);
    ASSERT_EQ(dg.size(), 1u);
    const std::string golden = "~DGE:logo.GRF,4,2,FF C0 FF C0 ";
    EXPECT_EQ(dg[0].raw, Bytes(golden.begin(), golden.end()));
    const std::optional<MonoRows> rows = MonoBmpToRows(kFixtures + "logo.bmp");
    ASSERT_TRUE(rows);
    EXPECT_EQ(Graphic("E:logo.GRF"), rows->bytes);
    // After the download the list is read again.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"logo.GRF", "old.GRF"}));
    EXPECT_EQ(w->Label1->text(), "4");
    EXPECT_EQ(w->Label2->text().toStdString(), ReplaceTextFirst(Text("FormDLF_DLI2"), "{1}", "4"));
    EXPECT_FALSE(w->btnDLFile->isHidden());
    EXPECT_TRUE(w->btnDLFile->isEnabled());
}

TEST_F(ZplWindowTest, ALargePictureGoesInPiecesOf4096Bytes) {
    Open();
    // 400 x 30 dots at scale 1.5: 600 x 45, 75 bytes a row, 3375 bytes: 10125 hexadecimal text
    // bytes and the head, three pieces.
    QImage img(400, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x) img.setPixel(x, y, (x / 3 + y) % 4 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const std::string path = h.t.root.str() + "stripes.png";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    Choose(path);
    w->cmbImageTimes->setCurrentText("1.5");
    std::vector<std::string> progress;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0) progress.push_back(w->Label1->text().toStdString());
    });
    Download();
    EXPECT_EQ(progress, (std::vector<std::string>{"4", "8", "12"}));
    EXPECT_EQ(w->ProgressBar2->maximum(), 3);
    const std::optional<MonoRows> rows = MonoBmpToRows(h.ctx.CbtBmpFile);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->width, 600);
    EXPECT_EQ(rows->height, 45);
    EXPECT_EQ(Graphic("E:stripes.GRF"), rows->bytes);
    const std::vector<LogEntry> dg = Of(CmdKind::ZplGraphic);
    ASSERT_EQ(dg.size(), 1u);
    EXPECT_EQ(dg[0].raw.size(), std::string("~DGE:stripes.GRF,3375,75,").size() + 3375 * 3);
}

// A picture of every format is stored whatever the case of its extension, under its name with
// ".GRF" in place of the extension.
TEST(ZplWindow, EveryPictureFormatWhateverTheCaseOfItsExtension) {
    for (const CasedPicture& c : CasedPictureNames()) {
        SCOPED_TRACE(c.name);
        ZplWorld z;
        z.Open();
        const std::string path = WriteCasedPicture(c, z.h.t.root.str());
        ASSERT_FALSE(path.empty());
        z.Choose(path);
        ASSERT_EQ(z.w->txtFilePath->text().toStdString(), path);
        z.Download();
        EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{z.h.ctx.Lang_DownloadSuccess});
        const std::string stem = std::filesystem::path(c.name).stem().string();
        EXPECT_EQ(z.Graphic("E:" + stem + ".GRF"), c.rows);
    }
}

TEST(ZplWindow, DownloadsThatAreRefused) {
    struct Case {
        const char* what;
        uint8_t commandSet;
        bool capacity;
        int width;
        const char* box;  // a language key, or "" for the width message
    };
    const std::vector<Case> cases = {
        {"not zpl", 1, true, 8, "pplDownErrTip"},
        {"no space answer", 0, false, 8, "mNoSP"},
        {"too wide at 8 dots", 0, true, 865, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZplWorld z;
        z.Open(c.commandSet, c.capacity);
        const std::string path = z.h.t.root.str() + "p.png";
        ASSERT_TRUE(SaveFilledPicture(path, c.width, 2, Qt::black));
        z.Choose(path);
        z.Download();
        const std::string expect = *c.box ? z.Text(c.box) : z.h.ctx.Lang_E_ITW;
        EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{expect});
        EXPECT_TRUE(z.Of(CmdKind::ZplGraphic).empty());
        EXPECT_FALSE(z.h.ctx.PortOpenedOnce);
    }
}

TEST_F(ZplWindowTest, ThePrintHeadOf12DotsTakes1248) {
    Open();
    h.sim->SetValue("dpi", "300");
    const std::string path = h.t.root.str() + "wide.png";
    ASSERT_TRUE(SaveFilledPicture(path, 1248, 1, Qt::white));
    Choose(path);
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_EQ(Graphic("E:wide.GRF"), Bytes(156, 0));
}

TEST_F(ZplWindowTest, NamesThatWouldBreakTheCommandsAreRefused) {
    Open();
    // From the file name.
    for (const char* name : {"a,b.bmp", "a^b.bmp", "a~b.bmp"}) {
        h.t.boxes->boxes.clear();
        Choose(Copy("logo.bmp", name));
        EXPECT_EQ(w->txtFilePath->text(), "");
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_EQ(h.BoxTexts()[0].rfind(Text("_Err_UnsafeGraphicName"), 0), 0u) << name;
    }
    // From the printer's list.
    h.sim->SetObject(printer_sim::kZplGraphicKind, "E:x^XZ.GRF", Bytes(1, 0));
    w->btnGetAllImage->click();
    ASSERT_EQ(Listed(), std::vector<std::string>{"x^XZ.GRF"});
    h.sim->ClearLog();
    h.t.boxes->boxes.clear();
    Select(0);
    w->btnPrintImage->click();
    w->btnDelCurImage->click();
    w->btnDelAllImage->click();
    EXPECT_EQ(h.BoxTexts().size(), 3u);
    EXPECT_TRUE(Of(CmdKind::ZplFormat).empty());
    EXPECT_TRUE(h.sim->Object(printer_sim::kZplGraphicKind, "E:x^XZ.GRF"));
    // A name longer than 30 bytes.
    h.t.boxes->boxes.clear();
    Choose(Copy("logo.bmp", std::string(27, 'n') + ".bmp"));  // 31 bytes
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(Text("_Error_1102"), "17", "30")});
    EXPECT_EQ(w->txtFilePath->text(), "");
}

TEST_F(ZplWindowTest, ListPrintAndDelete) {
    Open();
    for (const char* n : {"E:a.GRF", "E:b.GRF", "E:c.GRF"}) h.sim->SetObject(printer_sim::kZplGraphicKind, n, Bytes(2, 0));
    w->btnGetAllImage->click();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"a.GRF", "b.GRF", "c.GRF"}));
    EXPECT_EQ(w->lvFonts->topLevelItem(0)->text(0), w->ComboBox1->itemText(1));

    // Nothing selected.
    w->lvFonts->setCurrentItem(nullptr);
    h.sim->ClearLog();
    w->btnPrintImage->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{Text("msgsi")});
    EXPECT_TRUE(Of(CmdKind::ZplFormat).empty());

    Select(1);
    w->btnPrintImage->click();
    std::vector<LogEntry> f = Of(CmdKind::ZplFormat);
    ASSERT_EQ(f.size(), 1u);
    const std::string print = "^XA^PW1000^LL480^POI^FO100,100^XGE:b.GRF^FS^XZ\r\n\r\n\r\n\r\n";
    EXPECT_EQ(BlockSent(), Bytes(print.begin(), print.end()));

    h.sim->ClearLog();
    Select(0);
    w->btnDelCurImage->click();
    // The delete, then the listing read again.
    f = Of(CmdKind::ZplFormat);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].name, "HW");
    const std::string del = "^XA\r\n^IDE:a.GRF\r\n^XZ\r\n";
    EXPECT_EQ(BlockSent(), Bytes(del.begin(), del.end()));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.GRF", "c.GRF"}));
    EXPECT_FALSE(h.sim->Object(printer_sim::kZplGraphicKind, "E:a.GRF"));

    h.sim->ClearLog();
    w->btnDelAllImage->click();
    f = Of(CmdKind::ZplFormat);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].name, "HW");
    const std::string all = "^XA\r\n^IDE:b.GRF\r\n^IDE:c.GRF\r\n^XZ\r\n";
    EXPECT_EQ(BlockSent(), Bytes(all.begin(), all.end()));
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(h.sim->Object(printer_sim::kZplGraphicKind, "E:c.GRF"));
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
}

// A listed graphic is shown in the ANSI code page and named by the printer's bytes; a chosen name
// is judged by the bytes it goes out as (CP932 "×" is 81 7E, a tilde).
TEST_F(ZplWindowTest, ListedNamesKeepTheirBytesAndChosenNamesAreJudgedByTheirs) {
    h.ctx.AnsiCodePage = "CP1252";
    Open();
    h.sim->SetObject(printer_sim::kZplGraphicKind, "E:R\x92.GRF", Bytes(2, 0));
    w->btnGetAllImage->click();
    ASSERT_EQ(Listed(), std::vector<std::string>{"R’.GRF"});
    h.sim->ClearLog();
    Select(0);
    w->btnDelCurImage->click();
    const Bytes del = {'^', 'X', 'A', 0x0D, 0x0A, '^', 'I', 'D', 'E', ':', 'R', 0x92, '.', 'G', 'R', 'F', 0x0D, 0x0A,
                       '^', 'X', 'Z', 0x0D, 0x0A};
    EXPECT_EQ(BlockSent(), del);
    EXPECT_FALSE(h.sim->Object(printer_sim::kZplGraphicKind, "E:R\x92.GRF"));

    h.ctx.AnsiCodePage = "CP932";
    h.t.boxes->boxes.clear();
    Choose(Copy("logo.bmp", "a×b.bmp"));
    EXPECT_EQ(w->txtFilePath->text(), "");
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].rfind(Text("_Err_UnsafeGraphicName"), 0), 0u);
}

TEST_F(ZplWindowTest, APieceThatCannotBeWrittenEndsEverySendOfTheWindow) {
    Open();
    const std::string path = h.t.root.str() + "big.png";
    ASSERT_TRUE(SaveHalfBlackPicture(path, 800, 100));
    Choose(path);
    // The port refuses the pieces of the white half ("00 " for each byte of its rows): three
    // pieces go, the fourth does not.
    FailWrites(h.ctx, {"00 00 00 00 "});
    Download();
    EXPECT_EQ(Graphic("E:big.GRF"), Bytes{0xEE}) << "the command never ended";
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0], Text("FormGDL_ErrIO") + "\n" + Text("FormDLF_ZplRestart"));
    EXPECT_TRUE(w->btnDLFile->isEnabled());
    // Nothing more goes out from this window.
    h.sim->SetRefuseConnections(false);
    const int connections = h.sim->ConnectionCount();
    h.t.boxes->boxes.clear();
    w->btnGetAllImage->click();
    w->btnDLFile->click();
    EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{Text("FormDLF_ZplRestart"), Text("FormDLF_ZplRestart")}));
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
}

// The listing read whole however the printer sends it: in two pieces 150 ms apart, longer than one
// read (40 graphics), with the names in the printer's own case, a graphic whose name begins with
// "GRF". Driven as a user drives the window (Read list, a new picture, the same picture again,
// which the printer ignores), each printer gives the rows, the requests and the messages of the
// same printer answering in one piece.
struct ZplWindowListing : ::testing::TestWithParam<ZplListingPrinter> {};

TEST_P(ZplWindowListing, ReadWholeHoweverThePrinterSendsIt) {
    const ZplListingPrinter& c = GetParam();
    ZplWorld z;
    z.Open();
    // A bound a loaded machine keeps: the pieces come well within it.
    z.h.ctx.Timing.ZplListReplyWaitMs = 5000;
    MakeZplListingPrinter(*z.h.sim, c);
    z.h.sim->WaitUntilQuiet(30, 5000);
    z.h.sim->ClearLog();
    z.w->btnGetAllImage->click();
    std::vector<std::string> rows = NumberedGraphicNames(c.held);
    EXPECT_EQ(z.Listed(), rows);
    EXPECT_TRUE(z.h.BoxTexts().empty());

    const std::string sent = std::string(c.picture) + ".GRF";
    const std::string stored = ZplListedName(c, sent);
    z.Choose(z.Copy("logo.bmp", std::string(c.picture) + ".bmp"));
    z.Download();
    EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{z.h.ctx.Lang_DownloadSuccess});
    rows.push_back(stored);
    EXPECT_EQ(z.Listed(), rows);

    z.h.t.boxes->boxes.clear();
    z.h.sim->SetFault("zpl_graphic", printer_sim::Fault::NotStored());
    z.Download();
    EXPECT_EQ(z.h.BoxTexts(),
              std::vector<std::string>{ReplaceTextFirst(z.Text("FormDLF_GraphicListedBefore"), "{0}", sent)});
    EXPECT_EQ(z.Listed(), rows);

    // Every listing request as written: Read list, then one before and one after each download.
    const std::string request = "^XA\r\n^HWE:*.GRF\r\n^XZ";
    std::vector<Bytes> listings;
    for (const LogEntry& e : z.Of(CmdKind::ZplFormat)) listings.push_back(e.raw);
    EXPECT_EQ(listings, std::vector<Bytes>(5, Bytes(request.begin(), request.end())));
}

INSTANTIATE_TEST_SUITE_P(Printers, ZplWindowListing, ::testing::ValuesIn(ZplListingPrinters()),
                         [](const ::testing::TestParamInfo<ZplListingPrinter>& info) { return TestNameOf(info.param.what); });

TEST(ZplWindowCaptions, EveryTextFitsInBothLanguages) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SimWindowHarness h;
        h.UseLanguage(lang);
        TForm10 w(h.ctx);
        w.InitLanguage();
        ApplyLangFont(h.ctx, &w);
        w.show();
        for (QWidget* c : w.findChildren<QWidget*>()) c->setVisible(true);
        w.adjustSize();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(h.ctx, "FormDLFile_Caption"));
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (l->objectName() == "Label1" || l->objectName() == "lblSpace_File") continue;  // from the printer
            EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        }
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
        EXPECT_GE(w.gpbDLFiles->width(), w.gpbDLFiles->sizeHint().width());
        EXPECT_EQ(w.btnGetAllImage->text().toStdString(), LangText(h.ctx, "FormDLFile_btnGetAllImage"));
        w.close();
    }
}

}  // namespace
