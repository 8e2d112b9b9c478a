// Code-page name tables, their two lookups, the family lists and the family-aware display lookup.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <utility>
#include <vector>

#include "core/codepage_tables.h"

namespace ZORV_UNITY_ID {

// Checks that code-page names and printer code-page numbers convert both ways in two separate
// numberings, and that each family's list offers names from the numbering it uses. The plain
// lookups search a whole table and answer "0" when nothing matches, while the family-aware pair,
// CodePageDisplayItem and CodePageNumberOfItem, stays within one family's list and flags what lies
// outside it. The expected rows are written out in full near the end, so a changed number, name or
// row order shows up there. The tests share no state and can run in any order.
struct Dir {
    // A case normally fills either the name or the number, which sets the direction of the lookup:
    // a name yields a number, a number yields a name. With both filled the name decides, and with
    // both empty the answer is "0".
    std::string name, number, expected;
};

TEST(CodePageTables, TableSizesAndFamilyListSizes) {
    // The four lists drawn from this table are shorter than its 50 rows: they share the first 45
    // names and add a tail of none, one or three, giving 45, 46 and 48.
    EXPECT_EQ(CodePageTableEsc().size(), 50u);
    EXPECT_EQ(CodePageTableAlt().size(), 45u);
    EXPECT_EQ(CodePageFamilyList("").size(), 46u);
    EXPECT_EQ(CodePageFamilyList("ZORV").size(), 48u);
    EXPECT_EQ(CodePageFamilyList("ZORV_ZNX").size(), 46u);
    EXPECT_EQ(CodePageFamilyList("QV-K_R846").size(), 45u);
    EXPECT_EQ(CodePageFamilyList("QV-R846").size(), 45u);
    // An unknown key gives an empty list and does not fall back to the default family, whose key
    // is the empty string.
    EXPECT_TRUE(CodePageFamilyList("zorv").empty());  // keys are exact
    EXPECT_TRUE(CodePageFamilyList("QV-A_R846").empty());
}

// Position matters here as well as membership: index 44 is the last name the lists of the first
// numbering have in common, so the family's own tail starts at index 45.
TEST(CodePageTables, FamilyListsOrderAndTails) {
    const auto def = CodePageFamilyList("");
    EXPECT_EQ(def.front(), "Default");
    EXPECT_EQ(def[44], "PC856");
    EXPECT_EQ(def.back(), "ABICOMP");
    const auto zorv = CodePageFamilyList("ZORV");
    EXPECT_EQ(std::vector<std::string>(zorv.end() - 3, zorv.end()),
              (std::vector<std::string>{"ABICOMP", "MONGOLIAN", "VISCII"}));
    EXPECT_EQ(CodePageFamilyList("ZORV_ZNX").back(), "CP790");
    EXPECT_EQ(CodePageFamilyList("QV-K_R846").back(), "PC856");
    const auto alt = CodePageFamilyList("QV-R846");
    EXPECT_EQ(alt.front(), "Using CodePage PC437");
    EXPECT_EQ(alt.back(), "KU42");
    // PC775 stands in no list.
    for (const char* key : {"", "ZORV", "ZORV_ZNX", "QV-K_R846", "QV-R846"})
        for (const auto& item : CodePageFamilyList(key)) EXPECT_NE(item, "PC775") << key;
}

// The answer "0" is ambiguous: it is the real number of "Default" and also the result for an
// unknown name. In the other direction an unknown number gives the text "0", not the name
// "Default". Where one number has several rows the table order decides, so moving the CP790 row
// below ABICOMP would change what 67 displays.
TEST(CodePageTables, ConvertCodePageEscBothDirections) {
    const Dir cases[] = {
        {"PC437(USA:Standard Europe)", "", "0"},
        {"", "0", "Default"},  // duplicate 0: the first row
        {"", "33", "WPC775"},  // duplicate 33
        {"", "67", "CP790"},   // duplicate 67
        {"PC775", "", "33"},
        {"ABICOMP", "", "67"},
        {"CP790", "", "67"},
        {"pc850(multilingual)", "", "0"},  // names are exact
        {"VISCII", "", "69"},
        {"", "69", "VISCII"},
        {"", "99", "0"},  // no row: "0"
        {"", "", "0"},
        {"Unknown", "", "0"},
        {"WPC1251(Cyrillic)", "7", "46"},  // a name wins over the number
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertCodePageEsc(c.name, c.number), c.expected) << "'" << c.name << "' '" << c.number << "'";
}

// The numberings overlap in digits but not in meaning: 16 is PC850 here and WPC1252 in the first
// one. Names differ too, down to brackets and spaces, so "PC850(Multilingual)" finds nothing here
// and gives "0".
TEST(CodePageTables, ConvertCodePageAltBothDirections) {
    const Dir cases[] = {
        {"Using CodePage PC437", "", "0"}, {"", "16", "PC850 [Multilingual]"},
        {"", "19", "0"},  // no number 19
        {"PC850(Multilingual)", "", "0"},  // a name of the first numbering
        {"KU42", "", "60"},                {"", "60", "KU42"},
        {"WPC1252", "", "29"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertCodePageAlt(c.name, c.number), c.expected) << "'" << c.name << "' '" << c.number << "'";
}

TEST(CodePageTables, EveryFamilyNameRoundTripsThroughItsNumbering) {
    for (const char* key : {"", "ZORV", "ZORV_ZNX", "QV-K_R846", "QV-R846"}) {
        // Some names stand in both tables with different numbers, such as KU42 with 20 and 60, so
        // the lookup has to follow the family.
        const bool alt = CodePageFamilyUsesAlt(key);
        // Made anew for each family, because the lists legitimately share names; only a repeat
        // within one list is an error, as two equal items could not be told apart when selected.
        std::set<std::string> seen;
        for (const auto& item : CodePageFamilyList(key)) {
            EXPECT_TRUE(seen.insert(item).second) << "duplicate item " << item;
            const std::string number = alt ? ConvertCodePageAlt(item, "") : ConvertCodePageEsc(item, "");
            // Starts false so that the check below passes only if the call sets it.
            bool found = false;
            EXPECT_EQ(CodePageNumberOfItem(key, item, found), number) << key << " " << item;
            EXPECT_TRUE(found);
        }
    }
}

// When a number has several names, the one in the family's own list is chosen. If the list has
// none, the number itself is shown and Extra is set, which keeps a value read from elsewhere
// intact: 200 stays "200" where the plain lookup would give "0".
TEST(CodePageTables, DisplayLookupPicksTheFamilysOwnItem) {
    struct Case {
        const char* family;
        const char* number;
        const char* item;
        bool extra;
    } cases[] = {
        {"", "67", "ABICOMP", false},   // the plain lookup says CP790, which this list lacks
        {"ZORV_ZNX", "67", "CP790", false},
        {"ZORV", "67", "ABICOMP", false},
        {"QV-K_R846", "67", "67", true},  // neither CP790 nor ABICOMP: shown raw
        {"", "0", "Default", false},
        {"", "33", "WPC775", false},
        {"ZORV", "68", "MONGOLIAN", false},
        {"", "68", "68", true},
        {"", "200", "200", true},      // unknown number: not turned into 0
        {"QV-R846", "19", "19", true},  // the second numbering has no 19
        {"QV-R846", "16", "PC850 [Multilingual]", false},
        {"QV-R846", "2", "2", true},  // number of the first numbering only
        {"nofamily", "5", "5", true},
    };
    for (const auto& c : cases) {
        const CodePageDisplay d = CodePageDisplayItem(c.family, c.number);
        EXPECT_EQ(d.Item, c.item) << c.family << " " << c.number;
        EXPECT_EQ(d.Extra, c.extra) << c.family << " " << c.number;
        // Whatever is shown writes back the number it was shown for.
        bool found = false;
        // The way back must accept raw numbers as well as list names. For QV-K_R846, 67 is
        // displayed as "67" and must return "67" with found set, even though no item of that list
        // carries the number.
        EXPECT_EQ(CodePageNumberOfItem(c.family, d.Item, found), c.number) << c.family << " " << c.number;
        EXPECT_TRUE(found);
    }
}

// A refused text returns "0", the same as a genuine "Default", so callers must look at found
// before using the number. Being in the table is not enough: PC775 has number 33 but no list
// offers it. Digits followed by a letter, as in "12a", do not count as a raw number.
TEST(CodePageTables, NumberOfItemRejectsTextsOutsideTheList) {
    // Starts true so that the first refusal shows only if the call clears it.
    bool found = true;
    EXPECT_EQ(CodePageNumberOfItem("", "PC775", found), "0");  // a table name the list does not offer
    EXPECT_FALSE(found);
    EXPECT_EQ(CodePageNumberOfItem("", "CP790", found), "0");
    EXPECT_FALSE(found);
    EXPECT_EQ(CodePageNumberOfItem("", "", found), "0");
    EXPECT_FALSE(found);
    EXPECT_EQ(CodePageNumberOfItem("", "12a", found), "0");
    EXPECT_FALSE(found);
    EXPECT_EQ(CodePageNumberOfItem("QV-R846", "PC850(Multilingual)", found), "0");
    EXPECT_FALSE(found);
}

TEST(CodePageTables, InternationalCharsets) {
    ASSERT_EQ(IntlCharsetNames().size(), 16u);
    // The position in the name list is the charset number itself, so inserting or reordering names
    // would change the number each one yields.
    for (std::size_t i = 0; i < IntlCharsetNames().size(); ++i)
        EXPECT_EQ(GetIntlCharsetNo(IntlCharsetNames()[i]), i) << IntlCharsetNames()[i];
    EXPECT_EQ(GetIntlCharsetNo("Denmark \u2160"), 4);
    EXPECT_EQ(GetIntlCharsetNo("Spain \u2161"), 11);
    // Unknown names give 0, which is also the number of the first name in the list.
    EXPECT_EQ(GetIntlCharsetNo("Denmark I"), 0);  // Latin capital I is not the Roman numeral
    EXPECT_EQ(GetIntlCharsetNo("china"), 0);
    EXPECT_EQ(GetIntlCharsetNo("China"), 15);
}

// Both numberings whole, row by row, and the lists the windows offer: the numbers go into the
// printer's parameter block, the names must match the combo-box items exactly.
TEST(CodePageTables, EveryRowOfBothNumberingsAndEveryFamilyList) {
    // Order is part of the expectation, since the first row with a number wins the reverse lookup:
    // "Default" precedes PC437 for 0, and WPC775 precedes PC775 for 33.
    const std::vector<std::pair<std::string, std::string>> esc = {
        {"Default", "0"}, {"PC437(USA:Standard Europe)", "0"}, {"Katakana", "1"},
        {"PC850(Multilingual)", "2"}, {"PC860(Portuguese)", "3"}, {"PC863(Canadian-French)", "4"},
        {"PC865(Nordic)", "5"}, {"PC857(Turkish)", "13"}, {"PC737(Greek)", "14"},
        {"ISO8859-7(Greek)", "15"}, {"WPC1252", "16"}, {"PC866(Cyrillic #2)", "17"},
        {"PC852(Latin 2)", "18"}, {"PC858(Euro)", "19"}, {"KU42", "20"},
        {"TIS11(Thai)", "21"}, {"TIS18(Thai)", "26"}, {"PC720", "32"},
        {"WPC775", "33"}, {"PC855(Cyrillic)", "34"}, {"PC862(Hebrew)", "36"},
        {"PC864(Arabic)", "37"}, {"ISO8859-2(Latin2)", "39"}, {"ISO8859-15(Latin9)", "40"},
        {"WPC1250", "45"}, {"WPC1251(Cyrillic)", "46"}, {"WPC1253", "47"},
        {"WPC1254", "48"}, {"WPC1255", "49"}, {"WPC1256", "50"},
        {"WPC1257", "51"}, {"WPC1258", "52"}, {"MIK(Cyrillic/Bulgarian)", "54"},
        {"CP755(East Europe,Latvian 2)", "55"}, {"Iran", "56"}, {"Iran II", "57"},
        {"Latvian", "58"}, {"ISO-8859-1(West Europe)", "59"}, {"ISO-8859-3(Latin 3)", "60"},
        {"ISO-8859-4(Baltic)", "61"}, {"ISO-8859-5(Cyrillic)", "62"}, {"ISO-8859-6(Arabic)", "63"},
        {"ISO-8859-8(Hebrew)", "64"}, {"ISO-8859-9(Turkish)", "65"}, {"PC856", "66"},
        {"CP790", "67"}, {"ABICOMP", "67"}, {"MONGOLIAN", "68"},
        {"VISCII", "69"}, {"PC775", "33"},
    };
    const std::vector<std::pair<std::string, std::string>> alt = {
        {"Using CodePage PC437", "0"}, {"PC850 [Multilingual]", "16"}, {"PAGE_LATIN9", "17"},
        {"PAGE_CP874", "18"}, {"Katakana", "20"}, {"PC860 [Portuguese]", "21"},
        {"PC863[Canadian-French]", "22"}, {"PC865 [Nordic]", "23"}, {"PC866 (Cyrillic #2)", "24"},
        {"PC852 (Latin 2)", "25"}, {"PC858 (Euro)", "26"}, {"PC857 (Turkish)", "27"},
        {"PC737 (Greek)", "28"}, {"WPC1252", "29"}, {"PC720", "30"},
        {"WPC775", "31"}, {"PC855 (Cyrillic)", "32"}, {"PC862 (Hebrew)", "33"},
        {"PC864 (Arabic)", "34"}, {"WPC1250", "35"}, {"WPC1251(Cyrillic)", "36"},
        {"WPC1253", "37"}, {"WPC1254", "38"}, {"WPC1255", "39"},
        {"WPC1256", "40"}, {"WPC1257", "41"}, {"WPC1258", "42"},
        {"CP755", "43"}, {"PC856", "44"}, {"ISO-8859-1", "45"},
        {"ISO8859-2 (Latin2)", "46"}, {"ISO-8859-3[Latin 3]", "47"}, {"ISO-8859-4[Baltic]", "48"},
        {"ISO-8859-5[Cyrillic]", "49"}, {"ISO-8859-6[Arabic]", "50"}, {"ISO-8859-8[Hebrew]", "51"},
        {"ISO-8859-9[Turkish]", "52"}, {"ISO8859-15 (Latin9)", "53"}, {"Korea", "54"},
        {"Traditional Chinese", "55"}, {"Japanese", "56"}, {"GBK", "57"},
        {"TIS18 (Thai)", "58"}, {"TIS11 (Thai)", "59"}, {"KU42", "60"},
    };
    // Copies the rows into string pairs so that one comparison covers row count, order and the
    // content of both columns.
    auto rows = [](std::span<const CodePageRow> table) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : table) out.emplace_back(r.Name, r.Number);
        return out;
    };
    EXPECT_EQ(rows(CodePageTableEsc()), esc);
    EXPECT_EQ(rows(CodePageTableAlt()), alt);
    std::vector<std::string> first45;
    // Stops after PC856 and leaves out the last five rows, CP790 to PC775, which belong to
    // particular families or to none.
    for (size_t i = 0; i < 45; ++i) first45.push_back(esc[i].first);
    auto plus = [&](std::vector<std::string> tail) {
        std::vector<std::string> out = first45;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    std::vector<std::string> altNames;
    for (const auto& r : alt) altNames.push_back(r.first);
    EXPECT_EQ(CodePageFamilyList(""), plus({"ABICOMP"}));
    EXPECT_EQ(CodePageFamilyList("ZORV"), plus({"ABICOMP", "MONGOLIAN", "VISCII"}));
    EXPECT_EQ(CodePageFamilyList("ZORV_ZNX"), plus({"CP790"}));
    EXPECT_EQ(CodePageFamilyList("QV-K_R846"), first45);
    EXPECT_EQ(CodePageFamilyList("QV-R846"), altNames);
}

}  // namespace
