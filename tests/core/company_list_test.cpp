// The model list offered to the user: the company model file and the edition's list by the
// edition's ModelListMode, and the developer box.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/context.h"
#include "core/company_list.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

class CompanyListTest : public ::testing::Test {
protected:
    // The folder and the file name are in place before CreateZorvVar; the tests then reach the
    // edition through ctx.ZorvVar, which that call fills.
    CompanyListTest() {
        ctx.FilesDir = t.FilesDir();
        ctx.CompanyPrinterListFile = "CompanyPrinterList_Mobile.txt";
        CreateZorvVar(ctx);
    }
    void WriteCompanyFile(const std::string& body) {
        t.root.Write("prog/files/CompanyPrinterList_Mobile.txt", body);
    }
    // An edition of the given mode and list.
    void UseEdition(int mode, std::vector<std::string> models) {
        ctx.ZorvVar->Oem = std::make_unique<TOemClass>();
        ctx.ZorvVar->Oem->ModelListMode = mode;
        ctx.ZorvVar->Oem->ModelList = std::move(models);
    }
    std::vector<std::string> Fill() {
        // The stale entry shows that FillPrinterModelList drops what the caller's list held; if it
        // merely appended, the comparisons below would fail.
        std::vector<std::string> list = {"stale"};
        FillPrinterModelList(ctx, list);
        return list;
    }

    TestContext t;
    // Bound to a member of t, so t has to stay declared before it: members are initialised in
    // declaration order.
    Context& ctx = t.ctx;
};

using V = std::vector<std::string>;

TEST_F(CompanyListTest, BlankLinesSkippedOtherLinesKeptAsTheyAre) {
    // Covers CRLF and bare LF line ends, an empty line, a line of blanks and a tab, and a last
    // line without a line end. Blanks around a name are kept, so "QV-K583 " keeps its trailing
    // one.
    WriteCompanyFile("QV-K715S\r\n\r\n  QV-R671\r\n \t \r\nQV-K583 \nLAST");
    EXPECT_EQ(LoadCompanyPrinterList(ctx), (V{"QV-K715S", "  QV-R671", "QV-K583 ", "LAST"}));
}

TEST_F(CompanyListTest, MissingFileGivesNoNames) {
    EXPECT_TRUE(LoadCompanyPrinterList(ctx).empty());
    UseEdition(0, {"E1"});
    // Mode 0 goes by the company file alone, so without that file E1 is not offered either.
    EXPECT_TRUE(Fill().empty());
}

TEST_F(CompanyListTest, ModesChooseTheSources) {
    WriteCompanyFile("F1\r\nF2\r\n");
    struct Case {
        int mode;
        V edition;
        V expected;
    } cases[] = {
        {0, {"E1", "E2", "E3"}, {"F1", "F2"}},
        {1, {"E1", "E2", "E3"}, {"E1", "E2", "E3"}},  // the file is ignored
        {2, {"E1", "E2", "E3"}, {"F1", "F2", "E1", "E2", "E3"}},
        {2, {"F1"}, {"F1", "F2", "F1"}},  // a name given twice stays twice
        {1, {}, {}},
        {5, {"E1"}, {"F1", "F2"}},
    };
    // Mode 1 takes the edition's list, mode 2 the file's names followed by the edition's, and
    // modes 0 and 5 the file's names alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseEdition(c.mode, c.edition);
        EXPECT_EQ(Fill(), c.expected);
    }
    ctx.ZorvVar->Oem.reset();  // before any edition: the company file only
    EXPECT_EQ(Fill(), (V{"F1", "F2"}));
}

TEST_F(CompanyListTest, EditionsOfTheTable) {
    WriteCompanyFile("QV-K715\r\n");
    ctx.ZorvVar->SetupEdition("Label", "Label_Marvlenk");  // mode 1
    EXPECT_EQ(Fill(), V{"GN75"});
    ctx.ZorvVar->SetupEdition("Mobile", "Mobile_Printer");  // mode 2
    EXPECT_EQ(Fill(), (V{"QV-K715", "RZ86Q"}));
    ctx.ZorvVar->SetupEdition("Mobile", "");  // base class
    EXPECT_EQ(Fill(), V{"QV-K715"});
    EXPECT_TRUE(t.boxes->boxes.empty());  // no box outside developer mode
}

TEST_F(CompanyListTest, DeveloperModeShowsTheList) {
    UseEdition(1, {"A", "B"});
    ctx.DeveloperMode = true;
    // The returned list is not needed; the box raised on the way is what gets checked.
    Fill();
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].kind, "show");
    // A comma goes before each model, so A and B give ":,A,B" and an empty list leaves the bare
    // prefix.
    EXPECT_EQ(t.boxes->boxes[0].text, "Test_PrtList____x:,A,B");
    UseEdition(1, {});
    Fill();
    EXPECT_EQ(t.boxes->boxes.back().text, "Test_PrtList____x:");
}

}  // namespace
