// The fault table: every kind of exchange the program makes, each against every fault a printer
// shows (a reply late, in pieces, short, corrupt or missing, a connection dropped in the middle or
// refused), driving the real routines against the simulator with the system clock and short
// deadlines. A reply inside the deadline and a reply in pieces with short gaps give the right
// result; every other fault ends within the exchange's deadline plus a margin with a clear error
// or the not-confirmed outcome, never with success. Each row is one test case (so ctest runs the
// rows in parallel) and prints its line of the matrix: the outcome and the time of each cell.
//
// A row is one entry of Rows(): its printer, the command whose answer the faults shape, its
// deadline, its corrupt forms and the routine it runs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QUdpSocket>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/download_block.h"
#include "comm/esc_nv_graphics.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/listing_answer.h"
#include "comm/ota_packet.h"
#include "comm/param_block.h"
#include "comm/piece_writer.h"
#include "comm/printer_cmd.h"
#include "comm/rfid_tag.h"
#include "comm/transfer_engine.h"
#include "comm/tspl_files.h"
#include "comm/wifi_answer_poll.h"
#include "comm/zpl_graphics.h"
#include "core/clock.h"
#include "core/zorvvar.h"
#include "support/protocol_bytes.h"
#include "support/sched_lateness.h"
#include "support/sim_printer_harness.h"
#include "ui/main/form21_search.h"
#include "ui/transfer/frm_download_file_tspl.h"
#include "ui/wireless/frm_wifi_secret.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;
using SteadyClock = std::chrono::steady_clock;

// ---- columns ----

enum class Col { InTime, Pieces, Late, Short, Corrupt, NoReply, Dropped, Refused };
constexpr Col kCols[] = {Col::InTime, Col::Pieces, Col::Late,    Col::Short,
                         Col::Corrupt, Col::NoReply, Col::Dropped, Col::Refused};

const char* ColName(Col c) {
    switch (c) {
        case Col::InTime: return "in time";
        case Col::Pieces: return "pieces";
        case Col::Late: return "late";
        case Col::Short: return "short";
        case Col::Corrupt: return "corrupt";
        case Col::NoReply: return "no reply";
        case Col::Dropped: return "dropped";
        case Col::Refused: return "refused";
    }
    return "?";
}

// What each column expects (the header of the matrix).
const char* ColExpectation(Col c) {
    switch (c) {
        case Col::InTime: return "reply delayed inside the deadline: the right result (unanswered: the plain run)";
        case Col::Pieces: return "reply in pieces with short gaps: the right result (unanswered: the plain run)";
        case Col::Late: return "reply after the deadline: error or not confirmed, on time";
        case Col::Short: return "last byte(s) missing: error or not confirmed";
        case Col::Corrupt: return "wrong marker / sum / echo / answer: error or not confirmed";
        case Col::NoReply: return "nothing answered: error or not confirmed, on time";
        case Col::Dropped: return "connection dropped in the middle: error or not confirmed";
        case Col::Refused: return "connection refused: error (port did not open)";
    }
    return "?";
}

// ---- cell outcomes ----

enum class Verdict { Ok, Error, NotConfirmed, NotApplicable, Wrong };

struct CellResult {
    Verdict verdict = Verdict::Error;
    std::string detail;  // the routine's own outcome (message, status)
    long long ms = 0;
    long long stallMs = 0;  // the longest time the window's messages went unhandled
    long long lateMs = 0;   // how late the process was woken meanwhile (SchedLateness)
};

CellResult Ok(std::string detail = "") { return {Verdict::Ok, std::move(detail)}; }
CellResult Err(std::string detail) { return {Verdict::Error, std::move(detail)}; }
CellResult NotConfirmed(std::string detail) { return {Verdict::NotConfirmed, std::move(detail)}; }
// The routine reported success but the result is not what the printer holds.
CellResult Wrong(std::string detail) { return {Verdict::Wrong, std::move(detail)}; }

const char* VerdictTag(Verdict v) {
    switch (v) {
        case Verdict::Ok: return "ok";
        case Verdict::Error: return "err";
        case Verdict::NotConfirmed: return "n/conf";
        case Verdict::NotApplicable: return "-";
        case Verdict::Wrong: return "WRONG";
    }
    return "?";
}

std::string StatusName(TransferStatus s) {
    switch (s) {
        case TransferStatus::Completed: return "Completed";
        case TransferStatus::Stopped: return "Stopped";
        case TransferStatus::OpenFailed: return "OpenFailed";
        case TransferStatus::StartWriteFailed: return "StartWriteFailed";
        case TransferStatus::StartRefused: return "StartRefused";
        case TransferStatus::UnsafeName: return "UnsafeName";
        case TransferStatus::WriteFailed: return "WriteFailed";
        case TransferStatus::AckFailed: return "AckFailed";
        case TransferStatus::AckBadSum: return "AckBadSum";
        case TransferStatus::EndFailed: return "EndFailed";
        case TransferStatus::ReopenFailed: return "ReopenFailed";
        case TransferStatus::ResendFailed: return "ResendFailed";
    }
    return "?";
}

// The short deadlines of the table: the fast profile with a first-byte deadline that still lets a
// loaded machine deliver a prompt reply, and an idle gap that a reply in pieces never reaches.
TimingProfile TableTiming() {
    TimingProfile t = TimingProfile::Fast();
    t.ReadFirstByteMs = 120;
    t.ReadIdleGapMs = 60;
    t.GetValPollMs = 400;  // long enough that a poll which does not keep the window alive shows
    return t;
}

constexpr int kInTimeDelayMs = 40;   // inside every deadline of the table
constexpr int kPieceGapMs = 5;       // well inside the idle gap
constexpr int kLateExtraMs = 250;    // a late reply comes this long after the deadline
constexpr int kMarginMs = 1500;      // a cell ends within its deadline plus this

// The window's messages wait at most one blocking read (its first byte and two idle gaps) plus
// this: every longer wait keeps the window alive.
constexpr int kStallMarginMs = 200;
int StallLimitMs(const TimingProfile& t) { return t.ReadFirstByteMs + 2 * t.ReadIdleGapMs + kStallMarginMs; }

// ---- the cell's printer ----

struct Cell;

struct Row {
    std::string name;
    std::string model = "QV-K715";
    int family = CmdFamilyEsc;
    std::string profile = "esc";
    // The command (fault name) whose answer the reply faults shape; empty: the printer answers
    // nothing in this exchange, so the reply columns do not apply.
    std::string answer;
    // The exchange's deadline with the table's timing: every wait for the answer together.
    std::function<int(const TimingProfile&)> deadline;
    // The corrupt forms of its answer (empty: the answer has no marker, sum or echo).
    std::vector<Fault> corrupt;
    // Bytes the short reply leaves off (1: the last byte).
    size_t shortBy = 1;
    // Why a short reply still gives the right result (the missing byte is the end byte of a text).
    std::string shortIsWhole;
    // Why a short reply is taken as a cut value (the cell then shows WRONG, and checks that it
    // does, so that a change of the rule shows here).
    std::string shortShowsCut;
    // Sets the printer up before the fault is applied.
    std::function<void(Cell&)> prepare;
    // The routine; Ok only with the right result checked against the printer's state.
    std::function<CellResult(Cell&)> run;
    // The printer's connection ends in the middle of the exchange (for exchanges the printer does
    // not answer the row drops it itself at its midpoint); empty: a dropped answer.
    bool dropsItself = false;
    bool udp = false;  // discovery: the simulator's UDP side
    // The exchange runs on a worker thread (the transfers): the window's thread is free meanwhile.
    bool worker = false;
};

struct Cell {
    const Row& row;
    Col col;
    SimPrinterHarness h;
    Context& ctx = h.ctx;
    TDevNewPrt* dev = nullptr;
    bool dropMidway = false;  // the row drops the connection itself (Row::dropsItself)
    uint16_t listenPort = 0;  // discovery: the program's listen port
    SteadyClock::time_point lastPump = SteadyClock::now();
    long long maxStallMs = 0;

    // The window's message handling, as the waits call it: notes the longest gap between calls.
    void Pumped() {
        const auto now = SteadyClock::now();
        maxStallMs = std::max<long long>(
            maxStallMs, std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPump).count());
        lastPump = now;
    }

    // The exchange begins here: building and showing a window before it waits on nothing.
    void ExchangeStarts() { lastPump = SteadyClock::now(); }

    Cell(const Row& r, Col c) : row(r), col(c) {}

    printer_sim::PrinterSim& sim() { return *h.sim; }

    void Start() {
        ctx.Timing = TableTiming();
        // Real time: the deadlines and pauses are the system's, as on a real printer.
        auto clock = std::make_shared<SystemClock>();
        ctx.Clock = clock;
        ctx.Sleeper = std::make_shared<SystemSleeper>();
        ctx.MakePrinterConnection = MakeDevNewPrt;
        ctx.ProcessMessages = [this] { Pumped(); };
        CreateZorvVar(ctx);
        dev = DevPrtOf(ctx);
        if (row.udp) {
            QUdpSocket s;
            s.bind(QHostAddress::AnyIPv4, 0);
            listenPort = s.localPort();
            s.close();
            printer_sim::SimOptions opt;
            opt.replyPort = listenPort;
            h.sim = std::make_unique<printer_sim::PrinterSim>(opt);
            ASSERT_TRUE(h.sim->Start()) << h.sim->LastError();
            return;
        }
        h.Start(row.model, row.family, row.profile);
        ctx.Timing = TableTiming();  // the harness's start keeps it; set again for clarity
        dev->CreatePort(row.family);
        dev->Port->SetHandle(PrtGetHandle(ctx));
        dev->PortString = ctx.CurPortString;
    }

    // Closes every connection of the printer now and waits until the program's side sees the close.
    void DropNow() {
        // The connection the program opened last must have been taken first.
        sim().WaitForLog([&](const std::vector<LogEntry>&) { return sim().OpenConnectionCount() > 0; }, 2000);
        const int before = static_cast<int>(h.Logged(CmdKind::Disconnect).size());
        sim().DropConnections();
        sim().WaitForLog(
            [&](const std::vector<LogEntry>& log) {
                int n = 0;
                for (const LogEntry& e : log) n += e.kind == CmdKind::Disconnect;
                return n > before;
            },
            2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the close reaches the program
    }

    // Applies the column's fault.
    void ApplyFault() {
        const int deadline = row.deadline(ctx.Timing);
        switch (col) {
            case Col::InTime:
                if (!row.answer.empty()) sim().SetFault(row.answer, Fault::Delay(kInTimeDelayMs));
                break;
            case Col::Pieces:
                if (!row.answer.empty() && !row.udp) sim().SetFault(row.answer, Fault::Split({1, 2}, kPieceGapMs));
                break;
            case Col::Late: sim().SetFault(row.answer, Fault::Delay(deadline + kLateExtraMs)); break;
            case Col::Short: sim().SetFault(row.answer, Fault::Short(row.shortBy)); break;
            case Col::Corrupt: break;  // each form in turn (RunCell)
            case Col::NoReply: sim().SetFault(row.answer, Fault::NoReply()); break;
            case Col::Dropped:
                if (row.dropsItself) dropMidway = true;
                else sim().SetFault(row.answer, Fault::Drop());
                break;
            case Col::Refused:
                if (row.udp) sim().Stop();
                else sim().SetRefuseConnections(true);
                break;
        }
    }
};

bool Applies(const Row& row, Col col) {
    switch (col) {
        case Col::InTime:
        case Col::Refused: return true;
        case Col::Pieces: return !row.udp;  // a datagram comes whole
        case Col::Late:
        case Col::NoReply: return !row.answer.empty();
        case Col::Short: return !row.answer.empty() && !row.udp;
        case Col::Corrupt: return !row.corrupt.empty();
        case Col::Dropped: return row.dropsItself || (!row.answer.empty() && !row.udp);
    }
    return false;
}

CellResult Timed(Cell& c) {
    const auto start = SteadyClock::now();
    c.lastPump = start;
    c.maxStallMs = 0;
    SchedLateness late;
    CellResult r = c.row.run(c);
    c.Pumped();
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    r.stallMs = c.maxStallMs;
    late.Stop();
    r.lateMs = late.TotalMs();
    return r;
}

// Runs one cell on a fresh printer and checks it.
CellResult RunCell(const Row& row, Col col) {
    if (!Applies(row, col)) return {Verdict::NotApplicable, "", 0};
    const bool wantsRight = col == Col::InTime || col == Col::Pieces || (col == Col::Short && !row.shortIsWhole.empty());
    std::vector<CellResult> results;
    const size_t forms = col == Col::Corrupt ? row.corrupt.size() : 1;
    for (size_t i = 0; i < forms; ++i) {
        Cell c(row, col);
        c.Start();
        if (::testing::Test::HasFatalFailure()) return Err("start failed");
        if (row.prepare) row.prepare(c);
        c.ApplyFault();
        if (col == Col::Corrupt) c.sim().SetFault(row.answer, row.corrupt[i]);
        CellResult r = Timed(c);
        SCOPED_TRACE(std::string(ColName(col)) + (forms > 1 ? " form " + std::to_string(i) : "") + ": " + r.detail);
        if (wantsRight && r.verdict != Verdict::Ok && col != Col::Short &&
            r.lateMs >= (c.ctx.Timing.ReadFirstByteMs - kInTimeDelayMs) / 2) {
            // The same the other way: a reply in time, seen after the deadline by a process woken late.
            r.detail += " (the process was woken " + std::to_string(r.lateMs) + " ms late: not judged)";
        } else if (wantsRight) {
            EXPECT_EQ(r.verdict, Verdict::Ok) << VerdictTag(r.verdict);
        } else if (col == Col::Short && !row.shortShowsCut.empty()) {
            EXPECT_EQ(r.verdict, Verdict::Wrong) << VerdictTag(r.verdict);
            r.detail += " (" + row.shortShowsCut + ")";
        } else if (col == Col::Late && r.verdict == Verdict::Ok && r.lateMs >= kLateExtraMs / 2) {
            // Woken that late, the reader may have begun its read late too: the reply came inside
            // its deadline, and the cell says nothing about the deadline.
            r.detail += " (the process was woken " + std::to_string(r.lateMs) + " ms late: not judged)";
        } else {
            EXPECT_TRUE(r.verdict == Verdict::Error || r.verdict == Verdict::NotConfirmed) << VerdictTag(r.verdict);
            EXPECT_LE(r.ms, row.deadline(c.ctx.Timing) + kMarginMs + r.lateMs) << "ended late";
        }
        if (!row.worker && !row.udp) {
            EXPECT_LE(r.stallMs, StallLimitMs(c.ctx.Timing) + r.lateMs) << "the window stalled";
        }
        results.push_back(r);
    }
    // The cell shows its slowest form.
    CellResult shown = results.front();
    for (const CellResult& r : results) {
        if (r.ms > shown.ms) shown = r;
    }
    return shown;
}

// ---- helpers of the rows ----

Bytes TestBlock() {
    Bytes b(256);
    b[0] = 0x78;
    for (size_t i = 1; i < 254; ++i) b[i] = static_cast<uint8_t>(i * 7);
    printer_sim::FixBlockChecksum(b);
    return b;
}

Bytes Image(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    return b;
}

Fault Marker() {
    Fault f;
    f.corruptMarker = true;
    return f;
}
Fault Sum() {
    Fault f;
    f.corruptChecksum = true;
    return f;
}
Fault Echo() {
    Fault f;
    f.corruptEchoedId = true;
    return f;
}
Fault Answer(Bytes b) {
    Fault f;
    f.replaceReply = std::move(b);
    return f;
}
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Opens the connection's port for a sequence (the key and text windows do so).
bool DevOpen(Cell& c) { return c.dev->OpenPort(); }

// The parameter block read through a module.
CellResult BlockRead(Cell& c, void (*read)(Context&, ParamBlock256&, std::string&)) {
    ParamBlock256 block{};
    std::string message;
    read(c.ctx, block, message);
    if (message != "OK") return Err(message);
    if (Bytes(block.begin(), block.end()) != c.sim().ParamBlock()) return Wrong("block differs");
    return Ok();
}

int BlockReadDeadline(const TimingProfile& t, int tries, int topUps) {
    return t.ParamBlockReplyWaitMs + (tries + topUps) * (t.ReadFirstByteMs + t.ParamBlockRetryPauseMs) +
           t.ParamBlockTopUpWaitEscMs;
}

// The parameter block write through a module. Dropped: the printer takes the write request and
// closes the connection before the block comes (the request is recognised on its own, and the
// pause between request and block is long enough for the close to reach the program).
CellResult BlockWrite(Cell& c, bool (*write)(Context&, const ParamBlock256&)) {
    const Bytes before = c.sim().ParamBlock();
    if (c.dropMidway) {
        const Bytes request = c.row.family == CmdFamilyTspl ? B("ZZZCW ") : Bytes{0x12, 0x63};
        printer_sim::Recogniser rec;
        rec.name = "block_write_request";
        rec.match = [request](const uint8_t* d, size_t n, size_t& length) {
            const size_t k = std::min(n, request.size());
            if (!std::equal(d, d + k, request.begin())) return printer_sim::Recogniser::Result::NoMatch;
            if (n < request.size()) return printer_sim::Recogniser::Result::NeedMore;
            length = request.size();
            return printer_sim::Recogniser::Result::Match;
        };
        rec.handle = [](const Bytes&, LogEntry&) { return Bytes{}; };
        c.sim().AddRecogniser(rec);
        c.sim().SetFault("other:block_write_request", Fault::Drop());
        c.ctx.Timing.ParamBlockWriteGapMs = 100;
    }
    ParamBlock256 block{};
    const Bytes b = TestBlock();
    std::copy(b.begin(), b.end(), block.begin());
    const bool ok = write(c.ctx, block);
    c.sim().WaitUntilQuiet(30, 3000);
    if (!ok) {
        if (c.sim().ParamBlock() != before) return Wrong("refused, yet the printer changed its block");
        return Err("not written, LastResult " + std::to_string(c.ctx.LastResult));
    }
    if (c.sim().ParamBlock() != b) return Wrong("reported written, printer block differs");
    return Ok();
}

// The transfer engine with a job, to its one outcome.
TransferOutcome RunJob(TransferJob job) {
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
    TransferOutcome o = done.get_future().get();
    engine.Join();
    return o;
}

// Data the printer takes without answering, in pieces through one module (TSPL: its own module,
// else the dispatcher); dropped: after the second piece. Ok when the printer stored `stored` as
// the object kind / item.
CellResult Pieces(Cell& c, bool tspl, const Bytes& data, size_t pieceSize, const char* kind, const std::string& item,
                  const Bytes& stored) {
    Context* ctx = &c.ctx;
    const int open = tspl ? TsplPortOpen(c.ctx, c.ctx.CurPortString) : PrtPortOpen(c.ctx, c.ctx.CurPortString);
    if (open != 0) return Err("port did not open");
    size_t pieces = 0;
    const PieceWriteOutcome out = WriteInPieces(
        data, pieceSize,
        [ctx, tspl](const uint8_t* p, int n) { return tspl ? TsplWriteData(*ctx, p, n) : PrtWriteData(*ctx, p, n); },
        [&] {
            if (++pieces == 2 && c.dropMidway) c.DropNow();
        });
    if (tspl) TsplPortClose(c.ctx);
    else PrtPortClose(c.ctx);
    if (!out.ok) return Err("write failed after " + std::to_string(out.piecesSent) + " pieces, code " +
                            std::to_string(out.lastResult));
    c.sim().WaitUntilQuiet(30, 3000);
    if (c.sim().Object(kind, item) != stored) return Wrong("stored object differs");
    return Ok(std::to_string(out.piecesSent) + " pieces");
}

MonoRows TestRows(int bytesPerRow, int height) {
    MonoRows rows;
    rows.width = bytesPerRow * 8;
    rows.bytesPerRow = bytesPerRow;
    rows.height = height;
    rows.bytes = Image(static_cast<size_t>(bytesPerRow * height));
    return rows;
}

// The block rows of one module: its read tries and top-up tries give the deadline.
using BlockReadFn = void (*)(Context&, ParamBlock256&, std::string&);
using BlockWriteFn = bool (*)(Context&, const ParamBlock256&);

Row BlockReadRow(std::string name, int family, std::string profile, int tries, int topUps, BlockReadFn read) {
    Row r;
    r.name = std::move(name);
    r.family = family;
    r.profile = std::move(profile);
    r.answer = "block_read";
    r.deadline = [tries, topUps](const TimingProfile& t) { return BlockReadDeadline(t, tries, topUps); };
    r.corrupt = {Marker(), Sum()};
    r.prepare = [](Cell& c) { c.sim().SetParamBlock(TestBlock()); };
    r.run = [read](Cell& c) { return BlockRead(c, read); };
    return r;
}

Row BlockWriteRow(std::string name, int family, std::string profile, BlockWriteFn write) {
    Row r;
    r.name = std::move(name);
    r.family = family;
    r.profile = std::move(profile);
    r.deadline = [](const TimingProfile& t) { return t.ParamBlockWriteGapMs + t.ConnectTimeoutMs; };
    r.run = [write](Cell& c) { return BlockWrite(c, write); };
    r.dropsItself = true;
    return r;
}

// ---- the rows ----

// A row names only the fields it sets; the others keep their defaults (GCC 12 warns about the
// designated initializers that leave them out).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;

        // -- parameter block --
        r.push_back(BlockReadRow("block read ESC", CmdFamilyEsc, "esc", 2, 2, EscReadParamBlock256));
        r.push_back(BlockReadRow("block read TSPL", CmdFamilyTspl, "tspl", 5, 10, TsplReadParamBlock));
        r.push_back(BlockReadRow("block read CPCL", CmdFamilyCpcl, "cpcl", 5, 10, CpclReadParamBlock));
        r.push_back(BlockWriteRow("block write ESC", CmdFamilyEsc, "esc", EscWriteParamBlock256));
        r.push_back(BlockWriteRow("block write TSPL", CmdFamilyTspl, "tspl", TsplWriteParamBlock));
        r.push_back(BlockWriteRow("block write CPCL", CmdFamilyCpcl, "cpcl", CpclWriteParamBlock));

        // -- numbered keys --
        r.push_back({.name = "key read, connection",
                     .answer = "getkey",
                     .deadline = [](const TimingProfile& t) { return 2 * (t.KeyReadWaitMs + t.ReadFirstByteMs); },
                     .prepare =
                         [](Cell& c) {
                             c.sim().SetKey(1, 120, {7});
                             c.sim().SetKey(1, 203, {0x2C, 0x01});
                         },
                     .run = [](Cell& c) -> CellResult {
                         if (!DevOpen(c)) return Err("port did not open");
                         DevNewPrtKeyPort port(c.ctx, *c.dev, 1);
                         std::vector<KeyItem> table;
                         AddKeyItem(table, "edtA", 120, KeyWire::U8, NumberTextConverter(0, 255, "bad"));
                         AddKeyItem(table, "edtB", 203, KeyWire::U16, NumberTextConverter(0, 65535, "bad"));
                         std::map<std::string, std::string> shown;
                         const KeyReadReport rep = RunKeyRead(port, {&table[0], &table[1]},
                                                              [&](const KeyItem& k, const KeyField& f) { shown[k.Control] = f.Text; });
                         if (!rep.Opened) return Err("port did not open");
                         if (shown.empty()) return Err("no key shown");
                         if (shown.size() < 2) return Err("only " + std::to_string(shown.size()) + " of 2 keys shown");
                         if (shown["edtA"] != "7" || shown["edtB"] != "300") return Wrong(shown["edtA"] + "," + shown["edtB"]);
                         return Ok();
                     }});
        r.push_back({.name = "key read, CMD_Key",
                     .answer = "getkey",
                     .deadline = [](const TimingProfile& t) { return t.KeyReadWaitMs + t.ReadFirstByteMs; },
                     .prepare = [](Cell& c) { c.sim().SetKey(1, 300, {0x78, 0x56, 0x34, 0x12}); },
                     .run = [](Cell& c) -> CellResult {
                         uint32_t v = 0;
                         const int n = ReadKeyU32(c.ctx, 1, 300, v);
                         if (n != 4) return Err(std::to_string(n) + " bytes");
                         if (v != 0x12345678u) return Wrong(std::to_string(v));
                         return Ok();
                     }});
        r.push_back({.name = "ack write, connection",
                     .answer = "setkey",
                     .deadline = [](const TimingProfile& t) { return t.KeyAckWaitMs + t.ReadFirstByteMs; },
                     .corrupt = {Echo(), Answer({0xCB, 0x00, 0x01})},
                     .prepare = [](Cell& c) { c.sim().SetAckPolicy(printer_sim::AckPolicy::Always); },
                     .run = [](Cell& c) -> CellResult {
                         if (!DevOpen(c)) return Err("port did not open");
                         if (!c.dev->SetKeyU16Ack(1, 203, 300)) return Err("not acknowledged");
                         if (c.sim().Key(1, 203) != Bytes{0x2C, 0x01}) return Wrong("printer holds another value");
                         return Ok();
                     }});
        r.push_back({.name = "key write, CMD_Key",
                     .answer = "setkey",
                     .deadline =
                         [](const TimingProfile& t) {
                             return OtaAnswerTries * (t.ReadFirstByteMs + t.CollectRetryPauseMs) + t.DrainMs * 4;
                         },
                     .corrupt = {Echo(), Answer({0x2C, 0x01, 0x01})},
                     .prepare = [](Cell& c) { c.sim().SetAckPolicy(printer_sim::AckPolicy::Always); },
                     .run = [](Cell& c) -> CellResult {
                         CmdKeyPort port(c.ctx, 1, 1);
                         std::vector<KeyItem> table;
                         AddKeyItem(table, "edtA", 300, KeyWire::U32, NumberTextConverter(0, 1 << 30, "bad"));
                         KeyEncodeResult enc =
                             EncodeKeyItems({&table[0]}, [](const KeyItem&) { return KeyField{"4660", -1}; });
                         if (!enc.Ok) return Err(enc.Message);
                         KeyWriteRules rules;
                         rules.Save = false;
                         rules.Reset = false;
                         rules.PauseMs = 0;
                         const KeyWriteResult res = RunKeyWrite(port, enc.Steps, rules);
                         if (res.What == KeyWriteResult::Kind::NotOpened) return Err("port did not open");
                         if (!res.ok()) return Err("key " + std::to_string(res.FailedKey) + " failed");
                         if (c.sim().Key(1, 300) != Bytes{0x34, 0x12, 0, 0}) return Wrong("printer holds another value");
                         return Ok();
                     }});

        // -- text values --
        r.push_back({.name = "getval, connection",
                     .answer = "getval:printer_version",
                     // The pause and the poll; no read waits its first byte on top of them.
                     .deadline = [](const TimingProfile& t) { return t.GetValPauseMs + t.GetValPollMs; },
                     .shortIsWhole = "the missing byte is the end byte 00",
                     .prepare = [](Cell& c) { c.sim().SetValue("printer_version", "V2.07"); },
                     .run = [](Cell& c) -> CellResult {
                         if (!DevOpen(c)) return Err("port did not open");
                         std::string text;
                         c.dev->GetVal("\"printer_version\"", text);
                         if (text.empty()) return Err("no value");
                         if (text != "V2.07") return Wrong(text);
                         return Ok();
                     }});
        r.push_back({.name = "setval + do + poll",
                     .answer = "do:wifi_update_params",
                     // Three collects of one pause and the getval pause each; a reply that has begun is
                     // gathered within the first-byte deadline and its idle gap.
                     .deadline =
                         [](const TimingProfile& t) {
                             return 3 * (t.WifiAnswerPauseMs + t.GetValPauseMs) + t.ReadFirstByteMs + t.ReadIdleGapMs;
                         },
                     .corrupt = {Answer(B("OX")), Answer(B("NG"))},
                     .shortIsWhole = "the missing byte is the end byte 00",
                     .prepare = [](Cell& c) { c.sim().SetWifiModule(true); },
                     .run = [](Cell& c) -> CellResult {
                         if (!PrtOpenCurrentPort(c.ctx)) return Err("port did not open");
                         if (SendSetVal(c.ctx, "\"wifi_name\"", "Shop-7") != 0) return Err("setval not written");
                         if (SendDoCmd(c.ctx, "\"wifi_update_params\"") != 0) return Err("do not written");
                         const WifiAnswer a = PollWifiAnswer(c.ctx, 3, WifiAnswerRead::GetVal);
                         PrtCloseAndDestroy(c.ctx);
                         if (a == WifiAnswer::None) return NotConfirmed("sent, not confirmed");
                         if (a == WifiAnswer::Ng) return Err("NG");
                         if (c.sim().Value("wifi_name") != "Shop-7") return Wrong("confirmed, value not applied");
                         return Ok();
                     }});

        // The printer answers a setval with nothing: the read after it waits the getval pause and
        // ends, never the first-byte deadline (raised here so that a read waiting it shows).
        r.push_back({.name = "setval then read",
                     .deadline =
                         [](const TimingProfile& t) { return t.SetValReadPauseMs + t.GetValPauseMs + t.ReadIdleGapMs; },
                     .prepare =
                         [](Cell& c) { c.ctx.Timing.ReadFirstByteMs = 5000; },
                     .run = [](Cell& c) -> CellResult {
                         if (!PrtOpenCurrentPort(c.ctx)) return Err("port did not open");
                         const TimingProfile& t = c.ctx.Timing;
                         const auto start = SteadyClock::now();
                         const int written = SendSetValThenRead(c.ctx, "\"wifi_name\"", "Shop-7");
                         const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
                         PrtCloseAndDestroy(c.ctx);
                         if (written != 0) return Err("setval not written");
                         // Generous: the pause and the wait are well under a second, the deadline 5 s.
                         if (ms.count() >= t.ReadFirstByteMs / 2) return Wrong("the read waited the first-byte deadline");
                         c.sim().WaitUntilQuiet(30, 3000);
                         if (c.sim().Value("wifi_name") != "Shop-7") return Wrong("value not applied");
                         return Ok();
                     }});

        // -- machine code --
        r.push_back({.name = "machine code",
                     .answer = "machine_code",
                     .deadline = [](const TimingProfile& t) { return t.MachineCodeWaitMs + t.ReadFirstByteMs; },
                     .prepare = [](Cell& c) { c.sim().SetMachineCode({0x41, 0x42, 0x43, 0x44, 0x31, 0x32, 0x33, 0x34}); },
                     .run = [](Cell& c) -> CellResult {
                         if (!DevOpen(c)) return Err("port did not open");
                         bool ok = false;
                         std::string hex;
                         c.dev->GetMachineCodeHex(ok, hex);
                         if (!ok) return Err("no machine code");
                         if (hex != "41 42 43 44 31 32 33 34") return Wrong(hex);
                         return Ok();
                     }});

        // -- transfers --
        r.push_back({.name = "packet transfer DC2 F",
                     .answer = "download_block:1",
                     .deadline =
                         [](const TimingProfile& t) {
                             return t.DownloadAckWaitDc2FMs +
                                    DownloadAckTries * (t.ReadFirstByteMs + t.DownloadAckRetryPauseMs);
                         },
                     .corrupt = {Sum(),
                                 [] {
                                     Fault f;
                                     f.corruptEchoedIndex = true;
                                     return f;
                                 }(),
                                 [] {
                                     Fault f;
                                     f.setReservedBytes = true;
                                     return f;
                                 }()},
                     .run = [](Cell& c) -> CellResult {
                         if (EscPortOpen(c.ctx, c.ctx.CurPortString) != 0) return Err("port did not open");
                         const Bytes font = Image(5000);
                         TransferJob job = Dc2FDownloadJob(c.ctx, font, 2048);
                         const TransferOutcome o = RunJob(std::move(job));
                         EscPortClose(c.ctx);
                         if (o.status != TransferStatus::Completed) return Err(StatusName(o.status));
                         c.sim().WaitUntilQuiet(30, 3000);
                         if (c.sim().Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem) != font)
                             return Wrong("stored font differs");
                         return Ok();
                     },
                     .worker = true});
        // The answer wait of a chunk: up to OtaAnswerRounds rounds of five reads of at most
        // OtaAnswerTryWaitMs each and OtaAnswerRoundWaitMs between them, and one read that gathers
        // what came (its idle gap). Never the transport's first-byte deadline.
        auto crcDeadline = [](const TimingProfile& t) {
            return t.OtaAnswerWaitMs +
                   t.OtaAnswerRounds * (OtaAnswerTries * t.OtaAnswerTryWaitMs + t.OtaAnswerRoundWaitMs) +
                   t.ReadIdleGapMs;
        };
        auto crcPrepare = [](Cell& c) {
            printer_sim::SimState st = c.sim().State();
            st.packLength = {0x00, 0x10, 0x00, 0x00};
            c.sim().SetState(st);
        };
        auto crcRun = [](Cell& c) -> CellResult {
            if (PrtPortOpen(c.ctx, c.ctx.CurPortString) != 0) return Err("port did not open");
            const Bytes file = Image(10000);
            auto source = std::make_shared<OtaPacketSource>(OtaActionFirmware, file);
            OtaStartPlan plan;
            plan.DrainLimits = DrainLimitsOf(c.ctx.Timing);
            plan.PackLengthCommand = ProtocolTextCommand("getval \"pack_length\"");
            plan.PackLengthWaitMs = c.ctx.Timing.OtaAnswerWaitMs;
            plan.ReadWaitMs = c.ctx.Timing.ReadFirstByteMs;
            const TransferOutcome o = RunJob(OtaTransferJob(c.ctx, source, plan, false));
            PrtPortClose(c.ctx);
            if (o.status != TransferStatus::Completed) return Err(StatusName(o.status));
            c.sim().WaitUntilQuiet(30, 3000);
            if (c.sim().Object("ota", printer_sim::kOtaObjectItem) != file) return Wrong("stored image differs");
            return Ok();
        };
        r.push_back({.name = "CRC-chunk transfer",
                     .model = "QV-K715",
                     .answer = "ota_chunk:4096",
                     .deadline = crcDeadline,
                     .corrupt = {Marker(), Answer({0x1B, 0x1C, 0x26, 0, 0, 0, 0, 1})},
                     .prepare = crcPrepare,
                     .run = crcRun,
                     .worker = true});
        // The same with the shipped waits of each read and between the rounds (the rounds scaled
        // down to the table's), checked in seconds against the protocol's own numbers: 50 ms after
        // the chunk, then per round five reads of 150 ms and a wait of 100 ms. The shipped
        // first-byte deadline would miss it by far.
        r.push_back({.name = "CRC-chunk shipped wait",
                     .model = "QV-K715",
                     .answer = "ota_chunk:4096",
                     .deadline =
                         [](const TimingProfile& t) {
                             return 50 + t.OtaAnswerRounds * (5 * 150 + 100) + t.ReadIdleGapMs;
                         },
                     .prepare =
                         [crcPrepare](Cell& c) {
                             const TimingProfile shipped;
                             c.ctx.Timing.OtaAnswerWaitMs = shipped.OtaAnswerWaitMs;
                             c.ctx.Timing.OtaAnswerTryWaitMs = shipped.OtaAnswerTryWaitMs;
                             c.ctx.Timing.OtaAnswerRoundWaitMs = shipped.OtaAnswerRoundWaitMs;
                             c.ctx.Timing.ReadFirstByteMs = shipped.ReadFirstByteMs;
                             crcPrepare(c);
                         },
                     .run = crcRun,
                     .worker = true});

        // -- certificate upload --
        r.push_back({.name = "certificate upload",
                     .model = "QV-R846PRO",
                     .family = CmdFamilyCpcl,
                     .profile = "cpcl",
                     .answer = "wifi_cert:wifi_client_cert",
                     // The drain before the do command, then the "OK" collected over three reads.
                     .deadline =
                         [](const TimingProfile& t) {
                             return t.DrainMs + 3 * (t.ReadFirstByteMs + 2 * t.ReadIdleGapMs);
                         },
                     .corrupt = {Answer(B("NG")), Answer(B("OX"))},
                     .run = [](Cell& c) -> CellResult {
                         const std::string pem =
                             "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ2VydGlmaWNhdGUgdXBsb2Fk\n"
                             "dGVzdDAKBggqhkjOPQQDAjAZMRcwFQYDVQQDDA5wcmludGVyLWNsaWVudA==\n"
                             "-----END CERTIFICATE-----\n";
                         c.h.t.root.Write("client.pem", pem);
                         TForm20 w(c.ctx);
                         w.show();
                         w.cmbDownloadType->setCurrentIndex(1);  // three PEM files
                         w.txtClientCert->setText(QString::fromStdString(c.h.t.root.str() + "client.pem"));
                         c.ExchangeStarts();
                         w.btnClientCert->click();
                         w.close();  // closes the port the window opened
                         const std::vector<std::string> boxes = c.h.BoxTexts();
                         if (boxes.empty()) return Wrong("no message shown");
                         const bool success = boxes == std::vector<std::string>{c.ctx.Lang_DownloadSuccess};
                         if (success != w.Succeeded()) return Wrong("success flag and message disagree");
                         if (!success) return Err(boxes.back());
                         // The printer stores the text before it answers "OK".
                         const auto stored = c.sim().Object(printer_sim::kWifiCertKind, "wifi_client_cert");
                         if (!stored || *stored != B(pem)) return Wrong("stored certificate differs");
                         return Ok();
                     }});

        // -- TSPL stored files --
        r.push_back({.name = "TSPL file list",
                     .family = CmdFamilyTspl,
                     .profile = "tspl",
                     .answer = "tspl_line:ZZZFILES",
                     .deadline = [](const TimingProfile& t) { return ListingBoundMs(t, t.TsplFileReplyWaitMs); },
                     .shortIsWhole = "the missing byte is the LF after the CR that ends the list",
                     .prepare =
                         [](Cell& c) {
                             c.sim().SetObject(printer_sim::kTsplFlashKind, "A.BAS", B("x"));
                             c.sim().SetObject(printer_sim::kTsplFlashKind, "LOGO.BMP", B("y"));
                         },
                     .run = [](Cell& c) -> CellResult {
                         if (TsplPortOpen(c.ctx, c.ctx.CurPortString) != 0) return Err("port did not open");
                         TsplFileListing listing;
                         const int res = TsplListFiles(c.ctx, TsplStorageFlash, listing);
                         TsplPortClose(c.ctx);
                         if (res != 0) return Err("code " + std::to_string(res));
                         std::vector<std::string> names;
                         for (const TsplListedName& n : listing.names) names.push_back(n.bytes);
                         if (names != std::vector<std::string>{"A.BAS", "LOGO.BMP"})
                             return Wrong(std::to_string(names.size()) + " names");
                         return Ok();
                     }});
        r.push_back({.name = "TSPL space",
                     .family = CmdFamilyTspl,
                     .profile = "tspl",
                     .answer = "tspl_line:ZZZFILESSIZE",
                     .deadline =
                         [](const TimingProfile& t) {
                             return t.TsplFileReplyWaitMs + 2 * (t.ReadFirstByteMs + t.TsplFileRetryPauseMs);
                         },
                     .prepare = [](Cell& c) { c.sim().SetObject(printer_sim::kTsplFlashKind, "A.BAS", Bytes(3000)); },
                     .run = [](Cell& c) -> CellResult {
                         if (TsplPortOpen(c.ctx, c.ctx.CurPortString) != 0) return Err("port did not open");
                         std::optional<TsplSpace> space;
                         const int res = TsplReadSpace(c.ctx, TsplStorageFlash, space);
                         TsplPortClose(c.ctx);
                         if (!space) return Err("no space answer, code " + std::to_string(res));
                         if (space->a != printer_sim::kTsplFlashCapacity ||
                             space->b != printer_sim::kTsplFlashCapacity - 3000)
                             return Wrong(std::to_string(space->a) + "/" + std::to_string(space->b));
                         return Ok();
                     }});

        // -- piece senders (the printer answers nothing) --
        r.push_back({.name = "TSPL piece sender",
                     .family = CmdFamilyTspl,
                     .profile = "tspl",
                     .deadline = [](const TimingProfile& t) { return t.WriteStallMs; },
                     .run = [](Cell& c) {
                         const Bytes body = Image(6000);
                         Bytes data = B(std::string(TsplStorageOf(TsplStorageFlash).downloadPrefix) + "\"T1.BAS\"," +
                                        std::to_string(body.size()) + ",");
                         data.insert(data.end(), body.begin(), body.end());
                         return Pieces(c, true, data, TsplDownloadPieceSize, printer_sim::kTsplFlashKind, "T1.BAS", body);
                     },
                     .dropsItself = true});
        r.push_back({.name = "ZPL piece sender",
                     .family = CmdFamilyZpl,
                     .profile = "zpl",
                     .deadline = [](const TimingProfile& t) { return t.WriteStallMs; },
                     .run = [](Cell& c) {
                         const MonoRows rows = TestRows(8, 1200);
                         return Pieces(c, false, B(ZplDownloadGraphicCommand("LOGO.GRF", rows)), ZplPieceSize,
                                       printer_sim::kZplGraphicKind, "E:LOGO.GRF", rows.bytes);
                     },
                     .dropsItself = true});
        r.push_back({.name = "ESC/POS piece sender",
                     .deadline = [](const TimingProfile& t) { return t.WriteStallMs; },
                     .run = [](Cell& c) {
                         const MonoRows rows = TestRows(16, 800);
                         Bytes data = EscNvDefineHeader("07", rows);
                         data.insert(data.end(), rows.bytes.begin(), rows.bytes.end());
                         return Pieces(c, false, data, EscNvPieceSize, printer_sim::kNvGraphicKind, "07", rows.bytes);
                     },
                     .dropsItself = true});
        r.push_back({.name = "NV image definition",
                     .deadline = [](const TimingProfile& t) { return t.WriteStallMs; },
                     .run = [](Cell& c) -> CellResult {
                         if (EscPortOpen(c.ctx, c.ctx.CurPortString) != 0) return Err("port did not open");
                         if (c.dropMidway) c.DropNow();
                         const int res =
                             EscDefineNVImageCompatible(c.ctx, {SourcePath("tests/fixtures/pictures/logo.bmp")}, 1);
                         EscPortClose(c.ctx);
                         if (res != 0) return Err("code " + std::to_string(res));
                         c.sim().WaitUntilQuiet(30, 3000);
                         if (!c.sim().Object(printer_sim::kNvBitImageKind, "1")) return Wrong("no image stored");
                         return Ok();
                     },
                     .dropsItself = true});

        // -- RFID --
        r.push_back({.name = "RFID tag write",
                     .answer = "setval:rfid_wr",
                     .deadline =
                         [](const TimingProfile& t) { return t.RfidWriteWaitMs + t.ReadFirstByteMs + 4 * t.ReadIdleGapMs; },
                     .corrupt = {Answer(B("xk\0xk\0"))},
                     .run = [](Cell& c) -> CellResult {
                         const RfidTagResult res = WriteRfidTag(c.ctx, {}, "A1B2");
                         switch (res.Outcome) {
                             case RfidOutcome::WriteOk: break;
                             case RfidOutcome::WriteSent: return NotConfirmed("write sent, the printer is writing");
                             case RfidOutcome::NotOpened: return Err("port did not open");
                             default: return Err("write failed or refused");
                         }
                         const auto bank = c.sim().State().rfidBanks[1];
                         if (bank.size() < 6 || bank[4] != 0xA1 || bank[5] != 0xB2) return Wrong("tag memory differs");
                         return Ok();
                     }});
        r.push_back({.name = "RFID tag read",
                     .answer = "setval:rfid_wr",
                     .deadline =
                         [](const TimingProfile& t) { return t.RfidReadWaitMs + t.RfidReadPollMs + t.ReadFirstByteMs; },
                     .shortShowsCut = "every reply but NG and error is the tag data",
                     .prepare =
                         [](Cell& c) {
                             printer_sim::SimState st = c.sim().State();
                             st.rfidBanks[1] = {0, 0, 0, 0, 0xC3, 0x5E};
                             c.sim().SetState(st);
                         },
                     .run = [](Cell& c) -> CellResult {
                         const RfidTagResult res = ReadRfidTag(c.ctx, {}, 2);
                         if (res.Outcome == RfidOutcome::NotOpened) return Err("port did not open");
                         if (res.Outcome != RfidOutcome::ReadFinished) return Err("read failed");
                         std::string data;
                         for (char ch : res.Data)
                             if (ch) data += ch;
                         if (data != "C35E") return Wrong(data);
                         return Ok();
                     }});

        // -- discovery --
        r.push_back({.name = "discovery",
                     .answer = "discovery",
                     .deadline = [](const TimingProfile& t) { return t.NetSearchReplyWindowMs + t.NetSearchRepeatWaitMs; },
                     .corrupt = {[] {
                         Fault f;  // the program hears its own request, then nothing
                         f.echoRequest = true;
                         f.noReply = true;
                         return f;
                     }()},
                     .run = [](Cell& c) -> CellResult {
                         c.h.t.root.Write("prog/files/Option.ini",
                                          "[Option]\r\nToolType=Mobile\r\nOemCo=\r\n[NetSearch]\r\nTargetAddress=127.0.0.1"
                                          "\r\nTargetPort=" +
                                              std::to_string(c.sim().Running() ? c.sim().UdpPort() : 9) +
                                              "\r\nListenPort=" + std::to_string(c.listenPort) + "\r\nCheckSender=1\r\n");
                         c.ctx.LangIniFile = MobileLangIniFile;
                         c.ctx.LanguageId = "1033";
                         TForm21 w(c.ctx);
                         w.show();
                         w.txtBoundIp->setText("127.0.0.1");
                         w.btnFW->click();
                         const bool ended = QTest::qWaitFor(
                             [&] { return w.lvPortList->rowCount() > 0 || !w.SearchPending(); }, 5000);
                         if (!ended) return Err("the search did not end");
                         if (w.lvPortList->rowCount() == 0) return Err("nothing found, search ended");
                         const QTableWidgetItem* name = w.lvPortList->item(0, TForm21::ColName);
                         if (!name || name->text().toStdString() != c.sim().State().identity.name)
                             return Wrong("another printer listed");
                         return Ok();
                     },
                     .udp = true});
        return r;
    }();
    return rows;
}
#pragma GCC diagnostic pop

// The cell as the matrix shows it.
std::string CellText(const CellResult& r) {
    if (r.verdict == Verdict::NotApplicable) return "-";
    return std::string(VerdictTag(r.verdict)) + " " + std::to_string(r.ms);
}

class FaultTable : public ::testing::TestWithParam<size_t> {};

TEST_P(FaultTable, EveryFaultEndsClearlyAndOnTime) {
    const Row& row = Rows()[GetParam()];
    std::string line = "| " + row.name + std::string(row.name.size() < 22 ? 22 - row.name.size() : 0, ' ') + " |";
    std::string details;
    long long stall = 0;
    for (Col col : kCols) {
        SCOPED_TRACE(ColName(col));
        const CellResult r = RunCell(row, col);
        stall = std::max(stall, r.stallMs);
        const std::string text = CellText(r);
        line += " " + text + std::string(text.size() < 11 ? 11 - text.size() : 0, ' ') + "|";
        if (!r.detail.empty()) details += std::string("\n    ") + ColName(col) + ": " + r.detail;
    }
    if (!row.worker && !row.udp) line += " " + std::to_string(stall);
    std::printf("%s%s\n", line.c_str(), details.c_str());
}

std::string RowTestName(const ::testing::TestParamInfo<size_t>& info) {
    std::string n;
    for (char ch : Rows()[info.param].name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Exchanges, FaultTable, ::testing::Range<size_t>(0, Rows().size()), RowTestName);

// The columns of the matrix with what each expects, and the rows not built yet.
TEST(FaultTableColumns, PrintsTheHeader) {
    std::string header = "| exchange               |";
    for (Col col : kCols) {
        std::string n = ColName(col);
        header += " " + n + std::string(11 - n.size(), ' ') + "|";
        std::printf("  %-9s %s\n", ColName(col), ColExpectation(col));
    }
    std::printf("%s stall\n  cells: outcome and milliseconds; err = clear error, n/conf = the not-confirmed outcome, "
                "- = no such fault for this exchange; stall: the longest time in ms the window's messages went "
                "unhandled (exchanges on the window's thread)\n",
                header.c_str());
    EXPECT_EQ(Rows().size() > 0, true);
}

}  // namespace
