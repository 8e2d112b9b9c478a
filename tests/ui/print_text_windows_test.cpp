// The three print-text windows against the printer simulator: the print button sends exactly
// the job (one connection, opened and closed), a port that does not open gives the open error,
// the window's own Close button ends a print's wait,
// the size edits of the label window keep their range, and every caption fits in English and in
// Chinese.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "core/common_texts.h"
#include "comm/printer_selection.h"
#include "core/language.h"
#include "support/qt/caption_fit.h"
#include "support/qt/posted_input.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/wait_events.h"
#include "support/qt/way_out_probe.h"
#include "ui/common/message_step.h"
#include "ui/main/tool_launch.h"
#include "ui/transfer/frm_print_text.h"
#include "ui/transfer/frm_print_text_mobile.h"
#include "ui/transfer/frm_printer_text_esc.h"

namespace ZORV_UNITY_ID {

// Drives the print-text windows through the program's own window opener and compares the raw bytes
// that reach the simulator. A test calls Start() first, which starts the harness, creates the
// printer object and loads the texts. Open() then installs the test's lambda as the factory's
// onShow hook, so that edits are filled and buttons clicked while the window is up. Received()
// afterwards waits for the simulator and joins what came in. The steps share one harness and its
// context, so a language or time limit set in a test also holds for the windows it opens later.
struct PrintTextWindows : ::testing::Test {
    SimWindowHarness h;
    // Bound to a member of h, so it has to stay declared after h: members are initialised in the
    // order of their declaration.
    Context& ctx = h.ctx;

    // The printer on the simulator; the family as ProtocolType.ini gives it (the harness does
    // not load those lists).
    void Start(const std::string& model, const std::string& profile, int family) {
        h.Start(model, profile);
        ctx.CmdFamily = family;
        // A failed ASSERT leaves only this helper, not the test that called it; the texts below
        // would then not be loaded.
        ASSERT_EQ(PrtPrinterCreator(ctx, model), 0);
        LoadLanguageStrings(ctx);
    }
    // Opens the window as the main window does and lets drive() work on it while it is shown.
    template <class W>
    void Open(const std::string& cls, const std::function<void(W&)>& drive) {
        // Set by the hook and checked at the end. Without it, a window that never appeared would
        // skip each check in drive() and the test would still pass.
        bool shown = false;
        // The hook refers to the locals of this call and stays in the factory afterwards, so it
        // has to be replaced before another window is opened. A window of the wrong class ends the
        // hook before shown is set, which also fails the check below.
        h.factory->onShow = [&](QWidget* w) {
            auto* win = qobject_cast<W*>(w);
            ASSERT_NE(win, nullptr);
            shown = true;
            drive(*win);
        };
        ctx.Windows->Open(ctx, cls);
        ASSERT_TRUE(shown);
    }
    std::string Received() const {
        // The last bytes can still be on their way when the button's click returns, hence the
        // wait. It is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(h.sim->WaitUntilQuiet(30, 3000));
        std::string all;
        // Connections are joined without a mark between them, so a job split over two would look
        // the same here; tests that care check ConnectionCount() as well. Copying by range keeps
        // zero bytes too.
        for (const auto& [connection, bytes] : h.sim->Transcripts()) all.append(bytes.begin(), bytes.end());
        return all;
    }
    // The id has to change before the loads, which fill the context's texts anew. Nothing switches
    // back, so later windows in the same test are Chinese too.
    void Chinese() {
        ctx.LanguageId = "2052";
        LoadCommonTexts(ctx);
        LoadLanguageStrings(ctx);
        ReadLangFontKeys(ctx);
    }
};

TEST_F(PrintTextWindows, GeneralWindowPrintsTheJobOfItsModel) {
    Start("QZ577", "zpl", CmdFamilyZpl);
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(ctx, "FormPrintText_Caption"));
        EXPECT_EQ(w.btnPrint->text().toStdString(), ctx.Lang_Print);
        EXPECT_FALSE(w.cmbInternationalCharacter->isEnabled());
        EXPECT_TRUE(w.edtlbl_PrintableHeight->isHidden());  // not a model with the height rows
        w.txtPrintText->setPlainText("AB\nCD");
        w.btnPrint->click();
        // click() returns only after its handler has run, so this sees the button's state after
        // the print.
        EXPECT_TRUE(w.btnPrint->isEnabled());
    });
    // The whole transcript is compared, so a stray byte before or after the job fails too. Each
    // text line is its own field: AB at height 10, CD 54 dots lower at 64.
    EXPECT_EQ(Received(),
              "^XA\r\n^LL208\r\n^LH0,0\r\n^FO0,10^CI14^A@N,24,24,E:SIMSUN.TTF^FDAB^FS\r\n"
              "^FO0,64^CI14^A@N,24,24,E:SIMSUN.TTF^FDCD^FS\r\n^XZ\r\n");
    EXPECT_EQ(h.sim->ConnectionCount(), 1);
    // The job used one connection and left none open, so the port was closed after the print.
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    EXPECT_TRUE(h.BoxTexts().empty());
}

TEST_F(PrintTextWindows, GeneralWindowConvertsToTheChosenCodePage) {
    Start("QV-G784", "esc", CmdFamilyEsc);
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        w.CheckBox1->click();
        EXPECT_TRUE(w.cmbInternationalCharacter->isEnabled());
        const int item = w.cmbInternationalCharacter->findText("Cyrillic (CP1251)");
        // findText() gives -1 for an entry that is not there, and setting that index would clear
        // the choice instead of failing here.
        ASSERT_GE(item, 0);
        w.cmbInternationalCharacter->setCurrentIndex(item);
        EXPECT_EQ(w.ChosenCodePage(), 1251);
        w.txtPrintText->setPlainText(QString::fromUtf8("Жук"));
        w.btnPrint->click();
    });
    // Three letters, six bytes in UTF-8, become one byte each in code page 1251: C6, F3, EA. The
    // line feed is added by the print, as the text has none.
    EXPECT_EQ(Received(), "\xC6\xF3\xEA\n");
}

TEST_F(PrintTextWindows, K583ModelsShowTheHeightRowsAndUseThemInTheLabel) {
    Start("QV-K583", "cpcl", CmdFamilyCpcl);
    h.sim->SetCommandSet(0);
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        EXPECT_FALSE(w.edtlbl_PrintableHeight->isHidden());
        EXPECT_FALSE(w.cmbRowHeight->isHidden());
        // Stacked without gaps below the language rows.
        EXPECT_EQ(w.cmbPrintableHeight->y(), w.cmbInternationalCharacter->y() + w.cmbInternationalCharacter->height() + 6);
        EXPECT_EQ(w.pnlTool->y(), w.pnlA->y() + w.pnlA->height() + 6);
        // The printable height goes into the label's first line as 120. The row height "x" is no
        // number, so the print puts 30 in its place and writes it back to the list; the second
        // line then stands at 40 + 30 = 70.
        w.cmbPrintableHeight->setEditText("120");
        w.cmbRowHeight->setEditText("x");
        w.txtPrintText->setPlainText("AB\nCD");
        w.btnPrint->click();
        EXPECT_EQ(w.cmbRowHeight->currentText().toStdString(), "30");
    });
    // A getkey request goes out before the label, so the transcript starts with its 19 bytes.
    EXPECT_EQ(Received(), std::string("\x1B\x1C& V1 getkey\r\n\x01\x38\x01\x01", 19) +
                              "! 0 200 200 120 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 70 CD\r\nFORM\r\nPRINT\r\n\r\n\r\n\r\n");
}

TEST_F(PrintTextWindows, LabelWindowCorrectsItsSizesAndPrintsTheTsplLabel) {
    Start("Y85", "tspl", CmdFamilyTspl);
    bool shown = false;
    // Sets the hook itself instead of using Open(), because this window is opened with a third
    // argument that gives it the paper width.
    h.factory->onShow = [&](QWidget* widget) {
        auto& w = *qobject_cast<T_frmPrintTextMobile*>(widget);
        shown = true;
        EXPECT_EQ(w.lblMultiple1->text().toStdString(), "(10-48)mm");
        EXPECT_EQ(w.Label2->text().toStdString(), "(10-210)mm");
        w.txtPrintableWidth->setText("5");
        // setText() does not emit editingFinished, so the test emits it as leaving the edit would.
        // 5 is below the lower limit and becomes 10.
        emit w.txtPrintableWidth->editingFinished();
        EXPECT_EQ(w.txtPrintableWidth->text().toStdString(), "10");
        w.txtPrintableHeigh->setText("300");
        emit w.txtPrintableHeigh->editingFinished();
        EXPECT_EQ(w.txtPrintableHeigh->text().toStdString(), "210");
        // No editingFinished this time: the print has to correct the value itself, from 99 down to
        // the paper width of 48.
        w.txtPrintableWidth->setText("99");  // above the paper width: corrected before the print
        w.txtPrintText->setPlainText("AB\nCD");
        w.btnPrint->click();
        EXPECT_EQ(w.txtPrintableWidth->text().toStdString(), "48");
    };
    // The width is in place before the window is shown, as the range text read in the hook already
    // ends at 48.
    ctx.Windows->Open(ctx, "T_frmPrintTextMobile", [](QWidget* w) { w->setProperty(PaperWidthProperty, "48"); });
    ASSERT_TRUE(shown);
    // The SIZE line carries the corrected values, 48 from the print and 210 from the earlier edit,
    // not the typed 99 and 300.
    EXPECT_EQ(Received(),
              "CLS\r\nSIZE 48 mm,210 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\nTEXT 10,64,\"0\",0,1,1,\"CD\"\r\nPRINT 1\r\n");
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    EXPECT_TRUE(h.BoxTexts().empty());
}

TEST_F(PrintTextWindows, PrintTextButtonOpensTheLabelWindowWithThePaperWidth) {
    Start("Y85", "tspl", CmdFamilyTspl);
    bool shown = false;
    h.factory->onShow = [&](QWidget* widget) {
        auto* w = qobject_cast<T_frmPrintTextMobile*>(widget);
        ASSERT_NE(w, nullptr);
        shown = true;
        EXPECT_EQ(w->lblMultiple1->text().toStdString(), "(10-" + GetPaperWidthMm(ctx) + ")mm");
    };
    // The main window's button has to pass the paper width by itself; the range text in the hook
    // shows whether it arrived.
    btnPrintTextClick(ctx);
    EXPECT_TRUE(shown);
}

TEST_F(PrintTextWindows, EscWindowPrintsTheTextWithFiveLineEnds) {
    Start("QV-K715", "esc", CmdFamilyEsc);
    Open<TfrmPrinterText_ESC>("TfrmPrinterText_ESC", [&](TfrmPrinterText_ESC& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(ctx, "FormMain_Mobile_btnPrintText"));
        EXPECT_EQ(w.btnPrint->text().toStdString(), LangText(ctx, "FormTempletManage_btnPrint"));
        w.txtPrintText->setPlainText("AB\nCD");
        w.btnPrint->click();
    });
    // The line break inside the text is sent as CR LF, and five CR LF follow the last line, the
    // first of them ending it.
    EXPECT_EQ(Received(), "AB\r\nCD\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(PrintTextWindows, APortThatDoesNotOpenGivesTheOpenError) {
    Start("QV-K715", "esc", CmdFamilyEsc);
    h.sim->SetRefuseConnections(true);
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        w.txtPrintText->setPlainText("AB");
        w.btnPrint->click();
    });
    Open<TfrmPrinterText_ESC>("TfrmPrinterText_ESC", [&](TfrmPrinterText_ESC& w) {
        w.txtPrintText->setPlainText("AB");
        w.btnPrint->click();
    });
    Open<T_frmPrintTextMobile>("T_frmPrintTextMobile", [&](T_frmPrintTextMobile& w) {
        w.txtPrintText->setPlainText("AB");
        w.btnPrint->click();
    });
    const auto texts = h.BoxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], ctx.Lang_Err_OpenPort);
    EXPECT_EQ(texts[1], ctx.Lang_Err_OpenPort);
    // rfind() from position 0 tests for a prefix: the label window adds a colon and more text,
    // which is printed on failure and not compared.
    EXPECT_EQ(texts[2].rfind(ctx.Lang_Err_OpenPort + ":", 0), 0u) << texts[2];
    h.sim->SetRefuseConnections(false);
    // Connections are accepted again before this check, so a job held back and sent later would
    // show up here.
    EXPECT_EQ(Received(), "");
}

// A print waits inside the window's way out: a click on the window's own Close button while the
// port's connect has not completed ends the wait and closes the window, with no box.
TEST_F(PrintTextWindows, TheOwnCloseButtonDuringAPrintsWaitClosesTheWindow) {
    Start("QV-K715", "esc", CmdFamilyEsc);
    way_out_probe::UnansweredPort unanswered;
    // Points the selection away from the simulator to a port whose connect does not complete, so
    // that the print stays in its wait.
    ApplyPrinterSelection(ctx, PrinterListEntry{"QV-K715", "NET", "NET,127.0.0.1," + std::to_string(unanswered.Port()), ""});
    ctx.Timing.ConnectTimeoutMs = 3000;  // without the stop the connect fails after this, with its box
    UseGuiWaitSteps(ctx, *QCoreApplication::instance());
    // Kept so that the hook below can still process events and the original step can be put back
    // after each print.
    const std::function<void()> step = ctx.ProcessMessages;
    const QString hint = QString::fromStdString(LangText(ctx, "Lang_WaitPrinterEscStops"));
    auto closeDuringThePrint = [&](QWidget& w, QPushButton* print, QPushButton* close) {
        bool posted = false;
        ctx.ProcessMessages = [&] {
            // The hint in the title shows that the wait has begun. The click is posted once, from
            // inside that wait; posted says later whether this moment came at all.
            if (!posted && w.windowTitle().contains(hint)) {
                posted = true;
                PostClick(close);
            }
            // Delivers the posted click, so the window handles it while print->click() is still
            // running.
            step();
        };
        print->click();
        // The hook refers to locals of this call and must not be left in the context after it.
        ctx.ProcessMessages = step;
        EXPECT_TRUE(posted);
        // The window may close only after the print has returned, so events are processed until it
        // is gone, for at most 5000 ms.
        EXPECT_TRUE(WaitWithEvents([&] { return !w.isVisible(); }, 5000));
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        // Keeps a box of one window from being counted against the next.
        h.t.boxes->boxes.clear();
    };
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        SCOPED_TRACE("T_frmPrintText");
        w.txtPrintText->setPlainText("AB");
        closeDuringThePrint(w, w.btnPrint, w.btnClose);
    });
    Open<TfrmPrinterText_ESC>("TfrmPrinterText_ESC", [&](TfrmPrinterText_ESC& w) {
        SCOPED_TRACE("TfrmPrinterText_ESC");
        w.txtPrintText->setPlainText("AB");
        closeDuringThePrint(w, w.btnPrint, w.btnClose);
    });
    Open<T_frmPrintTextMobile>("T_frmPrintTextMobile", [&](T_frmPrintTextMobile& w) {
        SCOPED_TRACE("T_frmPrintTextMobile");
        w.txtPrintText->setPlainText("AB");
        closeDuringThePrint(w, w.btnPrint, w.btnClose);
    });
    ctx.ProcessMessages = nullptr;
}

TEST_F(PrintTextWindows, LanguageChoiceIsDisabledForTheListedModels) {
    Start("Y57", "tspl", CmdFamilyTspl);
    Open<T_frmPrintText>("T_frmPrintText", [&](T_frmPrintText& w) {
        EXPECT_FALSE(w.gpbLanguage->isEnabled());
        EXPECT_FALSE(w.CheckBox1->isEnabled());
    });
    Open<T_frmPrintTextMobile>("T_frmPrintTextMobile",
                               [&](T_frmPrintTextMobile& w) { EXPECT_FALSE(w.gpbLanguage->isEnabled()); });
}

TEST_F(PrintTextWindows, EveryCaptionFitsInEnglishAndInChinese) {
    Start("QV-K583", "cpcl", CmdFamilyCpcl);  // the model with every row
    // English has to come first, because Chinese() is not undone.
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "2052" : "1033");
        if (chinese) Chinese();
        for (const char* cls : {"T_frmPrintText", "T_frmPrintTextMobile", "TfrmPrinterText_ESC"}) {
            SCOPED_TRACE(cls);
            // The classes come as names here, so the hook is set directly; Open() needs the type.
            h.factory->onShow = [&](QWidget* w) {
                // Comparing with an empty list, rather than asking empty(), prints the clipped
                // captions when the check fails.
                EXPECT_EQ(ClippedCaptions(w), std::vector<std::string>{});
                EXPECT_FALSE(w->windowTitle().isEmpty());
            };
            ctx.Windows->Open(ctx, cls);
        }
    }
}

}  // namespace
