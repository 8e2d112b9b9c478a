/*
 * Builds a dialog for a test print and passes its fields to PrintTextGeneral as one request. The
 * constructor places the controls at fixed positions; the first show runs FormShow, which
 * registers the option rows, sets the texts, applies the font and then measures and moves
 * everything. That order matters, because FitAndLayout needs the rows, the final captions and the
 * final font. codePages_ is filled together with the language combo and read with it when Print is
 * pressed.
 */
#include "ui/transfer/frm_print_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <algorithm>

#include "comm/print_text_jobs.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/startup.h"
#include "ui/common/control_rows.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/print_text_common.h"

namespace {
// Distances in pixels: kGap lies between neighbouring controls, kMargin is the left edge in the
// window and kRowLeft the left edge of the captions inside gpbLanguage.
constexpr int kGap = 6;
constexpr int kMargin = 8;
constexpr int kRowLeft = 10;
}  // namespace

T_frmPrintText::T_frmPrintText(Context& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rows_(std::make_unique<TObj_Ult_PrtParaManage>(&ctx)) {
    setObjectName("T_frmPrintText");
    setWindowTitle("Print text");
    lblContent = Make<QLabel>(this, "lblContent", {kMargin, 8, 420, 17});
    lblContent->setText("Content (fewer than 5000 characters):");
    txtPrintText = Make<QTextEdit>(this, "txtPrintText", {kMargin, 28, 420, 180});
    txtPrintText->setAcceptRichText(false);

    pnlA = Make<QFrame>(this, "pnlA", {kMargin, 214, 420, 132});
    pnlA->setFrameShape(QFrame::NoFrame);  // no bevels
    gpbLanguage = Make<QGroupBox>(pnlA, "gpbLanguage", {0, 0, 420, 132});
    edtlbl_SelInternationalCharacter = Make<QLineEdit>(gpbLanguage, "edtlbl_SelInternationalCharacter", {kRowLeft, 22, 150, 23});
    CheckBox1 = Make<QCheckBox>(gpbLanguage, "CheckBox1", {166, 22, 24, 23});
    lblInternationalCharacter = Make<QLabel>(gpbLanguage, "lblInternationalCharacter", {kRowLeft, 51, 150, 23});
    cmbInternationalCharacter = Make<QComboBox>(gpbLanguage, "cmbInternationalCharacter", {166, 51, 240, 23});
    edtlbl_PrintableHeight = Make<QLineEdit>(gpbLanguage, "edtlbl_PrintableHeight", {kRowLeft, 80, 150, 23});
    cmbPrintableHeight = Make<QComboBox>(gpbLanguage, "cmbPrintableHeight", {166, 80, 100, 23});
    edtlbl_RowHeight = Make<QLineEdit>(gpbLanguage, "edtlbl_RowHeight", {kRowLeft, 109, 150, 23});
    cmbRowHeight = Make<QComboBox>(gpbLanguage, "cmbRowHeight", {166, 109, 100, 23});
    // These line edits serve as captions: without a frame, out of the focus order and read-only,
    // so they look and act like labels.
    for (QLineEdit* e : {edtlbl_SelInternationalCharacter, edtlbl_PrintableHeight, edtlbl_RowHeight}) {
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
        SetEditReadOnly(e);
    }
    cmbPrintableHeight->setEditable(true);
    FillCombo(cmbPrintableHeight, {"80", "160"});
    // The text is set after the list is filled, so the field starts with 160 whichever entry the
    // filling left current. The user may also type a value that is not in the list.
    cmbPrintableHeight->setEditText("160");
    cmbRowHeight->setEditable(true);
    FillCombo(cmbRowHeight, {"30"});
    cmbRowHeight->setEditText("30");
    // Matches the unticked CheckBox1; CheckBox1Click brings the two into step after each click.
    cmbInternationalCharacter->setEnabled(false);

    pnlTool = Make<QFrame>(this, "pnlTool", {kMargin, 352, 420, 36});
    pnlTool->setFrameShape(QFrame::NoFrame);
    btnPrint = Make<QPushButton>(pnlTool, "btnPrint", {226, 4, 90, 28});
    btnClose = Make<QPushButton>(pnlTool, "btnClose", {326, 4, 90, 28});
    btnPrint->setText("Print");
    btnClose->setText("Close");
    // Push buttons in a QDialog are auto-default buttons otherwise, and Enter in one of the
    // editable fields would press one of them.
    for (QPushButton* b : {btnPrint, btnClose}) b->setAutoDefault(false);
    resize(2 * kMargin + 420, 394);

    // The sample mixes Latin, Chinese and Cyrillic letters, so one print exercises several
    // scripts.
    if (ctx_.DeveloperMode || DevMarkerExists(ctx_))
        txtPrintText->setPlainText(QString::fromUtf8("[abc测试123def設置機器碼][Установить машинный код]"));

    // clicked comes from a user's click and not from setChecked, so code that changes the box has
    // to call CheckBox1Click itself.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

// Defined here because the header only declares the type that rows_ owns, and a unique_ptr needs
// the complete type to delete it.
T_frmPrintText::~T_frmPrintText() = default;

void T_frmPrintText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void T_frmPrintText::FormShow() {
    LoadFormIcon(ctx_, this);
    BuildRows();
    SetTexts();
    ApplyLangFont(ctx_, this);
    FitAndLayout();
}

// Starts from an empty list, so a second call does not double the rows. The order of the add calls
// is the order of the rows in the panel.
void T_frmPrintText::BuildRows() {
    rows_->Clear();
    auto add = [this](QWidget* caption, QWidget* control, const std::string& name, bool visible) {
        TObj_Ult_PrtPara* row = rows_->AddNew();
        // The caption goes in first and the control second; FitAndLayout relies on these positions
        // 0 and 1.
        row->AddControl(caption);
        row->AddControl(control);
        row->Name = name;
        row->Visible = visible;
        // The height comes from the control beside the caption, so this has to run after the
        // controls have their size.
        row->TheHeight = control->height();
    };
    const std::string& model = ctx_.CurPrinterModel;
    add(edtlbl_SelInternationalCharacter, CheckBox1, "FormPrintText_chkLanguage", true);
    add(lblInternationalCharacter, cmbInternationalCharacter, "FormPrintText_lblLanguage", true);
    add(edtlbl_PrintableHeight, cmbPrintableHeight, "FormPrintTextLabel_lblPrintableHeight",
        IsModelInList(model, ctx_.PrintTextHeightModels));
    add(edtlbl_RowHeight, cmbRowHeight, "Lang_All_00210331_11", IsModelInList(model, ctx_.PrintTextRowHeightModels));
}

void T_frmPrintText::SetTexts() {
    // A missing translation keeps the English text of the constructor, where one was set.
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    const std::string caption = LangText(ctx_, "FormPrintText_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblContent, LangText(ctx_, "FormPrintText_lblContent"));
    const std::string language = LangText(ctx_, "FormPrintText_chkLanguage");
    const bool chinese = ctx_.LanguageId == "2052" || ctx_.LanguageId == "1028";
    // The group title repeats the caption of the language row, indented by 3 spaces for the two
    // Chinese ids and by 5 for other languages.
    gpbLanguage->setTitle(Q(std::string(chinese ? 3 : 5, ' ') + language));
    set(edtlbl_SelInternationalCharacter, language);
    set(lblInternationalCharacter, LangText(ctx_, "FormPrintText_lblLanguage"));
    set(edtlbl_PrintableHeight, LangText(ctx_, "FormPrintTextLabel_lblPrintableHeight"));
    set(edtlbl_RowHeight, KeyedText(ctx_, "Lang_All_00210331_11"));
    set(btnPrint, ctx_.Lang_Print);
    set(btnClose, ctx_.Lang_Close);
    // ChosenCodePage looks up the combo's choice in codePages_, so a change to the items has to
    // refresh both together.
    codePages_ = FillPrintTextLanguages(ctx_, cmbInternationalCharacter);
    if (IsModelInList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "Y57_PrintTextLanguageDisable"))) {
        // Qt disables the children of a disabled group too, so the two height fields inside it
        // also stop taking input; btnPrintClick still reads their values.
        gpbLanguage->setEnabled(false);
        CheckBox1->setEnabled(false);
        cmbInternationalCharacter->setEnabled(false);
    }
}

void T_frmPrintText::FitAndLayout() {
    // Captions grow to their texts; the controls beside them move right as far as needed.
    int captionWidth = 150;
    for (QWidget* c : std::initializer_list<QWidget*>{edtlbl_SelInternationalCharacter, lblInternationalCharacter,
                                                      edtlbl_PrintableHeight, edtlbl_RowHeight})
        captionWidth = std::max(captionWidth, CaptionWidth(c));
    // Collects the rightmost edge over the rows, hidden ones included, as one input for the common
    // width.
    int right = 0;
    for (const auto& row : rows_->Rows) {
        QWidget* caption = row->Controls.value(0);
        QWidget* control = row->Controls.value(1);
        if (!caption || !control) continue;
        caption->resize(captionWidth, caption->height());
        // With the least caption width this is 10 + 150 + 6 = 166, the place the constructor gave
        // the controls. A wider caption moves all controls by the same amount, so they stay
        // aligned.
        control->move(kRowLeft + captionWidth + kGap, control->y());
        GrowToCaption(control);
        right = std::max(right, control->x() + control->width());
    }
    for (QPushButton* b : {btnPrint, btnClose}) GrowToCaption(b);
    const int buttons = btnPrint->width() + kGap + btnClose->width() + 2 * kGap;
    // The widest part sets the width for the text, the panel and the button bar, so nothing is cut
    // off on the right.
    const int width = std::max({txtPrintText->width(), right + kRowLeft, CaptionWidth(gpbLanguage), buttons,
                                CaptionWidth(lblContent)});
    txtPrintText->resize(width, txtPrintText->height());
    GrowToCaption(lblContent);

    int panelHeight = pnlA->height();
    // Layout stacks the rows from the height of the first one and returns the panel height. In
    // developer mode it is not called, and the panel keeps its 132 pixels and the rows their
    // places.
    if (!ctx_.DeveloperMode) panelHeight = rows_->Layout(CheckBox1->y());
    pnlA->setGeometry(txtPrintText->x(), txtPrintText->y() + txtPrintText->height() + kGap, width, panelHeight);
    gpbLanguage->setGeometry(0, 0, width, panelHeight);
    // The 8 extra pixels are 4 above and 4 below the buttons: a height of 28 gives a bar of 36.
    pnlTool->setGeometry(txtPrintText->x(), pnlA->y() + pnlA->height() + kGap, width,
                         std::max(btnPrint->height(), btnClose->height()) + 8);
    // btnClose is placed first, since btnPrint is measured from it. At a width of 420 and buttons
    // of 90 they start at 324 and 228.
    btnClose->move(width - kGap - btnClose->width(), 4);
    btnPrint->move(btnClose->x() - kGap - btnPrint->width(), 4);
    // The size is fixed last, from the geometry just computed; the user cannot resize the window,
    // so a later change of texts or font needs another FitAndLayout.
    setFixedSize(2 * txtPrintText->x() + width, pnlTool->y() + pnlTool->height() + kGap);
}

void T_frmPrintText::CheckBox1Click() {
    SyncLanguageChoice(CheckBox1, cmbInternationalCharacter);
}

int T_frmPrintText::ChosenCodePage() const { return CodePageOfItem(codePages_, cmbInternationalCharacter); }

void T_frmPrintText::btnPrintClick() {
    PrintTextRequest request;
    request.Text = PrintTextOf(txtPrintText);
    request.LanguageTicked = CheckBox1->isChecked();
    // The code page is filled in even when the box is unticked; LanguageTicked goes along to tell
    // the two cases apart.
    request.CodePage = ChosenCodePage();
    request.PrintableHeight = S(cmbPrintableHeight->currentText());
    request.RowHeight = S(cmbRowHeight->currentText());
    {
        // The block ends the busy state before the fields are written again.
        BusyScope busy(ctx_, this, btnPrint, btnClose);
        PrintTextGeneral(ctx_, request);
    }
    // The fields take over whatever heights the job left in the request, so the user sees a value
    // it has changed.
    cmbPrintableHeight->setEditText(Q(request.PrintableHeight));
    cmbRowHeight->setEditText(Q(request.RowHeight));
}

void T_frmPrintText::btnCloseClick() { close(); }
