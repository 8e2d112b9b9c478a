// The code page window against the printer simulator: the bytes each command family gets, which
// names are offered, the result boxes, and the port's opening and closing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "core/codepage_tables.h"
#include "support/sim_printer_harness.h"
#include "ui/main/frm_set_codepage.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

Bytes CpclHeader() { return Bytes(std::begin(CpclCodePageHeader), std::end(CpclCodePageHeader)); }

// Each test calls Start for a model and then Show. Showing the window opens the port, Set sends
// one command for the picked name, and closing the window closes the port. win belongs to the
// derived class, so it is destroyed before the harness base that holds ctx and sim.
class SetCodepageWindow : public ::testing::Test, public SimPrinterHarness {
protected:
    std::unique_ptr<T_frmSetCodepage> win;

    void Show() {
        win = std::make_unique<T_frmSetCodepage>(ctx);
        win->show();
    }
    // A missing name fails the test, but ASSERT_GE returns from Pick alone: the caller goes on
    // with the entry selected before.
    void Pick(const std::string& name) {
        const int i = win->cmbCodepage->findText(QString::fromStdString(name));
        ASSERT_GE(i, 0) << name;
        win->cmbCodepage->setCurrentIndex(i);
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < win->cmbCodepage->count(); ++i) items.push_back(win->cmbCodepage->itemText(i).toStdString());
        return items;
    }
    // Every byte the printer got, once the window has closed its port.
    Bytes Received() {
        // The disconnect is the last thing the window causes, so after it the log is complete.
        // Call this only after closing the window, or the wait runs its full 3 seconds and fails.
        EXPECT_TRUE(sim->WaitForEntry([](const auto& e) { return e.kind == CmdKind::Disconnect; }, 3000));
        Bytes all;
        // The raw bytes are joined, so the comparison does not depend on how the simulator splits
        // the stream into log entries.
        for (const auto& e : sim->Log())
            if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) all.insert(all.end(), e.raw.begin(), e.raw.end());
        return all;
    }
};

TEST_F(SetCodepageWindow, CpclModelGetsCountryInsideALabelHeader) {
    ctx.ProtocolModels_CPCL = ",QV-C20,QV-C40,";
    // The second case is a name found only inside a longer list name: the test has no commas.
    for (const std::string model : {"QV-C20", "QV-C4"}) {
        Start(model, CmdFamilyCpcl, "cpcl");
        Show();
        Pick("PC850(Multilingual)");
        win->btnSet->click();
        win->close();
        Bytes want = CpclHeader();
        const Bytes line = B("COUNTRY PC850(Multilingual)\r\n");
        want.insert(want.end(), line.begin(), line.end());
        EXPECT_EQ(Received(), want) << model;
        // The printer answers nothing to these commands: the window says the command was sent,
        // never that the code page was saved.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{LangText(ctx, "FormSetCodepage_Sent")}) << model;
        // The check above would also pass if both texts had the same wording; this one keeps
        // "sent" distinct from "saved".
        EXPECT_NE(BoxTexts().front(), ctx.Lang_ParaSet_OK);
        // The next model expects exactly one box, so the first model's box must be gone.
        t.boxes->boxes.clear();
        win.reset();
        sim->Stop();
    }
}

TEST_F(SetCodepageWindow, OtherModelsGetEscTWithTheNamesNumber) {
    ctx.ProtocolModels_CPCL = ",QV-C20,";
    Start("QV-K861U");
    Show();
    // The third byte is the number that belongs to the name: Katakana gives 1B 74 01,
    // PC850(Multilingual) gives 1B 74 02.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {{"Katakana", {0x1B, 0x74, 0x01}}, {"PC850(Multilingual)", {0x1B, 0x74, 0x02}}};
    for (const Case& c : cases) {
        // Without this, the first round's ESC t would still be in the log while the second round
        // waits for its own.
        sim->ClearLog();
        Pick(c.name);
        win->btnSet->click();
        const auto e = WaitFor(CmdKind::EscT);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->raw, c.bytes) << c.name;
    }
    EXPECT_EQ(sim->ConnectionCount(), 1);  // opened once, when the window was shown
    win->close();
    EXPECT_TRUE(sim->WaitForEntry([](const auto& e) { return e.kind == CmdKind::Disconnect; }, 3000));
}

TEST_F(SetCodepageWindow, K715AndR846ModelsGetTheirFamilysNames) {
    ctx.K715_ParameterSetting = ",QV-K715,";
    ctx.R846_ParameterSetting = ",QV-R846,";
    struct Case {
        const char* model;
        const char* family;
    } cases[] = {{"QV-K715", CodePageFamilyK715R846},
                 {"QV-R846", CodePageFamilyK715R846},
                 {"QV-K861U", CodePageFamilyDefault}};
    Start("QV-K861U");
    for (const Case& c : cases) {
        ctx.CurPrinterModel = c.model;
        Show();
        EXPECT_EQ(Items(), CodePageFamilyList(c.family)) << c.model;
        EXPECT_EQ(win->cmbCodepage->currentIndex(), 0) << c.model;
        // Show builds the new window before its assignment destroys the old one, so without this
        // reset two windows would exist at once.
        win.reset();
    }
    // If the two lists were equal, the loop could not tell which family a model got.
    EXPECT_NE(CodePageFamilyList(CodePageFamilyK715R846), CodePageFamilyList(CodePageFamilyDefault));
}

TEST_F(SetCodepageWindow, FailedOpenAndFailedWriteAreBothReported) {
    Start("QV-K861U");
    // This has to come before Show, because showing the window is what opens the port.
    sim->SetRefuseConnections(true);
    Show();
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    const int openCode = ctx.LastResult;
    EXPECT_NE(openCode, 0);
    EXPECT_EQ(t.boxes->boxes[0].text, ctx.Lang_Err_OpenPort + ":" + std::to_string(openCode));
    EXPECT_TRUE(win->isVisible());  // the window stays open

    // Set still tries to write after the failed open. The first box is not cleared, so the write
    // error is the second entry.
    win->btnSet->click();
    ASSERT_EQ(t.boxes->boxes.size(), 2u);
    EXPECT_NE(ctx.LastResult, 0);
    EXPECT_EQ(t.boxes->boxes[1].icon, MsgIcon::Error);
    EXPECT_EQ(t.boxes->boxes[1].text, ctx.Lang_Err_WriteData + ":" + std::to_string(ctx.LastResult));
    EXPECT_TRUE(win->btnSet->isEnabled());
}

TEST_F(SetCodepageWindow, CaptionsComeFromTheLanguageFile) {
    Start("QV-K861U");
    Show();
    EXPECT_EQ(win->windowTitle().toStdString(), LangText(ctx, "FormSetCodepage_Caption"));
    EXPECT_EQ(win->lblCodepage->text().toStdString(), LangText(ctx, "FormSetCodepage_lblCodepage"));
    EXPECT_EQ(win->btnSet->text().toStdString(), ctx.Lang_Set);
    EXPECT_EQ(win->btnClose->text().toStdString(), ctx.Lang_Close);
    // The caption comparison would also hold if both texts were empty; this rules that out.
    EXPECT_FALSE(win->windowTitle().isEmpty());
}

}  // namespace
