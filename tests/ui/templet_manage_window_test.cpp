// The TSPL stored-file manager and its file download against the printer simulator: listing and
// space of each storage, RUN and KILL with the exact lines the printer gets, names that cannot be
// quoted, a 2500-byte download in 1024-byte pieces, failed opens and writes, both window names,
// and captions that fit in both languages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QThread>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <deque>
#include <optional>
#include <tuple>

#include "core/general.h"
#include "core/msgbox_routines.h"
#include "comm/safe_command_name.h"
#include "support/failing_writes_library.h"
#include "support/fake_printer_library.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/posted_input.h"
#include "support/qt/wait_events.h"
#include "ui/common/message_step.h"
#include "ui/transfer/frm_download_file_tspl.h"
#include "ui/transfer/frm_templet_manage.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::kTsplFlashKind;
using printer_sim::kTsplRamKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct TempletManageTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<T_frmTempletManage> w;

    void StartSim() {
        h.ctx.ProtocolModels_TSPL = ",Y57,";
        h.Start("Y57", "tspl");
        ASSERT_EQ(h.ctx.CmdFamily, CmdFamilyTspl);
    }
    void Open(const char* className = "T_frmTempletManage") {
        w.reset(static_cast<T_frmTempletManage*>(h.ctx.Windows->Create(h.ctx, className)));
        ASSERT_TRUE(w);
        w->show();
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (int i = 0; i < w->lstImagesList->count(); ++i) out.push_back(w->lstImagesList->item(i)->text().toStdString());
        return out;
    }
    void Select(int row) { w->lstImagesList->setCurrentRow(row); }
    std::string T(const char* key) { return LangText(h.ctx, key); }
    std::map<std::string, Bytes> Store(const char* kind) const {
        auto st = h.sim->State();
        auto it = st.objects.find(kind);
        return it == st.objects.end() ? std::map<std::string, Bytes>{} : it->second;
    }
    // The bytes the printer got since the log was cleared, without the listing and space queries
    // of the refreshes.
    Bytes Sent() const { return SentIn(h.sim->Log()); }
    static Bytes SentIn(const std::vector<LogEntry>& log) {
        Bytes out;
        for (const LogEntry& e : log)
            if ((e.kind == CmdKind::TsplLine && e.name != "ZZZFILES" && e.name != "ZZZFILESSIZE") || e.kind == CmdKind::Raw)
                out.insert(out.end(), e.raw.begin(), e.raw.end());
        return out;
    }
    std::string Space(uint32_t capacity, uint32_t used) {
        return ReplaceTextFirst(ReplaceTextFirst(T("FormTempletManage_lblSpaceInfo"), "{0}",
                                                 std::to_string((capacity - used) / 1024)),
                                "{1}", std::to_string(capacity / 1024));
    }
};

// A printer may send its used space first ("8192 KB of 0 KB" read wrong): the line puts B in
// "{0}" and A in "{1}" and words them so that either meaning reads right.
TEST_F(TempletManageTest, TheSpaceLineClaimsNoMeaningForTheTwoNumbers) {
    for (const auto& [lang, text] : {std::pair{"1033", "Storage space reported by the printer: 8192 KB, 0 KB"},
                                     std::pair{"2052", "打印机报告的存储空间：8192 KB，0 KB"}}) {
        SCOPED_TRACE(lang);
        h.UseLanguage(lang);
        if (!h.sim) StartSim();
        printer_sim::Fault answer;
        // Flash: A = 0 (the used bytes), B = 8 MiB; RAM: A = 1 MiB, B = 512 KiB.
        answer.replaceReply = {0, 0, 0, 0, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08, 0x00};
        h.sim->SetFault("tspl_line:ZZZFILESSIZE", answer);
        Open();
        EXPECT_EQ(w->lblSpaceInfo->text().toStdString(), text);
        w->cmbTempletSavePosition->setCurrentIndex(1);
        EXPECT_NE(w->lblSpaceInfo->text().toStdString().find("512 KB"), std::string::npos);
        EXPECT_NE(w->lblSpaceInfo->text().toStdString().find("1024 KB"), std::string::npos);
        w.reset();
    }
}

TEST_F(TempletManageTest, ListsEachStorageWithItsSpace) {
    StartSim();
    h.sim->SetObject(kTsplFlashKind, "A.BAS", Bytes(10 * 1024, 1));
    h.sim->SetObject(kTsplFlashKind, "B.PCX", Bytes(2048, 2));
    h.sim->SetObject(kTsplRamKind, "R.BMP", Bytes(1024, 3));
    Open();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A.BAS", "B.PCX"}));
    EXPECT_EQ(w->lblSpaceInfo->text().toStdString(), Space(printer_sim::kTsplFlashCapacity, 12 * 1024));
    EXPECT_TRUE(w->btnDelPosiAll->isEnabled());
    EXPECT_TRUE(w->btnDelAll->isEnabled());
    EXPECT_EQ(w->cmbTempletSavePosition->itemText(0).toStdString(), T("FormTempletManage_cmbTempletSavePosition_Item2"));

    h.sim->ClearLog();
    w->cmbTempletSavePosition->setCurrentIndex(1);
    EXPECT_EQ(Listed(), std::vector<std::string>{"R.BMP"});
    EXPECT_EQ(w->lblSpaceInfo->text().toStdString(), Space(printer_sim::kTsplRamCapacity, 1024));
    std::vector<Bytes> queries;
    for (const LogEntry& e : h.sim->Log())
        if (e.kind == CmdKind::TsplLine) queries.push_back(e.raw);
    EXPECT_EQ(queries, (std::vector<Bytes>{B("ZZZFILES N\r\n"), B("ZZZFILESSIZE\r\n")}));

    auto state = h.sim->State();
    state.objects[kTsplRamKind].clear();
    h.sim->SetState(state);
    w->btnRefresh->click();
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(w->btnDelPosiAll->isEnabled());
    EXPECT_FALSE(w->btnDelAll->isEnabled());
    EXPECT_TRUE(h.BoxTexts().empty());
}

TEST_F(TempletManageTest, PrintAndDeleteSendTheirLines) {
    StartSim();
    for (const char* n : {"A.BAS", "B.BAS"}) {
        h.sim->SetObject(kTsplFlashKind, n, {1});
        h.sim->SetObject(kTsplRamKind, n, {2});
    }
    Open();
    struct Case {
        int storage;
        QPushButton* T_frmTempletManage::*button;
        int row;
        std::vector<bool> answers;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {0, &T_frmTempletManage::btnPrint, -1, {}, ""},  // nothing selected: nothing sent
        {0, &T_frmTempletManage::btnPrint, 1, {}, "RUN \"B.BAS\"\r\n"},
        {0, &T_frmTempletManage::btnDelCurrent, 0, {false}, ""},  // Cancel
        {0, &T_frmTempletManage::btnDelCurrent, 0, {true}, "KILL F,\"A.BAS\"\r\n"},
        {1, &T_frmTempletManage::btnDelCurrent, 1, {true}, "KILL \"B.BAS\"\r\n"},
        {1, &T_frmTempletManage::btnDelPosiAll, -1, {true}, "KILL \"*\"\r\n"},
        {0, &T_frmTempletManage::btnDelPosiAll, -1, {true}, "KILL F,\"*\"\r\n"},
        {0, &T_frmTempletManage::btnDelAll, -1, {true}, "KILL \"*\"\r\nKILL F,\"*\"\r\n"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        h.sim->SetObject(kTsplFlashKind, "B.BAS", {1});  // the list is never empty for the delete-all buttons
        w->cmbTempletSavePosition->setCurrentIndex(c.storage);
        w->btnRefresh->click();
        w->lstImagesList->clearSelection();
        if (c.row >= 0) Select(c.row);
        h.t.boxes->boxes.clear();
        for (bool a : c.answers) h.t.boxes->okCancelAnswers.push_back(a);
        h.sim->ClearLog();
        (w.get()->*c.button)->click();
        if (!c.sent.empty()) {
            // Printing reads nothing afterwards: wait until the printer has the line.
            ASSERT_TRUE(h.sim->WaitForLog([&](const auto& log) { return SentIn(log) == B(c.sent); }, 2000)) << c.sent;
        } else {
            w->btnRefresh->click();  // a later exchange on the same port: whatever was sent is in
            EXPECT_TRUE(Sent().empty());
        }
        EXPECT_EQ(h.t.boxes->boxes.size(), c.answers.size());
        for (const auto& box : h.t.boxes->boxes) {
            EXPECT_EQ(box.kind, "okcancel");
            EXPECT_EQ(box.title, h.ctx.Lang_MSG_Title_Warn);
        }
    }
    // The kills reached the store: KILL F,"A.BAS", KILL "B.BAS", then both storages emptied.
    EXPECT_EQ(Store(kTsplRamKind).size(), 0u);
    EXPECT_EQ(Store(kTsplFlashKind).count("A.BAS"), 0u);
}

TEST_F(TempletManageTest, DeleteTipsAndRefreshAfterEachActionButPrint) {
    StartSim();
    h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
    Open();
    Select(0);
    h.t.boxes->okCancelAnswers = {true};
    w->btnDelCurrent->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, T("FormTempletManage_DelCurrentTip"));
    EXPECT_TRUE(h.t.boxes->boxes[0].cancelIsDefault);
    EXPECT_TRUE(Listed().empty());  // read again after the delete
    h.sim->SetObject(kTsplFlashKind, "C.BAS", {1});
    h.sim->ClearLog();
    w->btnPrint->click();  // no selection, and no refresh either
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.sim->Commands().empty());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(TempletManageTest, UnsafeListedNamesAreShownInvalidAndNeverSent) {
    StartSim();
    h.sim->SetObject(kTsplFlashKind, "OK.BAS", {1});
    h.sim->SetObject(kTsplFlashKind, "X\"Y", {1});  // a quote in a name from the printer
    Open();
    ASSERT_EQ(w->FileNames(), (std::vector<std::string>{"OK.BAS", "X\"Y"}));
    EXPECT_EQ(Listed()[1], ReplaceTextFirst(T("FormTempletManage_InvalidName"), "{0}", "X\"Y"));
    h.sim->ClearLog();
    Select(1);
    w->btnPrint->click();
    h.t.boxes->okCancelAnswers = {true};
    Select(1);
    w->btnDelCurrent->click();
    EXPECT_TRUE(Sent().empty());
    const std::vector<std::string> texts = h.BoxTexts();
    ASSERT_EQ(texts.size(), 3u);  // refusal, delete tip, refusal
    EXPECT_EQ(texts[0], UnsafeCommandNameText(h.ctx, "X\"Y"));
    EXPECT_EQ(texts[2], UnsafeCommandNameText(h.ctx, "X\"Y"));
    EXPECT_EQ(Store(kTsplFlashKind).size(), 2u);
}

// A row leaves the list only when its delete went out: a name that cannot be quoted, or a delete
// whose send fails, keeps every row and the file on the printer; the failed send is reported. The
// listing does not go out either by then (a list read again would be empty), so the rows stay only
// when the list is left as it was.
TEST_F(TempletManageTest, ARowGoesOnlyWhenItsDeleteWentOut) {
    struct Case {
        const char* what;
        QPushButton* T_frmTempletManage::*button;
        int row;
        bool sendFails;
        std::vector<std::string> listedAfter;
        std::vector<std::string> boxesAfterTip;  // the boxes after the confirmation
    };
    StartSim();
    const std::string invalid = "X\"Y";
    const std::vector<Case> cases = {
        {"the name cannot be quoted", &T_frmTempletManage::btnDelCurrent, 1, false, {"A.BAS", "X\"Y"},
         {UnsafeCommandNameText(h.ctx, invalid)}},
        {"the delete is not sent", &T_frmTempletManage::btnDelCurrent, 0, true, {"A.BAS", "X\"Y"},
         {h.ctx.Lang_Err_WriteData}},
        {"the delete-all is not sent", &T_frmTempletManage::btnDelPosiAll, -1, true, {"A.BAS", "X\"Y"},
         {h.ctx.Lang_Err_WriteData}},
        {"the delete went out", &T_frmTempletManage::btnDelCurrent, 0, false, {"X\"Y"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
        h.sim->SetObject(kTsplFlashKind, invalid, {1});
        Open();
        ASSERT_EQ(w->FileNames(), (std::vector<std::string>{"A.BAS", invalid}));
        const std::vector<std::string> shownBefore = Listed();
        if (c.row >= 0) Select(c.row);
        const auto real = std::make_tuple(h.ctx.EscLib, h.ctx.CpclLib, h.ctx.TsplLib);
        if (c.listedAfter.size() == 2) FailWrites(h.ctx, c.sendFails ? std::vector<std::string>{"KILL", "ZZZFILES"}
                                                                     : std::vector<std::string>{"ZZZFILES"});
        h.t.boxes->boxes.clear();
        h.t.boxes->okCancelAnswers = {true};
        (w.get()->*c.button)->click();
        std::tie(h.ctx.EscLib, h.ctx.CpclLib, h.ctx.TsplLib) = real;
        EXPECT_EQ(w->FileNames(), c.listedAfter);
        if (c.listedAfter.size() == 2) {
            EXPECT_EQ(Listed(), shownBefore);
        }
        const std::vector<std::string> texts = h.BoxTexts();
        ASSERT_EQ(texts.size(), 1 + c.boxesAfterTip.size());
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), c.boxesAfterTip);
        EXPECT_EQ(Store(kTsplFlashKind).count("A.BAS"), c.listedAfter.size() == 2 ? 1u : 0u);
        EXPECT_EQ(Store(kTsplFlashKind).count(invalid), 1u);
        w.reset();
    }
}

// A listed name is shown in the ANSI code page and deleted with the bytes the printer listed.
TEST_F(TempletManageTest, ListedNamesKeepTheirBytes) {
    StartSim();
    h.ctx.AnsiCodePage = "CP1252";
    h.sim->SetObject(kTsplFlashKind, "\x4C\xC4\x42\x2E\x42\x41\x53", {1});
    Open();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"LÄB.BAS"}));
    Select(0);
    h.t.boxes->okCancelAnswers.push_back(true);
    h.sim->ClearLog();
    w->btnDelCurrent->click();
    const Bytes kill = {'K', 'I', 'L', 'L', ' ', 'F', ',', '"', 0x4C, 0xC4, 0x42, 0x2E, 0x42, 0x41, 0x53, '"', 0x0D, 0x0A};
    ASSERT_TRUE(h.sim->WaitForLog([&](const auto& log) { return SentIn(log) == kill; }, 2000));
    EXPECT_TRUE(Store(kTsplFlashKind).empty());
}

TEST_F(TempletManageTest, ShortSpaceAnswerIsAReadError) {
    StartSim();
    h.sim->SetFault("tspl_line:ZZZFILESSIZE", printer_sim::Fault::Short(1));
    h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
    Open();
    EXPECT_EQ(Listed(), std::vector<std::string>{"A.BAS"});
    EXPECT_EQ(w->lblSpaceInfo->text().toStdString(), T("FormTempletManage_lblSpaceInfo"));
    ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
}

TEST_F(TempletManageTest, FailedOpenSkipsWhatNeedsThePort) {
    StartSim();
    h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
    h.sim->SetRefuseConnections(true);
    Open();
    EXPECT_TRUE(Listed().empty());
    ASSERT_EQ(h.BoxTexts().size(), 1u);  // the open error alone, no read error after it
    EXPECT_EQ(h.BoxTexts()[0], TextWithCode(h.ctx.Lang_Err_OpenPort, h.ctx.LastResult));
    h.t.boxes->boxes.clear();
    h.t.boxes->okCancelAnswers = {true};
    w->btnDelAll->setEnabled(true);
    w->btnDelAll->click();  // no confirmation and no second box: nothing can be sent
    EXPECT_EQ(h.BoxTexts().size(), 1u);
    h.sim->SetRefuseConnections(false);
    h.t.boxes->boxes.clear();
    w->btnRefresh->click();
    EXPECT_EQ(Listed(), std::vector<std::string>{"A.BAS"});
    EXPECT_TRUE(h.BoxTexts().empty());
}

TEST_F(TempletManageTest, BothNamesAndClosingClosesThePort) {
    StartSim();
    for (const char* name : {"T_frmTempletManage", "T_frmImagesManageTSPL"}) {
        SCOPED_TRACE(name);
        Open(name);
        EXPECT_EQ(w->objectName().toStdString(), name);
        EXPECT_EQ(w->windowTitle().toStdString(), T("FormTempletManage_Caption"));
        EXPECT_EQ(h.sim->OpenConnectionCount(), 1);
        w->btnClose->click();
        EXPECT_TRUE(h.sim->WaitUntilQuiet(20, 3000));
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        w.reset();
    }
}

// The manager reads once it is on the screen (its Escape and close are its own from the first
// wait on), under either name; shown again after a hide it does not read again.
TEST_F(TempletManageTest, TheFirstListingIsReadOnceTheWindowIsOnTheScreen) {
    StartSim();
    h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
    // Time enough for the window to come on the screen; a window read from inside its showing
    // is not on the screen before this has passed, and reads off the screen.
    h.ctx.Timing.WindowOnScreenWaitMs = 10000;
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    for (const char* name : {"T_frmTempletManage", "T_frmImagesManageTSPL"}) {
        SCOPED_TRACE(name);
        w.reset(static_cast<T_frmTempletManage*>(h.ctx.Windows->Create(h.ctx, name)));
        ASSERT_TRUE(w);
        int waits = 0, waitsOffScreen = 0;
        h.ctx.ProcessMessages = [&] {
            ++waits;
            if (!w->windowHandle() || !w->windowHandle()->isExposed()) ++waitsOffScreen;
            step();
        };
        w->show();
        EXPECT_GT(waits, 0);
        EXPECT_EQ(waitsOffScreen, 0);
        EXPECT_EQ(w->FileNames(), std::vector<std::string>{"A.BAS"});
        h.sim->ClearLog();
        w->hide();
        w->show();
        EXPECT_TRUE(WaitWithEvents([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        TsplPortClose(h.ctx);
        EXPECT_TRUE(h.sim->WaitUntilQuiet(20, 3000));
        EXPECT_TRUE(h.Commands().empty()) << "read again when shown again";
        h.ctx.ProcessMessages = step;
        w.reset();
    }
    h.ctx.ProcessMessages = nullptr;
}

// A printer that keeps sending its listing without the end byte holds the manager no longer than
// the listing's bound (64 KiB): the listing is cut, the rows stay and the read error is shown.
TEST_F(TempletManageTest, AListingWithoutItsEndIsReadNoFurtherThanItsBound) {
    StartSim();
    Open();
    ASSERT_TRUE(w->FileNames().empty());
    auto lib = std::make_shared<FakePrinterLibrary>();
    h.ctx.TsplLib = lib;
    h.ClearLogAndBoxes();
    constexpr size_t kSent = 4u << 20;  // far beyond the bound; the test ends however the loop reads
    lib->QueueAnswer(Bytes(kSent, 'A'));
    w->btnRefresh->click();
    size_t left = 0;
    for (const FakePrinterLibrary::Chunk& c : lib->reads) left += c.bytes.size();
    EXPECT_LE(kSent - left, size_t{64 * 1024}) << "bytes read of a listing without its end";
    EXPECT_TRUE(w->FileNames().empty());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // Without the listing the space is not asked.
    EXPECT_EQ(lib->Written(), B("ZZZFILES F\r\n"));
    w.reset();
}

// A listing that does not come, or comes cut, is no list: on showing, on Refresh and after a
// delete the rows stay as they were, the delete-all buttons with them, and the read error is
// shown. A cut listing never shows the name it was cut inside ("LONGNAME.").
TEST_F(TempletManageTest, AListingThatDoesNotComeWholeKeepsTheRowsWithTheReadError) {
    const std::vector<std::string> both = {"A.BAS", "LONGNAME.BAS"};
    struct Case {
        const char* what;
        printer_sim::Fault listing;
    };
    const Case faults[] = {{"no listing", printer_sim::Fault::NoReply()},
                           {"a listing 5 bytes short", printer_sim::Fault::Short(5)}};
    enum class Action { Show, Refresh, DeleteOne, DeleteAll };
    StartSim();
    for (const Case& c : faults) {
        for (Action action : {Action::Show, Action::Refresh, c.listing.noReply ? Action::DeleteOne : Action::DeleteAll}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(action)));
            for (const std::string& n : both) h.sim->SetObject(kTsplFlashKind, n, {1});
            h.t.boxes->boxes.clear();
            if (action == Action::Show) {
                h.sim->SetFault("tspl_line:ZZZFILES", c.listing);
                Open();
                EXPECT_TRUE(w->FileNames().empty());
                EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
                h.sim->ClearFaults();
                w.reset();
                continue;
            }
            Open();
            ASSERT_EQ(w->FileNames(), both);
            const std::vector<std::string> shown = Listed();
            h.sim->SetFault("tspl_line:ZZZFILES", c.listing);
            std::vector<std::string> expected = {h.ctx.Lang_Err_ReadData};
            if (action == Action::Refresh) {
                w->btnRefresh->click();
            } else {
                Select(0);
                h.t.boxes->okCancelAnswers = {true};
                (action == Action::DeleteOne ? w->btnDelCurrent : w->btnDelPosiAll)->click();
                expected.insert(expected.begin(), T(action == Action::DeleteOne ? "FormTempletManage_DelCurrentTip"
                                                                                 : "FormTempletManage_DelAllTip"));
            }
            EXPECT_EQ(w->FileNames(), both);
            EXPECT_EQ(Listed(), shown);
            EXPECT_TRUE(w->btnDelPosiAll->isEnabled());
            EXPECT_TRUE(w->btnDelAll->isEnabled());
            EXPECT_EQ(h.BoxTexts(), expected);
            h.sim->ClearFaults();
            w.reset();
        }
    }
}

// A listing larger than one read of 1024 bytes is read to its end.
TEST_F(TempletManageTest, AListingLargerThanOneReadIsReadWhole) {
    StartSim();
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        char name[32];
        snprintf(name, sizeof name, "TEMPLATE_%03d.BAS", i);  // 16 bytes and a comma each: 1700 in all
        names.push_back(name);
        h.sim->SetObject(kTsplFlashKind, name, {1});
    }
    Open();
    EXPECT_EQ(w->FileNames(), names);
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(w->lblSpaceInfo->text().toStdString(), Space(printer_sim::kTsplFlashCapacity, 100));
}

// A printer that does not carry out the KILL: the rows stay, as the listing read again holds
// them, and the box names what is still there.
TEST_F(TempletManageTest, ADeleteThePrinterDidNotCarryOutNamesWhatIsStillThere) {
    StartSim();
    IgnoreTsplLines(*h.sim, "KILL");
    const std::vector<std::string> both = {"A.BAS", "LONGNAME.BAS"};
    for (const std::string& n : both) h.sim->SetObject(kTsplFlashKind, n, {1});
    const std::string still = T("FormDLFile_ErrDelete");
    struct Case {
        QPushButton* T_frmTempletManage::*button;
        const char* tip;
        const char* named;
    };
    const Case cases[] = {
        {&T_frmTempletManage::btnDelCurrent, "FormTempletManage_DelCurrentTip", "LONGNAME.BAS"},
        {&T_frmTempletManage::btnDelPosiAll, "FormTempletManage_DelAllTip", "A.BAS, LONGNAME.BAS"},
        {&T_frmTempletManage::btnDelAll, "FormTempletManage_DelAllTip", "A.BAS, LONGNAME.BAS"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Select(1);
        h.ClearLogAndBoxes();
        h.t.boxes->okCancelAnswers = {true};
        (w.get()->*c.button)->click();
        EXPECT_EQ(w->FileNames(), both);
        EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{T(c.tip), ReplaceTextFirst(still, "{0}", c.named)}));
        EXPECT_TRUE(h.sim->WaitForLog(
            [](const auto& log) {
                return std::any_of(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == CmdKind::Other; });
            },
            2000));
    }
}

// A name with a blank in it: the listing's text ends at the blank, so the name parsed ("MY") is
// not the file stored. It is shown as invalid, whole as listed, and neither run nor deleted.
TEST_F(TempletManageTest, ANameTheListingCutsIsShownAsSuchAndNeverSent) {
    StartSim();
    printer_sim::Fault listing;
    listing.replaceReply = B("A.BAS,MY FILE.BAS\r\n");
    h.sim->SetFault("tspl_line:ZZZFILES", listing);
    h.sim->SetObject(kTsplFlashKind, "MY", {1});  // a file of the shorter name, which must stay
    Open();
    ASSERT_EQ(w->FileNames(), (std::vector<std::string>{"A.BAS", "MY FILE.BAS"}));
    const std::string invalid = ReplaceTextFirst(T("FormTempletManage_InvalidName"), "{0}", "MY FILE.BAS");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A.BAS", invalid}));
    h.ClearLogAndBoxes();
    Select(1);
    w->btnPrint->click();
    Select(1);
    h.t.boxes->okCancelAnswers = {true};
    w->btnDelCurrent->click();
    w->btnRefresh->click();  // a later exchange on the same port: whatever was sent is in
    EXPECT_TRUE(Sent().empty()) << std::string(Sent().begin(), Sent().end());
    EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{invalid, T("FormTempletManage_DelCurrentTip"), invalid}));
    EXPECT_EQ(Store(kTsplFlashKind).count("MY"), 1u);
}

// ---- the download window ----

struct DownloadFileTest : TempletManageTest {
    std::unique_ptr<T_frmDownloadFile_TSPL> d;
    // A file that carries the rest of the counted download command.
    std::string CountedFile(const std::string& name, size_t dataSize, Bytes& data, Bytes& file) {
        data.resize(dataSize);
        for (size_t i = 0; i < dataSize; ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        file = B("\"" + name + "\"," + std::to_string(dataSize) + ",");
        file.insert(file.end(), data.begin(), data.end());
        return h.t.root.Write(name, std::string(file.begin(), file.end()));
    }
    void OpenDownload(bool ram) {
        d = std::make_unique<T_frmDownloadFile_TSPL>(h.ctx);
        d->SetRamStorage(ram);
        d->show();
    }
    std::vector<LogEntry> Writes() const {
        std::vector<LogEntry> out;
        for (const LogEntry& e : h.sim->Log())
            if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) out.push_back(e);
        return out;
    }
};

TEST_F(DownloadFileTest, FileGoesOutInPiecesAfterThePrefix) {
    StartSim();
    Bytes data, file;
    // 2500 bytes in all: the rest of the command ("name",n,) and then the n data bytes.
    const std::string path = CountedFile("LOGO.PCX", 2500 - 16, data, file);
    ASSERT_EQ(file.size(), 2500u);
    OpenDownload(false);
    d->AddFile(path);
    d->btnDownload->click();
    ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Message);
    auto e = h.sim->WaitForEntry([](const LogEntry& x) { return x.name == "DOWNLOAD"; }, 3000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, Cat(B("DOWNLOAD F,"), file));
    EXPECT_EQ(e->object, "F");
    EXPECT_EQ(Store(kTsplFlashKind)["LOGO.PCX"], data);
    EXPECT_EQ(h.ctx.LastResult, 0);
    EXPECT_EQ(h.sim->OpenConnectionCount(), 1);  // the port stays open for the manager

    // The writes themselves, through a scripted library.
    auto lib = std::make_shared<FakePrinterLibrary>();
    h.ctx.TsplLib = lib;
    std::vector<int> pumps;  // the writes made at each message step
    h.ctx.ProcessMessages = [&] { pumps.push_back(lib->Count("WriteData")); };
    h.t.boxes->boxes.clear();
    d->btnDownload->click();
    h.ctx.ProcessMessages = nullptr;  // it holds this test's locals
    const auto writes = lib->CallsOf("WriteData");
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0].bytes, B("ZZZFILES F\r\n"));  // what the storage held before
    EXPECT_EQ(writes[1].bytes, B("DOWNLOAD F,"));
    EXPECT_EQ(writes[2].bytes, Bytes(file.begin(), file.begin() + 1024));
    EXPECT_EQ(writes[3].bytes, Bytes(file.begin() + 1024, file.begin() + 2048));
    EXPECT_EQ(writes[4].bytes, Bytes(file.begin() + 2048, file.end()));
    EXPECT_EQ(writes[5].bytes, B("ZZZFILES F\r\n"));  // the pieces get no answer; the listing confirms them
    // After reading the file and after each piece; the listings' waits take their own.
    ASSERT_FALSE(pumps.empty());
    EXPECT_EQ(pumps[0], 0);
    const auto firstPiece = std::find_if(pumps.begin(), pumps.end(), [](int n) { return n > 1; });
    ASSERT_GE(pumps.end() - firstPiece, 3);
    EXPECT_EQ(std::vector<int>(firstPiece, firstPiece + 3), (std::vector<int>{3, 4, 5}));
    // The scripted library answers nothing: the download is not confirmed.
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{
                                ReplaceTextFirst(LangText(h.ctx, "FormDownloadFile_TSPL_NotListed"), "{0}", "LOGO.PCX")});
}

// "download successful" only when the printer lists every file afterwards: a listing that does not
// come, an empty one, one without the file, and a file that names none each give the failure
// message naming the files not listed.
TEST_F(DownloadFileTest, SuccessOnlyWhenThePrinterListsTheFiles) {
    struct Case {
        const char* what;
        bool ram;
        std::optional<printer_sim::Fault> listing;  // nullopt: the printer's own listing
        bool namelessSecond;                        // the second file does not begin with a quoted name
        const char* notListed;                      // nullptr: success
    };
    printer_sim::Fault empty, other;
    empty.replaceReply = B("\r\n");
    other.replaceReply = B("OTHER.BIN,ONE.BI\r\n");
    const Case cases[] = {
        {"both listed", false, std::nullopt, false, nullptr},
        {"both listed in RAM", true, std::nullopt, false, nullptr},
        {"no listing", false, printer_sim::Fault::NoReply(), false, "ONE.BIN, TWO.BIN"},
        {"no listing of RAM", true, printer_sim::Fault::NoReply(), false, "ONE.BIN, TWO.BIN"},
        {"an empty listing", false, empty, false, "ONE.BIN, TWO.BIN"},
        {"a listing without them", false, other, false, "ONE.BIN, TWO.BIN"},
        {"a file that names none", false, std::nullopt, true, "two.prg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.reset();
        StartSim();
        Bytes d1, f1, d2, f2;
        const std::string p1 = CountedFile("ONE.BIN", 300, d1, f1);
        const std::string p2 = c.namelessSecond ? h.t.root.Write("two.prg", "CLS\r\nPRINT 1\r\n")
                                                : CountedFile("TWO.BIN", 10, d2, f2);
        if (c.listing) h.sim->SetFault("tspl_line:ZZZFILES", *c.listing);
        OpenDownload(c.ram);
        d->AddFile(p1);
        d->AddFile(p2);
        d->btnDownload->click();
        const std::string expected =
            c.notListed ? ReplaceTextFirst(LangText(h.ctx, "FormDownloadFile_TSPL_NotListed"), "{0}", c.notListed)
                        : h.ctx.Lang_DownloadSuccess;
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected});
        ASSERT_FALSE(h.t.boxes->boxes.empty());
        EXPECT_EQ(h.t.boxes->boxes[0].title, c.notListed ? h.ctx.Lang_MSG_Title_Error : h.ctx.Lang_MSG_Title_Message);
        const auto listed = h.sim->WaitForEntry([](const LogEntry& x) { return x.name == "ZZZFILES"; }, 3000);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->raw, B(c.ram ? "ZZZFILES N\r\n" : "ZZZFILES F\r\n"));
        h.t.boxes->boxes.clear();
        d.reset();
        h.sim->Stop();
    }
}

// The listing gives names only, so a name it held before the download says nothing of the new
// file: a printer that keeps its old file under the name (and takes nothing of the download) and
// one that stores it over the old one both leave the download unconfirmed, and where no listing
// came before the files, none afterwards confirms them; a new name stored is completed.
TEST_F(DownloadFileTest, ANameListedBeforeTheDownloadDoesNotConfirmIt) {
    const std::string listedBefore = LangText(h.ctx, "FormDownloadFile_TSPL_ListedBefore");
    const std::string noListingBefore = LangText(h.ctx, "FormDownloadFile_TSPL_NoListingBefore");
    const std::string notListed = LangText(h.ctx, "FormDownloadFile_TSPL_NotListed");
    auto named = [](const std::string& text, const char* names) { return ReplaceTextFirst(text, "{0}", names); };
    struct Case {
        const char* what;
        bool storedBefore;         // ONE.BIN is in the flash storage (2 bytes) before the download
        bool printerKeepsOld;      // the printer takes the download of ONE.BIN and keeps its old file
        bool firstListingSilent;   // the listing before the files is not answered
        bool secondNotStored;      // TWO.BIN is taken and not stored
        std::string box;
    };
    const Case cases[] = {
        {"keeps its old file", true, true, false, false, named(listedBefore, "ONE.BIN")},
        {"stores it over the old one", true, false, false, false, named(listedBefore, "ONE.BIN")},
        {"new names, stored", false, false, false, false, h.ctx.Lang_DownloadSuccess},
        {"no listing before", false, false, true, false, named(noListingBefore, "ONE.BIN, TWO.BIN")},
        {"one listed before, one not stored", true, false, false, true,
         named(notListed, "TWO.BIN") + "\n" + named(listedBefore, "ONE.BIN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.reset();
        StartSim();
        Bytes d1, f1, d2, f2;
        const std::string p1 = CountedFile("ONE.BIN", 2500 - 15, d1, f1);
        const std::string p2 = CountedFile("TWO.BIN", 10, d2, f2);
        if (c.storedBefore) h.sim->SetObject(kTsplFlashKind, "ONE.BIN", {1, 2});
        if (c.printerKeepsOld) IgnoreCommandBytes(*h.sim, Cat(B("DOWNLOAD F,"), f1));
        if (c.secondNotStored) IgnoreCommandBytes(*h.sim, Cat(B("DOWNLOAD F,"), f2));
        if (c.firstListingSilent) {
            printer_sim::Fault once = printer_sim::Fault::NoReply();
            once.times = 1;
            h.sim->SetFault("tspl_line:ZZZFILES", once);
        }
        OpenDownload(false);
        d->AddFile(p1);
        d->AddFile(p2);
        d->btnDownload->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.box});
        // Both listings went out, one before the files and one after them (the bytes the printer
        // got, whether it took the file or not).
        std::vector<std::string> sent;
        for (const LogEntry& e : Writes())
            sent.push_back(e.raw == B("ZZZFILES F\r\n")                 ? "listing"
                           : e.raw == Cat(B("DOWNLOAD F,"), f1) ? "ONE.BIN"
                           : e.raw == Cat(B("DOWNLOAD F,"), f2) ? "TWO.BIN"
                                                                : "other");
        EXPECT_EQ(sent, (std::vector<std::string>{"listing", "ONE.BIN", "TWO.BIN", "listing"}));
        EXPECT_EQ(Store(kTsplFlashKind)["ONE.BIN"], (c.printerKeepsOld ? Bytes{1, 2} : d1));
        h.t.boxes->boxes.clear();
        d.reset();
        h.sim->Stop();
    }
}

// The printer stops reading in the middle of a file (a frozen printer): the write that stalls
// ends when the window is closed, long before its 5 s stall time; the printer is left inside the
// counted download (the restart message, no success) and the window closes.
TEST_F(DownloadFileTest, ClosingTheWindowStopsADownloadThePrinterNoLongerTakes) {
    StartSim();
    h.ctx.Timing.WriteStallMs = 5000;  // the system's own stall time
    Bytes data, file;
    const std::string path = CountedFile("BIG.BIN", 16u << 20, data, file);  // more than the buffers take
    OpenDownload(false);
    d->AddFile(path);
    h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());  // the program's waits: a close is their stop
    // Once the first piece has gone (the window's second message step), the window is closed
    // 800 ms later, as the title bar's close does: by then the write has stalled.
    const std::function<void()> step = MakeGuiMessageStep(*QCoreApplication::instance());
    int steps = 0;
    std::chrono::steady_clock::time_point closed{};
    h.ctx.ProcessMessages = [&] {
        if (++steps == 2) {
            QTimer::singleShot(800, d.get(), [&] {
                closed = std::chrono::steady_clock::now();
                d->close();
            });
        }
        step();
    };
    d->btnDownload->click();
    ASSERT_NE(closed, std::chrono::steady_clock::time_point{});
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::milliseconds(1500))
        << "the stalled write waited for its stall time";
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_NE(h.t.boxes->boxes[0].text.find(LangText(h.ctx, "FormDownloadFile_TSPL_RestartPrinter")),
              std::string::npos);
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
    h.sim->Thaw();
    EXPECT_TRUE(h.sim->WaitUntilQuiet(50, 10000));
    size_t received = 0;
    for (const auto& [connection, bytes] : h.sim->Transcripts()) received += bytes.size();
    EXPECT_LT(received, file.size() + 11) << "the rest of the file went out after the close";
    EXPECT_FALSE(Store(kTsplFlashKind).count("BIG.BIN"));
    h.ctx.ProcessMessages = nullptr;  // it holds this test's locals
}

TEST_F(DownloadFileTest, TwoFilesIntoRamThenOneSuccess) {
    StartSim();
    Bytes d1, f1, d2, f2;
    const std::string p1 = CountedFile("ONE.BIN", 3000, d1, f1);
    const std::string p2 = CountedFile("TWO.BIN", 10, d2, f2);
    OpenDownload(true);
    d->AddFile(p1);
    d->AddFile(p2);
    EXPECT_EQ(d->lstTempletsList->currentRow(), 1);
    d->btnDownload->click();
    ASSERT_TRUE(h.sim->WaitForLog(
        [](const auto& log) { return std::count_if(log.begin(), log.end(), [](const LogEntry& x) { return x.name == "DOWNLOAD"; }) == 2; },
        3000));
    auto w = Writes();
    ASSERT_EQ(w.size(), 4u);  // the listing before, the two files, then the listing that confirms them
    EXPECT_EQ(w[0].raw, B("ZZZFILES N\r\n"));
    EXPECT_EQ(w[1].raw, Cat(B("DOWNLOAD "), f1));
    EXPECT_EQ(w[2].raw, Cat(B("DOWNLOAD "), f2));
    EXPECT_EQ(w[3].raw, B("ZZZFILES N\r\n"));
    EXPECT_EQ(Store(kTsplRamKind)["ONE.BIN"], d1);
    EXPECT_EQ(Store(kTsplRamKind)["TWO.BIN"], d2);
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
}

TEST_F(DownloadFileTest, RemovedAndVanishedFiles) {
    StartSim();
    Bytes d1, f1;
    const std::string p1 = CountedFile("ONE.BIN", 5, d1, f1);
    OpenDownload(false);
    d->AddFile(p1 + ".gone");
    d->AddFile(p1);
    d->lstTempletsList->setCurrentRow(1);
    d->btnDel->click();
    EXPECT_EQ(d->Files(), std::vector<std::string>{p1 + ".gone"});
    d->btnDownload->click();  // the vanished file ends the loop with its own error
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_NE(h.t.boxes->boxes[0].text.find(".gone"), std::string::npos);
    h.sim->WaitUntilQuiet(20, 300);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DownloadFileTest, FailedOpenSendsNothing) {
    StartSim();
    Bytes d1, f1;
    const std::string p1 = CountedFile("ONE.BIN", 5, d1, f1);
    h.sim->SetRefuseConnections(true);
    OpenDownload(false);
    d->AddFile(p1);
    d->btnDownload->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_OpenPort});
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST_F(DownloadFileTest, FailedWriteStopsClosesAndAsksForARestart) {
    StartSim();
    Bytes d1, f1, d2, f2;
    const std::string p1 = CountedFile("ONE.BIN", 5000, d1, f1);
    const std::string p2 = CountedFile("TWO.BIN", 5, d2, f2);
    OpenDownload(false);
    d->AddFile(p1);
    d->AddFile(p2);
    struct Case {
        std::deque<int> answers;  // the listing before the files, the prefix, then the pieces
        size_t writes;
    };
    const Case cases[] = {{{0, 105}, 2}, {{0, 0, 0, 105}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writes);
        auto lib = std::make_shared<FakePrinterLibrary>();
        lib->writeAnswers = c.answers;
        h.ctx.TsplLib = lib;
        h.t.boxes->boxes.clear();
        d->btnDownload->click();
        EXPECT_EQ(lib->Count("WriteData"), static_cast<int>(c.writes));  // the second file never went out
        EXPECT_EQ(lib->Names().back(), "PortClose");
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        const std::string text = h.t.boxes->boxes[0].text;
        EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(text.rfind(TextWithCode(h.ctx.Lang_Err_WriteData, 105), 0), 0u) << text;
        EXPECT_NE(text.find(p1), std::string::npos) << text;
        EXPECT_NE(text.find(T("FormDownloadFile_TSPL_RestartPrinter")), std::string::npos) << text;
        EXPECT_EQ(h.ctx.LastResult, 105);
        EXPECT_TRUE(d->btnDownload->isEnabled());
    }
}

TEST_F(DownloadFileTest, ManagerOpensTheDownloadForItsStorageAndRefreshes) {
    StartSim();
    Bytes d1, f1;
    const std::string p1 = CountedFile("NEW.BIN", 20, d1, f1);
    Open();
    w->cmbTempletSavePosition->setCurrentIndex(1);
    EXPECT_TRUE(Listed().empty());
    bool ram = false;
    h.factory->onShow = [&](QWidget* win) {
        auto* dl = qobject_cast<T_frmDownloadFile_TSPL*>(win);
        ASSERT_TRUE(dl);
        ram = dl->RamStorage();
        dl->AddFile(p1);
        dl->btnDownload->click();
    };
    w->btnDownload->click();
    EXPECT_TRUE(ram);
    EXPECT_EQ(Listed(), std::vector<std::string>{"NEW.BIN"});
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
}

// ---- the way out ----
// A close, Escape or a click on the window's own Close button while the manager or the download
// window waits for the printer (a silent or a frozen one) ends the exchange: the window closes, no
// box follows and nothing more is written.
// The waits are set far beyond the test's run, so only the stop can end them.

bool Logged(const std::vector<LogEntry>& log, const char* name, int times = 1) {
    return std::count_if(log.begin(), log.end(), [name](const LogEntry& e) { return e.name == name; }) >= times;
}

// The printer answers its first `answered` listings ("ZZZFILES ...") and none after them; the
// listings it leaves unanswered are logged under the name "ZZZFILES" too.
void ListingsSilentAfter(printer_sim::PrinterSim& sim, int answered) {
    const std::string head = "ZZZFILES ";
    auto seen = std::make_shared<int>(0);
    IgnoreCommandsMatched(sim, "ZZZFILES", [head, seen, answered](const uint8_t* data, size_t size, size_t& length) {
        if (!std::equal(data, data + std::min(size, head.size()), head.begin())) return printer_sim::Recogniser::Result::NoMatch;
        const uint8_t* lf = std::find(data, data + size, uint8_t{'\n'});
        if (size < head.size() || lf == data + size) return printer_sim::Recogniser::Result::NeedMore;
        if (++*seen <= answered) return printer_sim::Recogniser::Result::NoMatch;  // the printer's own answer
        length = static_cast<size_t>(lf - data) + 1;
        return printer_sim::Recogniser::Result::Match;
    });
}

TEST_F(DownloadFileTest, ACloseOrEscapeWhileTheWindowsWaitEndsTheExchangeAndClosesThem) {
    struct Case {
        const char* what;
        // Sets the printer up and opens the window; the exchange starts in start (or in the open).
        std::function<QWidget*(DownloadFileTest&)> open;
        std::function<void(DownloadFileTest&)> start;
        std::function<bool(DownloadFileTest&)> waiting;
        const char* lastSent;  // the last command the printer gets
    };
    auto manager = [](DownloadFileTest& t) {
        t.Open();
        return static_cast<QWidget*>(t.w.get());
    };
    auto listingSilent = [](DownloadFileTest& t) { t.h.sim->SetFault("tspl_line:ZZZFILES", printer_sim::Fault::NoReply()); };
    auto listed = [](DownloadFileTest& t) { return Logged(t.h.sim->Log(), "ZZZFILES"); };
    const Case cases[] = {
        {"the manager's showing, listing silent",
         [listingSilent](DownloadFileTest& t) {
             listingSilent(t);
             t.w.reset(static_cast<T_frmTempletManage*>(t.h.ctx.Windows->Create(t.h.ctx, "T_frmTempletManage")));
             return static_cast<QWidget*>(t.w.get());
         },
         [](DownloadFileTest& t) { t.w->show(); }, listed, "ZZZFILES"},
        {"the manager's Refresh, printer frozen", manager,
         [](DownloadFileTest& t) {
             t.h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             t.w->btnRefresh->click();
         },
         [](DownloadFileTest& t) { return t.h.sim->Frozen() && t.h.sim->OpenConnectionCount() > 0; }, nullptr},
        {"the manager's delete, listing after it silent", manager,
         [listingSilent](DownloadFileTest& t) {
             listingSilent(t);
             t.Select(0);
             t.h.t.boxes->okCancelAnswers = {true};
             t.w->btnDelCurrent->click();
         },
         listed, "ZZZFILES"},
        {"the download's listing before the files, silent",
         [listingSilent](DownloadFileTest& t) {
             listingSilent(t);
             Bytes data, file;
             t.OpenDownload(false);
             t.d->AddFile(t.CountedFile("ONE.BIN", 300, data, file));
             return static_cast<QWidget*>(t.d.get());
         },
         [](DownloadFileTest& t) { t.d->btnDownload->click(); }, listed, "ZZZFILES"},
        {"the download's confirming listing, silent",
         [](DownloadFileTest& t) {
             ListingsSilentAfter(*t.h.sim, 1);
             Bytes data, file;
             t.OpenDownload(false);
             t.d->AddFile(t.CountedFile("ONE.BIN", 300, data, file));
             return static_cast<QWidget*>(t.d.get());
         },
         [](DownloadFileTest& t) { t.d->btnDownload->click(); },
         [](DownloadFileTest& t) { return Logged(t.h.sim->Log(), "ZZZFILES", 2); }, "ZZZFILES"},
    };
    // The window's own Close button is its close too.
    enum class Stop { Close, Escape, CloseButton };
    const std::pair<Stop, const char*> stops[] = {
        {Stop::Close, ", closed"}, {Stop::Escape, ", Escape"}, {Stop::CloseButton, ", its Close button"}};
    for (const auto& [how, howText] : stops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + howText);
            StartSim();
            h.sim->SetObject(kTsplFlashKind, "A.BAS", {1});
            h.ctx.Timing.ReadFirstByteMs = 600000;
            h.ctx.Timing.TsplFileReplyWaitMs = 600000;
            UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
            QWidget* win = c.open(*this);
            ASSERT_NE(win, nullptr);
            h.ClearLogAndBoxes();  // the manager's first read has had its answers by now
            const std::function<void()> step = h.ctx.ProcessMessages;
            bool posted = false;
            h.ctx.ProcessMessages = [&] {
                if (!posted && QThread::currentThread() == win->thread() && c.waiting(*this)) {
                    posted = true;
                    if (how == Stop::CloseButton) PostClick(win->findChild<QPushButton*>("btnClose"));
                    else PostWayOut(win, how == Stop::Close ? WayOut::Close : WayOut::Escape);
                }
                step();
            };
            c.start(*this);
            EXPECT_TRUE(posted);
            EXPECT_TRUE(WaitWithEvents([win] { return !win->isVisible(); }));
            for (const auto& box : h.t.boxes->boxes) EXPECT_EQ(box.kind, "okcancel") << box.text;  // a delete's tip
            h.sim->Thaw();
            TsplPortClose(h.ctx);  // the download leaves it open for the manager
            const std::vector<LogEntry> commands = h.Commands();

            if (c.lastSent) {
                ASSERT_FALSE(commands.empty());
                EXPECT_EQ(commands.back().name, c.lastSent);
            } else {
                // Frozen before the refresh began: at most its listing went out.
                for (const LogEntry& e : commands) EXPECT_EQ(e.name, "ZZZFILES");
            }
            h.ctx.ProcessMessages = nullptr;  // it holds this test's locals
            w.reset();
            d.reset();
            h.sim->Stop();
        }
    }
}

// A close from the title bar or Escape while the pieces go out to a printer that has stopped
// reading: the download stops inside the file's command (the restart message), the window closes
// and the rest of the file is not sent.
TEST_F(DownloadFileTest, ACloseOrEscapeDuringThePiecesStopsTheDownload) {
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        SCOPED_TRACE(how == WayOut::Close ? "closed" : "Escape");
        StartSim();
        h.ctx.Timing.WriteStallMs = 600000;  // only the stop ends the stalled write
        Bytes data, file;
        const std::string path = CountedFile("BIG.BIN", 16u << 20, data, file);  // more than the buffers take
        OpenDownload(false);
        d->AddFile(path);
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        const std::function<void()> step = h.ctx.ProcessMessages;
        bool posted = false;
        const Bytes prefix = B("DOWNLOAD F,");
        h.ctx.ProcessMessages = [&] {
            // Once the file's command has begun (the listing before it has had its answer), the
            // printer stops reading.
            if (!posted) {
                bool begun = false;
                for (const auto& [connection, got] : h.sim->Transcripts())
                    begun = begun || std::search(got.begin(), got.end(), prefix.begin(), prefix.end()) != got.end();
                if (begun) {
                    posted = true;
                    h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
                    PostWayOut(d.get(), how);
                }
            }
            step();
        };
        d->btnDownload->click();
        EXPECT_TRUE(WaitWithEvents([this] { return !d->isVisible(); }));
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_NE(h.t.boxes->boxes[0].text.find(T("FormDownloadFile_TSPL_RestartPrinter")), std::string::npos);
        h.ctx.ProcessMessages = nullptr;  // it holds this test's locals
        h.sim->Thaw();
        EXPECT_TRUE(h.sim->WaitUntilQuiet(50, 10000));
        size_t received = 0;
        for (const auto& [connection, bytes] : h.sim->Transcripts()) received += bytes.size();
        EXPECT_LT(received, file.size()) << "the rest of the file went out after the stop";
        EXPECT_FALSE(Store(kTsplFlashKind).count("BIG.BIN"));
        d.reset();
        h.t.boxes->boxes.clear();
        h.sim->Stop();
    }
}

// Every caption fits its control in both languages.
TEST_F(DownloadFileTest, CaptionsFitInBothLanguages) {
    StartSim();
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        Open();
        OpenDownload(false);
        for (QWidget* win : std::initializer_list<QWidget*>{w.get(), d.get()}) {
            QCoreApplication::processEvents();
            for (QWidget* c : win->findChildren<QWidget*>()) {
                if (!c->isVisible()) continue;
                if (qobject_cast<QLabel*>(c) || qobject_cast<QPushButton*>(c) || qobject_cast<QComboBox*>(c)) {
                    EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
                    EXPECT_GE(c->height(), c->sizeHint().height()) << c->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(d->btnAdd->text().toStdString(), T("FormDownloadFile_TSPL_btnAdd"));
        EXPECT_EQ(d->windowTitle().toStdString(), T("FormDownloadFile_TSPL_Cpation"));
        EXPECT_EQ(w->btnDelPosiAll->text().toStdString(), T("FormTempletManage_btnDelPosiAll"));
        w.reset();
        d.reset();
    }
}

}  // namespace
