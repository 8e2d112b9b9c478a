// The main window's printed-length button: the printer's figure in an information box, the
// query's error text in an error box.
#include <gtest/gtest.h>

#include "core/context.h"
#include "support/sim_printer_harness.h"
#include "ui/main/tool_launch.h"

namespace ZORV_UNITY_ID {

class PrintedLengthButton : public ::testing::Test, public SimPrinterHarness {};

TEST_F(PrintedLengthButton, ShowsTheFigureOrTheErrorText) {
    Start("QV-R846PRO");
    sim->SetPrintedLength(16000);
    Button1Click(ctx);
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Message);
    EXPECT_EQ(t.boxes->boxes[0].text, "Printed length: 2 m");

    t.boxes->boxes.clear();
    sim->SetRefuseConnections(true);
    Button1Click(ctx);
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Error);
    EXPECT_EQ(t.boxes->boxes[0].text, ctx.Lang_Err_OpenPort + ":" + std::to_string(ctx.LastResult));
}

}  // namespace
