/*
 * Decides from the current printer model and its features which buttons the main window shows, and
 * lays them out in two columns. LayoutFeatureButtons walks the rules and the buttons side by side,
 * matched by index alone, and SetBtnPosi puts each placed button in the next free cell, counted by
 * ButtonCount, so a button hidden by its rule leaves no gap. The rows filled then give the height
 * of the scrolling grid, which in turn gives the window's height and the place of the two buttons
 * at its foot.
 */
#include "ui/main/feature_buttons.h"

#include <QPainter>
#include <algorithm>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "ui/common/screen_fit.h"
#include "ui/main/frm_main_mobile.h"

// The style draws the button with its text taken out, then the caption is drawn over it with word
// wrap, so a long caption can run over several lines. TextShowMnemonic keeps "&" a shortcut mark
// instead of a printed character.
void TFeatureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

namespace {

// The lists here begin and end with a comma, so the first and last models also stand between two
// commas; keep this when adding a model.
constexpr char PrinterInformationModels[] =
    ",QV-R846PRO,QUORB,QV-R5 PRO,QUORB,uKJAR R5Pro,QV-K715U,QV-K861U,Y6,ZW8 PRO,";
constexpr char DownloadImagesModels[] =
    ",QV-R5 PRO,QV-R846PRO,uKJAR R5Pro,QUORB,G5PLUS,QV-K715E,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,UX-X47-L6,"
    "QV-K583,ZOKT62,";
constexpr char PrinterStatusModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,QV-K715U,QV-K861U,Y6,";
constexpr char ReadIpModels[] = ",QV-R846PRO,QUORB,";
constexpr char WifiFirmwareModels[] = ",QV-R671,QV-K583,ZOKT62,QV-R846PRO,ZW8 PRO,";
constexpr char FactorySettingModels[] = ",QV-R671,";
constexpr char LabelLearnModels[] = ",QV-K715U,QV-K861U,Y6,";

}  // namespace

// The order is that of the entries in FeatureButtonRules: index 6 is btnParameterSetting in both.
// A button added here needs its rule at the same index.
const std::array<const char*, 23>& FeatureButtonNames() {
    static constexpr std::array<const char*, 23> names = {
        "btnPrintText",      "btnPrinterInformation", "btnSetCodepage",    "btnPrintConfigInfo",
        "btnDownloadFont",   "btnTempletManage",      "btnParameterSetting", "Button1",
        "btnCommandTest",    "btnDownloadImages",     "btnWifi",           "Button3",
        "btnSetBTFunction2", "btnDownloadUserFont",   "btnRfidSet",        "btnLabelAutoLearn",
        "btnAdvancedSettings", "btnPrinterStatus",    "btnReadIp",         "btnWifiFireware",
        "btnFactorySetting", "btnLabelLearn",         "btnContinueLearn"};
    return names;
}

std::array<FeatureButtonRule, 23> FeatureButtonRules(Context& ctx) {
    using R = FeatureButtonRule;
    const std::string& model = ctx.CurPrinterModel;
    auto tail = [&](const std::string& list) { return IsModelInTailList(model, list); };
    auto framed = [&](const std::string& list) { return IsModelInList(model, list); };
    auto copy = [&](const std::string& list) { return IsCurrentModelIn(ctx, list); };
    auto show = [](bool shown) { return shown ? R::Shown : R::Hidden; };

    // Here a feature that is on hides the button, the opposite of the feature tests in the list
    // below.
    R printText = R::Shown;
    if (copy(ctx.PrintTextHiddenModels) || IsFeatureOn(ctx, FTNNo_btnPrintText_0)) printText = R::Hidden;

    // The lists whose names begin with NIs are negated: a model found in one loses the button. In
    // the other list tests, being found shows it.
    return {
        printText,
        show(tail(PrinterInformationModels)),
        show(!tail(ctx.NIsbtnSetCodepage)),
        show(!tail(ctx.NIsbtnPrintConfigInfo)),
        show(!tail(ctx.NIsbtnDownloadFont)),
        show(tail(ctx.IsbtnTempletManage)),
        R::KeepVisibility,  // btnParameterSetting: always placed
        show(tail(ctx.IsbtnHeadFeed)),
        R::Shown,  // btnCommandTest
        show(tail(ctx.IsbtnDownloadImages) || tail(DownloadImagesModels)),
        show(IsFeatureOn(ctx, FTNNo_WifiSet_0) || ctx.ModelCap_0103510001 == 1),
        show(tail(ReadParameterSet(ctx, "IsbtnSetArabic"))),
        show(IsFeatureOn(ctx, FTNNo_Bluetooth_0_SetBTFun2)),
        show(framed(ReadParameterSet(ctx, "IsbtnDownloadUserFont"))),
        show(framed(ctx.RfidModels)),
        show(framed(ctx.LabelAutoLearnModels)),
        show(IsFeatureOn(ctx, FTNNo_AdvancedSettings_0)),
        show(tail(PrinterStatusModels)),
        show(copy(ReadIpModels) && ctx.CurPortString.find("NET") != std::string::npos),
        show(copy(WifiFirmwareModels)),
        show(copy(FactorySettingModels)),
        show(tail(LabelLearnModels)),
        show(tail(LabelLearnModels)),
    };
}

// ---------------------------------------------------------------------------------------------
// the main window's layout

void T_frmMain_Mobile::SetBtnPosi(QWidget* button) {
    const int h = button->height();
    const int w = button->width();
    // Two buttons share a row, even counts on the left and odd ones on the right. With a top of
    // 27, a left of 33 and a button 150 by 46, the fourth button (count 3) gets top 1 * 65 + 27 =
    // 92 and left 66 + 150 = 216.
    const int top = (ButtonCount / 2) * (h + 19) + ButtonGridTop;
    const int left = ButtonCount % 2 == 0 ? ButtonGridLeft : 2 * ButtonGridLeft + w;
    button->move(left, top);
    ++ButtonCount;
}

// A row counts 65, and 308 is the part of the window's height outside the grid. For 12 rows (780),
// an available height of 1100 gives 780, 900 gives 592, and 300 gives 65, as one row is the least;
// no rows give 0.
int ButtonGridHeight(int rows, int availableClientHeight) {
    const int whole = rows * 65;
    if (availableClientHeight - 308 >= whole) return whole;
    return std::max(std::min(whole, 65), availableClientHeight - 308);
}

void T_frmMain_Mobile::LayoutFeatureButtons() {
    // Counting from zero again lets a repeated call place the buttons afresh.
    ButtonCount = 0;
    ButtonGridTop = 27;
    ButtonGridLeft = 33;
    const std::array<FeatureButtonRule, 23> rules = FeatureButtonRules(ctx_);
    const std::array<QPushButton*, 23> buttons = FeatureButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        switch (rules[i]) {
            case FeatureButtonRule::Shown:
                b->setVisible(true);
                SetBtnPosi(b);
                break;
            case FeatureButtonRule::Hidden: b->setVisible(false); break;
            // Takes a cell without touching the visibility, so the cell stays empty if the button
            // is hidden.
            case FeatureButtonRule::KeepVisibility: SetBtnPosi(b); break;
        }
    }
    btnMore->setVisible(IsDeveloperMode(ctx_));
    // Rounded up, so a single button in the last row counts as a row: 13 buttons make 7.
    ButtonGridRows = ButtonCount / 2 + (ButtonCount % 2 ? 1 : 0);
    // The button grid scrolls where the whole window would not fit on the screen.
    sBoxAContent->setMinimumHeight(ButtonGridRows * 65);
    sBoxA->resize(sBoxA->width(), ButtonGridHeight(ButtonGridRows, AvailableClientHeight(this)));
    const int windowHeight = sBoxA->height() + 308;
    SetClientHeight(windowHeight);
    // Comes after the new height is set, because it moves the window by the geometry it has now.
    KeepInsideScreen(this);
    // Measured up from the window's lower edge, so both buttons follow the grid's height.
    const int top = windowHeight - 2 * btnDFU->height() - 10;
    btnDFU->move(100, top);
    btnQuit->move(281, top);
}
