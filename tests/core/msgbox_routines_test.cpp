/*
 * Checks the message and input box helpers against a recorder that stands in for real windows.
 * Answers are queued in the recorder beforehand, the helper is called, and the test reads back the
 * kind, icon, title and text of the last box. The checks also cover state that changes what is
 * shown: a pending USB problem, which one error box uses up, and developer mode, without which the
 * developer boxes do not appear.
 */
#include "core/msgbox_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/common_texts.h"
#include "core/constlangv.h"
#include "core/startup.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct BoxFixture : ::testing::Test {
    TestContext t;
    void SetUp() override {
        // Three different titles, so that a box using the wrong one is noticed.
        t.ctx.Lang_MSG_Title_Message = "Message";
        t.ctx.Lang_MSG_Title_Warn = "Warning";
        t.ctx.Lang_MSG_Title_Error = "Error";
    }
    // The last box shown; none shown is a failure, and an empty box then stands for it.
    const RecordingMessageBoxes::Box& Last() {
        // Static, because a reference to it is returned and has to outlive the call.
        static const RecordingMessageBoxes::Box none;
        if (!t.boxes->boxes.empty()) return t.boxes->boxes.back();
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference; this records the failure and lets the test go on.
        ADD_FAILURE() << "no box was shown";
        return none;
    }
};

TEST_F(BoxFixture, InfoConfirmAndErrorBoxes) {
    ShowInfoBox(t.ctx, "done");
    EXPECT_EQ(Last().kind, "show");
    EXPECT_EQ(Last().icon, MsgIcon::Information);
    EXPECT_EQ(Last().title, "Message");

    // Two answers for three questions: the last call finds the queue empty, which acts like a
    // closed window.
    t.boxes->okCancelAnswers = {true, false};
    EXPECT_TRUE(ConfirmOkCancel(t.ctx, "sure?"));
    EXPECT_EQ(Last().icon, MsgIcon::Question);
    EXPECT_EQ(Last().title, "Warning");
    EXPECT_TRUE(Last().cancelIsDefault);
    EXPECT_TRUE(Last().topmost);
    EXPECT_FALSE(ConfirmOkCancel(t.ctx, "sure?"));
    EXPECT_FALSE(ConfirmOkCancel(t.ctx, "sure?"));  // closed without a choice: Cancel

    ShowErrorBox(t.ctx, "Open port failed", 103);
    EXPECT_EQ(Last().icon, MsgIcon::Error);
    EXPECT_EQ(Last().title, "Error");
    EXPECT_EQ(Last().text, "Open port failed:103");
    EXPECT_EQ(TextWithCode("x", -6), "x:-6");
}

// The USB printer's problem behind a failure is told once, under the failure's own text, and not
// twice when the text already is it.
TEST_F(BoxFixture, AUsbPrinterProblemIsToldOnceUnderTheNextErrorBox) {
    CreateConstLangV(t.ctx);
    t.ctx.ConstLangV->WordUsbPrinterUnplugged = "The USB printer was disconnected";
    t.ctx.ConstLangV->WordUsbAccessDenied = "Not allowed to open the USB printer";
    t.ctx.UsbPortProblem = UsbProblem::Unplugged;
    // Showing the box uses the problem up, so the same error right after it appears without the
    // extra line.
    ShowErrorBox(t.ctx, "Read data failed");
    EXPECT_EQ(Last().text, "Read data failed\nThe USB printer was disconnected");
    ShowErrorBox(t.ctx, "Read data failed");
    EXPECT_EQ(Last().text, "Read data failed");
    t.ctx.UsbPortProblem = UsbProblem::AccessDenied;
    // The text already equals the problem's own text, so nothing is added, yet the problem is
    // still cleared, as the last check shows.
    ShowErrorBox(t.ctx, "Not allowed to open the USB printer");
    EXPECT_EQ(Last().text, "Not allowed to open the USB printer");
    EXPECT_EQ(t.ctx.UsbPortProblem, UsbProblem::None);
}

TEST_F(BoxFixture, InputBoxesAndDeveloperOnlyBoxes) {
    // The empty optional stands for Cancel, which makes the helper return its default text.
    t.boxes->inputAnswers = {std::string("typed"), std::nullopt};
    EXPECT_EQ(InputTextBox(t.ctx, "Caption", "Prompt", "dflt"), "typed");
    EXPECT_EQ(InputTextBox(t.ctx, "Caption", "Prompt", "dflt"), "dflt");  // Cancel
    // The number of boxes so far; it must not grow while developer mode is off.
    size_t shown = t.boxes->boxes.size();

    EXPECT_EQ(DevInputBox(t.ctx, "Caption", "Prompt", "dflt"), "dflt");
    ShowDevNotice(t.ctx, "x", 1);
    ShowDevNotice(t.ctx, "x", 2);
    EXPECT_EQ(t.boxes->boxes.size(), shown);  // nothing outside developer mode

    t.ctx.DeveloperMode = true;
    t.boxes->inputAnswers = {std::string("dev")};
    EXPECT_EQ(DevInputBox(t.ctx, "Caption", "Prompt", "dflt"), "dev");
    ShowDevNotice(t.ctx, "QV-R671", 2);
    EXPECT_EQ(Last().text, "Other Prt...(QV-R671)");
    EXPECT_EQ(Last().title, "Message");
    t.ctx.KeyedTexts["Lang_Pos_00010030_11"] = "Notice: {0} / {0}";
    ShowDevNotice(t.ctx, "abc", 1);
    // Only the first {0} is filled in; the second stays as written.
    EXPECT_EQ(Last().text, "Notice: abc / {0}");
    size_t before = t.boxes->boxes.size();
    // Only kinds 1 and 2 have a text here; 3 shows no box at all.
    ShowDevNotice(t.ctx, "abc", 3);
    EXPECT_EQ(t.boxes->boxes.size(), before);
}

// The developer-only boxes ask for developer mode themselves: with both markers in place they show
// before any other routine has asked.
TEST_F(BoxFixture, DeveloperOnlyBoxesFindTheMarkersThemselves) {
    for (const std::string& path : {DevMarkerPath(t.ctx), DevMarker2Path(t.ctx)}) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    // Makes sure the flag is still off, so that the boxes below can only appear because the
    // markers were found.
    ASSERT_FALSE(t.ctx.DeveloperMode);
    t.boxes->inputAnswers = {std::string("dev")};
    EXPECT_EQ(DevInputBox(t.ctx, "Caption", "Prompt", "dflt"), "dev");
    ShowDevNotice(t.ctx, "QV-R671", 2);
    EXPECT_EQ(Last().text, "Other Prt...(QV-R671)");
}

}  // namespace
