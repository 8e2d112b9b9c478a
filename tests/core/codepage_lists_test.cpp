// The code-page list of the key-based parameter windows: its eight row sets and decision order.
#include <gtest/gtest.h>

#include <set>

#include "core/codepage_lists.h"
#include "core/context.h"
#include "core/general.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

class CodePageListTest : public ::testing::Test {
protected:
    // base: the printer-list entry's name; model: the identified name.
    std::vector<std::string> Fill(const std::string& base, const std::string& model, const std::string& cmdSet = "") {
        t.ctx.CurBaseModel = base;
        t.ctx.CurPrinterModel = model;
        t.ctx.CurPrinterModelCopy = model;
        t.ctx.ParaCmdSetText = cmdSet;
        std::vector<std::string> list{"stale=row"};
        FillCodePageListByModel(t.ctx, &list);
        return list;
    }
    TestContext t;
};

struct SetCase {
    const char* what;
    const char* base;
    const char* model;
    const char* cmdSet;
    std::size_t rows;
    const char* first;
    const char* last;
};

TEST_F(CodePageListTest, RowSetsAndDecisionOrder) {
    const SetCase cases[] = {
        // A: decided by the entry's name before anything else, also for a member of the other lists
        {"A", "QV-K861U", "QV-K861U", "esc", 39, "0=0 : U.S.A. Standard Europe : PC437", "66=66 : PC856 : PC856"},
        {"A, whatever identified", "QV-K861U", "QV-K583", "", 39, "0=0 : U.S.A. Standard Europe : PC437",
         "66=66 : PC856 : PC856"},
        // B: four entry names, whatever the identified model
        {"B", "QV-R846PRO", "QV-K715Q", "", 41, "0=0 : U.S.A., Standard Europe : PC437",
         "57=57 : Simplied Chinese : Simplied Chinese"},
        {"B", "QV-R5 PRO", "", "", 41, "0=0 : U.S.A., Standard Europe : PC437",
         "57=57 : Simplied Chinese : Simplied Chinese"},
        {"B", "uKJAR R5Pro", "x", "", 41, "0=0 : U.S.A., Standard Europe : PC437",
         "57=57 : Simplied Chinese : Simplied Chinese"},
        {"B", "QUORB", "QUORB", "", 41, "0=0 : U.S.A., Standard Europe : PC437",
         "57=57 : Simplied Chinese : Simplied Chinese"},
        // C: the identified model in CodePageRowsAModels (QV-K715U is in the command-set list too)
        {"C", "anything", "QV-K715Q", "", 43, "0=0 : U.S.A, Standard Europe : CP_437", "58=58 : Null : Null"},
        {"C before the command-set list", "x", "QV-K715U", "cpcl", 43, "0=0 : U.S.A, Standard Europe : CP_437",
         "58=58 : Null : Null"},
        // the command-set list: P until the set is read, then D (cpcl) or E (esc)
        {"P", "QV-K715S", "QV-K715S", "", 4, "0=0 : U.S.A., Standard Europe : PC437",
         "19=19 : U.S.A., Standard Europe : PC437"},
        {"P, unknown set", "QV-K715S", "QV-K715S", "zpl", 4, "0=0 : U.S.A., Standard Europe : PC437",
         "19=19 : U.S.A., Standard Europe : PC437"},
        {"D", "QV-K715S", "QV-K715E", "cpcl", 42, "0=0 : U.S.A., Standard Europe : PC437",
         "61=61 : Iran II : Iran II"},
        {"E", "G5PLUS", "G5PLUS", "esc", 40, "0=0 : U.S.A., Standard Europe : PC437", "67=67 : Iran II : Iran II"},
        // F: the K583 family
        {"F", "QV-K583", "QV-K583", "", 39, "0=0 : U.S.A., Standard Europe : PC437",
         "113=113 : Simplied Chinese : Simplied Chinese"},
        {"F", "U79", "ZOKT62", "esc", 39, "0=0 : U.S.A., Standard Europe : PC437",
         "113=113 : Simplied Chinese : Simplied Chinese"},
        // G: everything else; whole names only
        {"G", "", "", "", 43, "1=1 : U.S.A, Standard Europe : CP_437", "87=87 : 87 : CP_LATVIAN"},
        {"G, prefix of a listed name", "QV-K715", "QV-K715", "esc", 43, "1=1 : U.S.A, Standard Europe : CP_437",
         "87=87 : 87 : CP_LATVIAN"},
        {"G, case differs", "qv-k861u", "qv-k583", "", 43, "1=1 : U.S.A, Standard Europe : CP_437",
         "87=87 : 87 : CP_LATVIAN"},
    };
    for (const auto& c : cases) {
        const auto list = Fill(c.base, c.model, c.cmdSet);
        ASSERT_EQ(list.size(), c.rows) << c.what << " " << c.base << "/" << c.model;
        EXPECT_EQ(list.front(), c.first) << c.what;
        EXPECT_EQ(list.back(), c.last) << c.what;
    }
}

TEST_F(CodePageListTest, EveryRowIsKeyEqualsCaptionStartingWithTheKey) {
    const SetCase sets[] = {{"A", "QV-K861U", "", "", 0, "", ""},     {"B", "QV-R846PRO", "", "", 0, "", ""},
                            {"C", "", "QV-K715Q", "", 0, "", ""},     {"D", "", "QV-K715S", "cpcl", 0, "", ""},
                            {"E", "", "QV-K715S", "esc", 0, "", ""},  {"F", "", "K583", "", 0, "", ""},
                            {"G", "", "", "", 0, "", ""},             {"P", "", "QV-K715S", "", 0, "", ""}};
    for (const auto& s : sets) {
        std::set<std::string> keys;
        for (const auto& row : Fill(s.base, s.model, s.cmdSet)) {
            const auto eq = row.find('=');
            ASSERT_NE(eq, std::string::npos) << row;
            const std::string key = row.substr(0, eq), caption = row.substr(eq + 1);
            EXPECT_FALSE(key.empty()) << row;
            EXPECT_EQ(caption.rfind(key + " ", 0), 0u) << row;
            EXPECT_TRUE(keys.insert(key).second) << s.what << ": key twice " << key;
        }
    }
}

TEST_F(CodePageListTest, CaptionsKeptExactly) {
    // Captions keep their irregular spacing and separators.
    const auto c = Fill("", "QV-K715Q");
    EXPECT_EQ(c[4], "19=19 : U.S.A., Standard EuropeCP_437");
    EXPECT_EQ(c[27], "43=43 : East Europe\uFF0CLatvian 2 : CP_755");
    // Keys 17 and 29 share their text but not their number, so each caption finds its own key.
    EXPECT_EQ(c[2], "17=17 : WPC1252 : WPC1252");
    EXPECT_EQ(c[13], "29=29 : WPC1252 : WPC1252");
    std::string key;
    ASSERT_TRUE(FindNameByValue("29 : WPC1252 : WPC1252", &c, key));
    EXPECT_EQ(key, "29");
    ASSERT_TRUE(FindNameByValue("17 : WPC1252 : WPC1252", &c, key));
    EXPECT_EQ(key, "17");
    const auto b = Fill("QV-R846PRO", "");
    EXPECT_EQ(b[15], "32=32 : Cyrillic : PC855 ");
    EXPECT_EQ(b[16], "33=33 : Hebrew: PC862");
    const auto g = Fill("", "");
    EXPECT_EQ(g[37], "77=77 : Thai Character Code 11,  TIS11 : CP_THAI11");
    for (const auto& row : g) EXPECT_NE(row.rfind("0=", 0), 0u) << "set G has no key 0";
}

TEST_F(CodePageListTest, CommandSetReadLaterChangesTheRows) {
    EXPECT_EQ(Fill("QV-K715S", "QV-K715S").size(), 4u);
    t.ctx.ParaCmdSetText = "esc";
    std::vector<std::string> list;
    FillCodePageListByModel(t.ctx, &list);
    EXPECT_EQ(list.size(), 40u);
    FillCodePageListByModel(t.ctx, nullptr);  // no list: nothing happens
}

}  // namespace
