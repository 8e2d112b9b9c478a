// TForm29 against the printer simulator: the NV memory space, a picture stored under a new key
// code and decoded back, the pieces of a larger one, listing, printing and deleting with their
// bytes, the refusals, a piece that cannot be written, and its captions in both languages.
#include <gtest/gtest.h>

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
#include "core/general.h"
#include "core/language.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"
#include "support/failing_writes_library.h"
#include "support/sim_command_log.h"
#include "ui/common/lang_font.h"
#include "ui/transfer/form29_esc_graphics.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = PictureFixturesDir();

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct EscWorld {
    SimWindowHarness h;
    std::unique_ptr<TForm29> w;

    void Open(uint8_t commandSet = 1, const char* capacity = "500000") {
        h.Start("QV-K715E", "esc");
        h.sim->SetCommandSet(commandSet);
        h.sim->SetValue("nv_capacity", capacity);
        w = std::make_unique<TForm29>(h.ctx);
        w->show();
    }
    void Store(const std::vector<std::string>& codes, size_t bytesEach) {
        h.sim->SetNvKeyCodes(codes);
        for (const std::string& c : codes) h.sim->SetObject(printer_sim::kNvGraphicKind, c, Bytes(bytesEach, 0));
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
    // Every byte the printer took since the log was cleared, in order.
    Bytes Received() const {
        Bytes out;
        for (const LogEntry& e : h.Commands()) out.insert(out.end(), e.raw.begin(), e.raw.end());
        return out;
    }
    std::vector<LogEntry> NvEntries() const { return EntriesOf(h.Commands(), CmdKind::GsParenL); }
    std::vector<std::string> Listed() const {
        std::vector<std::string> codes;
        for (int i = 0; i < w->itemList->topLevelItemCount(); ++i)
            codes.push_back(w->itemList->topLevelItem(i)->text(0).toStdString());
        return codes;
    }
    std::string SpaceText(const std::string& remaining, const std::string& used) {
        return ReplaceTextFirst(ReplaceTextFirst(LangText(h.ctx, "FormDLF_SpaceInfo"), "{0}", remaining), "{1}", used);
    }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
};

struct EscGraphicsWindowTest : ::testing::Test, EscWorld {};

const Bytes kRemaining = {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x03};
const Bytes kCapacity = {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x00};
const Bytes kKeyList = {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43};

TEST_F(EscGraphicsWindowTest, ShowingReadsTheSpace) {
    h.Start("QV-K715E", "esc");
    h.sim->SetCommandSet(1);
    h.sim->SetValue("nv_capacity", "1500000");
    Store({"00"}, 1234);
    w = std::make_unique<TForm29>(h.ctx);
    w->show();
    EXPECT_EQ(w->Mode(), "esc");
    EXPECT_EQ(w->RemainingCapacity(), 1498766);
    EXPECT_EQ(w->lblSpace_File->text().toStdString(), SpaceText("1,498,766", "1234"));
    EXPECT_FALSE(w->lblSpace_File->isHidden());
    EXPECT_TRUE(w->ProgressBar2->isHidden());
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
    const std::vector<LogEntry> nv = NvEntries();
    ASSERT_EQ(nv.size(), 2u);
    EXPECT_EQ(nv[0].raw, kRemaining);
    EXPECT_EQ(nv[1].raw, kCapacity);
}

TEST_F(EscGraphicsWindowTest, APictureIsStoredUnderANewKeyCodeAsItsRows) {
    Open();
    Store({"10", "99"}, 8);  // the candidate after "99" is "10": taken, so "11"
    Choose(Copy("logo.bmp", "logo.bmp"));
    h.sim->ClearLog();
    Download();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_EQ(w->LastKeyCode(), "11");
    const std::optional<MonoRows> rows = MonoBmpToRows(kFixtures + "logo.bmp");
    ASSERT_TRUE(rows);
    EXPECT_EQ(h.sim->Object(printer_sim::kNvGraphicKind, "11"), rows->bytes);
    EXPECT_EQ(h.sim->Object(printer_sim::kNvGraphicKind, "10"), Bytes(8, 0));
    // The define command: the header of a 10 x 2 picture and its four data bytes.
    const Bytes header = {0x1D, 0x38, 0x4C, 0x0F, 0x00, 0x00, 0x00, 0x30, 0x43, 0x30, '1', '1', 0x01, 0x10, 0x00, 0x02, 0x00, 0x31};
    std::vector<LogEntry> defines;
    for (const LogEntry& e : NvEntries())
        if (e.name == "GS 8 L") defines.push_back(e);
    ASSERT_EQ(defines.size(), 1u);
    EXPECT_EQ(defines[0].raw, Cat({header, rows->bytes}));
    EXPECT_TRUE(defines[0].note.empty()) << defines[0].note;
    // The list and the space are read again.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"10", "99", "11"}));
    EXPECT_EQ(w->lblSpace_File->text().toStdString(), SpaceText("499,980", "20"));
    EXPECT_TRUE(w->ProgressBar2->isHidden());
    EXPECT_EQ(w->btnDLFile->text().toStdString(), Text("msgDL"));
    EXPECT_TRUE(w->btnDLFile->isEnabled());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
}

TEST_F(EscGraphicsWindowTest, ALargerPictureGoesInPiecesOf4096Bytes) {
    Open();
    // 600 x 100 dots: 75 bytes a row, 7500 bytes, two pieces.
    QImage img(600, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x) img.setPixel(x, y, (x / 5 + y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const std::string path = h.t.root.str() + "stripes.png";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    Choose(path);
    std::vector<std::string> progress;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0) progress.push_back(w->Label1->text().toStdString());
    });
    Download();
    EXPECT_EQ(progress, (std::vector<std::string>{"4", "8"}));
    EXPECT_EQ(w->ProgressBar2->maximum(), 2);
    EXPECT_EQ(w->Label2->text().toStdString(), ReplaceTextFirst(Text("FormDLF_DLI2"), "{1}", "8"));
    std::vector<uint8_t> expect(7500, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x)
            if ((x / 5 + y) % 3 == 0) expect[static_cast<size_t>(y * 75 + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    EXPECT_EQ(h.sim->Object(printer_sim::kNvGraphicKind, "00"), expect);
}

TEST_F(EscGraphicsWindowTest, ListPrintAndDeleteSendTheirBytes) {
    Open();
    Store({"00", "05", "07"}, 10);
    w->btnGetAllImage->click();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"00", "05", "07"}));

    // Nothing selected: nothing sent.
    w->itemList->setCurrentItem(nullptr);
    const int connections = h.sim->ConnectionCount();
    w->btnPrintImage->click();
    w->btnDelCurImage->click();
    EXPECT_EQ(h.sim->ConnectionCount(), connections);

    w->itemList->setCurrentItem(w->itemList->topLevelItem(1));
    h.sim->ClearLog();
    w->btnPrintImage->click();
    Bytes job = {0x1B, 0x61, 0x30};
    for (char c : std::string("Print image( keycode:0/5 ):\r\n")) job.push_back(static_cast<uint8_t>(c));
    job.insert(job.end(), {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, '0', '5', 0x01, 0x01, 0x0D, 0x0A, 0x0D, 0x0A,
                           0x1D, 0x56, 0x42, 0x01});
    EXPECT_EQ(Received(), job);
    for (const LogEntry& e : NvEntries()) EXPECT_TRUE(e.note.empty()) << e.note;

    w->itemList->setCurrentItem(w->itemList->topLevelItem(0));
    h.sim->ClearLog();
    w->btnDelCurImage->click();
    // The delete, then the list and the space read again.
    EXPECT_EQ(Received(), Cat({{0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, '0', '0'}, kKeyList, kRemaining, kCapacity}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"05", "07"}));
    EXPECT_EQ(h.sim->State().nvKeyCodes, (std::vector<std::string>{"05", "07"}));
    EXPECT_EQ(w->RemainingCapacity(), 500000 - 20);

    h.sim->ClearLog();
    w->btnDelAllImage->click();
    EXPECT_EQ(Received(), Cat({{0x1B, 0x40, 0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52}, kKeyList,
                               kRemaining, kCapacity}));
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(h.sim->State().nvKeyCodes.empty());
    EXPECT_EQ(w->RemainingCapacity(), 500000);
    EXPECT_EQ(w->lblSpace_File->text().toStdString(), SpaceText("500,000", "0"));

    h.sim->ClearLog();
    w->btnGetAllImage->click();
    EXPECT_EQ(Received(), kKeyList);
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
}

// The codes "00" to n-1 as the printer lists them.
std::vector<std::string> Codes(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back((i < 10 ? "0" : "") + std::to_string(i));
    return out;
}

// A printer holding more than 40 graphics sends the key-code list in groups of 40, each next one
// once the host has answered the group before with ACK; every group is read, however its bytes
// come, and nothing of the list is taken for the next answer. The list shows every code, and a
// download takes the code after the last one and is confirmed by the list read after it.
TEST(EscGraphicsWindow, AListInGroupsIsReadWholeAndADownloadFollowsItsLastCode) {
    struct Case {
        const char* what;
        int codes;
        std::optional<printer_sim::Fault> fault;  // on every GS ( L answer and every ACK's group
        const char* newKey;
    };
    const std::vector<Case> cases = {
        {"one group", 12, std::nullopt, "12"},
        {"two groups", 45, std::nullopt, "45"},
        {"three groups", 85, std::nullopt, "85"},
        {"two groups in pieces", 45, printer_sim::Fault::Split({1, 2, 30}, 120), "45"},
        {"one group in pieces", 3, printer_sim::Fault::Split({3, 2}, 120), "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EscWorld z;
        z.Open();
        const std::vector<std::string> codes = Codes(c.codes);
        z.Store(codes, 10);
        if (c.fault) z.h.sim->SetFault("gs_paren_l", *c.fault);
        z.h.sim->ClearLog();
        z.w->btnGetAllImage->click();
        EXPECT_EQ(z.Listed(), codes);
        EXPECT_TRUE(z.h.BoxTexts().empty()) << z.h.BoxTexts().front();
        // The request, then an ACK for each group that announced more.
        Bytes asked = kKeyList;
        for (int g = 40; g < c.codes; g += 40) asked.push_back(0x06);
        EXPECT_EQ(z.Received(), asked);

        z.Choose(z.Copy("logo.bmp", "logo.bmp"));
        z.h.sim->ClearLog();
        z.Download();
        EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{z.h.ctx.Lang_DownloadSuccess});
        EXPECT_EQ(z.w->LastKeyCode(), c.newKey);
        EXPECT_TRUE(z.h.sim->Object(printer_sim::kNvGraphicKind, c.newKey).has_value());
        std::vector<std::string> after = codes;
        after.push_back(c.newKey);
        EXPECT_EQ(z.Listed(), after);
        EXPECT_EQ(z.w->RemainingCapacity(), 500000 - 10 * c.codes - 4);
    }
}

// What an earlier request left unread is no part of the next one's answer: a late answer that
// comes in while the window makes ready to ask for the space (here pushed by the printer once the
// delete and the list request have gone) is dropped, and the space reads right.
TEST_F(EscGraphicsWindowTest, ALateAnswerIsNotTakenForTheNextOne) {
    Open();
    Store({"00", "05", "07"}, 10);
    w->btnGetAllImage->click();
    w->itemList->setCurrentItem(w->itemList->topLevelItem(1));
    h.ClearLogAndBoxesWhenQuiet();
    // The late answer comes once the list's answer has been read: the first step after it is the
    // window's look for what is left before the space request.
    h.ctx.Timing.DrainMs = 1000;
    const auto counted = FailWrites(h.ctx, {});
    const size_t before = counted[0]->passed;
    size_t readBefore = 0;
    bool pushed = false;
    h.ctx.ProcessMessages = [&] {
        if (pushed) return;
        if (counted[0]->passed < before + 2 * kKeyList.size()) {  // the delete, the list request
            readBefore = counted[0]->read;
            return;
        }
        if (counted[0]->read == readBefore) return;  // the list's answer not read yet
        pushed = true;
        h.sim->PushToConnections({0x37, 0x33, '1', '2', '3', 0x00});  // a remaining-memory answer, late
    };
    w->btnDelCurImage->click();
    h.ctx.ProcessMessages = nullptr;
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"00", "07"}));
    EXPECT_EQ(w->RemainingCapacity(), 500000 - 20);
    EXPECT_EQ(w->lblSpace_File->text().toStdString(), SpaceText("499,980", "20"));
}

// An answer about the NV memory that is no number gives the window's read message, never the
// conversion's text.
TEST_F(EscGraphicsWindowTest, AnAnswerThatIsNoNumberIsTheWindowsReadError) {
    h.Start("QV-K715E", "esc");
    h.sim->SetCommandSet(1);
    h.sim->SetValue("nv_capacity", "500000");
    printer_sim::Fault odd;
    odd.replaceReply = {0x37, 0x33, '@', '0', '0', '7', '3', '3', 0x00};
    odd.times = 1;
    h.sim->SetFault("gs_paren_l", odd);  // the first: the remaining memory asked when shown
    w = std::make_unique<TForm29>(h.ctx);
    w->show();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{Text("FormDLF_ErrNvAnswer")});
    EXPECT_TRUE(w->lblSpace_File->isHidden());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
}

// A picture of every format is stored whatever the case of its extension.
TEST(EscGraphicsWindow, EveryPictureFormatWhateverTheCaseOfItsExtension) {
    for (const CasedPicture& c : CasedPictureNames()) {
        SCOPED_TRACE(c.name);
        EscWorld z;
        z.Open();
        const std::string path = WriteCasedPicture(c, z.h.t.root.str());
        ASSERT_FALSE(path.empty());
        z.Choose(path);
        ASSERT_EQ(z.w->txtFilePath->text().toStdString(), path);
        z.Download();
        EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{z.h.ctx.Lang_DownloadSuccess});
        EXPECT_EQ(z.h.sim->Object(printer_sim::kNvGraphicKind, "00"), c.rows);
    }
}

TEST(EscGraphicsWindow, DownloadsThatAreRefused) {
    struct Case {
        const char* what;
        uint8_t commandSet;
        const char* capacity;
        bool fileThere;
        const char* box;  // a language key, or "" for the missing-file message
        const char* button;
    };
    // The BMP of the 10 x 2 logo takes 70 bytes, its rows only 4.
    const std::vector<Case> cases = {
        {"not esc", 0, "500000", true, "downloadEscTip", "msgDL"},
        {"BMP larger than the space", 1, "69", true, "mNoSP", "msgCC"},
        {"missing file", 1, "500000", false, "", "msgCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EscWorld z;
        z.Open(c.commandSet, c.capacity);
        const std::string path = z.Copy("logo.bmp", "logo.bmp");
        z.Choose(path);
        if (!c.fileThere) std::filesystem::remove(path);
        z.h.t.boxes->boxes.clear();
        z.Download();
        if (c.commandSet == 1) {
            const std::string expect = *c.box ? z.Text(c.box) : path + z.h.ctx.Lang_Err_FileNotExist;
            EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{expect});
        }
        for (const LogEntry& e : z.NvEntries()) EXPECT_NE(e.name, "GS 8 L");
        EXPECT_TRUE(z.h.sim->State().nvKeyCodes.empty());
        EXPECT_FALSE(z.h.ctx.PortOpenedOnce);
        if (c.commandSet != 1) {
            EXPECT_TRUE(z.w->lblSpace_File->isHidden());
        } else {
            EXPECT_EQ(z.w->btnDLFile->text().toStdString(), z.Text(c.button));
            // The next press only puts the download text back.
            z.w->btnDLFile->click();
            EXPECT_EQ(z.w->btnDLFile->text().toStdString(), z.Text("msgDL"));
        }
    }
}

TEST_F(EscGraphicsWindowTest, ShowingInAnotherModeSaysSo) {
    Open(2);
    EXPECT_EQ(w->Mode(), "tspl");
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{Text("downloadEscTip")});
    EXPECT_TRUE(w->lblSpace_File->isHidden());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
}

TEST_F(EscGraphicsWindowTest, APieceThatCannotBeWrittenEndsEverySendOfTheWindow) {
    Open();
    const std::string path = h.t.root.str() + "big.png";
    ASSERT_TRUE(SaveHalfBlackPicture(path, 800, 200));
    Choose(path);
    // The port refuses the pieces of the white half's rows: two pieces go, the third does not.
    FailWrites(h.ctx, {std::string(16, '\0')});
    Download();
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0], Text("FormGDL_ErrIO") + "\n" + Text("FormDLF_ZplRestart"));
    EXPECT_FALSE(h.ctx.PortOpenedOnce);
    EXPECT_TRUE(w->btnDLFile->isEnabled());
    h.sim->SetRefuseConnections(false);
    const int connections = h.sim->ConnectionCount();
    h.t.boxes->boxes.clear();
    w->btnGetAllImage->click();
    w->btnDelAllImage->click();
    w->btnDLFile->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>(3, Text("FormDLF_ZplRestart")));
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
}

TEST(EscGraphicsWindowCaptions, EveryTextFitsInBothLanguages) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SimWindowHarness h;
        h.UseLanguage(lang);
        TForm29 w(h.ctx);
        w.InitLanguage();
        ApplyLangFont(h.ctx, &w);
        w.show();
        for (QWidget* c : w.findChildren<QWidget*>()) c->setVisible(true);
        w.adjustSize();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(h.ctx, "FormDLFile_Caption"));
        EXPECT_EQ(w.btnDelAllImage->text().toStdString(), LangText(h.ctx, "FormDLFile_btnDelAllImage"));
        EXPECT_EQ(w.itemList->headerItem()->text(0).toStdString(), LangText(h.ctx, "FormDLFile_lvImagesItem1"));
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (l->objectName() == "Label1" || l->objectName() == "lblSpace_File") continue;  // from the printer
            EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
        }
        ExpectNoClippedText(&w);
        // The chosen file's path is seen whole, not a few characters of it.
        w.txtFilePath->setText("/home/user/Pictures/receipt-logo-2.bmp");
        EXPECT_EQ(ClippedCaptions(&w), std::vector<std::string>{});
        w.close();
    }
}

}  // namespace
