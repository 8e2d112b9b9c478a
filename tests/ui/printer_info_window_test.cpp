// The printer information window against the printer simulator: the rows each model gets and
// where they stand, the values asked and how they are shown (the printed distance in the user's
// decimal separator), a printer lacking a value or answering none, and the port.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "support/sim_printer_harness.h"
#include "ui/main/form14_info.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;

class InfoWindow : public ::testing::Test, public SimPrinterHarness {
protected:
    std::unique_ptr<TForm14> win;

    void Show() {
        win = std::make_unique<TForm14>(ctx);
        win->show();
    }
    std::vector<std::string> Values() const {
        std::vector<std::string> v;
        for (QLabel* l : {win->lblPrinterName1, win->lblSerialNo1, win->lblPrinterVersion1, win->lblMileage1})
            v.push_back(l->text().toStdString());
        return v;
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> names;
        for (const auto& e : Logged(CmdKind::GetVal)) names.push_back(e.name);
        return names;
    }
    void SetAll(const std::string& mileage) {
        sim->SetValue("printer", "#QV-R846PRO");
        sim->SetValue("serial_no", "#SN0042");
        sim->SetValue("printer_version", "V2.10");
        sim->SetValue("mileage", mileage);
    }
};

const std::string P = InfoValuePlaceholder;

TEST_F(InfoWindow, R846ProShowsAllFourValues) {
    Start("QV-R846PRO");
    SetAll("1000");
    ctx.DecimalSeparator = ",";
    Show();
    EXPECT_EQ(Values(), (std::vector<std::string>{"QV-R846PRO", "SN0042", "V2.10", "25,4m"}));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"printer", "serial_no", "printer_version", "mileage"}));
    // Four rows, 25 pixels apart; captions at 8, values at 149.
    const std::pair<QLabel*, QLabel*> rows[] = {{win->lblPrinterName, win->lblPrinterName1},
                                                {win->lblSerialNo, win->lblSerialNo1},
                                                {win->lblPrinterVersion, win->lblPrinterVersion1},
                                                {win->lblMileage, win->lblMileage1}};
    int top = 10;
    for (const auto& [caption, value] : rows) {
        EXPECT_EQ(caption->pos(), QPoint(8, top)) << caption->objectName().toStdString();
        EXPECT_EQ(value->pos(), QPoint(149, top)) << value->objectName().toStdString();
        EXPECT_TRUE(caption->isVisible() && value->isVisible());
        top += 25;
    }
    EXPECT_EQ(win->RowCount(), 4);
    EXPECT_TRUE(ctx.PortOpenedOnce);  // held open until the window closes
    EXPECT_TRUE(t.boxes->boxes.empty());
}

TEST_F(InfoWindow, PrintedDistanceAsShown) {
    Start("QV-R846PRO");
    struct Case {
        const char* model;
        const char* reply;
        const char* shown;
    } cases[] = {
        {"QV-R846PRO", "1000", "25.4m"},  {"QV-R846PRO", "0", "0m"},   {"QV-R846PRO", "25", "0.64m"},
        {"QV-R846PRO", "abc", "abc"},     // not a whole number: shown as it came
        {"QV-K715U", "12.5", "12.5m"},    // these models report the distance as text
        {"Y6", "300", "300m"},
    };
    for (const Case& c : cases) EXPECT_EQ(InfoMileageText(ctx, c.model, c.reply), c.shown) << c.model << " " << c.reply;
    SetAll("12.5");
    Show();
    EXPECT_EQ(win->lblMileage1->text().toStdString(), "12.5");
}

TEST_F(InfoWindow, K715UShowsVersionAndDistanceOnly) {
    Start("QV-K715U");
    SetAll("12.5");
    Show();
    EXPECT_EQ(Values(), (std::vector<std::string>{P, P, "V2.10", "12.5m"}));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"printer_version", "mileage"}));
    EXPECT_EQ(win->RowCount(), 2);
    EXPECT_EQ(win->lblPrinterVersion->pos(), QPoint(8, 10));
    EXPECT_EQ(win->lblMileage1->pos(), QPoint(149, 35));
    EXPECT_FALSE(win->lblPrinterName->isVisible());
    EXPECT_FALSE(win->lblSerialNo1->isVisible());
}

TEST_F(InfoWindow, ModelInNoListGetsNoRowsAndNoQuestions) {
    Start("QV-K583");
    SetAll("1000");
    Show();
    EXPECT_EQ(win->RowCount(), 0);
    EXPECT_TRUE(Asked().empty());
    for (QLabel* l : win->findChildren<QLabel*>()) EXPECT_FALSE(l->isVisible()) << l->objectName().toStdString();
}

// A printer that lacks a value (no answer at all) or answers it empty: every other value is still
// asked and shown, the missing one's row keeps its placeholder, and no box says that the printer
// did not answer.
TEST_F(InfoWindow, APrinterLackingAValueShowsEveryOtherOne) {
    Start("QV-R846PRO");
    struct Case {
        const char* lacking;
        bool answeredEmpty;  // else no answer at all
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"printer", false, {P, "SN0042", "V2.10", "25.4m"}},
        {"printer", true, {P, "SN0042", "V2.10", "25.4m"}},
        {"serial_no", false, {"QV-R846PRO", P, "V2.10", "25.4m"}},
        {"printer_version", false, {"QV-R846PRO", "SN0042", P, "25.4m"}},
        {"mileage", false, {"QV-R846PRO", "SN0042", "V2.10", P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lacking) + (c.answeredEmpty ? " empty" : " unanswered"));
        win.reset();
        sim->ClearFaults();
        sim->ClearLog();
        t.boxes->boxes.clear();
        SetAll("1000");
        if (c.answeredEmpty) sim->SetValue(c.lacking, "");
        else sim->SetFault(std::string("getval:") + c.lacking, printer_sim::Fault::NoReply());
        Show();
        EXPECT_EQ(Values(), c.shown);
        EXPECT_EQ(Asked(), (std::vector<std::string>{"printer", "serial_no", "printer_version", "mileage"}));
        EXPECT_TRUE(t.boxes->boxes.empty());
    }
}

// A printer that answers no value at all: with nothing answered to ask again, three values with no
// answer from the start (or every value of a shorter series) say that the printer did not answer;
// the rows keep their placeholders.
TEST_F(InfoWindow, APrinterThatAnswersNoValueSaysSo) {
    const std::string noAnswer = LangText(ctx, "Lang_PrinterNoAnswer");
    ASSERT_FALSE(noAnswer.empty());
    struct Case {
        const char* model;
        std::vector<std::string> asked;
    };
    const Case cases[] = {{"QV-R846PRO", {"printer", "serial_no", "printer_version"}},
                          {"QV-K715U", {"printer_version", "mileage"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        if (win) win->close();  // its port closed before the next printer's
        win.reset();
        t.boxes->boxes.clear();
        Start(c.model);
        SetAll("1000");
        sim->SetFault("getval", printer_sim::Fault::NoReply());
        Show();
        EXPECT_EQ(Values(), (std::vector<std::string>{P, P, P, P}));
        EXPECT_EQ(Asked(), c.asked);
        ASSERT_EQ(t.boxes->boxes.size(), 1u);
        EXPECT_EQ(t.boxes->boxes[0].text, noAnswer);
        EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    }
}

// On a network port the values are read to their closing zero byte; a module that sends the
// zero in a later piece, or leaves it out, still answered: the bytes that came are the value, and
// no box says that the printer did not answer.
TEST_F(InfoWindow, NetworkAnswersWithoutTheirZeroInTheFirstRead) {
    Start("QV-R846PRO");
    ASSERT_EQ(ctx.CurPortString.rfind("NET,", 0), 0u);
    auto noZero = [](printer_sim::Fault f) {
        f.shortBy = 1;  // the answer's closing zero byte
        return f;
    };
    struct Case {
        const char* what;
        printer_sim::Fault fault;
    };
    const Case cases[] = {
        {"no zero byte", noZero({})},
        {"the zero in the second piece", printer_sim::Fault::Split({3}, 100)},
        {"the zero in the third piece", printer_sim::Fault::Split({2, 2}, 100)},
        {"in two pieces, no zero byte", noZero(printer_sim::Fault::Split({2}, 100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (win) win->close();
        win.reset();
        sim->ClearFaults();
        t.boxes->boxes.clear();
        SetAll("1000");
        sim->SetFault("getval", c.fault);
        Show();
        EXPECT_EQ(Values(), (std::vector<std::string>{"QV-R846PRO", "SN0042", "V2.10", "25.4m"}));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    }
}

TEST_F(InfoWindow, PortOpenFailureAndClosing) {
    Start("QV-R846PRO");
    SetAll("1000");
    sim->SetRefuseConnections(true);
    Show();
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(t.boxes->boxes[0].text, ctx.Lang_Err_OpenPort);
    EXPECT_EQ(Values(), (std::vector<std::string>{P, P, P, P}));
    EXPECT_FALSE(ctx.PortOpenedOnce);

    sim->SetRefuseConnections(false);
    win.reset();
    Show();
    EXPECT_TRUE(ctx.PortOpenedOnce);
    EXPECT_EQ(sim->OpenConnectionCount(), 1);
    win->btnClose->click();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(ctx.PortOpenedOnce);
    EXPECT_TRUE(sim->WaitForEntry([](const auto& e) { return e.kind == CmdKind::Disconnect; }, 3000));
}

TEST_F(InfoWindow, Captions) {
    Start("QV-R846PRO");
    Show();
    const std::pair<QWidget*, const char*> captions[] = {{win->lblPrinterName, "FormPrinterManage_lblPrinterName"},
                                                         {win->lblSerialNo, "lblSerialNo"},
                                                         {win->lblPrinterVersion, "lblPrinterVersion"},
                                                         {win->lblMileage, "lblMileage"}};
    for (const auto& [label, key] : captions) {
        EXPECT_EQ(static_cast<QLabel*>(label)->text().toStdString(), LangText(ctx, key)) << key;
        EXPECT_FALSE(LangText(ctx, key).empty()) << key;
    }
    EXPECT_EQ(win->windowTitle().toStdString(), LangText(ctx, "lblPrinterInformation"));
    EXPECT_EQ(win->btnClose->text().toStdString(), LangText(ctx, "_Close"));
}

}  // namespace
