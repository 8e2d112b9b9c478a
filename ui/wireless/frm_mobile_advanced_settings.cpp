/*
 * Builds a small dialog of up to three buttons and reacts to their clicks. FormCreate, run at the
 * end of the constructor, sets the texts, decides from the printer model and the tool-state object
 * which buttons appear, and sizes the window to the grid. Two of the click handlers hand over to
 * another window through ctx_.Windows and do nothing without it. The printed-length handler talks
 * to the printer itself, inside a session it opens and closes. The handlers read the current model
 * again at the click.
 */
#include "ui/wireless/frm_mobile_advanced_settings.h"

#include <QPushButton>
#include <QVariant>

#include "comm/lib_modules.h"
#include "comm/printed_length.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/main/tool_launch.h"

TfrmMobileAdvancedSettings::TfrmMobileAdvancedSettings(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("TfrmMobileAdvancedSettings");
    const QRect cell(0, 0, ButtonWidth, ButtonHeight);
    btnSetBTFunction = Make<QPushButton>(this, "btnSetBTFunction", cell);
    btnHeadLength = Make<QPushButton>(this, "btnHeadLength", cell);
    btnWifiFwUpdate = Make<QPushButton>(this, "btnWifiFwUpdate", cell);
    connect(btnSetBTFunction, &QPushButton::clicked, this, &TfrmMobileAdvancedSettings::btnSetBTFunctionClick);
    connect(btnHeadLength, &QPushButton::clicked, this, &TfrmMobileAdvancedSettings::btnHeadLengthClick);
    connect(btnWifiFwUpdate, &QPushButton::clicked, this, &TfrmMobileAdvancedSettings::btnWifiFwUpdateClick);
    FormCreate();
}

void TfrmMobileAdvancedSettings::FormCreate() {
    setWindowTitle(Q(LangText(ctx_, "Lang_Word_AdvancedS1")));
    btnSetBTFunction->setText(Q(LangText(ctx_, "Lang_Word_SetBTFunction")));
    btnHeadLength->setText(Q(LangText(ctx_, "Lang_All_00210169_11")));
    btnWifiFwUpdate->setText(Q(LangText(ctx_, "Lang_All_00210030_12")));
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);

    std::string list;
    // Without a tool-state object this is false, so the Bluetooth button stays hidden, while the
    // other two depend on the model lists alone.
    const bool bt = ctx_.ZorvVar && ctx_.ZorvVar->IsFeatureSupported(FTNNo_Bluetooth_0_SetBTFun, list);
    const std::string& model = ctx_.CurPrinterModel;
    TButtonGrid local;
    // The grid is a base of the shared tool-state object, with a local one standing in when that
    // object is null. Being shared, it is reset before the first button is placed.
    TButtonGrid& grid = ctx_.ZorvVar ? static_cast<TButtonGrid&>(*ctx_.ZorvVar) : local;
    grid.ResetButtonGrid();
    const std::pair<QPushButton*, bool> buttons[] = {
        {btnSetBTFunction, bt},
        {btnHeadLength, IsInCommaList(model, PrintedLengthModels)},
        {btnWifiFwUpdate, IsInCommaList(model, WifiFwButtonModels)},
    };
    for (const auto& [button, shown] : buttons) {
        button->resize(ButtonWidth, ButtonHeight);
        // A hidden button takes no cell, so the shown ones close up. For QV-R589 without Bluetooth
        // support, btnHeadLength is the first button placed.
        if (shown) PlaceGridButton(grid, button);
        button->setVisible(shown);
    }
    // Must follow the loop, because the grid's height depends on the buttons placed there.
    setFixedSize(grid.GridClientWidth(ButtonWidth), grid.GridClientHeight(ButtonHeight));
}

void TfrmMobileAdvancedSettings::btnSetBTFunctionClick() {
    if (ctx_.Windows) ctx_.Windows->Open(ctx_, "TfrmSet_Bt_1");
}

void TfrmMobileAdvancedSettings::btnHeadLengthClick() {
    // Held in a named local so that it lasts until the method returns, on the early return too.
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtSessionOpen(ctx_)) {
        PrtSessionClose(ctx_);
        return;
    }
    std::string text;
    GetVal(ctx_, std::string(PCmdVal_mileage), text);
    long long count = 0;
    // No answer and an answer that is not a number get different messages; the second one quotes
    // the received text.
    if (text.empty()) {
        ShowErrorBox(ctx_, LangText(ctx_, "Lang_PrinterNoAnswer"));
    } else if (!ParseMileageCount(text, count)) {
        ShowErrorBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_PrintedLength_NotNumber", "{0}")), "{0}", text));
    } else {
        const bool twoDecimals = IsInCommaList(ctx_.CurPrinterModel, WifiOtaModels);
        ShowInfoBox(ctx_, MileageMetresText(ctx_, count, twoDecimals) + LangText(ctx_, "Lang_All_00210105_12"));
    }
    PrtSessionClose(ctx_);
}

void TfrmMobileAdvancedSettings::btnWifiFwUpdateClick() {
    if (!ctx_.Windows) return;
    const bool ota = IsInCommaList(ctx_.CurPrinterModel, WifiOtaModels);
    // The lambda holds its own copy of ota, so it does not depend on this method's locals.
    ctx_.Windows->Open(ctx_, "TfrmDFU_K715S", [ota](QWidget* w) { w->setProperty(WifiModuleProperty, ota); });
}
