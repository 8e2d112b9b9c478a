/*
 * Collects text, a label size in millimetres and a language choice, and prints them through
 * PrintTextLabel. On the first show FormShow settles the largest width in maxWidth_, sets the
 * texts and the font and lets Fit arrange the controls. CheckValue holds both sizes within their
 * ranges, once when an edit is finished and again just before the print, so a request carries
 * numbers within the limits shown beside the fields.
 */
#include "ui/transfer/frm_print_text_mobile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVariant>
#include <algorithm>
#include <charconv>

#include "comm/print_text_jobs.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/main/tool_launch.h"
#include "ui/transfer/print_text_common.h"
#include "ui/transfer/transfer_window.h"

namespace {

// The lower limit holds for width and height. The upper limit of the width is maxWidth_, so only
// the height has a constant, which Label2 repeats as fixed text; change both together.
constexpr int kMinMm = 10;
constexpr int kMaxHeightMm = 210;
constexpr int kMobileGap = 6;

// The decimal number of a text of digits; -1 for anything else.
int Number(const std::string& text) {
    // from_chars skips no blanks, so the text is trimmed first. The whole text must be used up:
    // "12a" stops at the letter and gives -1, as does a number too large for int. A minus sign is
    // accepted, but the result is still below kMinMm for the callers.
    const std::string t = TrimText(text);
    int n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return t.empty() || ec != std::errc() || p != t.data() + t.size() ? -1 : n;
}

}  // namespace

T_frmPrintTextMobile::T_frmPrintTextMobile(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("T_frmPrintTextMobile");
    setWindowTitle("Print text");
    lblContent = Make<QLabel>(this, "lblContent", {8, 8, 420, 17});
    lblContent->setText("Content:");
    txtPrintText = Make<QTextEdit>(this, "txtPrintText", {8, 28, 420, 150});
    txtPrintText->setAcceptRichText(false);
    lblPrintableWidth = Make<QLabel>(this, "lblPrintableWidth", {8, 190, 150, 17});
    txtPrintableWidth = Make<QLineEdit>(this, "txtPrintableWidth", {164, 186, 50, 23});
    lblMultiple1 = Make<QLabel>(this, "lblMultiple1", {220, 190, 120, 17});
    lblPrintableHeight = Make<QLabel>(this, "lblPrintableHeight", {8, 219, 150, 17});
    txtPrintableHeigh = Make<QLineEdit>(this, "txtPrintableHeigh", {164, 215, 50, 23});
    Label2 = Make<QLabel>(this, "Label2", {220, 219, 120, 17});
    lblPrintableWidth->setText("Printable width:");
    lblPrintableHeight->setText("Printable height:");
    Label2->setText("(10-210)mm");
    // Both edits share one set-up: a start value of 30, at most three characters, a filter on
    // typed keys and a range check when the edit loses focus or Enter is pressed.
    for (QLineEdit* e : {txtPrintableWidth, txtPrintableHeigh}) {
        e->setText("30");
        e->setMaxLength(3);
        SetTypedKeyFilter(e, StoreTransferWindow::CheckImportNumber);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CheckValue(e); });
    }
    gpbLanguage = Make<QGroupBox>(this, "gpbLanguage", {8, 244, 420, 40});
    cbxLanguage = Make<QCheckBox>(gpbLanguage, "cbxLanguage", {8, 10, 150, 23});
    cmbInternationalCharacter = Make<QComboBox>(gpbLanguage, "cmbInternationalCharacter", {164, 10, 248, 23});
    cbxLanguage->setText("Language");
    // The combo starts disabled to match the unticked cbxLanguage.
    cmbInternationalCharacter->setEnabled(false);
    btnPrint = Make<QPushButton>(this, "btnPrint", {238, 292, 90, 28});
    btnClose = Make<QPushButton>(this, "btnClose", {338, 292, 90, 28});
    btnPrint->setText("Print");
    btnClose->setText("Close");
    // Keeps Enter in a size field from pressing a button as well.
    for (QPushButton* b : {btnPrint, btnClose}) b->setAutoDefault(false);
    resize(436, 328);

    connect(cbxLanguage, &QCheckBox::clicked, this, [this] { cbxLanguageClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

// The child controls are deleted by the base class, after members such as maxWidth_ are gone. An
// edit that loses the focus at that point could still signal editingFinished and reach CheckValue,
// so the controls are dealt with here, while the window is whole.
T_frmPrintTextMobile::~T_frmPrintTextMobile() { CutControlsFromWindow(this); }

void T_frmPrintTextMobile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void T_frmPrintTextMobile::FormShow() {
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    LoadFormIcon(ctx_, this);
    // The paper width arrives as a dynamic property, so the opener has to set it before the first
    // show.
    const std::string given = S(property(PaperWidthProperty).toString());
    // One model has a fixed width of 72 mm whatever was given. For others a given width counts
    // from 10 mm up; a missing, malformed or smaller one leaves maxWidth_ at its earlier value.
    if (IsModelInList(ctx_.CurPrinterModel, ",QV-K715E-F6,")) maxWidth_ = "72";
    else if (Number(given) >= kMinMm) maxWidth_ = TrimText(given);
    const std::string caption = LangText(ctx_, "FormPrintTextLabel_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblContent, LangText(ctx_, "FormPrintTextLabel_lblContent"));
    set(lblPrintableWidth, LangText(ctx_, "FormPrintTextLabel_lblPrintableWidth"));
    set(lblPrintableHeight, LangText(ctx_, "FormPrintTextLabel_lblPrintableHeight"));
    set(cbxLanguage, LangText(ctx_, "FormPrintText_chkLanguage"));
    set(btnPrint, ctx_.Lang_Print);
    set(btnClose, ctx_.Lang_Close);
    // A limit of 72 shows as "(10-72)mm", the same limit that CheckValue applies.
    lblMultiple1->setText(Q(ReplaceTextFirst("(10-*)mm", "*", maxWidth_)));
    codePages_ = FillPrintTextLanguages(ctx_, cmbInternationalCharacter);
    if (IsModelInList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "Y57_PrintTextLanguageDisable")))
        gpbLanguage->setEnabled(false);
    // The font comes before Fit, which measures the captions as they will be drawn.
    ApplyLangFont(ctx_, this);
    Fit();
}

void T_frmPrintTextMobile::Fit() {
    // Captions grow to their texts; the edits and ranges beside them move right as needed.
    for (QWidget* c : std::initializer_list<QWidget*>{lblContent, lblPrintableWidth, lblPrintableHeight, lblMultiple1,
                                                      Label2, cbxLanguage, btnPrint, btnClose})
        GrowToCaption(c);
    // The right edges are compared in window coordinates, so the check box adds the position of
    // its group. At the constructor's sizes it ends at 8 + 8 + 150 = 166, and the edits start at
    // 172.
    const int captions = std::max({lblPrintableWidth->x() + lblPrintableWidth->width(),
                                   lblPrintableHeight->x() + lblPrintableHeight->width(),
                                   gpbLanguage->x() + cbxLanguage->x() + cbxLanguage->width()});
    const int editLeft = std::max(164, captions + kMobileGap);
    txtPrintableWidth->move(editLeft, txtPrintableWidth->y());
    txtPrintableHeigh->move(editLeft, txtPrintableHeigh->y());
    const int rangeLeft = editLeft + txtPrintableWidth->width() + kMobileGap;
    lblMultiple1->move(rangeLeft, lblMultiple1->y());
    Label2->move(rangeLeft, Label2->y());
    // The combo is a child of the group, so the group's left edge is taken off again to line it up
    // with the edits above: 172 - 8 = 164.
    cmbInternationalCharacter->move(editLeft - gpbLanguage->x(), cmbInternationalCharacter->y());
    // The combo counts with a least width of 100 here, not its present one; it is stretched to the
    // remaining space below, once the common width is known.
    const int width = std::max({txtPrintText->width(), lblContent->width(),
                                lblMultiple1->x() + lblMultiple1->width() - txtPrintText->x(),
                                Label2->x() + Label2->width() - txtPrintText->x(),
                                cmbInternationalCharacter->x() + 100 + kMobileGap, CaptionWidth(gpbLanguage),
                                btnPrint->width() + btnClose->width() + 10});
    txtPrintText->resize(width, txtPrintText->height());
    gpbLanguage->resize(width, gpbLanguage->height());
    cmbInternationalCharacter->resize(std::max(100, width - kMobileGap - cmbInternationalCharacter->x()),
                                      cmbInternationalCharacter->height());
    // The buttons are set from the right edge inwards: at a width of 420 and buttons of 90,
    // btnClose starts at 338 and btnPrint at 238.
    btnClose->move(txtPrintText->x() + width - btnClose->width(), btnClose->y());
    btnPrint->move(btnClose->x() - 10 - btnPrint->width(), btnPrint->y());
    setFixedSize(2 * txtPrintText->x() + width, btnClose->y() + btnClose->height() + 8);
}

void T_frmPrintTextMobile::cbxLanguageClick() { SyncLanguageChoice(cbxLanguage, cmbInternationalCharacter); }

void T_frmPrintTextMobile::CheckValue(QLineEdit* edit) {
    const bool width = edit == txtPrintableWidth;
    // The limit is held at 10 or more, so the range cannot turn upside down if maxWidth_ is no
    // number.
    const int max = width ? std::max(Number(maxWidth_), kMinMm) : kMaxHeightMm;
    const int n = Number(S(edit->text()));
    // An empty or malformed text counts as -1 and so becomes 10. With a limit of 72, a width of 80
    // becomes 72; a height of 300 becomes 210. setText does not signal editingFinished, so the
    // check does not call itself.
    if (n < kMinMm) edit->setText(QString::number(kMinMm));
    else if (n > max) edit->setText(QString::number(max));
}

void T_frmPrintTextMobile::btnPrintClick() {
    // Checked again because a press of Print need not take the focus from the edit, and its last
    // input may not have been checked yet.
    CheckValue(txtPrintableWidth);
    CheckValue(txtPrintableHeigh);
    PrintTextLabelRequest request;
    request.Text = PrintTextOf(txtPrintText);
    request.LanguageTicked = cbxLanguage->isChecked();
    request.CodePage = CodePageOfItem(codePages_, cmbInternationalCharacter);
    request.WidthMm = S(txtPrintableWidth->text());
    request.HeightMm = S(txtPrintableHeigh->text());
    // The busy state lasts to the end of the method and so covers the whole print.
    BusyScope busy(ctx_, this, btnPrint, btnClose);
    PrintTextLabel(ctx_, request);
}

void T_frmPrintTextMobile::btnCloseClick() { close(); }
