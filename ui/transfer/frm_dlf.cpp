/*
 * Lists, downloads, deletes and test-prints fonts in the printer's RAM or flash store. The read,
 * delete and test buttons open a session, make their exchange and close it again, while a download
 * runs on a worker: StartDownload builds the job, and OnFinished takes its outcome and closes the
 * port. fonts_ holds the rows as the printer listed them and supplies the names for deletes and
 * test prints. Button2Click leaves the file name and GetSpace the free space that StartDownload
 * relies on, and FormShow must run first because it loads the texts and the paper width.
 */
#include "ui/transfer/frm_dlf.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "comm/printer_selection.h"
#include "comm/safe_command_name.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/message_step.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/transfer_signals.h"

namespace {

const char* const kModelR846Pro = "QV-R846PRO";
// Counted in QString units, so a character outside the basic plane takes two of them.
constexpr int kTestTextMax = 255;
constexpr int kMinLabelMm = 10;
constexpr int kMaxLabelHeightMm = 210;
constexpr uint16_t kCommandSetKey = 312;

std::string FontsKind() { return std::string(PCmdObj_fonts); }

// The rich edit's text with its line ends as CR LF.
std::string CrLfText(const QString& text) {
    QString t = text;
    // Existing CR LF pairs are folded to LF first; otherwise the second replace would turn them
    // into CR CR LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace("\r\n", "\n");
    t.replace("\n", "\r\n");
    return S(t);
}

}  // namespace

TfrmDLF::TfrmDLF(Context& ctx, QWidget* parent) : StoreTransferWindow(ctx, parent) {
    setObjectName("TfrmDLF");
    setWindowTitle("Fonts");
    const QRect place;  // every control lives in the layouts below

    lblFontID = Make<QLabel>(this, "lblFontID", place);
    cmbFontID = Make<QComboBox>(this, "cmbFontID", place);
    lblSpace_Font = Make<QLabel>(this, "lblSpace_Font", place);
    lvFonts = Make<QTableWidget>(this, "lvFonts", place);
    btnReadFont = Make<QPushButton>(this, "btnReadFont", place);
    btnDeleteCurFont = Make<QPushButton>(this, "btnDeleteCurFont", place);
    btnDeleteAllFont = Make<QPushButton>(this, "btnDeleteAllFont", place);
    lblSelectFont = Make<QLabel>(this, "lblSelectFont", place);
    txtFilePath_F = Make<QLineEdit>(this, "txtFilePath_F", place);
    Button2 = Make<QPushButton>(this, "Button2", place);
    btnDLFont = Make<QPushButton>(this, "btnDLFont", place);
    lblProgressInfo_F = Make<QLabel>(this, "lblProgressInfo_F", place);
    proDLFont = Make<QProgressBar>(this, "proDLFont", place);
    Label1 = Make<QLabel>(this, "Label1", place);
    Label2 = Make<QLabel>(this, "Label2", place);
    lblTestTextF = Make<QLabel>(this, "lblTestTextF", place);
    rtTestText = Make<QTextEdit>(this, "rtTestText", place);
    lblPrintableWidth = Make<QLabel>(this, "lblPrintableWidth", place);
    txtPrintableWidth = Make<QLineEdit>(this, "txtPrintableWidth", place);
    lblMultiple1 = Make<QLabel>(this, "lblMultiple1", place);
    lblPrintableHeight = Make<QLabel>(this, "lblPrintableHeight", place);
    txtPrintableHeigh = Make<QLineEdit>(this, "txtPrintableHeigh", place);
    Label3 = Make<QLabel>(this, "Label3", place);
    gpbLanguage = Make<QGroupBox>(this, "gpbLanguage", place);
    cbxLanguage = Make<QCheckBox>(gpbLanguage, "cbxLanguage", place);
    lblInternationalCharacter = Make<QLabel>(gpbLanguage, "lblInternationalCharacter", place);
    cmbInternationalCharacter = Make<QComboBox>(gpbLanguage, "cmbInternationalCharacter", place);
    btnTestFont = Make<QPushButton>(this, "btnTestFont", place);
    StatusBarA = Make<QStatusBar>(this, "StatusBarA", place);

    lblFontID->setText("Store:");
    FillCombo(cmbFontID, {"RAM", "Flash"}, 1);
    cmbFontID->setEnabled(false);
    lblSpace_Font->hide();
    btnReadFont->setText("Read");
    btnDeleteCurFont->setText("Delete");
    btnDeleteAllFont->setText("Delete all");
    lblSelectFont->setText("Font file:");
    txtFilePath_F->setReadOnly(true);
    Button2->setText("...");
    lblTestTextF->setText("Test text:");
    // Pasted text loses its formatting, as only the plain text is limited and printed.
    rtTestText->setAcceptRichText(false);
    rtTestText->setFixedHeight(64);
    lblPrintableWidth->setText("Width:");
    lblPrintableHeight->setText("Height:");
    txtPrintableWidth->setText("30");
    txtPrintableHeigh->setText("30");
    txtPrintableWidth->setMaximumWidth(60);
    txtPrintableHeigh->setMaximumWidth(60);
    // The "*" is a placeholder that FormShow replaces with the paper width: a width of 72 gives
    // "(10-72)mm".
    lblMultiple1->setText("(10-*)mm");
    Label3->setText("(10-210)mm");
    cmbInternationalCharacter->setEnabled(false);
    btnTestFont->setText("Test");
    // Stays off until FormShow has looked at the printer model and the command family.
    btnTestFont->setEnabled(false);
    proDLFont->setTextVisible(false);

    fonts_ = std::make_unique<StoredObjectTable>(lvFonts);
    fonts_->SetColumns("Store", "Font");
    lvFonts->setMinimumHeight(140);
    BindTransferControls(btnDLFont, proDLFont, lblProgressInfo_F, Label1, Label2);

    auto* store = new QHBoxLayout;
    store->addWidget(lblFontID);
    store->addWidget(cmbFontID);
    store->addSpacing(12);
    store->addWidget(lblSpace_Font);
    store->addStretch(1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnReadFont);
    listButtons->addWidget(btnDeleteCurFont);
    listButtons->addWidget(btnDeleteAllFont);
    listButtons->addStretch(1);
    auto* file = new QHBoxLayout;
    file->addWidget(lblSelectFont);
    file->addWidget(txtFilePath_F, 1);
    file->addWidget(Button2);
    file->addWidget(btnDLFont);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(lblProgressInfo_F);
    progressRow->addWidget(proDLFont, 1);
    progressRow->addWidget(Label1);
    progressRow->addWidget(Label2);
    auto* sizes = new QGridLayout;
    sizes->addWidget(lblPrintableWidth, 0, 0);
    sizes->addWidget(txtPrintableWidth, 0, 1);
    sizes->addWidget(lblMultiple1, 0, 2);
    sizes->addWidget(lblPrintableHeight, 1, 0);
    sizes->addWidget(txtPrintableHeigh, 1, 1);
    sizes->addWidget(Label3, 1, 2);
    sizes->setColumnStretch(3, 1);
    auto* language = new QHBoxLayout(gpbLanguage);
    language->addWidget(cbxLanguage);
    language->addWidget(lblInternationalCharacter);
    language->addWidget(cmbInternationalCharacter);
    language->addStretch(1);
    auto* test = new QHBoxLayout;
    test->addStretch(1);
    test->addWidget(btnTestFont);

    auto* root = new QVBoxLayout(this);
    root->addLayout(store);
    root->addWidget(lvFonts, 1);
    root->addLayout(listButtons);
    root->addLayout(file);
    root->addLayout(progressRow);
    root->addWidget(lblTestTextF);
    root->addWidget(rtTestText);
    root->addLayout(sizes);
    root->addWidget(gpbLanguage);
    root->addLayout(test);
    root->addWidget(StatusBarA);
    resize(520, 560);

    connect(signals_, &TransferSignals::finished, this, &TfrmDLF::OnFinished);
    // The three buttons share one handler, which tells them apart by the pointer passed here.
    for (QPushButton* b : {btnReadFont, btnDeleteCurFont, btnDeleteAllFont})
        connect(b, &QPushButton::clicked, this, [this, b] { btnDeleteCurFontClick(b); });
    connect(btnDLFont, &QPushButton::clicked, this, &TfrmDLF::btnDLFontClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmDLF::Button2Click);
    connect(btnTestFont, &QPushButton::clicked, this, &TfrmDLF::btnTestFontClick);
    connect(lvFonts, &QTableWidget::itemSelectionChanged, this, &TfrmDLF::lvFontsClick);
    connect(cmbFontID, &QComboBox::activated, this, &TfrmDLF::cmbFontIDChange);
    connect(cbxLanguage, &QCheckBox::clicked, this, &TfrmDLF::cbxLanguageClick);
    connect(rtTestText, &QTextEdit::textChanged, this, &TfrmDLF::LimitTestText);
    for (QLineEdit* e : {txtPrintableWidth, txtPrintableHeigh}) BindNumberEdit(e);
}

TfrmDLF::~TfrmDLF() {
    // The worker must be gone before the controls and the signal object are.
    if (engine_.Busy()) StopTransfer();
}

void TfrmDLF::FormShow() {
    LoadFormIcon(ctx_, this);
    LanguageIni();
    ApplyLangFont(ctx_, this);
    FillCombo(cmbInternationalCharacter, {"UTF-8"});  // chosen when the box is ticked
    StatusBarA->hide();

    // Kept as text for two uses: the range label below and the upper limit in CheckValue.
    paperWidth_ = GetPaperWidthMm(ctx_);
    lblMultiple1->setText(lblMultiple1->text().replace("*", Q(paperWidth_)));
    // Only the TSPL test print has a SIZE line built from the two measures, so the fields are
    // hidden for the other command families.
    const bool tspl = ctx_.CmdFamily == CmdFamilyTspl;
    for (QWidget* w : std::initializer_list<QWidget*>{lblPrintableWidth, lblPrintableHeight, txtPrintableWidth,
                                                      txtPrintableHeigh, lblMultiple1, Label3})
        w->setVisible(tspl);

    const bool r846 = ctx_.CurPrinterModel == kModelR846Pro;
    const bool textFamily = ctx_.CmdFamily == CmdFamilyTspl || ctx_.CmdFamily == CmdFamilyZpl;
    // This model may print a test whatever the command family is; the others need TSPL or ZPL.
    // lvFontsClick later refines the state for the other models and leaves this one alone.
    rtTestText->setEnabled(r846 || textFamily);
    btnTestFont->setEnabled(r846 || textFamily);

    const ExchangeWayOut wayOut(ctx_, this);
    if (OpenSession()) {
        // The store must be chosen before GetSpace, which works on the store in cmbFontID; index 1
        // is flash. Opening the window asks for the space only, and the rows are filled when the
        // user reads the list.
        cmbFontID->setCurrentIndex(1);
        GetSpace();
        PrtSessionClose(ctx_);
    }
}

void TfrmDLF::LanguageIni() {
    // A text missing from the language file comes back empty, and the control then keeps the
    // caption from the constructor.
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    const std::string caption = LangText(ctx_, "FormDLF_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblFontID, LangText(ctx_, "FormDLFile_lblCarPosi"));
    FillStoreChooser(ctx_, cmbFontID);
    set(lblSelectFont, LangText(ctx_, "FormDLF_lblSelectFont"));
    fonts_->SetColumns(LangText(ctx_, "FormDLF_lvFontsItem0"), LangText(ctx_, "FormDLF_lvFontsItem1"));
    set(lblTestTextF, LangText(ctx_, "FormDLF_lblTestTextF"));
    set(btnDeleteCurFont, LangText(ctx_, "FormDLF_btnDeleteCurFont"));
    set(btnDeleteAllFont, LangText(ctx_, "FormDLF_btnDeleteAllFont"));
    set(btnTestFont, LangText(ctx_, "FormDLF_btnTestFont"));
    set(lblPrintableWidth, LangText(ctx_, "FormPrintTextLabel_lblPrintableWidth"));
    set(lblPrintableHeight, LangText(ctx_, "FormPrintTextLabel_lblPrintableHeight"));
    set(btnReadFont, LangText(ctx_, "FormDLF_btnReadFont"));
    gpbLanguage->setTitle(Q("     " + LangText(ctx_, "chkSelectCode")));
    set(lblInternationalCharacter, LangText(ctx_, "lblCode"));
    // Must come before the next line, which takes the progress caption from it.
    texts_.Load(ctx_);
    set(lblProgressInfo_F, texts_.ProgressInfo);
    button_->ShowDownload();
}

// Returns false without touching the rows when no list came. An empty list is an answer like any
// other: it is passed to the table and gives true.
bool TfrmDLF::GetAllFonts() {
    const std::optional<std::vector<StoredObjectEntry>> listed = ReadStoredObjects(ctx_, FontsKind());
    if (!listed) return false;
    fonts_->Fill(ctx_, cmbFontID, *listed);
    return true;
}

// Besides the label this updates downloadFreeSpace_, the limit StartDownload checks a file
// against, so it runs after each delete and after a completed download.
bool TfrmDLF::GetSpace() {
    return ReadAndShowFreeSpace(ctx_, cmbFontID, lblSpace_Font, texts_, downloadFreeSpace_);
}

// Connected to activated, which Qt emits for a choice by the user but not for setCurrentIndex, so
// the preselection in FormShow does not start a second read.
void TfrmDLF::cmbFontIDChange() {
    GetSpace();
    PrtSessionClose(ctx_);
}

// The session is opened before the sender is examined, and the branches, the refusals included,
// all run on to the one close at the end.
void TfrmDLF::btnDeleteCurFontClick(QPushButton* sender) {
    if (!OpenSession()) return;
    if (sender == btnDeleteCurFont) {
        const StoredObjectEntry* font = fonts_->Selected();
        if (!font) {
            MessageBox(ctx_, LangText(ctx_, "msgSF"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconWarning);
        } else if (!font->Safe()) {
            // A name that fails the check is refused with a message and no command is built from
            // it.
            ShowErrorBox(ctx_, StoredEntryRefusedText(ctx_, *font));
        } else {
            const StoredObjectEntry chosen = *font;
            DeleteFonts({chosen});
        }
    } else if (sender == btnDeleteAllFont) {
        // DeleteFonts refills fonts_ before it passes the same fonts on to ReportDeletes, so it
        // has to work on a copy and not on the table's own entries.
        const std::vector<StoredObjectEntry> all = fonts_->Entries();
        DeleteFonts(all);
    } else {
        // When the list cannot be read the rows stay, and the free space is still asked for.
        if (!GetAllFonts()) ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        GetSpace();
    }
    PrtSessionClose(ctx_);
}

// The rows are the printer's list read after the deletes: a font leaves the list only when the
// printer no longer lists it. A printer that does not answer every delete with "OK" may still
// have deleted the font, so the list decides; a font still listed is reported. When the list
// does not come, the rows stay as they were and the read failure is reported, with the fonts
// whose delete was not confirmed.
void TfrmDLF::DeleteFonts(const std::vector<StoredObjectEntry>& fonts) {
    std::vector<StoredObjectEntry> unconfirmed;
    for (const StoredObjectEntry& f : fonts) {
        if (!f.Safe()) continue;  // never named in a command: still listed, so reported
        // A delete without confirmation does not end the loop; the remaining fonts are still
        // tried.
        if (!DeleteStoredObject(ctx_, FontsKind(), f.Target())) unconfirmed.push_back(f);
    }
    const bool listed = GetAllFonts();
    // Suppose A, B and C are deleted, B gets no "OK", and the new list holds only C: then C is the
    // font to report, because the list outranks the single answers. unconfirmed matters when
    // listed is false.
    ReportDeletes(ctx_, *fonts_, fonts, unconfirmed, listed, LangText(ctx_, LangKey("FormDLF_ErrDelete", "{0}")), true);
    GetSpace();
}

void TfrmDLF::Button2Click() {
    const std::string path = ChooseOpenFile(ctx_, this, "", "*.ttf,*.prtf,*.fnt|*.ttf;*.prtf;*.fnt");
    if (path.empty()) return;
    // The name alone goes to the printer: "fonts/a.ttf" gives "a.ttf".
    const std::string name = std::filesystem::path(path).filename().string();
    // The checks return an error text, empty when the name passes. Models in
    // FontListQuickAckModels get the length check with a limit of 30, the others the ASCII check.
    // The command-name check runs only after that one has passed, so a single message appears.
    std::string error = IsModelInTailList(ctx_.CurPrinterModel, FontListQuickAckModels)
                            ? CheckFileNameLength(ctx_, name, 30)
                            : CheckFileNameAscii(ctx_, name);
    if (error.empty() && !IsSafeChosenName(ctx_, name)) error = UnsafeChosenNameText(ctx_, name);
    if (!error.empty()) {
        ShowErrorBox(ctx_, error);
        return;
    }
    // Name and path change together and only after the checks, so a refused choice leaves the
    // earlier pair as it was. StartDownload reads the file by the path in the field and sends it
    // under this name.
    downloadFileNameA_ = name;
    txtFilePath_F->setText(Q(path));
}

void TfrmDLF::btnDLFontClick() {
    // Tested before anything else, since the same button stops a running download.
    if (engine_.Busy()) {
        StopTransfer();
        return;
    }
    if (txtFilePath_F->text().isEmpty()) return;
    StartDownload();
}

void TfrmDLF::StartDownload() {
    // Checked again just before the name goes into the job, whatever was checked when the file was
    // chosen.
    if (!IsSafeChosenName(ctx_, downloadFileNameA_)) {
        ShowErrorBox(ctx_, UnsafeChosenNameText(ctx_, downloadFileNameA_));
        return;
    }
    // The file is read and its size checked before the port opens: nothing goes out for a file
    // that cannot be read or does not fit.
    std::vector<uint8_t> image;
    try {
        LoadFileToBytes(S(txtFilePath_F->text()), image);
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
        return;
    }
    // Compares with the figure from the last GetSpace, without asking the printer again. A file
    // that fills the space exactly passes: with 1000 bytes free, 1000 goes on and 1001 is refused.
    if (static_cast<long long>(image.size()) > downloadFreeSpace_) {
        MessageBox(ctx_, LangText(ctx_, "mNoSP"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconWarning);
        return;
    }
    // The image is moved into the job and must not be used here afterwards.
    TransferJob job = FontListDownloadJob(ctx_, std::move(image), StorePrefix(ChosenStore(cmbFontID)),
                                          downloadFileNameA_);
    // The port opens on the worker, so that a stop also ends its connect.
    job.Open = TransferOpenStep(job.Io, ctx_.CurPortString, true);
    ctx_.PortOpenedOnce = true;  // every end of the download closes the port
    button_->ShowStop();
    // The read, delete, file and test buttons stay off until OnFinished, so that they do not start
    // an exchange or change downloadFileNameA_, which the error message still needs, while the
    // worker is sending.
    SetExchangesEnabled(false);
    progress_->Hide();
    StartJob(std::move(job));
}

void TfrmDLF::SetExchangesEnabled(bool enabled) {
    // The state of the test button is saved on the way down and restored on the way up, so a
    // button that was off before the download stays off after it. Calls must alternate: a second
    // disable in a row would save the disabled state.
    if (!enabled) testFontEnabled_ = btnTestFont->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{btnReadFont, btnDeleteCurFont, btnDeleteAllFont, Button2})
        w->setEnabled(enabled);
    btnTestFont->setEnabled(enabled && testFontEnabled_);
}

void TfrmDLF::OnFinished(int generation, const TransferOutcome& o) {
    // An outcome from an earlier job may still arrive after a new one has started; acting on it
    // would close the port and free the buttons under the current download.
    if (generation != generation_) return;
    // The worker has to be finished before this thread uses the port for the reads below or closes
    // it.
    engine_.Join();
    ctx_.LastResult = o.lastResult;
    if (o.status == TransferStatus::Completed) {
        ShowPackets(o.packetCount, o.packetsSent);
        // The end's reads run here with the button still showing Stop: a click on it in their
        // waits is taken there (never replayed as a click on Download once they end) and ends the
        // download without its success message.
        bool stopped = false;
        {
            const StopClickDuringWaits stopClick(btnDLFont, [&stopped] { stopped = true; });
            GetAllFonts();
            // A stop clicked while the list was being read skips the space request.
            if (!stopped) GetSpace();
        }
        button_->ShowDownload();
        PrtSessionClose(ctx_);
        SetExchangesEnabled(true);
        if (!stopped) ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
        return;
    }
    // Every failure closes the port and gives the button back.
    PrtSessionClose(ctx_);
    // The button and the other controls are restored before the message, so the window is already
    // usable when the box closes.
    button_->ShowDownload();
    SetExchangesEnabled(true);
    // Completed has returned above and is listed only as a case. A stop shows nothing, since the
    // user asked for it.
    switch (o.status) {
        case TransferStatus::Completed:
        case TransferStatus::Stopped:
            break;
        case TransferStatus::OpenFailed:
            // The open step ran on the worker, so its result code reaches the message through the
            // outcome.
            ShowOpenPortError(ctx_, o.lastResult);
            break;
        case TransferStatus::AckBadSum:
            ShowErrorBox(ctx_, ctx_.Lang_Err_CheckSum);
            break;
        case TransferStatus::UnsafeName:
            ShowErrorBox(ctx_, UnsafeCommandNameText(ctx_, downloadFileNameA_));
            break;
        case TransferStatus::StartWriteFailed:
        case TransferStatus::StartRefused:
        case TransferStatus::WriteFailed:
        case TransferStatus::AckFailed:
        case TransferStatus::EndFailed:
        case TransferStatus::ReopenFailed:  // this download runs without the recovery
        case TransferStatus::ResendFailed:
            ShowErrorBox(ctx_, texts_.ErrIo);
            break;
    }
}

// Decides how TestPrintText finds the command language: a model in the list is asked for its
// command set, any other goes by ctx_.CmdFamily.
bool TfrmDLF::InFontPrintList() const {
    return IsModelInTailList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "R846PRO_FontPrint"));
}

void TfrmDLF::lvFontsClick() {
    // A change of selection during a download must not switch on the test button that
    // SetExchangesEnabled has turned off.
    if (engine_.Busy()) return;
    const bool r846 = ctx_.CurPrinterModel == kModelR846Pro;
    if (r846) return;
    btnTestFont->setEnabled(fonts_->Selected() != nullptr);
    // For models outside the list the command family overrides the line above: TSPL or ZPL enables
    // the button even without a selected row, and btnTestFontClick then asks for one. For listed
    // models the selection decides, and the text field is opened too.
    if (!InFontPrintList())
        btnTestFont->setEnabled(ctx_.CmdFamily == CmdFamilyTspl || ctx_.CmdFamily == CmdFamilyZpl);
    else
        rtTestText->setEnabled(true);
}

void TfrmDLF::cbxLanguageClick() {
    cmbInternationalCharacter->setEnabled(cbxLanguage->isChecked());
    // The first tick picks the first entry, because FormShow fills the box without choosing one.
    // Unticking keeps the choice, which is why TestTextInUtf8 tests the tick as well as the index.
    if (cbxLanguage->isChecked() && cmbInternationalCharacter->currentIndex() < 0 &&
        cmbInternationalCharacter->count() > 0)
        cmbInternationalCharacter->setCurrentIndex(0);
}

// Forces a measure into its range. With a paper width of 72, a width of 500 becomes 72 and one of
// 5 becomes 10; a height of 300 becomes 210. Text that is no number, or has too many digits for
// long long, counts as 0 and so becomes 10.
void TfrmDLF::CheckValue(QLineEdit* edit) {
    bool isNumber = false;
    const long long typed = edit->text().trimmed().toLongLong(&isNumber);
    long long value = isNumber ? typed : 0;  // an empty edit counts as 0
    if (edit == txtPrintableWidth) {
        bool widthKnown = false;
        const long long width = Q(paperWidth_).toLongLong(&widthKnown);
        // When the paper width is not a number there is no upper limit for the width.
        if (widthKnown && value > width) value = width;
    } else if (value > kMaxLabelHeightMm) {
        value = kMaxLabelHeightMm;
    }
    // Applied last, so the lower limit wins even when the paper is narrower than 10 mm.
    if (value < kMinLabelMm) value = kMinLabelMm;
    // The field is rewritten only when the value changes, so "030" stays as typed.
    if (!isNumber || value != typed) edit->setText(QString::number(value));
}

void TfrmDLF::LimitTestText() {
    const QString text = rtTestText->toPlainText();
    if (text.size() <= kTestTextMax) return;
    // setPlainText emits textChanged, which would call this method again from within itself.
    QSignalBlocker block(rtTestText);
    rtTestText->setPlainText(text.left(kTestTextMax));
    // setPlainText puts the cursor at the start; moving it to the end lets the user go on typing
    // where the text was cut.
    rtTestText->moveCursor(QTextCursor::End);
}

bool TfrmDLF::TestTextInUtf8() const {
    return cbxLanguage->isChecked() && cmbInternationalCharacter->currentIndex() == 0;
}

// The test text in the printer's language; ok false (its box shown) when the command set of a
// model that asks the printer could not be read.
std::string TfrmDLF::TestPrintText(const StoredObjectEntry& font, bool& ok) {
    ok = true;
    // The command as bytes: the typed texts in the chosen encoding, the font's name as the printer
    // listed it (re-encoding those bytes as text would name another font).
    const bool utf8 = TestTextInUtf8();
    // btnTestFontClick has made sure the code page holds every character of the typed texts.
    auto encoded = [this, utf8](const std::string& text) {
        if (utf8) return text;
        std::vector<uint8_t> b;
        std::string bad;
        EncodeTextExact(text, ctx_.AnsiCodePage, b, bad);
        return std::string(b.begin(), b.end());
    };
    const std::string& f = font.Name;
    const std::string t = encoded(CrLfText(rtTestText->toPlainText()));
    const std::string crlf = "\r\n";
    const bool ram = font.Store == ObjectStore::Ram;
    // Models outside the list get a job by the command family known to the program, without a
    // question to the printer. Only the TSPL and ZPL jobs name the font f; the others carry the
    // text alone.
    if (!InFontPrintList()) {
        const std::string s = ram ? RamStorePrefix : FlashStorePrefix;
        switch (ctx_.CmdFamily) {
            case CmdFamilyCpcl:
                return "! 0 20 20 60 1\r\nT 9 0 8 8 " + t + crlf + "FORM" + crlf + "PRINT" + crlf;
            case CmdFamilyTspl:
                // With 30 by 40 mm, the font A.TTF and the text Hi this gives SIZE 30 mm,40 mm,
                // then CLS, then TEXT 10,10,"A.TTF",0,48,48,"Hi" and PRINT 1,1, each line ended by
                // CR LF.
                return "SIZE " + encoded(S(txtPrintableWidth->text())) + " mm," + encoded(S(txtPrintableHeigh->text())) +
                       " mm" + crlf +
                       "CLS" + crlf + "TEXT 10,10,\"" + f + "\",0,48,48,\"" + t + "\"" + crlf + "PRINT 1,1" + crlf;
            case CmdFamilyZpl:
                // The font is named with its store prefix directly before it, so a font of the
                // same name in the other store is not the one addressed.
                return "^XA\r\n^A@N,50,50," + s + f + crlf + "^FO100,100" + crlf + "^FD" + t + "^FS" + crlf + "^XZ" +
                       crlf;
            case 5:
                return "N\r\nK715,10,0,1,2,2,N,\"" + t + "\"" + crlf + "P1" + crlf;
            default:
                return t + crlf;
        }
    }
    const std::string s = ram ? "R:" : "E:";
    uint8_t commandSet = 0;
    // The area flag comes from ZorvVar when that object exists and from the context otherwise.
    const uint8_t area = ctx_.ZorvVar ? static_cast<uint8_t>(ctx_.ZorvVar->AreaFlag) : static_cast<uint8_t>(ctx_.AreaFlag);
    // Nothing that came is no command set either.
    if (CmdGetKeyU8(ctx_, area, kCommandSetKey, commandSet) != 1) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        ok = false;
        return {};
    }
    // The answer has its own numbering: 0 builds a ZPL job, 1 a CPCL job and 2 plain ESC/POS text.
    switch (commandSet) {
        case 0: {
            std::string lf = t;
            // The ends are reduced to LF so that the split leaves no CR inside a field. Each pass
            // removes one pair, so the search can start from the beginning and still ends.
            for (size_t pos; (pos = lf.find("\r\n")) != std::string::npos;) lf.replace(pos, 2, "\n");
            const std::vector<std::string> lines = SplitText(lf, "\n");
            const int n = static_cast<int>(lines.size());
            // Each text line takes 54 dots, with 100 more for the margins. Two lines give ^LL208,
            // with the fields at heights 10 and 64.
            std::string out = "^XA\r\n^LL" + std::to_string(54 * n + 100);
            for (int i = 0; i < n; ++i)
                out += "^FO0," + std::to_string(10 + 54 * i) + "^A@N,50,50," + s + f + "^FD" +
                       lines[static_cast<size_t>(i)] + "^FS" + crlf;
            return out + "^XZ" + crlf;
        }
        case 1:
            return "! 0 200 200 60 1\r\nT 9 0 78 8 " + t + crlf + "FORM" + crlf + "PRINT" + crlf;
        case 2:
            // ESC @ resets the printer to its initial settings before the text, and the extra line
            // ends feed the paper past it.
            return "\x1B@" + t + crlf + crlf + crlf + crlf;
        default:
            return {};
    }
}

void TfrmDLF::btnTestFontClick() {
    const StoredObjectEntry* selected = fonts_->Selected();
    if (!selected) {
        MessageBox(ctx_, LangText(ctx_, "msgSF"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconWarning);
        return;
    }
    // The font's name is written into the command, so one that fails the check stops the print
    // before the port opens.
    if (!selected->Safe()) {
        ShowErrorBox(ctx_, StoredEntryRefusedText(ctx_, *selected));
        return;
    }
    // The typed test text goes out exactly in the code page, or nothing goes out.
    if (!TestTextInUtf8())
        for (const auto& [text, field] :
             {std::pair{rtTestText->toPlainText(), lblTestTextF}, std::pair{txtPrintableWidth->text(), lblPrintableWidth},
              std::pair{txtPrintableHeigh->text(), lblPrintableHeight}})
            if (!TextFitsCodePage(CrLfText(text), ctx_.AnsiCodePage)) {
                ShowErrorBox(ctx_, TextOutsideCodePageText(ctx_, FieldNameOfLabel(field)));
                return;
            }
    // A copy, because Selected() returns a pointer and the entry is still needed after the session
    // has been opened.
    const StoredObjectEntry font = *selected;
    if (!OpenSession()) return;
    bool ok = true;
    const std::string text = TestPrintText(font, ok);
    // When ok is false TestPrintText has already shown its message, and only the closing of the
    // port is left.
    if (ok) {
        // The string already holds the final bytes, in UTF-8 or the code page, and is copied
        // unchanged; a result of 0 means it was written.
        ctx_.LastResult = PrtWriteData(ctx_, std::vector<uint8_t>(text.begin(), text.end()));
        if (ctx_.LastResult != 0) ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
    }
    PrtSessionClose(ctx_);
}
