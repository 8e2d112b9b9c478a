#include "ui/transfer/form29_esc_graphics.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "comm/esc_nv_graphics.h"
#include "comm/lib_modules.h"
#include "comm/mono_bitmap.h"
#include "comm/piece_writer.h"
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
#include "ui/common/qt_text.h"
#include "ui/transfer/picture_convert.h"

namespace {

constexpr uint8_t kNvKeyArea = 1;
constexpr uint16_t kNvKeyCmdSet = 312;  // 0 CPCL, 1 ESC/POS, 2 TSPL

}  // namespace

TForm29::TForm29(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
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
    timSend = new QTimer(this);
    timSend->setObjectName("timSend");
    timSend->setInterval(10);

    // Built-in captions (the language file replaces them when the window is shown).
    gpbDLFiles->setTitle("Download");
    lblFN_File->setText("Select file:");
    Button7->setText("...");
    btnDLFile->setText("Download");
    lblProgressInfo_F->setText("Progress:");
    Label1->setText("0");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setText(" KB / {1} KB");
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setRange(0, 1);
    txtFilePath->setReadOnly(true);
    itemList->setColumnCount(1);
    itemList->setHeaderLabels({"Key code"});
    itemList->setRootIsDecorated(false);
    itemList->setSelectionMode(QAbstractItemView::SingleSelection);
    btnGetAllImage->setText("Read list");
    btnPrintImage->setText("Print");
    btnDelCurImage->setText("Delete");
    btnDelAllImage->setText("Delete all");
    lblSpace_File->setVisible(false);
    ShowProgress(false);

    auto* grid = new QGridLayout(gpbDLFiles);
    grid->addWidget(lblFN_File, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFilePath, 1);
    fileRow->addWidget(Button7);
    grid->addLayout(fileRow, 0, 1);
    grid->addWidget(lblSpace_File, 1, 0);
    grid->addWidget(btnDLFile, 1, 1, Qt::AlignRight);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(lblProgressInfo_F);
    progressRow->addWidget(Label1);
    progressRow->addWidget(Label2);
    progressRow->addWidget(ProgressBar2, 1);
    grid->addLayout(progressRow, 2, 0, 1, 2);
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
    connect(timSend, &QTimer::timeout, this, &TForm29::timSendTimer);
    connect(btnGetAllImage, &QPushButton::clicked, this, &TForm29::btnGetAllImageClick);
    connect(btnPrintImage, &QPushButton::clicked, this, &TForm29::btnPrintImageClick);
    connect(btnDelCurImage, &QPushButton::clicked, this, &TForm29::btnDelCurImageClick);
    connect(btnDelAllImage, &QPushButton::clicked, this, &TForm29::btnDelAllImageClick);
}

TForm29::~TForm29() = default;

void TForm29::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TForm29::closeEvent(QCloseEvent* event) {
    if (sending_) {
        // The download runs in this window's own loop: the window closes when it has ended.
        closeAfterSend_ = true;
        event->ignore();
        return;
    }
    PrtSessionClose(ctx_);
    QDialog::closeEvent(event);
}

void TForm29::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    const int r = PrtPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = r;
    if (r != 0 && r != 5) {
        ShowOpenPortError(ctx_, r);
        return;
    }
    ctx_.PortOpenedOnce = true;
    DrainPrinterInput(ctx_);
    uint8_t cmdSet = 0xFF;
    if (CmdGetKeyU8Open(ctx_, kNvKeyArea, kNvKeyCmdSet, cmdSet) > 0) {
        if (cmdSet == 0) mode_ = "cpcl";
        else if (cmdSet == 1) mode_ = "esc";
        else if (cmdSet == 2) mode_ = "tspl";
    }
    if (mode_ != "esc") {
        PrtSessionClose(ctx_);
        ShowErrorBox(ctx_, wrongModeTip_);
        return;
    }
    try {
        RefreshSpace();
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
    }
    PrtSessionClose(ctx_);
}

void TForm29::InitLanguage() {
    auto text = [this](const char* key) { return LangText(ctx_, key); };
    auto set = [](QWidget* control, const std::string& t) {
        if (!t.empty()) SetControlCaption(control, t);
    };
    const std::string caption = text("FormDLFile_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(gpbDLFiles, text("FormDLFile_gpbDLFiles"));
    set(lblFN_File, text("FormDLFile_lblSelectFile"));
    set(lblProgressInfo_F, text("FormDLF_ProgressInfo"));
    msgDL_ = text("msgDL");
    msgCC_ = text("msgCC");
    SetButtonText(false);
    set(btnGetAllImage, text("FormDLFile_btnGetAllImage"));
    set(btnPrintImage, text("FormDLFile_btnPrintImage"));
    set(btnDelCurImage, text("FormDLFile_btnDelCurImage"));
    set(btnDelAllImage, text("FormDLFile_btnDelAllImage"));
    itemList->setHeaderLabels(QStringList{Q(text("FormDLFile_lvImagesItem1"))});
    nameTooLong_ = ReplaceTextFirst(LangText(ctx_, LangKey("_Error_1102", "17")), "17", "30");
    wrongModeTip_ = text("downloadEscTip");
    spaceInfo_ = LangText(ctx_, LangKey("FormDLF_SpaceInfo", "{0}", "{1}"));
    progressTotal_ = LangText(ctx_, LangKey("FormDLF_DLI2", "{1}"));
    errIo_ = text("FormGDL_ErrIO");
}

void TForm29::RefreshSpace() {
    std::string remainingText, capacityText;
    SendBytesReadText(ctx_, EscNvRemainingRequest(), ctx_.Timing.EscNvReplyWaitMs, remainingText);
    SendBytesReadText(ctx_, EscNvCapacityRequest(), ctx_.Timing.EscNvReplyWaitMs, capacityText);
    const std::optional<long long> remaining = EscNvCapacityOf(remainingText);
    const std::optional<long long> capacity = EscNvCapacityOf(capacityText);
    if (!remaining) return;
    const long long used = capacity ? *capacity - *remaining : 0;
    remaining_ = *remaining;
    remainingKnown_ = true;
    std::string t = ReplaceTextFirst(spaceInfo_, "{0}", FormatNumberText(ctx_, std::to_string(remaining_)));
    t = ReplaceTextFirst(t, "{1}", std::to_string(used));
    lblSpace_File->setText(Q(t));
    lblSpace_File->setVisible(true);
}

bool TForm29::PrinterUsable() {
    if (!printerInsideCommand_) return true;
    ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_ZplRestart"));
    return false;
}

void TForm29::Button7Click() {
    const std::string path = ChooseStoredGraphicPicture(ctx_, this, nameTooLong_);
    if (!path.empty()) txtFilePath->setText(Q(path));
}

void TForm29::SetButtonText(bool stop) {
    stopShown_ = stop;
    SetControlCaption(btnDLFile, stop ? msgCC_ : msgDL_);
}

void TForm29::ShowProgress(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblProgressInfo_F, Label1, Label2, ProgressBar2})
        w->setVisible(visible);
}

void TForm29::SetBusy(bool busy) {
    sending_ = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{btnDLFile, Button7, btnGetAllImage, btnPrintImage,
                                                      btnDelCurImage, btnDelAllImage})
        w->setEnabled(!busy);
}

std::vector<std::string> TForm29::ReadKeyCodes() {
    std::string answer;
    SendBytesReadText(ctx_, EscNvKeyListRequest(), ctx_.Timing.EscNvReplyWaitMs, answer);
    return EscNvKeyCodesOf(answer);
}

void TForm29::ShowKeyCodes(const std::vector<std::string>& codes) {
    itemList->clear();
    for (const std::string& c : codes) itemList->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(c)}));
}

void TForm29::btnDLFileClick() {
    if (sending_ || !PrinterUsable()) return;
    if (stopShown_) {
        SetButtonText(false);
        ShowProgress(false);
        timSend->stop();
        return;
    }
    SetButtonText(true);
    const std::string path = S(txtFilePath->text());
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        ShowErrorBox(ctx_, path + ctx_.Lang_Err_FileNotExist);
        return;
    }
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
        if (!remainingKnown_ || remaining_ < fileSize) {
            MessageBox(ctx_, LangText(ctx_, "mNoSP"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconError);
            PrtSessionClose(ctx_);
            return;
        }
        const std::optional<std::string> key = EscNvNewKeyCode(ReadKeyCodes());
        if (!key) {
            ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_NoFreeKeyCode"));
            return stop();
        }
        if (!PrtOpenCurrentPort(ctx_)) return stop();
        keyCode_ = *key;
        rows_ = rows->bytes;
        piecesSent_ = 0;
        pieces_ = (rows_.size() + EscNvPieceSize - 1) / EscNvPieceSize;
        const int r = PrtWriteData(ctx_, EscNvDefineHeader(keyCode_, *rows));
        ctx_.LastResult = r;
        if (r != 0) {
            rows_.clear();
            return StopInsideCommand();
        }
        SetBusy(true);  // from here until the download has ended
        Label2->setText(Q(ReplaceTextFirst(progressTotal_, "{1}", std::to_string(pieces_ * 4))));
        Label1->setText("0");
        ProgressBar2->setRange(0, static_cast<int>(std::max<size_t>(pieces_, 1)));
        ProgressBar2->setValue(0);
        ShowProgress(true);
        timSend->start();
    } catch (const std::exception& e) {
        stop();
        ShowErrorBox(ctx_, e.what());
    }
}

void TForm29::timSendTimer() {
    timSend->stop();
    const PieceWriteOutcome out = WriteInPieces(
        rows_, EscNvPieceSize, [this](const uint8_t* data, int n) { return PrtWriteData(ctx_, data, n); },
        [this] {
            ++piecesSent_;
            Label1->setText(QString::number(piecesSent_ * 4));
            Label1->repaint();
            ProgressBar2->setValue(static_cast<int>(piecesSent_));
            WaitTicksProcessing(ctx_, ctx_.Timing.EscNvPiecePauseMs);
        });
    rows_.clear();
    ctx_.LastResult = out.lastResult;
    if (!out.ok) return StopInsideCommand();
    WaitTicksProcessing(ctx_, ctx_.Timing.EscNvDownloadEndMs);
    try {
        ShowKeyCodes(ReadKeyCodes());
        RefreshSpace();
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
    }
    ShowProgress(false);
    SetButtonText(false);
    PrtSessionClose(ctx_);
    SetBusy(false);
    MessageBox(ctx_, ctx_.Lang_DownloadSuccess, ctx_.Lang_MSG_Title_Message, MsgBoxFlags::IconInformation);
    if (closeAfterSend_) close();
}

void TForm29::StopInsideCommand() {
    // The printer is still inside the define command and would take whatever comes next as
    // picture data: nothing more goes out from this window.
    ctx_.LastResult = PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
    printerInsideCommand_ = true;
    SetBusy(false);
    ShowErrorBox(ctx_, errIo_ + "\n" + LangText(ctx_, "FormDLF_ZplRestart"));
    if (closeAfterSend_) close();
}

bool TForm29::OpenForList() {
    if (sending_ || !PrinterUsable()) return false;
    const int r = PrtPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = r;
    if (r != 0 && r != 5) {
        ShowOpenPortError(ctx_, r);
        return false;
    }
    return true;
}

void TForm29::CloseForList() {
    ctx_.LastResult = PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
}

std::string TForm29::SelectedKeyCode() const {
    const QTreeWidgetItem* item = itemList->currentItem();
    return item && item->isSelected() ? S(item->text(0)) : std::string();
}

void TForm29::btnGetAllImageClick() {
    if (!OpenForList()) return;
    itemList->clear();
    ShowKeyCodes(ReadKeyCodes());
    CloseForList();
}

void TForm29::btnPrintImageClick() {
    const std::string kc = SelectedKeyCode();
    if (kc.size() != 2 || !OpenForList()) return;
    ctx_.LastResult = PrtWriteData(ctx_, EscNvPrintJob(kc));
    CloseForList();
}

void TForm29::btnDelCurImageClick() {
    const std::string kc = SelectedKeyCode();
    if (kc.size() != 2 || !OpenForList()) return;
    ctx_.LastResult = PrtWriteData(ctx_, EscNvDeleteRequest(kc));
    delete itemList->currentItem();
    try {
        RefreshSpace();
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
    }
    CloseForList();
}

void TForm29::btnDelAllImageClick() {
    if (!OpenForList()) return;
    itemList->clear();
    ctx_.LastResult = PrtWriteData(ctx_, EscNvDeleteAllRequest());
    try {
        RefreshSpace();
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
    }
    CloseForList();
}
