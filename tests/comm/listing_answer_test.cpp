// The printers' listings read whole against the simulator, each through the read its window
// makes: what an earlier exchange left pending is no part of the listing, what comes right after
// the listing is no part of the next one, and a listing without its end (cut short, or a printer
// that keeps sending) is no listing. The private protocol's stored objects (getval "fonts"), the
// TSPL "~!F" and DPL "WG" listings, the TSPL module's stored files and the NV key codes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "comm/esc_nv_graphics.h"
#include "comm/lib_modules.h"
#include "comm/listing_answer.h"
#include "comm/object_store.h"
#include "comm/printer_cmd.h"
#include "comm/stored_files.h"
#include "comm/tspl_files.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using Names = std::optional<std::vector<std::string>>;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

struct ListingReadRow {
    const char* what;
    int family;
    const char* profile;
    const char* fault;  // the simulator's name of the listing command
    std::function<void(SimPrinterHarness&)> seed;
    std::function<void(Context&)> open;
    std::function<bool(Context&, int ms)> pending;  // whether input is pending on the read's port
    std::function<Names(Context&)> read;
    std::vector<std::string> listed;  // what the seeded printer lists
    // What it lists when bytes follow the listing at once: a listing without a byte of its own
    // that ends it takes them as more of its lines (empty: the same as listed).
    std::vector<std::string> listedWithWhatFollows = {};
};

std::vector<ListingReadRow> ListingReadRows() {
    auto dispatcherOpen = [](Context& ctx) { ASSERT_EQ(PrtPortOpen(ctx, ctx.CurPortString), 0); };
    auto dispatcherPending = [](Context& ctx, int ms) { return WaitDispatcherReply(ctx, ms); };
    auto lines = [](Context& ctx, const std::string& line, const AnswerEnd& end) {
        return SendLineReadListing(ctx, line, end, ctx.Timing.FileListReplyWaitMs);
    };
    std::vector<ListingReadRow> rows;
    rows.push_back({"stored objects", CmdFamilyEsc, "esc", "getval:fonts",
                    [](SimPrinterHarness& h) {
                        h.sim->SetObject("fonts", "E_a.ttf", {1});
                        h.sim->SetObject("fonts", "R_b.ttf", {1});
                    },
                    dispatcherOpen, dispatcherPending,
                    [](Context& ctx) -> Names {
                        const auto entries = ReadStoredObjects(ctx, "\"fonts\"");
                        if (!entries) return std::nullopt;
                        std::vector<std::string> out;
                        for (const StoredObjectEntry& e : *entries) out.push_back(e.Target());
                        return out;
                    },
                    {"E_a.ttf", "R_b.ttf"}});
    rows.push_back({"TSPL file listing", CmdFamilyTspl, "tspl", "tspl_file_list",
                    [](SimPrinterHarness& h) {
                        h.sim->SetObject(printer_sim::kTsplCardKind, "A.BMP", {1});
                        h.sim->SetObject(printer_sim::kTsplCardKind, "B.BMP", {1});
                    },
                    dispatcherOpen, dispatcherPending,
                    [lines](Context& ctx) -> Names {
                        const auto listing = lines(ctx, "~!F", TsplFileListingEnd());
                        if (!listing) return std::nullopt;
                        return TsplPictureNamesOfListing(*listing);
                    },
                    {"A.BMP", "B.BMP"},
                    {"A.BMP", "B.BMP", "E_x.ttf,X.BMP"}});
    rows.push_back({"DPL listing", CmdFamilyTspl, "ppl-dpl", "dpl:WG",
                    [](SimPrinterHarness& h) {
                        h.sim->SetValue("control_codes", "standard");
                        h.sim->SetObject(printer_sim::kDplPictureKind, "ICON", {'B', 'M'});
                        h.sim->SetObject(printer_sim::kDplPictureKind, "LOGO", {'B', 'M'});
                    },
                    dispatcherOpen, dispatcherPending,
                    [lines](Context& ctx) -> Names {
                        const DplControlBytes dpl = DplControlBytesOf("standard");
                        const auto listing = lines(ctx, DplListPictures(dpl), DplListingEnd(dpl));
                        if (!listing) return std::nullopt;
                        return DplPictureNamesOfListing(*listing, dpl.terminator);
                    },
                    {"ICON.BMP", "LOGO.BMP"}});
    rows.push_back({"TSPL stored files", CmdFamilyTspl, "tspl", "tspl_line:ZZZFILES",
                    [](SimPrinterHarness& h) {
                        h.sim->SetObject(printer_sim::kTsplFlashKind, "A.BAS", {1});
                        h.sim->SetObject(printer_sim::kTsplFlashKind, "B.PCX", {1});
                    },
                    [](Context& ctx) { ASSERT_EQ(ModulePortOpen(ctx, PrtLibFamily::Tspl, ctx.CurPortString, nullptr), 0); },
                    [](Context& ctx, int ms) { return ModuleWaitReply(ctx, PrtLibFamily::Tspl, ms); },
                    [](Context& ctx) -> Names {
                        TsplFileListing listing;
                        TsplListFiles(ctx, TsplStorageFlash, listing);
                        if (!listing.ended) return std::nullopt;
                        std::vector<std::string> out;
                        for (const TsplListedName& n : listing.names) out.push_back(n.bytes);
                        return out;
                    },
                    {"A.BAS", "B.PCX"}});
    rows.push_back({"NV key codes", CmdFamilyEsc, "esc", "gs_paren_l",
                    [](SimPrinterHarness& h) { h.sim->SetNvKeyCodes({"00", "07", "12"}); }, dispatcherOpen,
                    dispatcherPending, [](Context& ctx) { return ReadEscNvKeyCodes(ctx, ctx.Timing.EscNvReplyWaitMs); },
                    {"00", "07", "12"}});
    return rows;
}

struct ListingReads : ::testing::TestWithParam<size_t> {
    SimPrinterHarness h;
    ListingReadRow row = ListingReadRows().at(GetParam());
    void SetUp() override {
        h.Start("QZ677", row.family, row.profile);
        row.seed(h);
        row.open(h.ctx);
    }
    void TearDown() override {
        TsplPortClose(h.ctx);
        PrtPortClose(h.ctx);
    }
};

// Bytes an earlier exchange left (a late answer that looks like a listing) are pending when the
// listing is asked for: they are dropped, and the listing is the printer's.
TEST_P(ListingReads, WhatIsPendingBeforeTheRequestIsNoPartOfTheListing) {
    ASSERT_TRUE(h.sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::Connect; },
                                    2000));
    h.sim->PushToConnections(B("E_old.ttf,OLD.BMP\rAVAIL 1\r7r@99"));
    ASSERT_TRUE(row.pending(h.ctx, 2000));
    EXPECT_EQ(row.read(h.ctx), Names(row.listed));
}

// Bytes that come right after the listing are no part of it (unless the listing has no end of its
// own), nor of the next one's answer.
TEST_P(ListingReads, WhatComesAfterTheListingIsNoPartOfTheNextOne) {
    printer_sim::Fault trailing;
    trailing.appendBytes = B("E_x.ttf,X.BMP\r\nAVAIL 5\r");
    trailing.times = 1;
    h.sim->SetFault(row.fault, trailing);
    EXPECT_EQ(row.read(h.ctx), Names(row.listedWithWhatFollows.empty() ? row.listed : row.listedWithWhatFollows));
    EXPECT_EQ(row.read(h.ctx), Names(row.listed));
}

// A listing without its end is no listing: one cut short before its end, one in two pieces with its end
// never coming, and one of a printer that sends more than a listing may hold; the listing asked
// for next is the printer's own, nothing of the cut one joined to it.
TEST_P(ListingReads, AListingWithoutItsEndIsNoListing) {
    // The rest of a flood, sent on the printer's own thread, comes within a quiet time a loaded
    // machine keeps: the drain before the next request takes it all once it is there.
    h.ctx.Timing.DrainMs = 100;
    h.ctx.Timing.DrainMaxMs = 5000;
    printer_sim::Fault flood;
    flood.replaceReply = Bytes(WholeAnswerMaxBytes + 4096, 'A');
    for (const auto& [what, fault] : {std::pair{"cut short", printer_sim::Fault::Short(2)},
                                      std::pair{"cut short, in pieces", printer_sim::Fault::Split({2}, 50)},
                                      std::pair{"more than a listing holds", flood}}) {
        SCOPED_TRACE(what);
        printer_sim::Fault f = fault;
        if (f.splitGapMs > 0) f.shortBy = 2;
        f.times = 1;
        h.sim->SetFault(row.fault, f);
        EXPECT_EQ(row.read(h.ctx), std::nullopt);
        // The flood's rest, more than the reader takes, is on its way or there: the next request
        // drops what is pending.
        if (!f.replaceReply.empty()) {
            ASSERT_TRUE(row.pending(h.ctx, 5000)) << "the rest of the flood";
        }
        EXPECT_EQ(row.read(h.ctx), Names(row.listed));
    }
}

// A key-code list whose next group does not come is no list, and the printer, which waits for the
// answer to the group that announced more, is told with CAN that the list ends there; the list
// asked for next is the printer's own.
TEST(NvKeyCodeGroups, AListWhoseNextGroupDoesNotComeIsNoListAndIsEndedWithCan) {
    SimPrinterHarness h;
    h.Start("QV-K715E");
    std::vector<std::string> codes;
    for (int i = 0; i < 85; ++i) codes.push_back((i < 10 ? "0" : "") + std::to_string(i));  // three groups
    h.sim->SetNvKeyCodes(codes);
    ASSERT_EQ(PrtPortOpen(h.ctx, h.ctx.CurPortString), 0);
    printer_sim::Fault lost = printer_sim::Fault::NoReply();  // the second group
    lost.times = 1;
    h.sim->SetFault("gs_paren_l:ACK", lost);
    EXPECT_EQ(ReadEscNvKeyCodes(h.ctx, h.ctx.Timing.EscNvReplyWaitMs), std::nullopt);
    EXPECT_EQ(ReadEscNvKeyCodes(h.ctx, h.ctx.Timing.EscNvReplyWaitMs), Names(codes));
    PrtPortClose(h.ctx);
    std::vector<std::string> asked;
    for (const printer_sim::LogEntry& e : h.sim->Commands()) asked.push_back(e.name);
    EXPECT_EQ(asked, (std::vector<std::string>{"GS ( L", "ACK", "CAN", "GS ( L", "ACK", "ACK"}));
}

INSTANTIATE_TEST_SUITE_P(Listings, ListingReads, ::testing::Range<size_t>(0, ListingReadRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = ListingReadRows().at(info.param).what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
