// The ZPL graphics listing read whole through the strict simulator: however the printer cuts its
// answer into pieces and however long it is, the listing is read to its ETX line; one that does
// not end within its bound is no listing, and nothing of an answer is left for the next request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/printer_cmd.h"
#include "comm/zpl_graphics.h"
#include "support/sim_printer_harness.h"
#include "support/zpl_graphics_store.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

std::vector<std::string> NamesOf(const std::optional<std::vector<ZplListedGraphic>>& listed) {
    std::vector<std::string> names;
    if (listed)
        for (const ZplListedGraphic& g : *listed) names.push_back(g.name);
    return names;
}

struct ZplListingSim : ::testing::Test {
    SimPrinterHarness h;
    void SetUp() override {
        h.Start("QV-R846PRO", CmdFamilyCpcl, "cpcl");
        h.sim->SetValue("remain_capacity", "1900000");
        ASSERT_EQ(PrtPortOpen(h.ctx, h.ctx.CurPortString), 0);
    }
    void TearDown() override { PrtPortClose(h.ctx); }
    void Hold(int n) { HoldNumberedGraphics(*h.sim, n, 1234); }
};

TEST_F(ZplListingSim, AListingInPiecesOrLongerThanOneReadIsReadWhole) {
    struct Case {
        const char* what;
        int graphics;
        std::vector<size_t> pieces;  // the answer's pieces (the rest last); none: one piece
        int gapMs;
    };
    const std::vector<Case> cases = {
        {"one piece", 3, {}, 0},
        {"two pieces 150 ms apart", 3, {40}, 150},
        {"cut inside its ETX line", 3, {94}, 150},  // 93 bytes before the ETX
        {"40 graphics, longer than one read", 40, {}, 0},
        {"40 graphics in three pieces", 40, {300, 400}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.graphics);
        if (c.pieces.empty()) h.sim->ClearFault("zpl_format:HW");
        else h.sim->SetFault("zpl_format:HW", printer_sim::Fault::Split(c.pieces, c.gapMs));
        const auto listed = ReadZplGraphics(h.ctx, 5000, false);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(NamesOf(listed), NumberedGraphicNames(c.graphics));
        for (const ZplListedGraphic& g : *listed) EXPECT_EQ(g.bytes, std::optional<uint64_t>(1234));
        // The request as the printer reads it, with its CR LF.
        const std::vector<printer_sim::LogEntry> formats = h.Logged(printer_sim::CmdKind::ZplFormat);
        ASSERT_FALSE(formats.empty());
        const std::string request = "^XA\r\n^HWE:*.GRF\r\n^XZ";
        EXPECT_EQ(formats.back().raw, Bytes(request.begin(), request.end()));
        // Nothing of it is left for the next read.
        EXPECT_FALSE(WaitDispatcherReply(h.ctx, 0));
    }
}

// A listing that does not end within its bound is no listing (never an empty store); the rest of
// it, coming late, is dropped before the next request, whose own listing is read whole.
TEST_F(ZplListingSim, AListingThatDoesNotEndWithinItsBoundIsNoListing) {
    Hold(2);
    printer_sim::Fault late = printer_sim::Fault::Split({30}, 1500);
    late.times = 1;
    h.sim->SetFault("zpl_format:HW", late);
    EXPECT_FALSE(ReadZplGraphics(h.ctx, 300, false).has_value());
    // The rest comes once the bound is up; the next request drops it.
    ASSERT_TRUE(WaitDispatcherReply(h.ctx, 20000));
    EXPECT_EQ(NamesOf(ReadZplGraphics(h.ctx, 5000, false)), NumberedGraphicNames(2));

    // Nothing at all: no listing.
    h.sim->SetFault("zpl_format:HW", printer_sim::Fault::NoReply());
    EXPECT_FALSE(ReadZplGraphics(h.ctx, 300, false).has_value());
}

// A printer that keeps names in its own case lists them so, and deletes them by any case.
TEST_F(ZplListingSim, NamesInThePrintersOwnCase) {
    printer_sim::SimState st = h.sim->State();
    st.zplUpperCaseNames = true;
    h.sim->SetState(st);
    const std::string download = "~DGE:pic.GRF,2,1,FF 00 ";
    ASSERT_EQ(PrtWriteData(h.ctx, Bytes(download.begin(), download.end())), 0);
    EXPECT_EQ(NamesOf(ReadZplGraphics(h.ctx, 5000, false)), std::vector<std::string>{"PIC.GRF"});
    EXPECT_TRUE(h.sim->Object(printer_sim::kZplGraphicKind, "E:PIC.GRF").has_value());
    const std::string remove = "^XA\r\n^IDE:pic.GRF\r\n^XZ\r\n";
    ASSERT_EQ(PrtWriteData(h.ctx, Bytes(remove.begin(), remove.end())), 0);
    const auto after = ReadZplGraphics(h.ctx, 5000, false);
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->empty());
}

}  // namespace
