/*
 * Builds the window and runs its exchanges with the printer; the list, print and delete handlers
 * open the port, make their exchange and close it again. FormShow settles mode_ and reads the free
 * memory, which btnDLFileClick later compares with the picture's size. A download passes through
 * three methods: btnDLFileClick converts the picture, picks a key code and starts the pieces,
 * DownloadSent reads the list back to confirm it, and DownloadEnded restores the button. keyCode_
 * and codesBefore_ carry the chosen key and the earlier list from the first of these to the
 * second.
 */
#include "ui/transfer/form29_esc_graphics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/esc_nv_graphics.h"
#include "comm/lib_modules.h"
#include "comm/mono_bitmap.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/picture_convert.h"

TForm29::TForm29(Context& ctx, QWidget* parent) : StoredGraphicsWindow(ctx, parent) {
    setObjectName("TForm29");
    setWindowTitle("Download Images");

    gpbDLFiles = Make<QGroupBox>(this, "gpbDLFiles", {});
    lblFN_File = Make<QLabel>(gpbDLFiles, "lblFN_File", {});
    txtFilePath = Make<QLineEdit>(gpbDLFiles, "txtFilePath", {});
    Button7 = Make<QPushButton>(gpbDLFiles, "Button7", {});
    btnDLFile = Make<QPushButton>(gpbDLFiles, "btnDLFile", {});
    lblSpace_File = Make<QLabel>(gpbDLFiles, "lblSpace_File", {});
    lblProgressInfo_F = Make<QLabel>(gpbDLFiles, "lblProgressInfo_F", {});
    Label1 = Make<QLabel>(gpbDLFiles, "Label1", {});
    Label2 = Make<QLabel>(gpbDLFiles, "Label2", {});
    ProgressBar2 = Make<QProgressBar>(gpbDLFiles, "ProgressBar2", {});
    itemList = Make<QTreeWidget>(this, "itemList", {});
    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", {});
    btnGetAllImage = Make<QPushButton>(GroupBox1, "btnGetAllImage", {});
    btnPrintImage = Make<QPushButton>(GroupBox1, "btnPrintImage", {});
    btnDelCurImage = Make<QPushButton>(GroupBox1, "btnDelCurImage", {});
    btnDelAllImage = Make<QPushButton>(GroupBox1, "btnDelAllImage", {});
    InitDownloadControls();
    // Matches btnDLFileClick, whose first test turns a press during a transfer into a stop.
    downloadButtonStops_ = true;

    // Built-in captions (the language file replaces them when the window is shown).
    itemList->setColumnCount(1);
    itemList->setHeaderLabels({"Key code"});
    itemList->setRootIsDecorated(false);
    itemList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* grid = new QGridLayout(gpbDLFiles);
    grid->addWidget(lblFN_File, 0, 0);
    grid->addLayout(MakeFileRow(), 0, 1);
    // The free-space line takes the row beside the download button, not the caption column: the
    // path keeps the room the file row gives it.
    auto* spaceRow = new QHBoxLayout;
    spaceRow->addWidget(lblSpace_File, 1);
    spaceRow->addWidget(btnDLFile);
    grid->addLayout(spaceRow, 1, 0, 1, 2);
    grid->addLayout(MakeProgressRow(), 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout(GroupBox1);
    for (QPushButton* b : {btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(itemList, 1);
    lower->addWidget(GroupBox1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(gpbDLFiles);
    root->addLayout(lower, 1);
    resize(480, 420);

    connect(Button7, &QPushButton::clicked, this, &TForm29::Button7Click);
    connect(btnDLFile, &QPushButton::clicked, this, &TForm29::btnDLFileClick);
    connect(btnGetAllImage, &QPushButton::clicked, this, &TForm29::btnGetAllImageClick);
    connect(btnPrintImage, &QPushButton::clicked, this, &TForm29::btnPrintImageClick);
    connect(btnDelCurImage, &QPushButton::clicked, this, &TForm29::btnDelCurImageClick);
    connect(btnDelAllImage, &QPushButton::clicked, this, &TForm29::btnDelAllImageClick);
}

TForm29::~TForm29() = default;

void TForm29::FormClose() { PrtSessionClose(ctx_); }

void TForm29::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    // Lives to the end of the method, so it spans the opening of the port, the command set query
    // and the space reads.
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtOpenCurrentPort(ctx_)) return;
    ctx_.PortOpenedOnce = true;
    // Bytes left over from an earlier exchange must go before the command set is asked, or they
    // could be taken for its answer.
    DrainPrinterInput(ctx_);
    if (const std::optional<uint8_t> cmdSet = ReadCommandSet()) {  // 0 CPCL, 1 ESC/POS, 2 TSPL
        if (*cmdSet == 0) mode_ = "cpcl";
        else if (*cmdSet == 1) mode_ = "esc";
        else if (*cmdSet == 2) mode_ = "tspl";
    }
    // A missing answer or a value above 2 assigns nothing to mode_. Anything but "esc" ends here,
    // with the port closed before the message box opens.
    if (mode_ != "esc") {
        PrtSessionClose(ctx_);
        ShowErrorBox(ctx_, wrongModeTip_);
        return;
    }
    RefreshSpace();
    PrtSessionClose(ctx_);
}

// The shared texts and msgCC_ are loaded before SetButtonText, which takes its caption from msgDL_
// or msgCC_. FormShow calls this before it talks to the printer because a wrong mode is reported
// with wrongModeTip_.
void TForm29::InitLanguage() {
    auto text = [this](const char* key) { return LangText(ctx_, key); };
    LoadSharedTexts();
    msgCC_ = text("msgCC");
    SetButtonText(false);
    itemList->setHeaderLabels(QStringList{Q(text("FormDLFile_lvImagesItem1"))});
    wrongModeTip_ = text("downloadEscTip");
}

void TForm29::Ask(const std::vector<uint8_t>& request, std::string& answer) {
    answer = EscNvAsk(ctx_, request, ctx_.Timing.EscNvReplyWaitMs);
}

void TForm29::AnswerUnreadable() { ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_ErrNvAnswer")); }

// Both requests go out before either answer is converted, so an unreadable first answer does not
// leave the second request unsent. When the remaining size is missing or either answer is
// unreadable, remaining_ and the figures shown keep their earlier values.
void TForm29::RefreshSpace() {
    std::string remainingText, capacityText;
    Ask(EscNvRemainingRequest(), remainingText);
    Ask(EscNvCapacityRequest(), capacityText);
    std::optional<long long> remaining, capacity;
    try {
        remaining = EscNvCapacityOf(remainingText);
        capacity = EscNvCapacityOf(capacityText);
    } catch (const ConversionError&) {
        return AnswerUnreadable();
    }
    if (!remaining) return;
    // A capacity of 1000 with 400 remaining shows 600 used; without a capacity answer the used
    // figure is 0, while the remaining one is still shown and kept for the download check.
    const long long used = capacity ? *capacity - *remaining : 0;
    remaining_ = *remaining;
    remainingKnown_ = true;
    ShowSpace(FormatNumberText(ctx_, std::to_string(remaining_)), std::to_string(used));
}

void TForm29::Button7Click() {
    const std::string path = ChooseStoredGraphicPicture(ctx_, this, nameTooLong_);
    // An empty path means no picture was chosen, and the earlier choice stays in the field.
    if (!path.empty()) txtFilePath->setText(Q(path));
}

void TForm29::SetButtonText(bool stop) {
    stopShown_ = stop;
    SetControlCaption(btnDLFile, stop ? msgCC_ : msgDL_);
}

StoredGraphicsWindow::Listing TForm29::ReadKeyCodes() { return ReadEscNvKeyCodes(ctx_, ctx_.Timing.EscNvReplyWaitMs); }

void TForm29::ShowKeyCodes(const std::vector<std::string>& codes) {
    // clear() deletes the old rows and the selection with them, so a key code has to be selected
    // again before the next print or single delete. The tree owns the new items.
    itemList->clear();
    for (const std::string& c : codes) itemList->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(c)}));
}

// One button with three roles, and the order of the tests decides between them: a running transfer
// is stopped, a stop caption left by a refused start is only reset, and otherwise a download
// starts.
void TForm29::btnDLFileClick() {
    if (Transferring()) return StopTransfer();  // the button shows "msgCC": the download's stop
    if (sending_ || !PrinterUsable()) return;
    if (stopShown_) {
        SetButtonText(false);
        ShowProgress(false);
        return;
    }
    // The stop caption goes up before the checks. The exits for a missing file, a session that
    // does not open and too little memory leave it up, so the next press lands in the branch
    // above; the exits through stop() take it down at once.
    SetButtonText(true);
    const std::string path = S(txtFilePath->text());
    if (!PictureFileExists(path)) return;
    auto stop = [this] {
        PrtSessionClose(ctx_);
        SetButtonText(false);
    };
    try {
        if (!PrtSessionOpen(ctx_)) return;
        if (!ConvertPictureToMonoBmp(ctx_, path, ctx_.CbtBmpFile, 1.0f)) return stop();
        const std::optional<MonoRows> rows = MonoBmpToRows(ctx_.CbtBmpFile);
        if (!rows) {
            ShowErrorBox(ctx_, ctx_.Lang_E_IC);
            return stop();
        }
        const long long fileSize = GetFileSizeByName(ctx_.CbtBmpFile);
        // The room needed is measured by the converted BMP file, its headers included, not by the
        // rows that go out. As long as no free size has been read, the download is refused as
        // well.
        if (!remainingKnown_ || remaining_ < fileSize) {
            MessageBox(ctx_, LangText(ctx_, "mNoSP"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconError);
            PrtSessionClose(ctx_);
            return;
        }
        // The new key follows the printer's list: without the list it could name a stored graphic.
        const Listing codes = ReadKeyCodes();
        if (!codes) {
            ListingMissing();
            return stop();
        }
        std::optional<std::string> key;
        // Handled here so that a list with an unreadable key code gives the window's read message
        // and not the exception's own text from the outer handler.
        try {
            key = EscNvNewKeyCode(*codes);
        } catch (const ConversionError&) {
            AnswerUnreadable();
            return stop();
        }
        if (!key) {
            ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_NoFreeKeyCode"));
            return stop();
        }
        if (!PrtOpenCurrentPort(ctx_)) return stop();
        // Set only once nothing but the sending is left, because DownloadSent reads both after the
        // last piece. A start refused earlier leaves LastKeyCode() at the previous download's key.
        keyCode_ = *key;
        codesBefore_ = *codes;
        StartPieces(EscNvDefineHeader(keyCode_, *rows), rows->bytes, EscNvPieceSize, ctx_.Timing.EscNvPiecePauseMs,
                    ctx_.Timing.EscNvDownloadEndMs);
    } catch (const std::exception& e) {
        stop();
        ShowErrorBox(ctx_, e.what());
    }
}

void TForm29::DownloadSent() {
    // ConfirmDownload gets a function that reads the printer's state back and a description of the
    // graphic to look for. With "AA" and "AB" in codesBefore_ and "AC" in keyCode_, the download
    // counts as done when the list read back holds "AC".
    ConfirmDownload(
        [this] {
            // The reads run here with the button still showing "msgCC": its press is taken in
            // their waits and ends the download without a message.
            const StopClickDuringWaits cancel(btnDLFile, [this] { readsStopped_ = true; });
            const Listing codes = ReadKeyCodes();
            if (codes) ShowKeyCodes(*codes);
            // A stop pressed while the list was being read skips the two space requests; the list
            // already read is still returned.
            if (!readsStopped_) RefreshSpace();
            ShowProgress(false);
            return WithoutSizes(codes);
        },
        // The list gives key codes only: the new key is one the list before did not hold.
        NewGraphic{keyCode_, false, std::nullopt, WithoutSizes(codesBefore_)});
}

void TForm29::DownloadEnded() { SetButtonText(false); }

bool TForm29::OpenForList() {
    if (sending_ || !PrinterUsable()) return false;
    return PrtOpenCurrentPort(ctx_);
}

std::string TForm29::SelectedKeyCode() const { return SelectedText(itemList, 0); }

void TForm29::btnGetAllImageClick() {
    if (!OpenForList()) return;
    // When no list comes, the rows stay as they were and only the message appears; the port is
    // closed on both paths.
    if (const Listing codes = ReadKeyCodes()) ShowKeyCodes(*codes);
    else ListingMissing();
    ClosePort();
}

void TForm29::btnPrintImageClick() {
    if (sending_ || !PrinterUsable()) return;
    const std::string kc = SelectedKeyCode();
    // A key code has exactly two characters, so an empty selection ends here, and the size test
    // comes first so that the port is not opened for it.
    if (kc.size() != 2 || !OpenForList()) return;
    ctx_.LastResult = PrtWriteData(ctx_, EscNvPrintJob(kc));
    ClosePort();
}

void TForm29::DeleteAndList(const std::vector<uint8_t>& request, const std::optional<std::string>& keyCode) {
    const int written = PrtWriteData(ctx_, request);
    ctx_.LastResult = written;
    Listing listed;
    // After a failed write the list is not asked for, and listed stays nullopt, which EndDelete
    // can tell from a list that came back empty.
    if (written == 0) listed = ReadKeyCodes();
    RefreshSpace();
    // Deleting all leaves nothing: whatever is still listed was kept.
    const std::vector<std::string> deleted = keyCode ? std::vector<std::string>{*keyCode} : listed.value_or(std::vector<std::string>{});
    // For a single delete, deleted names that key. For delete-all it is the list itself: if "AA"
    // is still listed, both arguments hold "AA" and it counts as kept, while an empty list leaves
    // nothing to report.
    EndDelete(written, deleted, listed, [this](const std::vector<std::string>& l) { ShowKeyCodes(l); });
    ClosePort();
}

void TForm29::btnDelCurImageClick() {
    if (sending_ || !PrinterUsable()) return;
    const std::string kc = SelectedKeyCode();
    if (kc.size() != 2 || !OpenForList()) return;
    // kc serves twice: in the request, and as the key to look for in the list read afterwards.
    DeleteAndList(EscNvDeleteRequest(kc), kc);
}

void TForm29::btnDelAllImageClick() {
    if (!OpenForList()) return;
    DeleteAndList(EscNvDeleteAllRequest(), std::nullopt);
}
