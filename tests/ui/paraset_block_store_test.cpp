// The block windows against a printer that is slow but works: a block answer that begins only
// after the first try's deadline is read (the later tries of the read are made), and a printer
// that stores a written block a moment after it came is told that its settings were saved (the
// read-back is asked again within the printer's store time), while one that never stores the
// block is still told that they were not, once that time is up. And the sum bytes of the
// read-back are not what the printer is judged by: a printer that stores the settings but reads
// back its old sum bytes has taken the write.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/qt/paraset_harness.h"
#include "support/qt/posted_input.h"
#include "support/window_block_seeds.h"
#include "ui/common/message_step.h"
#include "ui/params/block_frame.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

using StoreWindow = BlockWindowCase;
const Bytes kDc2b = kBlockReadDc2b, kDc2c = kBlockWriteDc2c, kZzzcr = kBlockReadZzzcr, kZzzcw = kBlockWriteZzzcw;

// Every block window, each with a printer of its family.
std::vector<StoreWindow> Windows() {
    auto fontLanguage = [](ParaSetHarness& h) { h.sim->SetValue("font_language", "0"); };
    return {
        {"T_frmParaSet_G784", "QV-G651X", "esc", CmdFamilyEsc, SeedG784Block(256), kDc2b, kDc2c},
        {"T_frmParaSet_G784", "QV-G784", "esc", CmdFamilyEsc, SeedG784Block(512), kDc2b, kDc2c},
        {"T_frmParaSet_G651", "QV-G651X", "esc", CmdFamilyEsc, SeedG784Block(256), kDc2b, kDc2c},
        {"T_frmParaSet_ZNX5LV", "ND-KT631", "esc", CmdFamilyEsc, Znx5Seed(), kDc2b, kDc2c},
        {"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", "esc", CmdFamilyEsc, Znx5Seed(), kDc2b, kDc2c, fontLanguage},
        {"T_frmParaSet_DRG7", "DRG7-X", "esc", CmdFamilyEsc, Drg7Seed(), kDc2b, kDc2c},
        {"T_frmParaSet_ZNX56", "RKZ47", "esc", CmdFamilyEsc, Znx56Seed(), kDc2b, kDc2c},
        {"T_frmParaSet_XWB9", "DROVANTEK 07S", "esc", CmdFamilyEsc, Xwb9Seed(), kDc2b, kDc2c},
        {"T_frmParaSet_ZNX4", "QV-J6", "esc", CmdFamilyEsc, Znx4Seed(), kDc2b, kDc2c},
        {"T_frmParaSet_K715", "QV-K715", "tspl", CmdFamilyTspl, K715Seed(), kZzzcr, kZzzcw},
        {"T_frmParaSet_R846", "QV-R846", "cpcl", CmdFamilyCpcl, R846Seed(), kDc2b, kDc2c},
    };
}

std::string NameOf(const StoreWindow& w) { return std::string(w.className) + " (" + w.model + ")"; }

// The first window of the class.
StoreWindow WindowOf(const std::string& className) {
    for (const StoreWindow& c : Windows())
        if (c.className == className) return c;
    ADD_FAILURE() << className;
    return Windows().front();
}

// The 16-bit sum of bytes 0 .. L-3, as the protocol defines the block's sum.
unsigned SumOf(const Bytes& b) {
    unsigned sum = 0;
    for (size_t i = 0; i + 2 < b.size(); ++i) sum += b[i];
    return sum & 0xFFFF;
}

Bytes Cat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

struct StoreOpened : ParaSetHarness {
    std::unique_ptr<QWidget> w;
    // Opens the window on its printer; false (with a failure) when it holds no block.
    // printerBlock: the block the printer holds, as it is (its sum not fixed); else the seed.
    void Open(const StoreWindow& c, const Bytes* printerBlock = nullptr) {
        Start(c.model, c.seed, c.profile, c.family);
        if (printerBlock) sim->SetParamBlock(*printerBlock, false);
        if (c.prepare) c.prepare(*this);
        w.reset(factory->Create(ctx, c.className));
        ASSERT_NE(w, nullptr);
        w->show();
        ASSERT_TRUE(Frame().HasBlock()) << ::testing::PrintToString(BoxTexts());
        ASSERT_TRUE(BoxTexts().empty());
        sim->WaitUntilQuiet(10, 3000);
        sim->ClearLog();
    }
    TBlockParaFrame& Frame() { return *static_cast<TBlockParaFrame*>(w.get()); }
    // A change every window has: the PIN, to digits above each seed's own.
    // setMs: how long the click took, from the click to its box.
    void ChangePinAndSet() {
        w->findChild<QLineEdit*>("txtBTPWD")->setText("9999");
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
        setMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        sim->WaitUntilQuiet(10, 3000);
    }
    long long setMs = 0;
    std::vector<LogEntry> OfKind(CmdKind kind) const {
        std::vector<LogEntry> out;
        for (const LogEntry& e : sim->Log())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
};

// ---- a block answer that begins after the first try's deadline ----

TEST(ParaSetBlockSlowPrinter, ABlockAnswerThatBeginsAfterTheFirstTrysDeadlineIsRead) {
    for (const StoreWindow& c : Windows()) {
        SCOPED_TRACE(NameOf(c));
        ParaSetHarness h;
        h.Start(c.model, c.seed, c.profile, c.family);
        if (c.prepare) c.prepare(h);
        h.ctx.Timing.ReadFirstByteMs = 400;
        // The first try ends some 420 ms after the request; the answer begins 200 ms later, well
        // inside the second try.
        h.sim->SetFault("block_read",
                        printer_sim::Fault::Delay(h.ctx.Timing.ParamBlockReplyWaitMs + h.ctx.Timing.ReadFirstByteMs + 200));
        std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, c.className));
        ASSERT_NE(w, nullptr);
        w->show();
        auto& frame = *static_cast<TBlockParaFrame*>(w.get());
        EXPECT_TRUE(frame.HasBlock());
        EXPECT_EQ(frame.Block(), c.seed);
        EXPECT_TRUE(h.BoxTexts().empty()) << ::testing::PrintToString(h.BoxTexts());
        EXPECT_TRUE(w->findChild<QPushButton*>("btnSet")->isEnabled());
        // The one request, answered late.
        const std::vector<std::string> reads = h.Logged(CmdKind::BlockRead);
        EXPECT_EQ(reads.size(), 1u);
        for (const LogEntry& e : h.sim->Log())
            if (e.kind == CmdKind::BlockRead) {
                EXPECT_EQ(e.raw, c.readRequest);
            }
    }
}

// ---- a block answer in pieces ----
// A printer on a slow link sends its block in pieces (four, 100 ms apart): the window reads the
// block whole, and the read-back after its write, in pieces too, shows the write saved.
TEST(ParaSetBlockSlowPrinter, ABlockInPiecesIsReadAndReadBackWhole) {
    for (const StoreWindow& c : Windows()) {
        SCOPED_TRACE(NameOf(c));
        StoreOpened h;
        const size_t quarter = c.seed.size() / 4;
        h.Start(c.model, c.seed, c.profile, c.family);
        if (c.prepare) c.prepare(h);
        h.ctx.Timing.ReadFirstByteMs = 1000;  // each piece comes long before a try's deadline
        h.sim->SetFault("block_read", printer_sim::Fault::Split({quarter, quarter, quarter}, 100));
        h.w.reset(h.factory->Create(h.ctx, c.className));
        ASSERT_NE(h.w, nullptr);
        h.w->show();
        EXPECT_TRUE(h.BoxTexts().empty()) << ::testing::PrintToString(h.BoxTexts());
        ASSERT_TRUE(h.Frame().HasBlock());
        EXPECT_EQ(h.Frame().Block(), c.seed);
        h.sim->WaitUntilQuiet(10, 3000);
        h.sim->ClearLog();
        h.ChangePinAndSet();
        const std::vector<LogEntry> writes = h.OfKind(CmdKind::BlockWrite);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(h.sim->ParamBlock(), writes[0].value);
        EXPECT_EQ(h.OfKind(CmdKind::BlockRead).size(), 1u);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    }
}

// ---- a printer that stores the block late, or never ----

TEST(ParaSetBlockSlowPrinter, AWriteStoredLateIsSavedAndOneNeverStoredIsNotOnceTheStoreTimeIsUp) {
    enum class Store { Late150, Late300, Never };
    for (const StoreWindow& c : Windows()) {
        for (Store store : {Store::Late150, Store::Late300, Store::Never}) {
            const int lateMs = store == Store::Late150 ? 150 : 300;
            SCOPED_TRACE(NameOf(c) + (store == Store::Never ? ", never stored" : ", stored " + std::to_string(lateMs) + " ms late"));
            StoreOpened h;
            h.Open(c);
            if (::testing::Test::HasFatalFailure()) return;
            h.sim->SetFault("block_write", store == Store::Never ? printer_sim::Fault::NotStored()
                                                                 : printer_sim::Fault::StoreLate(lateMs));
            h.ChangePinAndSet();
            // What went out: the write request with the block (its sum in the last two bytes),
            // then read-backs only, each the family's read request.
            const std::vector<LogEntry> writes = h.OfKind(CmdKind::BlockWrite);
            ASSERT_EQ(writes.size(), 1u);
            ASSERT_EQ(writes[0].raw.size(), c.writeRequest.size() + c.seed.size());
            EXPECT_EQ(Bytes(writes[0].raw.begin(), writes[0].raw.begin() + static_cast<long>(c.writeRequest.size())),
                      c.writeRequest);
            const Bytes sent = writes[0].value;
            EXPECT_EQ(sent[sent.size() - 2] | (sent[sent.size() - 1] << 8), static_cast<int>(SumOf(sent)));
            EXPECT_NE(sent, c.seed);
            const std::vector<LogEntry> reads = h.OfKind(CmdKind::BlockRead);
            ASSERT_FALSE(reads.empty());
            for (const LogEntry& e : reads) {
                EXPECT_EQ(e.raw, c.readRequest);
                EXPECT_GT(e.seq, writes[0].seq);
            }
            ASSERT_FALSE(h.BoxTexts().empty());
            if (store == Store::Never) {
                EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_ParaSet);
                for (const std::string& box : h.BoxTexts()) EXPECT_EQ(box.find(h.ctx.Lang_ParaSet_OK), std::string::npos) << box;
                EXPECT_EQ(h.sim->ParamBlock(), c.seed);
                // Read back again, and told only once the printer's store time had passed.
                EXPECT_GE(reads.size(), 2u);
                EXPECT_GE(h.setMs, h.ctx.Timing.StoreWaitMs);
                EXPECT_FALSE(h.w->isVisible());
            } else {
                EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
                EXPECT_EQ(h.sim->ParamBlock(), sent);
                // The last read-back is the first one that came after the store: it answered the
                // block as sent, each one before it the block held.
                EXPECT_EQ(reads.back().reply, sent);
                for (size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_EQ(reads[i].reply, c.seed) << i;
                // ZNX4 stays open after a good write, with the block read back.
                EXPECT_EQ(h.w->isVisible(), std::string(c.className) == "T_frmParaSet_ZNX4");
            }
        }
    }
}

// ---- a printer busy while it stores ----
// A printer that stores the block 300 ms late and, until then, answers its reads with nothing
// whole (nothing at all, a block 100 bytes short, a bad marker, a bad sum): the read-backs that
// bring no whole block are asked again within the store time, and the one after the store shows
// the write saved.

struct BusyRead {
    const char* name;
    printer_sim::Fault fault;
};
std::vector<BusyRead> BusyReads() {
    printer_sim::Fault marker, sum;
    marker.corruptMarker = true;
    sum.corruptChecksum = true;
    return {{"nothing", printer_sim::Fault::NoReply()},
            {"100 bytes short", printer_sim::Fault::Short(100)},
            {"a bad marker", marker},
            {"a bad sum", sum}};
}

TEST(ParaSetBlockSlowPrinter, AWriteStoredLateByAPrinterBusyWhileStoringIsSaved) {
    for (const StoreWindow& c : Windows()) {
        const std::string name = c.className;
        if (name != "T_frmParaSet_G784" && name != "T_frmParaSet_ZNX56" && name != "T_frmParaSet_K715" &&
            name != "T_frmParaSet_R846")
            continue;
        for (const BusyRead& busy : BusyReads()) {
            SCOPED_TRACE(NameOf(c) + ", reads answered with " + busy.name + " while it stores");
            StoreOpened h;
            h.Open(c);
            if (::testing::Test::HasFatalFailure()) return;
            h.sim->SetFault("block_write", printer_sim::Fault::StoreLateBusy(300, busy.fault));
            h.ChangePinAndSet();
            const std::vector<LogEntry> writes = h.OfKind(CmdKind::BlockWrite);
            ASSERT_EQ(writes.size(), 1u);
            const Bytes sent = writes[0].value;
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
            EXPECT_EQ(h.sim->ParamBlock(), sent);
            // Read-backs only, each the family's request; the last one answered the block as sent.
            const std::vector<LogEntry> reads = h.OfKind(CmdKind::BlockRead);
            ASSERT_FALSE(reads.empty());
            for (const LogEntry& e : reads) EXPECT_EQ(e.raw, c.readRequest);
            EXPECT_EQ(reads.back().reply, sent);
            EXPECT_FALSE(h.w->isVisible());
        }
    }
}

// Escape during the read-backs of a printer busy while it stores ends them at once: the window
// closes, no read-back goes out after it, and nothing says the settings were saved.
TEST(ParaSetBlockSlowPrinter, EscapeEndsTheReadBacksOfAPrinterBusyWhileStoring) {
    StoreOpened h;
    h.Open(WindowOf("T_frmParaSet_G784"));
    if (::testing::Test::HasFatalFailure()) return;
    // A store time and a store far beyond what the way out takes: it is the stop that ends them.
    h.ctx.Timing.StoreWaitMs = 20000;
    h.sim->SetFault("block_write", printer_sim::Fault::StoreLateBusy(15000));
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    bool posted = false;
    std::chrono::steady_clock::time_point postedAt;
    h.ctx.ProcessMessages = [&] {
        // Once a read-back has gone out and been met with nothing.
        if (!posted && QThread::currentThread() == h.w->thread() && h.OfKind(CmdKind::BlockRead).size() >= 2) {
            posted = true;
            postedAt = std::chrono::steady_clock::now();
            PostEscape(h.w.get());
        }
        step();
    };
    h.w->findChild<QLineEdit*>("txtBTPWD")->setText("9999");
    QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    while (h.w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto closedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - postedAt).count();
    h.ctx.ProcessMessages = step;
    ASSERT_TRUE(posted);
    EXPECT_LT(closedMs, 2000);  // far below the read-backs' 20 s
    const size_t readBacks = h.OfKind(CmdKind::BlockRead).size();
    h.sim->WaitUntilQuiet(200, 3000);
    EXPECT_EQ(h.OfKind(CmdKind::BlockRead).size(), readBacks);
    for (const std::string& box : h.BoxTexts()) EXPECT_EQ(box.find(h.ctx.Lang_ParaSet_OK), std::string::npos) << box;
}

// ---- ZNX4: the block held after a write ----
// ZNX4 stays open after a good write with the block the printer read back, not the one it sent: a
// printer that keeps a name in its own form ("abcdefghi" as "ABCDEFGHI") is told the write was
// saved and the window shows the name as stored; a second write that puts the name back, which the
// printer ignores, is told it was not saved.
TEST(ParaSetBlockSlowPrinter, Znx4HoldsTheBlockReadBackAfterAWrite) {
    const StoreWindow znx4 = WindowOf("T_frmParaSet_ZNX4");
    StoreOpened h;
    h.Open(znx4);
    if (::testing::Test::HasFatalFailure()) return;
    constexpr size_t kName = 44, kNameWidth = 16;  // the name's bytes
    int written = 0;
    printer_sim::PrinterSim& sim = *h.sim;
    StoreBlockInOwnForm(sim, znx4.writeRequest, znx4.seed.size(), [&written, &sim](Bytes& b) {
        if (written++ > 0) {
            b = sim.ParamBlock();  // the second write is ignored
            return;
        }
        for (size_t i = kName; i < kName + kNameWidth; ++i)
            if (b[i] >= 'a' && b[i] <= 'z') b[i] = static_cast<uint8_t>(b[i] - 'a' + 'A');
    });
    auto* name = h.w->findChild<QLineEdit*>("txtBTName");
    ASSERT_EQ(name->text(), "ZNX4-NAME");
    name->setText("abcdefghi");
    QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    h.sim->WaitUntilQuiet(10, 3000);
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    ASSERT_TRUE(h.w->isVisible());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(Bytes(stored.begin() + kName, stored.begin() + kName + 9), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}));
    EXPECT_EQ(h.Frame().Block(), stored);
    EXPECT_EQ(name->text(), "ABCDEFGHI");

    name->setText("ZNX4-NAME");
    QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    h.sim->WaitUntilQuiet(10, 3000);
    // The name went out, the printer kept its own, and the window says so once its store time is up.
    const std::vector<LogEntry> writes = h.OfKind(CmdKind::Other);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(Bytes(writes[1].value.begin() + kName, writes[1].value.begin() + kName + 9),
              Bytes({'Z', 'N', 'X', '4', '-', 'N', 'A', 'M', 'E'}));
    EXPECT_EQ(h.sim->ParamBlock(), stored);
    EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{h.ctx.Lang_ParaSet_OK, h.ctx.Lang_Err_ParaSet}));
}

// ZNX4 stays open: a second Set to the printer that stores late is judged against the block of
// the first (the settings as they are now).
TEST(ParaSetBlockSlowPrinter, Znx4StaysOpenAndASecondWriteStoredLateIsSavedToo) {
    StoreOpened h;
    h.Open(WindowOf("T_frmParaSet_ZNX4"));
    if (::testing::Test::HasFatalFailure()) return;
    h.sim->SetFault("block_write", printer_sim::Fault::StoreLate(200));
    h.ChangePinAndSet();
    ASSERT_TRUE(h.w->isVisible());
    h.w->findChild<QLineEdit*>("txtBTPWD")->setText("1357");
    QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    h.sim->WaitUntilQuiet(10, 3000);
    EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{h.ctx.Lang_ParaSet_OK, h.ctx.Lang_ParaSet_OK}));
    const std::vector<LogEntry> writes = h.OfKind(CmdKind::BlockWrite);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(h.sim->ParamBlock(), writes[1].value);
}

// ---- the sum bytes of the read-back ----
// A printer that stores the written settings but answers the read-back with the sum bytes it held
// before: the sum bytes (the last two of the block, wherever the block's length puts them) are no
// setting, so the write is saved. Where the read is sum-tested, such a read-back passes only when
// the settings it holds sum to the old sum: the printer keeps one changed byte in its own form
// (neither the old nor the sent value), so that the block it stores sums as the old one did. The
// model of the form variant is read without the sum test: its printer keeps a stale sum.

TEST(ParaSetBlockSumBytes, APrinterThatReadsBackItsOldSumBytesHasTakenTheWrite) {
    struct Case {
        const char* name;
        StoreWindow window;
        size_t sumAt;      // where the block's sum is: its last two bytes
        bool variant;      // the form variant's model: read without the sum test, its block's sum stale
    };
    std::vector<Case> cases;
    for (const StoreWindow& w : Windows()) {
        const std::string name = w.className;
        if (name == "T_frmParaSet_G784" && w.seed.size() == 256) cases.push_back({"ESC, 256 bytes", w, 254, false});
        if (name == "T_frmParaSet_G784" && w.seed.size() == 512) cases.push_back({"ESC, 512 bytes", w, 510, false});
        if (name == "T_frmParaSet_ZNX56") cases.push_back({"ESC, 256 bytes, sum-tested read", w, 254, false});
        if (name == "T_frmParaSet_ZNX5LV") cases.push_back({"ESC, form variant, stale sum", w, 254, true});
        if (name == "T_frmParaSet_K715") cases.push_back({"TSPL", w, 254, false});
        if (name == "T_frmParaSet_R846") cases.push_back({"CPCL", w, 254, false});
    }
    ASSERT_EQ(cases.size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.sumAt, c.window.seed.size() - 2);
        Bytes printerBlock = c.window.seed;
        if (c.variant) {
            printerBlock[c.sumAt] ^= 0x5A;  // the printer's sum is not the sum of its block
            printerBlock[c.sumAt + 1] ^= 0x33;
        }
        StoreOpened o;
        o.ctx.ParaFormVariantFlag = c.variant;
        o.Open(c.window, &printerBlock);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(o.Frame().Block(), printerBlock);
        const Bytes held = o.Frame().Block();
        const size_t length = held.size();
        const bool variant = c.variant;
        StoreBlockInOwnForm(*o.sim, c.window.writeRequest, length, [held, variant](Bytes& b) {
            const size_t sum = b.size() - 2;
            if (!variant) {
                // The last changed setting in the printer's own form, so that the block sums as the
                // held one: the read-back passes its sum test with the old sum bytes.
                size_t k = sum;
                for (size_t i = 0; i < sum; ++i)
                    if (b[i] != held[i]) k = i;
                ASSERT_LT(k, sum);
                const int own = int(b[k]) - int((SumOf(b) - SumOf(held)) & 0xFFFF);
                ASSERT_GE(own, 0);
                ASSERT_NE(own, held[k]);
                ASSERT_NE(own, b[k]);
                b[k] = static_cast<uint8_t>(own);
                ASSERT_EQ(SumOf(b), SumOf(held));
            }
            b[sum] = held[sum];
            b[sum + 1] = held[sum + 1];
        }, false);
        o.ChangePinAndSet();
        const std::vector<LogEntry> writes = o.OfKind(CmdKind::Other);
        ASSERT_EQ(writes.size(), 1u);
        const Bytes sent = writes[0].value;
        // The block went out with its own sum, not the held one, in the last two bytes.
        ASSERT_EQ(sent.size(), length);
        EXPECT_EQ(sent[c.sumAt] | (sent[c.sumAt + 1] << 8), static_cast<int>(SumOf(sent)));
        EXPECT_NE(Bytes(sent.begin() + static_cast<long>(c.sumAt), sent.end()),
                  Bytes(held.begin() + static_cast<long>(c.sumAt), held.end()));
        // The printer reads back its old sum bytes.
        const Bytes stored = o.sim->ParamBlock();
        EXPECT_EQ(Bytes(stored.begin() + static_cast<long>(c.sumAt), stored.end()),
                  Bytes(held.begin() + static_cast<long>(c.sumAt), held.end()));
        EXPECT_EQ(o.BoxTexts(), std::vector<std::string>{o.ctx.Lang_ParaSet_OK});
    }
}

}  // namespace ZORV_UNITY_ID
