// The simulator's ZPL graphics store: ~DG with and without blanks, in pieces, decoded to raster
// rows; the ^HW listing; ^ID deletes; ^XG is logged; short data is not stored.
#include <gtest/gtest.h>

#include <thread>

#include "sim/sim_fixture.h"

namespace simtest {
namespace ZORV_UNITY_ID {

using printer_sim::kZplGraphicKind;
using printer_sim::kZplRowBytesKind;

// Each test gets its own simulator, started in "cpcl", and a connected client; the ZPL commands
// are sent over that same connection.
class ZplStoreTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("cpcl");
        Connect();
    }
    // An absent graphic gives nullopt, while a stored one of zero bytes still counts as true, so
    // EXPECT_FALSE on the result checks for absence.
    std::optional<Bytes> Stored(const std::string& name) const { return sim->Object(kZplGraphicKind, name); }
    // The row width is kept as text in a second object under the graphic's name; a missing object
    // reads as "".
    std::string RowBytes(const std::string& name) const {
        auto b = sim->Object(kZplRowBytesKind, name);
        return b ? std::string(b->begin(), b->end()) : "";
    }
};

TEST_F(ZplStoreTest, DownloadIsDecodedWithAndWithoutBlanksAcrossPieces) {
    struct Case {
        std::string command;
        std::vector<size_t> pieces;  // bytes per send
    };
    // All cases describe 4 bytes at 2 per row, so each must give the rows FF C0 and FF C0. In the
    // third case the cuts fall at 3, 12, 19 and 29: after ~DG, inside the name, between the digits
    // of the first FF, and before the closing blank.
    const std::vector<Case> cases = {
        {"~DGE:logo.GRF,4,2,FF C0 FF C0 ", {}},
        {"~DGE:logo.GRF,4,2,FFC0FFC0", {}},
        {"~DGE:logo.GRF,4,2,FF C0 FF C0 ", {3, 9, 7, 10}},  // cut inside the header, a byte and before the last blank
        {"~DGE:logo.GRF,4,2,\r\nFFC0\r\nFFC0", {20, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        sim->ClearLog();
        // The cases share one name, so the previous result is overwritten; otherwise a download
        // that stored nothing would still pass.
        sim->SetObject(kZplGraphicKind, "E:logo.GRF", {});
        size_t at = 0;
        for (size_t n : c.pieces) {
            ASSERT_TRUE(client.Send(B(c.command.substr(at, n))));
            at += n;
            // The pause makes it likely that the simulator reads each piece separately instead of
            // finding them joined in the TCP stream.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Sends what the pieces left, which is the whole command when there are none.
        ASSERT_TRUE(client.Send(B(c.command.substr(at))));
        LogEntry e = Entry(CmdKind::ZplGraphic);
        EXPECT_EQ(e.name, "E:logo.GRF");
        EXPECT_EQ(e.raw, B(c.command));
        EXPECT_EQ(e.note, "");
        EXPECT_EQ(Stored("E:logo.GRF"), (Bytes{0xFF, 0xC0, 0xFF, 0xC0}));
        EXPECT_EQ(RowBytes("E:logo.GRF"), "2");
        ASSERT_TRUE(WaitCommands(1));
        EXPECT_EQ(Commands().size(), 1u);  // nothing left over as raw bytes
    }
}

TEST_F(ZplStoreTest, DataThatEndsEarlyIsNotStored) {
    // The ^ comes after FF C0, so 2 of the 4 announced bytes have been read when the data breaks
    // off.
    ASSERT_TRUE(client.Send(B("~DGE:cut.GRF,4,2,FF C0 ^XA\r\n^XZ\r\n")));
    LogEntry e = Entry(CmdKind::ZplGraphic);
    EXPECT_EQ(e.note, "not stored: data ended after 2 of 4 bytes");
    EXPECT_FALSE(Stored("E:cut.GRF"));
    EXPECT_EQ(Entry(CmdKind::ZplFormat).name, "XA");  // what follows is read as a command again
}

TEST_F(ZplStoreTest, ListingDeletingAndPrinting) {
    // The listing's last line reports this value, so it is fixed here to make the text
    // predictable.
    sim->SetValue("remain_capacity", "5000");
    sim->SetObject(kZplGraphicKind, "E:a.GRF", Bytes(12, 0));
    sim->SetObject(kZplGraphicKind, "E:b.GRF", Bytes(40, 0));
    // These two must stay out of the listing: one has another extension, the other is on drive R.
    sim->SetObject(kZplGraphicKind, "E:c.FNT", Bytes(1, 0));
    sim->SetObject(kZplGraphicKind, "R:d.GRF", Bytes(1, 0));
    const std::string listing =
        "\x02\r\n- DIR E:*.GRF\r\n* E:a.GRF 12\r\n* E:b.GRF 40\r\n-5000 bytes free\r\n\x03\r\n";
    const Bytes answer = Exchange(B("^XA\r\n^HWE:*.GRF\r\n^XZ\r\n"), listing.size());
    EXPECT_EQ(std::string(answer.begin(), answer.end()), listing);
    EXPECT_EQ(Entry(CmdKind::ZplFormat).name, "HW");

    ASSERT_TRUE(client.Send(B("^XA^PW1000^LL480^POI^FO100,100^XGE:a.GRF^FS^XZ\r\n\r\n\r\n\r\n")));
    // Index 1, because the ^HW format above was the first entry of this kind.
    LogEntry print = Entry(CmdKind::ZplFormat, 1);
    EXPECT_EQ(print.name, "XG");
    EXPECT_EQ(print.item, "E:a.GRF");
    // The logged command ends at ^XZ; the blank lines sent after it are not part of it.
    EXPECT_EQ(print.raw, B("^XA^PW1000^LL480^POI^FO100,100^XGE:a.GRF^FS^XZ"));

    ASSERT_TRUE(client.Send(B("^XA\r\n^IDE:a.GRF\r\n^IDE:b.GRF\r\n^XZ\r\n")));
    LogEntry del = Entry(CmdKind::ZplFormat, 2);
    EXPECT_EQ(del.name, "ID");
    // Two deletes in one format make one log entry, with the names joined by a comma in the order
    // sent.
    EXPECT_EQ(del.item, "E:a.GRF,E:b.GRF");
    EXPECT_FALSE(Stored("E:a.GRF"));
    EXPECT_FALSE(Stored("E:b.GRF"));
    EXPECT_TRUE(Stored("E:c.FNT"));
    // The free space still reads 5000 after 52 bytes were deleted, as it comes from the value set
    // above and not from the store.
    const std::string empty = "\x02\r\n- DIR E:*.GRF\r\n-5000 bytes free\r\n\x03\r\n";
    const Bytes after = Exchange(B("^XA\r\n^HWE:*.GRF\r\n^XZ\r\n"), empty.size());
    EXPECT_EQ(std::string(after.begin(), after.end()), empty);
}

}  // namespace
}  // namespace simtest
