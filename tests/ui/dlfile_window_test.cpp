// TfrmDLFile against the simulated label printers of each language: the picture download of each
// (the stored object against the bytes of the protocol as written), a template download under its
// V1 name, the DPL listing, list, print and delete of pictures and templates, and a Stop clicked
// during each of the download's exchanges on the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <functional>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>

#include "core/config_reader.h"
#include "core/general.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/posted_input.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/test_pictures.h"
#include "support/zpl_graphics_store.h"
#include "ui/common/message_step.h"
#include "ui/transfer/frm_dlfile.h"
#include "ui/transfer/transfer_signals.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

// The test picture, 10 x 9 dots: black where x == y or x == 0.
bool Black(int x, int y) { return x == y || x == 0; }

// Its rows from the top, 2 bytes each, the leftmost dot in the highest bit (a set bit black).
Bytes PictureRows() {
    Bytes out;
    for (int y = 0; y < 9; ++y) {
        uint8_t b[2] = {0, 0};
        for (int x = 0; x < 10; ++x)
            if (Black(x, y)) b[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), b, b + 2);
    }
    return out;
}

struct DlFileTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<TfrmDLFile> w;

    void Open(const std::string& profile, const std::string& controlCodes = "standard",
              const std::string& model = "QZ677") {
        h.Start(model, profile);
        h.ctx.CmdFamily = CmdFamilyTspl;
        h.ctx.CurBaseModel = model;
        ASSERT_EQ(PrtPrinterCreator(h.ctx, model), 0);
        h.sim->SetValue("control_codes", controlCodes);
        w = std::make_unique<TfrmDLFile>(h.ctx);
        w->show();
        QCoreApplication::processEvents();
        h.sim->WaitUntilQuiet(30, 5000);
    }
    void ChooseFile(const std::string& name, const std::string& content = {}) {
        std::string path;
        if (content.empty()) {
            QImage img(10, 9, QImage::Format_RGB32);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 10; ++x) img.setPixel(x, y, Black(x, y) ? 0xFF000000 : 0xFFFFFFFF);
            path = h.t.root.Write(name, "");
            ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
        } else {
            path = h.t.root.Write(name, content);
        }
        h.ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
        w->Button7->click();
    }
    void Download() {
        QSignalSpy done(w->Signals(), &TransferSignals::finished);
        w->btnDLFile->click();
        if (w->Transferring()) {
            ASSERT_TRUE(done.wait(20000));
        }
        QCoreApplication::processEvents();
        h.sim->WaitUntilQuiet(30, 5000);
    }
    std::vector<std::string> Names(QTableWidget* t) const {
        std::vector<std::string> out;
        for (int r = 0; r < t->rowCount(); ++r) out.push_back(t->item(r, 1)->text().toStdString());
        return out;
    }
    std::optional<Bytes> Object(const char* kind, const std::string& item) const { return h.sim->Object(kind, item); }
    // The program's waits on the GUI thread (a way out's stop seen), and a user's click on the
    // download button posted in the window's message step once the button shows Stop and `phase`
    // holds; stopPosted tells that it was.
    void StopWhen(std::function<bool()> phase) {
        stopPosted = false;
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        const std::function<void()> step = MakeGuiMessageStep(*QCoreApplication::instance());
        const QString stop = QString::fromStdString(LangText(h.ctx, "msgCC"));
        h.ctx.ProcessMessages = [this, phase = std::move(phase), step, stop] {
            // The worker's waits call the step too: the window is looked at on its own thread only.
            const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (gui && !stopPosted && w->btnDLFile->text() == stop && phase()) {
                stopPosted = true;
                PostClick(w->btnDLFile);
            }
            step();
        };
    }
    bool stopPosted = false;
    // Selects the first listed picture, clicks the button once the printer is quiet and waits
    // until it is quiet again; true when the printer then logged an entry that `sent` accepts.
    bool ClickOnFirstPicture(QPushButton* button, const std::function<bool(const LogEntry&)>& sent) {
        w->lvFonts->selectRow(0);
        h.sim->WaitUntilQuiet(30, 5000);
        h.sim->ClearLog();
        button->click();
        h.sim->WaitUntilQuiet(30, 5000);
        const std::vector<LogEntry> log = h.sim->Log();
        return std::any_of(log.begin(), log.end(), sent);
    }
};

TEST_F(DlFileTest, PictureDownloadInEachLanguageStoresTheExpectedBytes) {
    const Bytes rows = PictureRows();
    // V1: row bytes and bands, the rows, then 7 rows of 0.
    {
        SCOPED_TRACE("V1");
        Open("ppl-v1");
        EXPECT_EQ(w->PrinterLanguage(), "v1");
        ChooseFile("pic.png");
        Download();
        Bytes v1 = {0x02, 0x00, 0x02, 0x00};
        v1.insert(v1.end(), rows.begin(), rows.end());
        v1.resize(36, 0);
        EXPECT_EQ(Object("bitmaps", "E_pic.GRF"), v1);
        EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"pic.GRF"});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
    {
        SCOPED_TRACE("TSPL");
        Open("ppl-tsc");
        ChooseFile("pic.png");
        Download();
        Bytes tspl(62, 0);
        tspl[0] = 'B', tspl[1] = 'M', tspl[2] = 80, tspl[10] = 62, tspl[14] = 40, tspl[18] = 10, tspl[22] = 9;
        tspl[26] = 1, tspl[28] = 1, tspl[34] = 18, tspl[58] = tspl[59] = tspl[60] = 0xFF;
        for (uint8_t b : rows) tspl.push_back(static_cast<uint8_t>(~b));
        EXPECT_EQ(Object(printer_sim::kTsplCardKind, "pic.BMP"), tspl);
        EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"pic.BMP"});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
    {
        SCOPED_TRACE("ZPL");
        Open("ppl-zpl");
        ChooseFile("pic.png");
        h.sim->ClearLog();
        Download();
        EXPECT_EQ(Object(printer_sim::kZplGraphicKind, "E:pic.GRF"), rows);
        std::string hex;
        for (uint8_t b : rows) {
            const char* d = "0123456789ABCDEF";
            hex += d[b >> 4];
            hex += d[b & 15];
        }
        const std::string expected = "~DGE:pic.GRF,18,2," + hex;  // no blanks between the digits
        bool sent = false;
        for (const LogEntry& e : h.sim->Log())
            if (e.kind == CmdKind::ZplGraphic) sent = e.raw == Bytes(expected.begin(), expected.end());
        EXPECT_TRUE(sent);
        EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"pic.GRF"});
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
    {
        SCOPED_TRACE("DPL");
        Open("ppl-dpl");
        ChooseFile("pic.png");
        Download();
        Bytes bmp;
        LoadFileToBytes(h.ctx.CbtBmpFile, bmp);
        EXPECT_EQ(Object(printer_sim::kDplPictureKind, "pic"), bmp);
        EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"pic.BMP"});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    }
}

// A picture of every format is stored whatever the case of its extension (the ZPL printer's
// graphic: its rows under the name with ".GRF" in place of the extension).
TEST_F(DlFileTest, EveryPictureFormatWhateverTheCaseOfItsExtension) {
    for (const CasedPicture& c : CasedPictureNames()) {
        SCOPED_TRACE(c.name);
        Open("ppl-zpl");
        const std::string path = WriteCasedPicture(c, h.t.root.str());
        ASSERT_FALSE(path.empty());
        h.ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
        w->Button7->click();
        ASSERT_EQ(w->txtFilePath->text().toStdString(), path);
        Download();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
        const std::string stem = std::filesystem::path(c.name).stem().string();
        EXPECT_EQ(Object(printer_sim::kZplGraphicKind, "E:" + stem + ".GRF"), c.rows);
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
}

// The ZPL picture download is confirmed by the listings read before and after it: the name listed
// before at the same size is the graphic stored before, whether or not the printer took the new
// one; the name at a new size, or a new name, confirms it; without the listing before nothing
// afterwards can tell.
TEST_F(DlFileTest, AZplPictureListedBeforeAtItsOwnSizeConfirmsNothing) {
    const Bytes rows = PictureRows();
    struct Case {
        const char* what;
        const char* before;  // the graphic the printer holds before the download; nullptr: none
        size_t beforeBytes;
        bool ignored;        // the printer takes the ~DG command and stores nothing of it
        bool listingBefore;  // the printer answers the listing request before the download
        const char* box;     // nullptr: completed; else the key of the message naming the graphic
    };
    const Case cases[] = {
        {"same name and size, ignored", "E:pic.GRF", rows.size(), true, true, "FormDLF_GraphicListedBefore"},
        {"same name and size, stored", "E:pic.GRF", rows.size(), false, true, "FormDLF_GraphicListedBefore"},
        {"same name, another size, stored", "E:pic.GRF", 2, false, true, nullptr},
        {"a new name beside one of its size, stored", "E:old.GRF", rows.size(), false, true, nullptr},
        {"no listing before, a new name, stored", nullptr, 0, false, false, "FormDLF_GraphicNoListingBefore"},
        // The printer keeps the graphic it held under the name at another size: nothing new.
        {"same name, another size, ignored", "E:pic.GRF", 2, true, true, "FormDLF_GraphicNotNew"},
        // Sent but not listed afterwards: not confirmed, never "could not be sent".
        {"a new name, ignored", nullptr, 0, true, true, "FormDLF_GraphicNotListed"},
    };
    // The command as written: the name, the total bytes, the bytes per row, the rows as upper-case
    // hexadecimal digits without blanks.
    std::string command = "~DGE:pic.GRF,18,2,";
    for (uint8_t b : rows) {
        const char* d = "0123456789ABCDEF";
        command += d[b >> 4];
        command += d[b & 15];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("ppl-zpl");
        const Bytes old(c.beforeBytes, 0x5A);
        if (c.before) h.sim->SetObject(printer_sim::kZplGraphicKind, c.before, old);
        if (c.ignored) h.sim->SetFault("zpl_graphic", printer_sim::Fault::NotStored());
        if (!c.listingBefore) {
            printer_sim::Fault silent = printer_sim::Fault::NoReply();
            silent.times = 1;
            h.sim->SetFault("zpl_format:HW", silent);
        }
        ChooseFile("pic.png");
        h.sim->ClearLog();
        Download();
        const std::string expected =
            c.box ? ReplaceTextFirst(LangText(h.ctx, c.box), "{0}", "pic.GRF") : h.ctx.Lang_DownloadSuccess;
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected});
        std::vector<std::string> order;
        for (const LogEntry& e : h.sim->Log()) {
            if (e.kind == CmdKind::ZplFormat && e.name == "HW") order.push_back("HW");
            if (e.kind != CmdKind::ZplGraphic) continue;
            order.push_back("DG");
            EXPECT_EQ(e.raw, Bytes(command.begin(), command.end()));
        }
        EXPECT_EQ(order, (std::vector<std::string>{"HW", "DG", "HW"}));
        const bool heldBefore = c.before && std::string(c.before) == "E:pic.GRF";
        const std::optional<Bytes> held = c.ignored ? (heldBefore ? std::optional<Bytes>(old) : std::nullopt) : rows;
        EXPECT_EQ(Object(printer_sim::kZplGraphicKind, "E:pic.GRF"), held);
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
}

// The ZPL picture listing read whole however the printer sends it: in two pieces 150 ms apart,
// longer than one read (40 graphics), with the names in the printer's own case ("E:PIC.GRF" for
// pic.GRF), a graphic whose name begins with "GRF". Read list, a new picture, the same picture
// again (which the printer ignores): each printer gives the rows, the requests and the messages of
// the same printer answering in one piece.
struct DlFileZplListing : DlFileTest, ::testing::WithParamInterface<ZplListingPrinter> {};

TEST_P(DlFileZplListing, IsReadWholeHoweverThePrinterSendsIt) {
    const ZplListingPrinter& c = GetParam();
    Open("ppl-zpl");
    // A bound a loaded machine keeps: the pieces come well within it.
    h.ctx.Timing.FileListReplyWaitMs = 5000;
    MakeZplListingPrinter(*h.sim, c);
    h.sim->WaitUntilQuiet(30, 5000);
    h.sim->ClearLog();
    w->btnGetAllImage->click();
    std::vector<std::string> rows = NumberedGraphicNames(c.held);
    EXPECT_EQ(Names(w->lvFonts), rows);
    EXPECT_TRUE(h.BoxTexts().empty());

    const std::string sent = std::string(c.picture) + ".GRF";
    const std::string stored = ZplListedName(c, sent);
    ChooseFile(std::string(c.picture) + ".png");
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_EQ(Object(printer_sim::kZplGraphicKind, "E:" + stored), PictureRows());
    rows.push_back(stored);
    EXPECT_EQ(Names(w->lvFonts), rows);

    h.t.boxes->boxes.clear();
    h.sim->SetFault("zpl_graphic", printer_sim::Fault::NotStored());
    Download();
    EXPECT_EQ(h.BoxTexts(),
              std::vector<std::string>{ReplaceTextFirst(LangText(h.ctx, "FormDLF_GraphicListedBefore"), "{0}", sent)});
    EXPECT_EQ(Names(w->lvFonts), rows);

    // Every listing request as written: Read list, then one before and one after each download.
    const std::string request = "^XA\r\n^HWE:*.GRF\r\n^XZ";
    std::vector<Bytes> listings;
    for (const LogEntry& e : h.sim->Log())
        if (e.kind == CmdKind::ZplFormat) listings.push_back(e.raw);
    EXPECT_EQ(listings, std::vector<Bytes>(5, Bytes(request.begin(), request.end())));
    w.reset();
    h.sim->Stop();
    h.t.boxes->boxes.clear();
}

INSTANTIATE_TEST_SUITE_P(Printers, DlFileZplListing, ::testing::ValuesIn(ZplListingPrinters()),
                         [](const ::testing::TestParamInfo<ZplListingPrinter>& info) { return TestNameOf(info.param.what); });

TEST_F(DlFileTest, TemplateGoesToAV1PrinterUnderItsCommandSetName) {
    Open("ppl-v1");
    w->cmbFileType->setCurrentIndex(1);
    w->cmbFileTypeChange();
    w->cmbPPL->setCurrentIndex(w->cmbPPL->findText("ZPL"));
    ChooseFile("a.prn", "^XA^FDx^FS^XZ");
    Download();
    const std::string body = "^XA^FDx^FS^XZ";
    EXPECT_EQ(Object("labels", "E_a.zpl.prn"), Bytes(body.begin(), body.end()));
    EXPECT_EQ(Names(w->ListView1), std::vector<std::string>{"a.zpl.prn"});
}

// QZ577 speaks TSPL but takes its templates in V1: the template keeps the TSPL name.
TEST_F(DlFileTest, TemplateOfATsplModelOutsideTheTemplateModelsGoesInV1UnderItsTsplName) {
    Open("ppl-tsc", "standard", "QZ577");
    w->cmbFileType->setCurrentIndex(1);
    w->cmbFileTypeChange();
    w->cmbPPL->setCurrentIndex(w->cmbPPL->findText("TSPL"));
    ChooseFile("form.prn", "FORM");
    Download();
    EXPECT_EQ(Object("labels", "E_form.BAS"), Bytes({'F', 'O', 'R', 'M'}));
    EXPECT_FALSE(Object("labels", "E_form.tspl.prn").has_value());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
}

TEST_F(DlFileTest, EmptyV1ListAfterADownloadStillEndsTheDownload) {
    Open("ppl-v1");
    w->cmbFileType->setCurrentIndex(2);
    w->cmbFileTypeChange();
    ChooseFile("b.prn", "FORM");
    printer_sim::Fault empty;
    empty.replaceReply = Bytes{0};
    h.sim->SetFault("getval:autoform", empty);
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_EQ(w->btnDLFile->text().toStdString(), LangText(h.ctx, "msgDL"));
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(DlFileTest, DplListingSplitsAtTheTerminatorAndPrintsAndDeletes) {
    Open("ppl-dpl", "alternate-2");
    EXPECT_EQ(w->DplBytes().terminator, '|');
    h.sim->SetObject(printer_sim::kDplPictureKind, "ICON", Bytes{'B', 'M'});
    h.sim->SetObject(printer_sim::kDplPictureKind, "LOGO", Bytes{'B', 'M'});
    w->btnGetAllImage->click();
    EXPECT_EQ(Names(w->lvFonts), (std::vector<std::string>{"ICON.BMP", "LOGO.BMP"}));
    w->lvFonts->selectRow(1);
    h.sim->WaitUntilQuiet(30, 5000);
    h.sim->ClearLog();
    w->btnPrintImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    bool printed = false;
    for (const LogEntry& e : h.sim->Log()) printed = printed || (e.kind == CmdKind::Dpl && e.name == "label" && e.item == "LOGO");
    EXPECT_TRUE(printed);
    // A width of 1000 mm does not fit the DPL field: refused, nothing printed.
    w->txtPrintWidth->setText("1000");
    h.sim->ClearLog();
    w->btnPrintImage->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "FormDLFile_ErrPrintRange")});
    w->lvFonts->selectRow(1);
    w->btnDelCurImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    EXPECT_FALSE(Object(printer_sim::kDplPictureKind, "LOGO"));
    EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"ICON.BMP"});
    w->btnDelAllImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    EXPECT_FALSE(Object(printer_sim::kDplPictureKind, "ICON"));
}

TEST_F(DlFileTest, TsplAndZplListPrintAndDelete) {
    Open("ppl-tsc");
    h.sim->SetObject(printer_sim::kTsplCardKind, "A.BMP", Bytes{1});
    h.sim->SetObject(printer_sim::kTsplCardKind, "F.BAS", Bytes{1});
    w->btnGetAllImage->click();
    EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"A.BMP"});
    EXPECT_TRUE(ClickOnFirstPicture(w->btnPrintImage, [](const LogEntry& e) {
        return e.name == "PUTBMP" && e.note == "putbmp" && e.item == "A.BMP";
    }));
    w->lvFonts->selectRow(0);
    w->btnDelCurImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    EXPECT_FALSE(Object(printer_sim::kTsplCardKind, "A.BMP"));
    w.reset();
    h.sim->Stop();

    Open("ppl-zpl");
    h.sim->SetObject(printer_sim::kZplGraphicKind, "E:X.GRF", Bytes{1});
    w->btnGetAllImage->click();
    EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"X.GRF"});
    EXPECT_TRUE(ClickOnFirstPicture(w->btnPrintImage, [](const LogEntry& e) {
        return e.kind == CmdKind::ZplFormat && e.name == "XG" && e.item == "E:X.GRF";
    }));
    w->btnDelAllImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    EXPECT_FALSE(Object(printer_sim::kZplGraphicKind, "E:X.GRF"));
}

// A listed name is shown in the ANSI code page and printed and deleted as the printer's bytes.
TEST_F(DlFileTest, ListedNamesKeepTheirBytes) {
    h.ctx.AnsiCodePage = "CP1252";
    Open("ppl-tsc");
    h.sim->SetObject(printer_sim::kTsplCardKind, "R_\x92.BMP", Bytes{1});
    w->btnGetAllImage->click();
    EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"R_’.BMP"});
    EXPECT_TRUE(
        ClickOnFirstPicture(w->btnPrintImage, [](const LogEntry& e) { return e.name == "PUTBMP" && e.item == "R_\x92.BMP"; }));
    const Bytes kill = {'K', 'I', 'L', 'L', ' ', 'E', ',', '"', 'R', '_', 0x92, '.', 'B', 'M', 'P', '"', 0x0D, 0x0A};
    EXPECT_TRUE(ClickOnFirstPicture(w->btnDelCurImage, [&](const LogEntry& e) { return e.raw == kill; }));
    EXPECT_FALSE(Object(printer_sim::kTsplCardKind, "R_\x92.BMP"));
}

bool RawStarts(const LogEntry& e, const std::string& head) {
    return e.raw.size() >= head.size() && std::equal(head.begin(), head.end(), e.raw.begin());
}

// A Stop clicked while the download waits for the printer on the GUI thread (the printer frozen,
// or a long settle): the click is posted to the button as a user's press and release in the
// window's message step once the case's phase has come, the button showing Stop. The download
// ends stopped, without a message; once the printer goes on it gets nothing the stopped download
// had not sent yet, and the click never comes back as a second download.
TEST_F(DlFileTest, AStopDuringTheDownloadsExchangesOnTheGuiThreadEndsItStopped) {
    enum class Kind { TsplPicture, ZplPicture, TsplTemplate, V1Picture };
    struct Case {
        const char* name;
        const char* profile;
        Kind kind;
        std::optional<printer_sim::FreezePoint> freeze;
        // The phase, looked at in the window's message steps.
        std::function<bool(DlFileTest&)> phase;
        // The commands that the printer must not have got after the stop: those that notSent
        // accepts, or anything after the command of the stopped exchange.
        std::function<bool(const LogEntry&)> notSent;
        std::function<bool(const LogEntry&)> lastSent;
        size_t templateBytes = 0;
        // Every wait of the stopped exchange far beyond the test's bounds: only the Stop ends it.
        bool farWaits = false;
    };
    using printer_sim::FreezePoint;
    const auto frozen = [](DlFileTest& t) { return t.h.sim->Frozen(); };
    const auto listing = [](const LogEntry& e) { return RawStarts(e, "~!F"); };
    const std::vector<Case> cases = {
        {"resolution read", "ppl-tsc", Kind::TsplPicture, FreezePoint::AfterBytes(1), frozen,
         [](const LogEntry& e) { return RawStarts(e, "DOWNLOAD") || RawStarts(e, "~!F"); }, nullptr},
        {"picture list read after the write", "ppl-tsc", Kind::TsplPicture, FreezePoint::AfterCommands(2), frozen, nullptr,
         listing},
        {"template settle", "ppl-tsc", Kind::TsplTemplate, std::nullopt,
         [](DlFileTest& t) {
             const std::vector<LogEntry> log = t.h.sim->Log();
             return std::any_of(log.begin(), log.end(), [](const LogEntry& e) { return RawStarts(e, "DOWNLOAD"); });
         },
         listing, nullptr},
        {"template write the printer no longer takes", "ppl-tsc", Kind::TsplTemplate, FreezePoint::AfterBytes(1000),
         frozen, listing, nullptr, size_t{32} << 20},
        {"list read after a V1 transfer", "ppl-v1", Kind::V1Picture, std::nullopt,
         [](DlFileTest& t) {
             const std::vector<LogEntry> log = t.h.sim->Log();
             return !t.w->Transferring() && std::any_of(log.begin(), log.end(), [](const LogEntry& e) {
                 return e.kind == CmdKind::DownloadBlock;
             });
         },
         nullptr, [](const LogEntry& e) { return e.kind == CmdKind::GetVal && e.name == "bitmaps"; }},
        {"ZPL resolution read", "ppl-zpl", Kind::ZplPicture, FreezePoint::AfterBytes(1), frozen,
         [](const LogEntry& e) { return e.kind == CmdKind::ZplFormat || e.kind == CmdKind::ZplGraphic; }, nullptr, 0,
         true},
        // Frozen inside the listing request, once the resolution read's 21 bytes are answered.
        {"ZPL picture list read before the write", "ppl-zpl", Kind::ZplPicture, FreezePoint::AfterBytes(22), frozen,
         [](const LogEntry& e) { return e.kind == CmdKind::ZplGraphic; },
         [](const LogEntry& e) {
             return (e.kind == CmdKind::ZplFormat && e.name == "HW") || (e.kind == CmdKind::Raw && e.raw == Bytes{'\r', '\n'});
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.profile);
        h.ctx.Timing.FileTemplateSettleMs = 60000;  // far beyond the test's bounds: only a Stop ends it
        if (c.farWaits) h.ctx.Timing.ReadFirstByteMs = h.ctx.Timing.FileListReplyWaitMs = 600000;
        if (c.kind == Kind::TsplTemplate) {
            w->cmbFileType->setCurrentIndex(1);
            w->cmbFileTypeChange();
            w->cmbPPL->setCurrentIndex(w->cmbPPL->findText("TSPL"));
            ChooseFile("t.prn", c.templateBytes ? std::string(c.templateBytes, 'A') : std::string("FORM"));
        } else {
            ChooseFile("pic.png");
        }
        h.sim->WaitUntilQuiet(30, 5000);
        h.sim->ClearLog();
        StopWhen([&] { return c.phase(*this); });
        if (c.freeze) h.sim->Freeze(*c.freeze);
        if (c.kind == Kind::V1Picture) {
            // The list read is the stopped exchange: its answer never comes, and its pause lasts
            // until the click has been taken however slowly the machine runs; without the stop the
            // space read would follow it.
            h.sim->SetFault("getval:bitmaps", printer_sim::Fault::NoReply());
            h.ctx.Timing.GetValPauseMs = 10000;
        }
        QSignalSpy done(w->Signals(), &TransferSignals::finished);
        const auto before = std::chrono::steady_clock::now();
        w->btnDLFile->click();
        if (c.kind == Kind::V1Picture) {
            ASSERT_TRUE(done.wait(40000));
        }
        // Far inside the settle a lost stop would wait out, however loaded the machine.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(40));
        EXPECT_TRUE(stopPosted);
        h.sim->Thaw();
        h.sim->WaitUntilQuiet(30, 5000);
        // Time for a click held back to come: none may start a download.
        for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        h.sim->WaitUntilQuiet(30, 5000);
        EXPECT_FALSE(w->Transferring());
        EXPECT_EQ(w->btnDLFile->text().toStdString(), LangText(h.ctx, "msgDL"));
        EXPECT_TRUE(w->isVisible());  // a Stop ends the download, not the window
        EXPECT_TRUE(h.BoxTexts().empty());
        const std::vector<LogEntry> log = h.sim->Log();
        if (c.notSent) {
            EXPECT_TRUE(std::none_of(log.begin(), log.end(), c.notSent));
        }
        if (c.lastSent) {
            std::vector<LogEntry> commands;
            for (const LogEntry& e : log)
                if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) commands.push_back(e);
            ASSERT_FALSE(commands.empty());
            EXPECT_TRUE(c.lastSent(commands.back())) << "sent after it: " << commands.back().name;
        }
        // One download only: at most one resolution read, one download command, one object request.
        const auto count = [&log](const std::function<bool(const LogEntry&)>& which) {
            return std::count_if(log.begin(), log.end(), which);
        };
        EXPECT_LE(count([](const LogEntry& e) { return e.kind == CmdKind::GetVal && e.name == "dpi"; }), 1);
        EXPECT_LE(count([](const LogEntry& e) { return RawStarts(e, "DOWNLOAD"); }), 1);
        EXPECT_LE(count([](const LogEntry& e) { return e.kind == CmdKind::Do && e.name == "download"; }), 1);
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        h.ctx.ProcessMessages = nullptr;
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
}

// The reads that end a download (the list of the file type after the V1 transfer of each type
// and after the settle of a TSPL template, the free space after them), the printer's answer to
// the read coming long after the Stop: the Stop clicked during that read ends it then and there,
// not the answer: the window has not taken the late answer, which a read left to itself would
// wait for (its bound far beyond the answer's delay). The window then says what a Stop during the
// transfer leaves: no message, the progress hidden, the button back to Download; it stays open,
// and its next click, a list read, lists what the download stored.
TEST_F(DlFileTest, AStopDuringTheReadsThatEndADownloadEndsThemAndTheWindowGoesOn) {
    using Shown = std::function<std::vector<std::string>(DlFileTest&)>;
    struct Case {
        const char* name;
        const char* profile;
        int fileType;
        const char* file;
        const char* lateFault;  // the simulator's fault name of the request answered late
        std::function<bool(const LogEntry&)> lateRequest;
        Shown lateShown;  // what the late answer would change in the window
        std::function<QPushButton*(TfrmDLFile&)> readButton;
        Shown listed;        // the list that button reads
        std::string stored;  // the name that list shows of what the download stored
    };
    const auto getval = [](const char* name) {
        return [name](const LogEntry& e) { return e.kind == CmdKind::GetVal && e.name == name; };
    };
    const Shown pictures = [](DlFileTest& t) { return t.Names(t.w->lvFonts); };
    const Shown templates = [](DlFileTest& t) { return t.Names(t.w->ListView1); };
    const Shown autoLine = [](DlFileTest& t) {
        std::vector<std::string> out;
        for (int r = 0; r < t.w->lsbAutoTmp->count(); ++r) out.push_back(t.w->lsbAutoTmp->item(r)->text().toStdString());
        return out;
    };
    const Shown space = [](DlFileTest& t) { return std::vector<std::string>{t.w->lblSpace_File->text().toStdString()}; };
    const auto getAllImage = [](TfrmDLFile& w) { return w.btnGetAllImage; };
    const auto getAllTmp = [](TfrmDLFile& w) { return w.btnGetAllTmp; };
    const std::vector<Case> cases = {
        {"V1 picture list", "ppl-v1", 0, "pic.png", "getval:bitmaps", getval("bitmaps"), pictures, getAllImage, pictures,
         "pic.GRF"},
        {"V1 template list", "ppl-v1", 1, "a.prn", "getval:labels", getval("labels"), templates, getAllTmp, templates,
         "a.zpl.prn"},
        {"V1 auto-template list", "ppl-v1", 2, "b.prn", "getval:autoform", getval("autoform"), autoLine,
         [](TfrmDLFile& w) { return w.btnGetAutoTmp; }, autoLine, "b.zpl.prn"},
        {"TSPL template list", "ppl-tsc", 1, "t.prn", "tspl_file_list",
         [](const LogEntry& e) { return RawStarts(e, "~!F"); }, templates, getAllTmp, templates, "t.BAS"},
        {"free space after a V1 picture", "ppl-v1", 0, "pic.png", "getval:use_capacity", getval("use_capacity"), space,
         getAllImage, pictures, "pic.GRF"},
    };
    constexpr int kLateAnswerMs = 30000;
    const int pause = h.ctx.Timing.GetValPauseMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.profile, "standard", "UW-2");  // a model whose template buttons are enabled
        w->cmbFileType->setCurrentIndex(c.fileType);
        w->cmbFileTypeChange();
        if (c.fileType != 0) w->cmbPPL->setCurrentIndex(w->cmbPPL->findText(c.profile == std::string("ppl-tsc") ? "TSPL" : "ZPL"));
        ChooseFile(c.file, c.fileType == 0 ? std::string() : std::string("FORM"));
        h.sim->WaitUntilQuiet(30, 5000);
        h.sim->ClearLog();
        const std::vector<std::string> shownBefore = c.lateShown(*this);
        // A working printer that answers late; the read would wait for it.
        printer_sim::Fault late = printer_sim::Fault::Delay(kLateAnswerMs);
        late.times = 1;
        h.sim->SetFault(c.lateFault, late);
        h.sim->SetValue("autoform_switch", "off");
        h.ctx.Timing.GetValPauseMs = 2 * kLateAnswerMs;
        StopWhen([&] {
            const std::vector<LogEntry> log = h.sim->Log();
            return !w->Transferring() && std::any_of(log.begin(), log.end(), c.lateRequest);
        });
        QSignalSpy done(w->Signals(), &TransferSignals::finished);
        w->btnDLFile->click();
        if (w->Transferring()) {
            ASSERT_TRUE(done.wait(40000));
        }
        const QString download = QString::fromStdString(LangText(h.ctx, "msgDL"));
        for (int i = 0; i < 1000 && w->btnDLFile->text() != download; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(stopPosted);
        EXPECT_EQ(w->btnDLFile->text(), download);
        // The read ended at the Stop, before the printer's answer came.
        EXPECT_EQ(c.lateShown(*this), shownBefore);
        EXPECT_FALSE(w->ProgressBar2->isVisible());
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        // Time for a click held back to come: none may start a download.
        for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(w->Transferring());
        EXPECT_TRUE(w->isVisible());
        // The window takes its next click: the list read again shows what was stored (the printer
        // answers it once it is done with the late answer it still owes).
        h.ctx.ProcessMessages = nullptr;
        QPushButton* read = c.readButton(*w);
        EXPECT_TRUE(read->isEnabled());
        read->click();
        const std::vector<std::string> listed = c.listed(*this);
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                [&](const std::string& s) { return s.find(c.stored) != std::string::npos; }))
            << (listed.empty() ? std::string("nothing listed") : listed.front());
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ctx.Timing.GetValPauseMs = pause;
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
}

// Deletes on a V1 printer, of pictures and of templates: a row leaves its list only when its
// delete went out and the printer's list, read again afterwards, no longer holds it. A refused or
// unanswered delete and an entry the printer still lists are named in the error box with the rows
// kept; a list that does not come keeps every row and gives the read error.
struct DlFileDeleteCase {
    const char* what;
    bool templates;
    bool deleteAll;                    // else the second row alone
    std::optional<Bytes> deleteReply;  // the printer keeps the object and answers this; nullopt: it deletes
    bool listAnswered;
    std::vector<std::string> rows;  // afterwards
    const char* notDeleted;         // the entries the box names ("" for none)
    bool readError;                 // the box gives the read error
};

struct DlFileDeleteTest : DlFileTest, ::testing::WithParamInterface<DlFileDeleteCase> {};

const std::vector<std::string> kBothFiles = {"a.prn", "b.prn"};

INSTANTIATE_TEST_SUITE_P(
    Printers, DlFileDeleteTest,
    ::testing::Values(
        DlFileDeleteCase{"refusing", false, true, TextToBytes("NG"), true, kBothFiles, "E_a.prn, E_b.prn", false},
        DlFileDeleteCase{"refusing_one", false, false, TextToBytes("NG"), true, kBothFiles, "E_b.prn", false},
        DlFileDeleteCase{"refusing_templates", true, true, TextToBytes("NG"), true, kBothFiles, "E_a.prn, E_b.prn", false},
        DlFileDeleteCase{"refusing_one_template", true, false, TextToBytes("NG"), true, kBothFiles, "E_b.prn", false},
        DlFileDeleteCase{"silent_listless", false, true, Bytes{}, false, kBothFiles, "E_a.prn, E_b.prn", true},
        DlFileDeleteCase{"silent_template_listless", true, false, Bytes{}, false, kBothFiles, "E_b.prn", true},
        DlFileDeleteCase{"still_listed", false, false, TextToBytes("OK"), true, kBothFiles, "E_b.prn", false},
        DlFileDeleteCase{"still_listed_templates", true, true, TextToBytes("OK"), true, kBothFiles, "E_a.prn, E_b.prn", false},
        DlFileDeleteCase{"deleting_listless", false, true, std::nullopt, false, kBothFiles, "", true},
        DlFileDeleteCase{"deleting_template_listless", true, false, std::nullopt, false, kBothFiles, "", true},
        DlFileDeleteCase{"deleting", false, true, std::nullopt, true, {}, "", false},
        DlFileDeleteCase{"deleting_one", false, false, std::nullopt, true, {"a.prn"}, "", false},
        DlFileDeleteCase{"deleting_templates", true, true, std::nullopt, true, {}, "", false},
        DlFileDeleteCase{"deleting_one_template", true, false, std::nullopt, true, {"a.prn"}, "", false}),
    [](const ::testing::TestParamInfo<DlFileDeleteCase>& info) { return std::string(info.param.what); });

TEST_P(DlFileDeleteTest, ARowLeavesOnlyWhenThePrinterNoLongerListsIt) {
    const DlFileDeleteCase& c = GetParam();
    const std::string kind = c.templates ? "labels" : "bitmaps";
    Open("ppl-v1");
    w->SetUIStatus_Template(true);
    h.sim->SetObject(kind, "E_a.prn", Bytes{1});
    h.sim->SetObject(kind, "E_b.prn", Bytes{2});
    QTableWidget* table = c.templates ? w->ListView1 : w->lvFonts;
    (c.templates ? w->btnGetAllTmp : w->btnGetAllImage)->click();
    ASSERT_EQ(Names(table), kBothFiles);
    if (c.deleteReply) h.KeepObjectsOnDelete(*c.deleteReply);
    if (!c.listAnswered) h.sim->SetFault("getval:" + kind, printer_sim::Fault::NoReply());
    h.ClearLogAndBoxesWhenQuiet();
    if (!c.deleteAll) table->selectRow(1);
    if (c.templates) (c.deleteAll ? w->btnDelAllTmp : w->btnDelCurTmp)->click();
    else (c.deleteAll ? w->btnDelAllImage : w->btnDelCurImage)->click();
    EXPECT_EQ(Names(table), c.rows);
    std::string box;
    if (*c.notDeleted) box = ReplaceTextFirst(LangText(h.ctx, "FormDLFile_ErrDelete"), "{0}", c.notDeleted);
    if (c.readError) box += (box.empty() ? "" : "\n") + h.ctx.Lang_Err_ReadData;
    EXPECT_EQ(h.BoxTexts(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    // The deletes, then the list read again.
    const Bytes listing = ProtocolTextCommand("getval \"" + kind + "\"");
    std::vector<Bytes> requests;
    for (const LogEntry& e : h.Commands())
        if (e.kind == CmdKind::Do || e.kind == CmdKind::Other || e.raw == listing) requests.push_back(e.raw);
    std::vector<Bytes> expected;
    if (c.deleteAll) expected.push_back(ProtocolTextCommand("do \"delete\" \"" + kind + "\" \"E_a.prn\""));
    expected.push_back(ProtocolTextCommand("do \"delete\" \"" + kind + "\" \"E_b.prn\""));
    expected.push_back(listing);
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(h.sim->State().objects[kind].size(), c.deleteReply ? 2u : (c.deleteAll ? 0u : 1u));
}

// The read buttons on a V1 printer: a list that does not come keeps the rows and gives the read
// error; an answered empty list (its end byte alone) is an empty store.
TEST_F(DlFileTest, AListThatDoesNotComeKeepsTheRows) {
    for (const bool templates : {false, true}) {
        SCOPED_TRACE(templates ? "templates" : "pictures");
        const std::string kind = templates ? "labels" : "bitmaps";
        Open("ppl-v1");
        w->SetUIStatus_Template(true);
        h.sim->SetObject(kind, "E_a.prn", Bytes{1});
        QTableWidget* table = templates ? w->ListView1 : w->lvFonts;
        QPushButton* read = templates ? w->btnGetAllTmp : w->btnGetAllImage;
        read->click();
        ASSERT_EQ(Names(table), std::vector<std::string>{"a.prn"});
        h.sim->SetFault("getval:" + kind, printer_sim::Fault::NoReply());
        read->click();
        EXPECT_EQ(Names(table), std::vector<std::string>{"a.prn"});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
        h.sim->ClearFaults();
        h.ClearLogAndBoxesWhenQuiet();
        printer_sim::Fault empty;
        empty.replaceReply = Bytes{0};
        h.sim->SetFault("getval:" + kind, empty);
        read->click();
        EXPECT_TRUE(Names(table).empty());
        EXPECT_TRUE(h.BoxTexts().empty());
        w.reset();
        h.sim->Stop();
        h.t.boxes->boxes.clear();
    }
}

// The auto templates of a V1 printer, one row for all of them: a delete leaves the row empty only
// when the listing read again no longer holds them; entries still listed are named; a listing that
// does not come keeps the row, naming the deletes the printer did not confirm, with the read error.
struct DlFileAutoDeleteCase {
    const char* what;
    std::optional<Bytes> deleteReply;  // the printer keeps the objects and answers this; nullopt: it deletes
    bool listAnswered;
    bool rowKept;
    const char* notDeleted;  // the entries the box names ("" for none)
    bool readError;
};

struct DlFileAutoDeleteTest : DlFileTest, ::testing::WithParamInterface<DlFileAutoDeleteCase> {};

INSTANTIATE_TEST_SUITE_P(
    Printers, DlFileAutoDeleteTest,
    ::testing::Values(DlFileAutoDeleteCase{"deleting", std::nullopt, true, false, "", false},
                      DlFileAutoDeleteCase{"refusing", TextToBytes("NG"), true, true, "E_a.prn, E_b.prn", false},
                      DlFileAutoDeleteCase{"deleting_listless", std::nullopt, false, true, "", true},
                      DlFileAutoDeleteCase{"refusing_listless", TextToBytes("NG"), false, true, "E_a.prn, E_b.prn", true}),
    [](const ::testing::TestParamInfo<DlFileAutoDeleteCase>& info) { return std::string(info.param.what); });

TEST_P(DlFileAutoDeleteTest, TheRowLeavesOnlyWhenThePrinterNoLongerListsThem) {
    const DlFileAutoDeleteCase& c = GetParam();
    Open("ppl-v1");
    w->SetUIStatus_Template(true);
    h.sim->SetObject("autoform", "E_a.prn", Bytes{1});
    h.sim->SetObject("autoform", "E_b.prn", Bytes{2});
    w->btnGetAutoTmp->click();
    ASSERT_EQ(w->lsbAutoTmp->count(), 1);
    EXPECT_EQ(w->lsbAutoTmp->item(0)->text().toStdString(), "a.prn,b.prn");
    if (c.deleteReply) h.KeepObjectsOnDelete(*c.deleteReply);
    if (!c.listAnswered) h.sim->SetFault("getval:autoform", printer_sim::Fault::NoReply());
    h.ClearLogAndBoxesWhenQuiet();
    w->lsbAutoTmp->setCurrentRow(0);
    w->btnDeleteAutoTmp->click();
    EXPECT_EQ(w->lsbAutoTmp->count(), c.rowKept ? 1 : 0);
    std::string box;
    if (*c.notDeleted) box = ReplaceTextFirst(LangText(h.ctx, "FormDLFile_ErrDelete"), "{0}", c.notDeleted);
    if (c.readError) box += (box.empty() ? "" : "\n") + h.ctx.Lang_Err_ReadData;
    EXPECT_EQ(h.BoxTexts(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    // Both deletes, then the listing read again.
    const Bytes listing = ProtocolTextCommand("getval \"autoform\"");
    std::vector<Bytes> requests;
    for (const LogEntry& e : h.Commands())
        if (e.kind == CmdKind::Do || e.kind == CmdKind::Other || e.raw == listing) requests.push_back(e.raw);
    EXPECT_EQ(requests, (std::vector<Bytes>{ProtocolTextCommand("do \"delete\" \"autoform\" \"E_a.prn\""),
                                            ProtocolTextCommand("do \"delete\" \"autoform\" \"E_b.prn\""), listing}));
    EXPECT_EQ(h.sim->State().objects["autoform"].size(), c.deleteReply ? 2u : 0u);
}

// An auto template listed without its store prefix ("X.frm") names nothing the printer would take:
// it is shown whole and never named in a print or delete; the listing read again after the delete
// still holds it, so the box names it and the row stays.
TEST_F(DlFileTest, AnAutoTemplateWithoutItsStoreIsNeverNamed) {
    Open("ppl-v1");
    w->SetUIStatus_Template(true);
    h.sim->SetObject("autoform", "E_a.prn", Bytes{1});
    h.sim->SetObject("autoform", "X.frm", Bytes{2});
    w->btnGetAutoTmp->click();
    ASSERT_EQ(w->lsbAutoTmp->count(), 1);
    EXPECT_EQ(w->lsbAutoTmp->item(0)->text().toStdString(), "a.prn,X.frm");
    h.ClearLogAndBoxesWhenQuiet();
    w->lsbAutoTmp->setCurrentRow(0);
    w->btnPrintAutoTmp->click();
    w->lsbAutoTmp->setCurrentRow(0);
    w->btnDeleteAutoTmp->click();
    EXPECT_EQ(w->lsbAutoTmp->count(), 1);
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(LangText(h.ctx, "FormDLFile_ErrDelete"), "{0}", "X.frm")});
    std::vector<Bytes> named;
    for (const LogEntry& e : h.Commands())
        if (e.kind == CmdKind::Do) named.push_back(e.raw);
    EXPECT_EQ(named, (std::vector<Bytes>{ProtocolTextCommand("do \"print\" \"autoform\" \"E_a.prn\""),
                                         ProtocolTextCommand("do \"delete\" \"autoform\" \"E_a.prn\"")}));
    EXPECT_EQ(h.sim->State().objects["autoform"].count("X.frm"), 1u);
}

// The auto templates' read button: a listing that does not come keeps the row and gives the read
// error; an answered empty listing is an empty store.
TEST_F(DlFileTest, AnAutoTemplateListingThatDoesNotComeKeepsTheRow) {
    Open("ppl-v1");
    w->SetUIStatus_Template(true);
    h.sim->SetObject("autoform", "E_a.prn", Bytes{1});
    w->btnGetAutoTmp->click();
    ASSERT_EQ(w->lsbAutoTmp->count(), 1);
    h.sim->SetFault("getval:autoform", printer_sim::Fault::NoReply());
    w->btnGetAutoTmp->click();
    EXPECT_EQ(w->lsbAutoTmp->count(), 1);
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    h.sim->ClearFaults();
    h.ClearLogAndBoxesWhenQuiet();
    printer_sim::Fault empty;
    empty.replaceReply = Bytes{0};
    h.sim->SetFault("getval:autoform", empty);
    w->btnGetAutoTmp->click();
    EXPECT_EQ(w->lsbAutoTmp->count(), 0);
    EXPECT_TRUE(h.BoxTexts().empty());
}

// A TSPL printer whose file listing does not come after a delete: the row stays and the read
// error is shown, though the printer took the KILL.
TEST_F(DlFileTest, AnUnansweredTsplListingAfterADeleteKeepsTheRow) {
    Open("ppl-tsc");
    h.sim->SetObject(printer_sim::kTsplCardKind, "A.BMP", Bytes{1});
    w->btnGetAllImage->click();
    ASSERT_EQ(Names(w->lvFonts), std::vector<std::string>{"A.BMP"});
    h.sim->SetFault("tspl_file_list", printer_sim::Fault::NoReply());
    h.ClearLogAndBoxesWhenQuiet();
    w->lvFonts->selectRow(0);
    w->btnDelCurImage->click();
    h.sim->WaitUntilQuiet(30, 5000);
    EXPECT_FALSE(Object(printer_sim::kTsplCardKind, "A.BMP"));
    EXPECT_EQ(Names(w->lvFonts), std::vector<std::string>{"A.BMP"});
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
}

TEST_F(DlFileTest, CaptionsInBothLanguagesFitTheirControls) {
    for (const char* language : {"1033", "2052"}) {
        SCOPED_TRACE(language);
        h.ctx.LanguageId = language;
        Open("ppl-tsc");
        w->SetUIStatus_Template(true);
        EXPECT_EQ(w->windowTitle().toStdString(), LangText(h.ctx, "FormDLFile_Caption"));
        EXPECT_EQ(w->btnGetAllTmp->text().toStdString(), LangText(h.ctx, "FormDLFile_btnGetAllTmp"));
        ExpectNoClippedText(w.get());
        w.reset();
        h.sim->Stop();
    }
}

}  // namespace
