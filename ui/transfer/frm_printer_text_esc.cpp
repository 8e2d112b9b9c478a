/*
 * Shows a small fixed-size dialog with a text box and hands what was typed to PrintTextPlain. The
 * constructor gives the controls provisional places and English captions, then calls FormCreate,
 * which puts the language texts over them and works out the final layout from the resulting sizes.
 * The controls must therefore exist before FormCreate runs.
 */
#include "ui/transfer/frm_printer_text_esc.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

#include "comm/print_text_jobs.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/print_text_common.h"

TfrmPrinterText_ESC::TfrmPrinterText_ESC(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("TfrmPrinterText_ESC");
    setWindowTitle("Print test text");
    lblContent = Make<QLabel>(this, "lblContent", {8, 8, 400, 17});
    lblContent->setText("Content:");
    txtPrintText = Make<QTextEdit>(this, "txtPrintText", {8, 28, 400, 180});
    txtPrintText->setAcceptRichText(false);
    btnPrint = Make<QPushButton>(this, "btnPrint", {218, 216, 90, 28});
    btnClose = Make<QPushButton>(this, "btnClose", {318, 216, 90, 28});
    btnPrint->setText("Print");
    btnClose->setText("Close");
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it from elsewhere in the dialog.
    for (QPushButton* b : {btnPrint, btnClose}) b->setAutoDefault(false);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    FormCreate();
}

void TfrmPrinterText_ESC::FormCreate() {
    auto set = [](auto* control, const std::string& text) {
        // A missing translation leaves the constructor's English caption standing.
        if (!text.empty()) control->setText(Q(text));
    };
    const std::string caption = LangText(ctx_, "FormMain_Mobile_btnPrintText");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblContent, LangText(ctx_, "FormPrintTextLabel_lblContent"));
    set(btnPrint, LangText(ctx_, "FormTempletManage_btnPrint"));
    set(btnClose, ctx_.Lang_Close);
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
    // Captions grow to their texts; the buttons stay at the right edge.
    for (QWidget* c : std::initializer_list<QWidget*>{lblContent, btnPrint, btnClose}) GrowToCaption(c);
    // The widest of the text box, the label and the button row sets the width. With nothing grown
    // that is max(400, 400, 90 + 90 + 10) = 400, so btnClose lands at 8 + 400 - 90 = 318, btnPrint
    // at 318 - 10 - 90 = 218, and the window is 416 wide.
    const int width = std::max({txtPrintText->width(), lblContent->width(), btnPrint->width() + btnClose->width() + 10});
    txtPrintText->resize(width, txtPrintText->height());
    btnClose->move(txtPrintText->x() + width - btnClose->width(), btnClose->y());
    btnPrint->move(btnClose->x() - 10 - btnPrint->width(), btnPrint->y());
    setFixedSize(2 * txtPrintText->x() + width, btnClose->y() + btnClose->height() + 8);
}

void TfrmPrinterText_ESC::btnPrintClick() {
    BusyScope busy(ctx_, this, btnPrint, btnClose);
    PrintTextPlain(ctx_, PrintTextOf(txtPrintText));
}

void TfrmPrinterText_ESC::btnCloseClick() { close(); }
