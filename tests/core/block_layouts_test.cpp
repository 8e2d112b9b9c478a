// The layouts of the ZNX5LV, ZNX5BT4, DRG7, ZNX56, XWB9, ZNX4, K715 and R846 blocks: the seed of
// each decoded field by field, "decode, change one control, encode" changing only that field's
// bytes (the marker and the checksum bytes never), and the values each layout normalises.
#include "core/block_layouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/block_seed.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// One edit of a decoded control together with its whole effect on the block. An offset missing
// from bytes must keep its seed value, so an empty map states that the edit leaves the block as it
// was.
struct Change {
    const char* control;
    std::function<void(FieldState&)> change;
    std::map<size_t, uint8_t> bytes;  // every byte the change must alter, with its new value
};

// The item counts go in before the decode because a stored value is judged against the length of
// its list. Setting them afterwards would be too late for the index. A control named in counts
// exists in the result even if the layout has no field for it.
FieldStates Decoded(const BlockLayout& layout, const Bytes& block, const std::map<std::string, int>& counts) {
    FieldStates s;
    for (const auto& [control, n] : counts) s[control].ItemCount = n;
    DecodeBlock(layout, block, {}, s);
    return s;
}

// The result maps the offset of a differing byte to its value in b, so the encoded block has to be
// the second argument for the maps in Change to match.
std::map<size_t, uint8_t> Differences(const Bytes& a, const Bytes& b) { return BlockDifferences(a, b, false); }

// Decoding and encoding the seed unchanged gives the seed; each change alters exactly its bytes.
void ExpectRoundTrips(const BlockLayout& layout, const Bytes& seed, const std::map<std::string, int>& counts,
                      const std::vector<Change>& changes) {
    {
        // EncodeBlock writes over an existing block, so the copy of the seed supplies the bytes
        // that no field owns. A field that writes outside its own range then shows up as a
        // difference.
        Bytes out = seed;
        EncodeBlock(layout, Decoded(layout, seed, counts), {}, out);
        EXPECT_EQ(Differences(seed, out), (std::map<size_t, uint8_t>{})) << "unchanged round trip";
    }
    // Each change starts from a fresh decode and a fresh copy of the seed, so edits do not add up
    // and one control can appear several times with different values.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.control);
        FieldStates s = Decoded(layout, seed, counts);
        // The operator[] on the next line would create a missing control, and the edit would then
        // have no effect. A misspelt name with an empty byte map would pass, so the check has to
        // stop the test first.
        ASSERT_TRUE(s.count(c.control));
        c.change(s[c.control]);
        Bytes out = seed;
        EncodeBlock(layout, s, {}, out);
        EXPECT_EQ(Differences(seed, out), c.bytes);
    }
}

// The closure keeps only the pointer, which suits string literals. The text of a temporary
// std::string would be gone by the time the change is applied.
auto Text(const char* t) {
    return [t](FieldState& s) { s.Text = t; };
}
// An index of -1 means no selection. The fields treat it differently: some keep the byte as read,
// others write a default, and the expected map of each entry tells which.
auto Index(int i) {
    return [i](FieldState& s) { s.Index = i; };
}
auto Check(bool on) {
    return [on](FieldState& s) { s.Checked = on; };
}

// The number of items in each list, so the last valid index is one less. With 5 baud rates,
// indexes 0 to 4 can be selected and a stored 5 falls back to item 0.
const std::map<std::string, int> Znx5Counts = {{"cmbBaudrate", 5}, {"cmbFlowControl", 2}, {"cmbEnglishFontMode", 4},
                                               {"cmbDataBits", 2}, {"cmbParity", 3},      {"cmbStopBits", 2},
                                               {"cmbDensity", 10}, {"ComboBox1", 2}};

// An entry is an offset with raw bytes, or an offset with a text and the width of its field.
// Numbers of two bytes have the low byte first: 0x2C, 0x01 at 34 is 300 and 20, 0 at 36 is 20. The
// four bytes at 65 are font, data bits, parity and stop bits. Bytes 43 and 83 are both set because
// the two layouts keep the pairing flag in different places.
Bytes Znx5Seed() {
    return SeedBlock256({{4, {2, 1}},
                         {10, "NAME-5", 18},
                         {28, "1234", 6},
                         {34, {0x2C, 0x01, 20, 0}},
                         {42, {3}},
                         {45, {16}},
                         {65, {8, 1, 8, 1}},
                         {83, {1}},
                         {9, {1}},
                         {43, {1}},
                         {82, {16}}});
}

// Changes both ZNX5 layouts share (the name, PIN, serial, standby ... bytes).
std::vector<Change> Znx5CommonChanges() {
    // The maps list only bytes that differ from the seed. "AB" over "NAME-5" writes two letters
    // and clears 12 to 15; the rest of the field was already 0. List values are codes, not
    // indexes: flow control item 1 is written as 2, data bits item 0 as 2 and parity item 2 as 9.
    // 65535 is the largest number two bytes can hold.
    return {
        {"txtBTName", Text("AB"), {{10, 'A'}, {11, 'B'}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
        {"txtBTPWD", Text("9876"), {{28, '9'}, {29, '8'}, {30, '7'}, {31, '6'}}},
        {"cmbBaudrate", Index(4), {{4, 4}}},
        {"cmbFlowControl", Index(1), {{5, 2}}},
        {"cmbDataBits", Index(0), {{66, 2}}},
        {"cmbParity", Index(2), {{67, 9}}},
        {"cmbParity", Index(-1), {}},
        {"cmbStopBits", Index(0), {{68, 0}}},
        {"txtStandBy", Text("10"), {{34, 10}, {35, 0}}},
        {"txtPowerDown", Text("65535"), {{36, 0xFF}, {37, 0xFF}}},
        {"cmbDensity", Index(9), {{42, 9}}},
        {"cmbCodepage", Text("45"), {{45, 45}}},
    };
}

// The two layouts agree on the offsets and codes of these controls, so one set of expectations
// serves both. Several stored codes differ from the index they select: flow control 1 is item 0,
// and parity 8 and font 8 are both item 1.
TEST(Znx5Layouts, DecodeTheSeedFieldByField) {
    for (const BlockLayout& layout : {ZNX5LVBlockLayout(), ZNX5BT4BlockLayout()}) {
        FieldStates s = Decoded(layout, Znx5Seed(), Znx5Counts);
        EXPECT_EQ(s["txtBTName"].Text, "NAME-5");
        EXPECT_EQ(s["txtBTPWD"].Text, "1234");
        EXPECT_EQ(s["cmbBaudrate"].Index, 2);
        EXPECT_EQ(s["cmbFlowControl"].Index, 0);
        EXPECT_EQ(s["cmbEnglishFontMode"].Index, 1);
        EXPECT_EQ(s["cmbDataBits"].Index, 1);
        EXPECT_EQ(s["cmbParity"].Index, 1);
        EXPECT_EQ(s["cmbStopBits"].Index, 1);
        EXPECT_EQ(s["txtStandBy"].Text, "300");
        EXPECT_EQ(s["txtPowerDown"].Text, "20");
        EXPECT_EQ(s["cmbDensity"].Index, 3);
        EXPECT_EQ(s["cmbCodepage"].Text, "16");
        EXPECT_TRUE(s["chkSimplePairing"].Checked);
    }
    // ComboBox1 comes from byte 9 and is checked for the BT4 layout alone.
    EXPECT_EQ(Decoded(ZNX5BT4BlockLayout(), Znx5Seed(), Znx5Counts)["ComboBox1"].Index, 1);
}

TEST(Znx5Layouts, EachChangeAltersOnlyItsBytes) {
    std::vector<Change> lv = Znx5CommonChanges();
    lv.push_back({"chkSimplePairing", Check(false), {{83, 0}}});
    // Item 0 is stored as 12 and item 3 as 10, so the code is looked up and not computed from the
    // index. Byte 82 is absent from these maps because this layout leaves it alone when the font
    // changes.
    lv.push_back({"cmbEnglishFontMode", Index(0), {{65, 12}}});
    lv.push_back({"cmbEnglishFontMode", Index(-1), {{65, 12}}});  // no selection writes 12
    lv.push_back({"cmbEnglishFontMode", Index(3), {{65, 10}}});
    ExpectRoundTrips(ZNX5LVBlockLayout(), Znx5Seed(), Znx5Counts, lv);

    std::vector<Change> bt4 = Znx5CommonChanges();
    // The pairing flag is byte 43 in this layout. The 1 that the seed also holds at 83 must
    // survive the change.
    bt4.push_back({"chkSimplePairing", Check(false), {{43, 0}}});
    bt4.push_back({"ComboBox1", Index(0), {{9, 0}}});
    bt4.push_back({"ComboBox1", Index(-1), {}});  // no selection: byte 9 as read
    // Byte 82 follows the font: 24 for "12x24" and none, 16 for "8x16", kept for the others.
    bt4.push_back({"cmbEnglishFontMode", Index(0), {{65, 12}, {82, 24}}});
    bt4.push_back({"cmbEnglishFontMode", Index(-1), {{65, 12}, {82, 24}}});
    bt4.push_back({"cmbEnglishFontMode", Index(2), {{65, 9}}});
    bt4.push_back({"cmbEnglishFontMode", Index(3), {{65, 10}}});
    ExpectRoundTrips(ZNX5BT4BlockLayout(), Znx5Seed(), Znx5Counts, bt4);
}

// Each field has its own answer to a value outside its list, and the encoder later writes from
// that answer. A shared fallback for all lists would break some of these cases.
TEST(Znx5Layouts, StoredValuesBeyondTheirLists) {
    struct Case {
        const char* control;
        int offset, stored, index;
    };
    // Flow control shows item 1 for the values other than 1 tried here, and data bits shows item 1
    // for those other than 2. Parity has two kinds of unknown value: 1 and 6 select nothing, while
    // 7, 10 and 255 select the first item. An unknown font code such as 11 also selects the first
    // item, but ComboBox1 with a 2 selects nothing.
    const Case cases[] = {
        {"cmbFlowControl", 5, 1, 0},      {"cmbFlowControl", 5, 0, 1},      {"cmbFlowControl", 5, 7, 1},
        {"cmbDataBits", 66, 2, 0},        {"cmbDataBits", 66, 0, 1},        {"cmbDataBits", 66, 9, 1},
        {"cmbParity", 67, 0, 0},          {"cmbParity", 67, 7, 0},          {"cmbParity", 67, 8, 1},
        {"cmbParity", 67, 9, 2},          {"cmbParity", 67, 10, 0},         {"cmbParity", 67, 255, 0},
        {"cmbParity", 67, 1, -1},         {"cmbParity", 67, 6, -1},         {"cmbEnglishFontMode", 65, 11, 0},
        {"cmbEnglishFontMode", 65, 9, 2}, {"cmbEnglishFontMode", 65, 10, 3}, {"cmbBaudrate", 4, 5, 0},
        {"cmbStopBits", 68, 2, 0},        {"ComboBox1", 9, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.stored));
        Bytes b = Znx5Seed();
        b[static_cast<size_t>(c.offset)] = static_cast<uint8_t>(c.stored);
        EXPECT_EQ(Decoded(ZNX5BT4BlockLayout(), b, Znx5Counts)[c.control].Index, c.index);
    }
    // A font code whose item the printer's font set does not offer: no selection, then 12 and 24.
    Bytes b = Znx5Seed();
    // The seed's font code 8 names item 1, which lies past the end of a list with one item.
    // Writing the block back without any edit then replaces 8 and 16 with 12 and 24, so this state
    // does not round-trip.
    std::map<std::string, int> oneFont = Znx5Counts;
    oneFont["cmbEnglishFontMode"] = 1;
    FieldStates s = Decoded(ZNX5BT4BlockLayout(), b, oneFont);
    EXPECT_EQ(s["cmbEnglishFontMode"].Index, -1);
    Bytes out = b;
    EncodeBlock(ZNX5BT4BlockLayout(), s, {}, out);
    EXPECT_EQ(Differences(b, out), (std::map<size_t, uint8_t>{{65, 12}, {82, 24}}));
    // A 16-character name fills 10-25; 26 and 27 are always written as 0.
    b[26] = b[27] = 0x41;
    s = Decoded(ZNX5LVBlockLayout(), b, Znx5Counts);
    // Bytes 26 and 27 hold 0x41 at this point, so the zeros checked below can only come from the
    // encoder. The P at 25 shows that the sixteenth character is kept and not replaced by a
    // terminator.
    s["txtBTName"].Text = "ABCDEFGHIJKLMNOP";
    out = b;
    EncodeBlock(ZNX5LVBlockLayout(), s, {}, out);
    EXPECT_EQ(out[25], 'P');
    EXPECT_EQ(out[26], 0);
    EXPECT_EQ(out[27], 0);
}

TEST(Drg7Layout, DecodesAndChangesFieldByField) {
    // The power-down bytes 0, 1 settle the byte order: low byte first they make 256, the other way
    // round they would make 1. The flag at 63 uses two codes, 0xAA for on and 0x55 for off, so it
    // cannot be handled as a plain 1 or 0.
    const Bytes seed = SeedBlock256({{4, {3}},
                                     {10, "DRG", 18},
                                     {28, "4321", 4},
                                     {34, {60, 0, 0, 1}},
                                     {42, {5}},
                                     {45, {21}},
                                     {63, {0xAA}},
                                     {66, {1}},
                                     {88, "1A", 4}});
    const std::map<std::string, int> counts = {{"cmbBaudrate", 5}, {"cmbDensity", 10}, {"cmbPaperType", 2}};
    FieldStates s = Decoded(DRG7BlockLayout(), seed, counts);
    EXPECT_EQ(s["txtBTName"].Text, "DRG");
    EXPECT_EQ(s["txtBTPWD"].Text, "4321");
    EXPECT_EQ(s["cmbBaudrate"].Index, 3);
    EXPECT_EQ(s["txtStandBy"].Text, "60");
    EXPECT_EQ(s["txtPowerDown"].Text, "256");
    EXPECT_EQ(s["cmbDensity"].Index, 5);
    EXPECT_EQ(s["cmbCodepage"].Text, "21");
    EXPECT_TRUE(s["chkAlwaysVisible"].Checked);
    EXPECT_EQ(s["cmbPaperType"].Index, 1);
    EXPECT_EQ(s["txtDeviceName"].Text, "1A");
    // The PIN is text, so "0000" writes four '0' characters and not zero bytes. Standby 300 is
    // 0x012C and changes both of its bytes, because the seed's 60 had a high byte of 0.
    ExpectRoundTrips(DRG7BlockLayout(), seed, counts,
                     {
                         {"txtBTName", Text("X"), {{10, 'X'}, {11, 0}, {12, 0}}},
                         {"txtBTPWD", Text("0000"), {{28, '0'}, {29, '0'}, {30, '0'}, {31, '0'}}},
                         {"chkAlwaysVisible", Check(false), {{63, 0x55}}},
                         {"cmbPaperType", Index(0), {{66, 0}}},
                         {"cmbBaudrate", Index(0), {{4, 0}}},
                         {"txtDeviceName", Text("ABCD"), {{88, 'A'}, {89, 'B'}, {90, 'C'}, {91, 'D'}}},
                         // Longer than its 4 bytes: refused, the block keeps its bytes.
                         {"txtDeviceName", Text("ABCDEF"), {}},
                         {"txtStandBy", Text("300"), {{34, 0x2C}, {35, 0x01}}},
                     });
}

// The argument lands in byte 38, right after the code page. There 0x55 means on and 0xAA off, the
// reverse of the always-visible flag at 55, where 0xAA is on. The four bytes at 4 are baud, flow
// control, protocol and infrared baud. 0x10, 0x27 at 28 is 0x2710, a power-down of 10000.
Bytes Znx56Seed(uint8_t autoConnect) {
    return SeedBlock256({{4, {3, 1, 2, 5}},
                         {10, "PRN9", 10},
                         {20, "5678", 4},
                         {26, {30, 0, 0x10, 0x27}},
                         {34, {7}},
                         {37, {22, autoConnect}},
                         {39, "DEV-A", 15},
                         {55, {0xAA, 3, 9, 2, 9, 0}}});
}

TEST(Znx56Layout, DecodesAndChangesFieldByField) {
    const std::map<std::string, int> counts = {{"cmbBaudrate", 6}, {"cmbFlowControl", 2}, {"cmbProtocol", 4},
                                               {"cmbIRBaudrate", 6}, {"cmbDensity", 10},  {"cmbEnglishFontMode", 4},
                                               {"cmbDataBits", 2},   {"cmbParity", 3},    {"cmbStopBits", 2}};
    const Bytes seed = Znx56Seed(0x55);
    FieldStates s = Decoded(ZNX56BlockLayout(), seed, counts);
    EXPECT_EQ(s["txtBTName"].Text, "PRN9");
    EXPECT_EQ(s["txtBTPWD"].Text, "5678");
    EXPECT_EQ(s["txtStandBy"].Text, "30");
    EXPECT_EQ(s["txtPowerDown"].Text, "10000");
    // The first item is stored as 5 and the later ones sit one above their code, so code 3 is item
    // 4 and item 1 is written as 0. The infrared list uses the same codes: its item 3 is written
    // as 2.
    EXPECT_EQ(s["cmbBaudrate"].Index, 4);    // 3 = 57600
    EXPECT_EQ(s["cmbIRBaudrate"].Index, 0);  // 5 = 4800
    EXPECT_EQ(s["cmbFlowControl"].Index, 0);
    EXPECT_EQ(s["cmbProtocol"].Index, 2);
    EXPECT_EQ(s["cmbDensity"].Index, 7);
    EXPECT_EQ(s["cmbCodepage"].Text, "22");
    EXPECT_TRUE(s["chkAutoConnect"].Checked);
    EXPECT_EQ(s["txtDeviceName"].Text, "DEV-A");
    // The name can be edited because byte 38 switches auto-connect on.
    EXPECT_EQ(s["txtDeviceName"].Enabled, std::optional<bool>(true));
    EXPECT_TRUE(s["chkAlwaysVisible"].Checked);
    EXPECT_EQ(s["cmbInternationalCharacter"].Index, 3);
    EXPECT_EQ(s["cmbEnglishFontMode"].Index, 2);
    EXPECT_EQ(s["cmbDataBits"].Index, 0);
    EXPECT_EQ(s["cmbParity"].Index, 2);
    EXPECT_EQ(s["cmbStopBits"].Index, 0);
    // Unticking auto-connect changes byte 38 alone: the encoder still writes the decoded "DEV-A",
    // since the edit did not clear the text. For the font, no selection is written as 0 and
    // differs from item 0, which is 12; the ZNX5 layouts write 12 for both. A name of nine
    // characters fills 10 to 18 of its ten bytes.
    ExpectRoundTrips(ZNX56BlockLayout(), seed, counts,
                     {
                         {"cmbBaudrate", Index(0), {{4, 5}}},
                         {"cmbBaudrate", Index(1), {{4, 0}}},
                         {"cmbIRBaudrate", Index(3), {{7, 2}}},
                         {"cmbFlowControl", Index(1), {{5, 2}}},
                         {"cmbProtocol", Index(0), {{6, 0}}},
                         {"chkAutoConnect", Check(false), {{38, 0xAA}}},
                         {"chkAlwaysVisible", Check(false), {{55, 0x55}}},
                         {"cmbInternationalCharacter", Index(15), {{56, 15}}},
                         {"cmbEnglishFontMode", Index(-1), {{57, 0}}},
                         {"cmbEnglishFontMode", Index(0), {{57, 12}}},
                         {"cmbDataBits", Index(1), {{58, 1}}},
                         {"cmbParity", Index(0), {{59, 0}}},
                         {"cmbParity", Index(-1), {}},
                         {"cmbStopBits", Index(1), {{60, 1}}},
                         {"txtDeviceName", Text("X"), {{39, 'X'}, {40, 0}, {41, 0}, {42, 0}, {43, 0}}},
                         {"txtBTName", Text("ABCDEFGHI"), {{10, 'A'}, {11, 'B'}, {12, 'C'}, {13, 'D'}, {14, 'E'},
                                                           {15, 'F'}, {16, 'G'}, {17, 'H'}, {18, 'I'}}},
                         {"txtStandBy", Text("0"), {{26, 0}}},
                         {"cmbDensity", Index(0), {{34, 0}}},
                     });
    // Parity values that name no item show none; an infrared baud of 9 selects the first item and
    // leaves the serial baud alone.
    const std::pair<int, int> parity[] = {{0, 0}, {7, 0}, {8, 1}, {9, 2}, {3, -1}, {10, -1}};
    // This table is not the one of the ZNX5 layouts: a stored 10 selects nothing here but selects
    // the first item there. Codes 0 and 7 share item 0.
    for (auto [stored, index] : parity) {
        Bytes b = seed;
        b[59] = static_cast<uint8_t>(stored);
        EXPECT_EQ(Decoded(ZNX56BlockLayout(), b, counts)["cmbParity"].Index, index) << stored;
    }
    Bytes b = seed;
    b[7] = 9;
    s = Decoded(ZNX56BlockLayout(), b, counts);
    EXPECT_EQ(s["cmbIRBaudrate"].Index, 0);
    EXPECT_EQ(s["cmbBaudrate"].Index, 4);
}

// The switch decides at decode time whether the stored name is shown at all. The encoder then
// writes whatever text the state holds, which is how the empty name reaches the block.
TEST(GatedNames, AutoConnectOffShowsADisabledEmptyNameAndWritesZeros) {
    struct Case {
        const char* what;
        BlockLayout layout;
        const char* control;
        int gate;
        uint8_t off;
    };
    const Case cases[] = {{"ZNX56", ZNX56BlockLayout(), "txtDeviceName", 38, 0xAA},
                          {"XWB9", XWB9BlockLayout(), "txtHostName", 79, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One seed serves both layouts because both keep the name at 39 to 53. Only the gate
        // differs, byte 38 or byte 79, and the next line turns off the one that belongs to the
        // case.
        Bytes seed = Znx56Seed(0x55);
        seed[static_cast<size_t>(c.gate)] = c.off;
        FieldStates s = Decoded(c.layout, seed, {{"cmbBaudrate", 6}});
        EXPECT_EQ(s[c.control].Text, "");
        EXPECT_EQ(s[c.control].Enabled, std::optional<bool>(false));
        Bytes out = seed;
        EncodeBlock(c.layout, s, {}, out);
        // The seed holds "DEV-A" here, so the zeros show that a name hidden by the switch is lost
        // once the decoded state is encoded again. The field is 15 bytes long, and byte 54 is the
        // first one after it.
        for (size_t i = 39; i <= 53; ++i) EXPECT_EQ(out[i], 0) << i;
        EXPECT_EQ(out[54], seed[54]);
    }
}

TEST(Xwb9Layout, DecodesAndChangesFieldByField) {
    // Both switches of this layout, auto-connect at 79 and simple pairing at 105, use 0xFF for on
    // and are written as 0 for off. The bytes 5, 0, 6, 0 at 26 are a standby of 5 and a power-down
    // of 6.
    const Bytes seed = SeedBlock256({{4, {1}},
                                     {10, "XW", 10},
                                     {20, "1111", 4},
                                     {26, {5, 0, 6, 0}},
                                     {39, "HOST", 15},
                                     {79, {0xFF}},
                                     {105, {0xFF}}});
    const std::map<std::string, int> counts = {{"cmbBaudrate", 5}};
    FieldStates s = Decoded(XWB9BlockLayout(), seed, counts);
    EXPECT_EQ(s["cmbBaudrate"].Index, 1);
    EXPECT_EQ(s["txtHostName"].Text, "HOST");
    EXPECT_TRUE(s["chkAutoConnect"].Checked);
    EXPECT_TRUE(s["chkSimplePairing"].Checked);
    EXPECT_EQ(s["txtStandBy"].Text, "5");
    ExpectRoundTrips(XWB9BlockLayout(), seed, counts,
                     {
                         {"cmbBaudrate", Index(4), {{4, 4}}},
                         {"chkSimplePairing", Check(false), {{105, 0}}},
                         {"chkAutoConnect", Check(false), {{79, 0}}},
                         {"txtHostName", Text("X"), {{39, 'X'}, {40, 0}, {41, 0}, {42, 0}}},
                         {"txtPowerDown", Text("7"), {{28, 7}}},
                     });
    Bytes b = seed;
    // Five items have the indexes 0 to 4, so 5 is the first value past the end.
    b[4] = 5;
    EXPECT_EQ(Decoded(XWB9BlockLayout(), b, counts)["cmbBaudrate"].Index, 0);
}

TEST(Znx4Layout, DecodesAndChangesFieldByField) {
    // Standby 0x0A, 0x01 is 266 with the low byte first. Its high byte is not 0, so a change that
    // touched byte 5 would be noticed. The address is stored as twelve digits without dots, three
    // for each part, starting at 77.
    const Bytes seed = SeedBlock256({{4, {0x0A, 0x01, 100, 0}},
                                     {10, {2}},
                                     {12, {1}},
                                     {14, {1}},
                                     {38, {15}},
                                     {44, "ZNX4-NAME", 16},
                                     {66, "2468", 6},
                                     {75, {0}},
                                     {77, "192168001010", 12}});
    const std::map<std::string, int> counts = {{"cmbDensity", 5}, {"cmbMenuLanguage", 2}, {"cmbPaperType", 2}};
    FieldStates s = Decoded(ZNX4BlockLayout(), seed, counts);
    EXPECT_EQ(s["txtStandBy"].Text, "266");
    EXPECT_EQ(s["txtPowerDown"].Text, "100");
    EXPECT_EQ(s["cmbDensity"].Index, 2);
    EXPECT_EQ(s["cmbMenuLanguage"].Index, 1);
    EXPECT_EQ(s["cmbPaperType"].Index, 1);
    EXPECT_EQ(s["cmbCodepage"].Text, "15");
    EXPECT_EQ(s["txtBTName"].Text, "ZNX4-NAME");
    EXPECT_EQ(s["txtBTPWD"].Text, "2468");
    // This flag is inverted: byte 75 holds 0 while the box is ticked and 1 when it is not.
    EXPECT_TRUE(s["chkImportPassword"].Checked);
    EXPECT_EQ(s["txtIP1"].Text, "192");
    EXPECT_EQ(s["txtIP2"].Text, "168");
    // The digits are shown as stored, with their leading zeros, and are not turned into a number.
    EXPECT_EQ(s["txtIP3"].Text, "001");
    EXPECT_EQ(s["txtIP4"].Text, "010");
    // Address parts are padded to three digits on the way back. "1" becomes 001, which the block
    // already holds, so its map is empty, and an empty part becomes 000. Part 4 begins at 77 + 3 x
    // 3 = 86. Power-down 1000 is 0x03E8 and writes both of its bytes.
    ExpectRoundTrips(ZNX4BlockLayout(), seed, counts,
                     {
                         // Byte 4 takes the value's low byte; byte 5 keeps what was read.
                         {"txtStandBy", Text("99"), {{4, 99}}},
                         {"txtPowerDown", Text("1000"), {{6, 0xE8}, {7, 0x03}}},
                         {"cmbMenuLanguage", Index(0), {{12, 0}}},
                         {"cmbPaperType", Index(0), {{14, 0}}},
                         {"cmbDensity", Index(4), {{10, 4}}},
                         {"chkImportPassword", Check(false), {{75, 1}}},
                         {"txtIP4", Text("255"), {{86, '2'}, {87, '5'}, {88, '5'}}},
                         {"txtIP2", Text(""), {{80, '0'}, {81, '0'}, {82, '0'}}},
                         {"txtIP3", Text("1"), {}},
                         {"txtBTPWD", Text("1357"), {{66, '1'}, {67, '3'}, {68, '5'}, {69, '7'}}},
                     });
    // The menu language list has two items, so a stored 2 is past its end and shows item 0.
    Bytes b = seed;
    b[12] = 2;
    EXPECT_EQ(Decoded(ZNX4BlockLayout(), b, counts)["cmbMenuLanguage"].Index, 0);
}

const std::map<std::string, int> K715Counts = {{"cmbStandBy", 7},  {"ComboBox3", 7},    {"cmbDensity", 3},
                                               {"cmbPaperType", 6}, {"ComboBox2", 6},   {"ComboBox1", 2}};

// The feeds at 138 and 140 are stored in dots, 24 to a millimetre: 240 shows as 10 and 48 as 2.
// Power-off at 36 is in minutes and its list goes by hours, so 120 is item 2. Standby 30 is item
// 3, and density 3 is item 1 because that list begins at code 2. The 1 at 147 leaves the name open
// for editing.
Bytes K715Seed() {
    return SeedBlock256({{10, "K715", 16},
                         {28, "1234", 6},
                         {34, {30}},
                         {36, {120, 0}},
                         {42, {3}},
                         {45, {17}},
                         {64, {4}},
                         {78, {2}},
                         {88, {1}},
                         {138, {240, 0, 48, 0}},
                         {147, {1}},
                         {161, {3}},
                         {238, {1}}});
}

TEST(K715Layout, DecodesAndChangesFieldByField) {
    // The first argument adds the simple pairing control and the second lets the PIN be written.
    // Both are on here, and the end of the test turns them off.
    FieldStates s = Decoded(K715BlockLayout(true, true), K715Seed(), K715Counts);
    EXPECT_EQ(s["txtBTName"].Text, "K715");
    EXPECT_EQ(s["txtBTName"].ReadOnly, std::optional<bool>(false));
    EXPECT_EQ(s["txtBTPWD"].Text, "1234");
    EXPECT_EQ(s["cmbStandBy"].Index, 3);
    EXPECT_EQ(s["ComboBox3"].Index, 2);
    EXPECT_EQ(s["cmbDensity"].Index, 1);
    EXPECT_EQ(s["cmbCodepage"].Text, "17");
    EXPECT_EQ(s["cmbInternationalCharacter"].Index, 4);
    EXPECT_EQ(s["cmbPaperType"].Index, 2);
    EXPECT_TRUE(s["chkSimplePairing"].Checked);
    EXPECT_EQ(s["txtFeedAfterLocation"].Text, "10");
    EXPECT_EQ(s["txtFirstPageFeed"].Text, "2");
    EXPECT_EQ(s["ComboBox2"].Index, 3);
    EXPECT_EQ(s["ComboBox1"].Index, 1);
    // A feed of 5 mm is written as 5 x 24 = 120. Power-off item 6 is 360 minutes, 0x0168, so both
    // bytes change, while no selection keeps them as read. Density item 0 is written as 2, not as
    // its index.
    ExpectRoundTrips(K715BlockLayout(true, true), K715Seed(), K715Counts,
                     {
                         {"cmbStandBy", Index(6), {{34, 60}}},
                         {"ComboBox3", Index(6), {{36, 0x68}, {37, 0x01}}},
                         {"ComboBox3", Index(-1), {}},
                         {"cmbDensity", Index(0), {{42, 2}}},
                         {"txtFeedAfterLocation", Text("5"), {{138, 120}}},
                         {"txtFirstPageFeed", Text("0"), {{140, 0}}},
                         {"ComboBox2", Index(5), {{161, 5}}},
                         {"ComboBox1", Index(0), {{238, 0}}},
                         {"chkSimplePairing", Check(false), {{88, 0}}},
                         {"cmbPaperType", Index(5), {{78, 5}}},
                         {"txtBTPWD", Text("9999"), {{28, '9'}, {29, '9'}, {30, '9'}, {31, '9'}}},
                     });
    // Without simple pairing and with the PIN locked, neither is written.
    ExpectRoundTrips(K715BlockLayout(false, false), K715Seed(), K715Counts,
                     {{"txtBTPWD", Text("9999"), {}}, {"txtBTName", Text("Q"), {{10, 'Q'}, {11, 0}, {12, 0}, {13, 0}}}});
    // Without pairing the control is missing from the states, which is not the same as being
    // unticked. K715Counts does not name it, so its absence comes from the layout.
    EXPECT_FALSE(Decoded(K715BlockLayout(false, true), K715Seed(), K715Counts).count("chkSimplePairing"));
}

// The encoder writes the value that is shown and not the one that was read, so an untouched block
// can still change. These cases fix which stored values are replaced in that way and by what.
TEST(K715Layout, NormalisedValuesAndTheNameLock) {
    struct Case {
        const char* what;
        int offset;
        std::vector<uint8_t> stored;
        const char* control;
        int index;                          // decoded item (-2: not a list)
        std::map<size_t, uint8_t> written;  // what an unchanged encode writes
    };
    // 150 minutes is 2 whole hours, so 120 is written back. 0xA4, 0x01 is 420 minutes, or 7 hours,
    // past the last index of 6; that selects nothing and keeps both bytes. 250 dots hold 10 whole
    // millimetres of 24 dots, and 10 x 24 = 240. A density of 1 or 9 falls back to item 0, whose
    // code is 2.
    const Case cases[] = {
        {"density 1 shows the first item and writes 2", 42, {1}, "cmbDensity", 0, {{42, 2}}},
        {"density 9 beyond the list", 42, {9}, "cmbDensity", 0, {{42, 2}}},
        {"power-off 150 min shows 2 h and writes 120", 36, {150, 0}, "ComboBox3", 2, {{36, 120}}},
        {"power-off 420 min shows none and stays", 36, {0xA4, 0x01}, "ComboBox3", -1, {}},
        {"standby 25 is no item", 34, {25}, "cmbStandBy", 0, {{34, 0}}},
        {"a feed of 250 dots shows 10 mm", 138, {250, 0}, "txtFeedAfterLocation", -2, {{138, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = K715Seed();
        for (size_t i = 0; i < c.stored.size(); ++i) b[static_cast<size_t>(c.offset) + i] = c.stored[i];
        FieldStates s = Decoded(K715BlockLayout(true, true), b, K715Counts);
        // The marker is -2 because -1 is a real result, no selection, and has to be compared.
        if (c.index != -2) {
            EXPECT_EQ(s[c.control].Index, c.index);
        }
        Bytes out = b;
        EncodeBlock(K715BlockLayout(true, true), s, {}, out);
        EXPECT_EQ(Differences(b, out), c.written);
    }
    // Of the values tried, only the seed's 1 leaves the name editable; 0, 2 and 255 lock it. The
    // lock does not hide the name, which is still decoded.
    for (int lock : {0, 2, 255}) {
        Bytes b = K715Seed();
        b[147] = static_cast<uint8_t>(lock);
        FieldStates s = Decoded(K715BlockLayout(true, true), b, K715Counts);
        EXPECT_EQ(s["txtBTName"].ReadOnly, std::optional<bool>(true)) << lock;
        EXPECT_EQ(s["txtBTName"].Text, "K715");
    }
}

TEST(R846Layout, DecodesAndChangesFieldByField) {
    // The PIN field is six bytes wide and filled completely, so that a shorter PIN length can be
    // seen to cut it. Standby and power-down are again two bytes each, low byte first: 300 and 20.
    const Bytes seed = SeedBlock256({{10, "R846-PRINTER", 16},
                                     {28, "123456", 6},
                                     {34, {0x2C, 0x01, 20, 0}},
                                     {42, {4}},
                                     {45, {3}},
                                     {64, {15}},
                                     {78, {5}},
                                     {88, {0}},
                                     {212, {50}},
                                     {246, {2}}});
    const std::map<std::string, int> counts = {{"cmbDensity", 5}, {"cmbPaperType", 6}, {"cbbArabicDeformation", 4}};
    FieldStates s = Decoded(R846BlockLayout(4, true), seed, counts);
    EXPECT_EQ(s["txtBTName"].Text, "R846-PRINTER");
    EXPECT_EQ(s["txtBTPWD"].Text, "1234");
    // The first argument is the PIN length: with 4 the stored "123456" shows as "1234", with 6 it
    // shows whole.
    EXPECT_EQ(Decoded(R846BlockLayout(6, true), seed, counts)["txtBTPWD"].Text, "123456");
    EXPECT_EQ(s["txtStandBy"].Text, "300");
    EXPECT_EQ(s["txtPowerDown"].Text, "20");
    EXPECT_EQ(s["cmbDensity"].Index, 4);
    EXPECT_EQ(s["cmbCodepage"].Text, "3");
    EXPECT_EQ(s["cmbInternationalCharacter"].Index, 15);
    EXPECT_EQ(s["cmbPaperType"].Index, 5);
    EXPECT_FALSE(s["chkSimplePairing"].Checked);
    EXPECT_EQ(s["txtLabelPWM"].Text, "50");
    EXPECT_EQ(s["cbbArabicDeformation"].Index, 2);
    // With a PIN length of 6, the shorter "4321" also clears 32 and 33, so the old digits 5 and 6
    // do not stay behind it. No selection in the Arabic list is written as 0, which is also what
    // item 0 would store if codes follow the index as 2 and 3 do.
    ExpectRoundTrips(R846BlockLayout(6, true), seed, counts,
                     {
                         {"txtBTPWD", Text("4321"), {{28, '4'}, {29, '3'}, {30, '2'}, {31, '1'}, {32, 0}, {33, 0}}},
                         {"cbbArabicDeformation", Index(3), {{246, 3}}},
                         {"cbbArabicDeformation", Index(-1), {{246, 0}}},
                         {"txtLabelPWM", Text("60"), {{212, 60}}},
                         {"chkSimplePairing", Check(true), {{88, 1}}},
                         {"cmbDensity", Index(0), {{42, 0}}},
                         {"txtStandBy", Text("10"), {{34, 10}, {35, 0}}},
                     });
    // An Arabic byte of 7 shows no selection and is written as 0.
    Bytes b = seed;
    b[246] = 7;
    s = Decoded(R846BlockLayout(6, true), b, counts);
    EXPECT_EQ(s["cbbArabicDeformation"].Index, -1);
    Bytes out = b;
    EncodeBlock(R846BlockLayout(6, true), s, {}, out);
    EXPECT_EQ(Differences(b, out), (std::map<size_t, uint8_t>{{246, 0}}));
}

TEST(BlockLayouts, NoFieldTouchesTheMarkerOrTheChecksum) {
    const BlockLayout layouts[] = {ZNX5LVBlockLayout(), ZNX5BT4BlockLayout(), DRG7BlockLayout(),
                                   ZNX56BlockLayout(),  XWB9BlockLayout(),    ZNX4BlockLayout(),
                                   K715BlockLayout(true, true), R846BlockLayout(6, true)};
    for (const BlockLayout& layout : layouts) {
        // The filler 0xEE makes a stray write visible at 254 and 255, which hold the checksum.
        // EncodeBlock must leave them as they are even when the fields change, so it does not
        // bring the checksum up to date itself.
        Bytes seed(256, 0xEE);
        seed[0] = 0x78;
        FieldStates s;
        // The controls come from the layout itself, so a field added to one of these layouts is
        // covered without a change here.
        for (const BlockField& f : layout) {
            // Index, text and tick are all set because the loop does not look at the kind of
            // field. One item makes index 0 a valid choice. The text of 20 digits is longer than
            // the name fields and far beyond what two bytes can hold, so it tests the ends of the
            // fields.
            s[f.Control].Index = 0;
            s[f.Control].ItemCount = 1;
            s[f.Control].Text = "99999999999999999999";
            s[f.Control].Checked = true;
        }
        Bytes out = seed;
        EncodeBlock(layout, s, {}, out);
        EXPECT_EQ(out[0], 0x78);
        EXPECT_EQ(out[254], 0xEE);
        EXPECT_EQ(out[255], 0xEE);
    }
}

}  // namespace
