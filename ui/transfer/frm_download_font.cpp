/*
 * Drives one font download from the GUI side: StartTransfer checks and reads the chosen file,
 * builds a job and hands it to the engine, and the results come back through OnProgress and
 * OnFinished. Both compare the generation they are given with the window's current one, so late
 * signals from a halted transfer change nothing. A transfer ends either through OnFinished or
 * through StopTransfer. Both paths wait for the worker before the port is closed and the controls
 * return to idle.
 */
#include "ui/transfer/frm_download_font.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "comm/download_block.h"
#include "comm/lib_modules.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/transfer_signals.h"

namespace {
const char* const kTestLine = "Print test text.\r\n\r\n\r\n";
}  // namespace

T_frmDownloadFont::T_frmDownloadFont(Context& ctx, QWidget* parent) : TransferWindow(parent), ctx_(ctx) {
    setObjectName("T_frmDownloadFont");
    setWindowTitle("Download Font");
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(name);
        return w;
    };
    lblSelectFile = make(new QLabel("Select file:", this), "lblSelectFile");
    txtFileName = make(new QLineEdit(this), "txtFileName");
    Button2 = make(new QPushButton("...", this), "Button2");
    btnDownload = make(new QPushButton("Download", this), "btnDownload");
    chkPrintAfterDL = make(new QCheckBox("Print test text after download", this), "chkPrintAfterDL");
    btnClose = make(new QPushButton("Close", this), "btnClose");
    proDLFont = make(new QProgressBar(this), "proDLFont");
    lblProgressInfo = make(new QLabel(this), "lblProgressInfo");
    proDLFont->setMinimum(0);
    proDLFont->setMaximum(1);
    proDLFont->setValue(0);
    proDLFont->setTextVisible(false);

    auto* file = new QHBoxLayout;
    file->addWidget(txtFileName, 1);
    file->addWidget(Button2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkPrintAfterDL);
    buttons->addStretch(1);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lblSelectFile);
    root->addLayout(file);
    root->addWidget(proDLFont);
    root->addWidget(lblProgressInfo);
    root->addLayout(buttons);
    resize(460, 170);

    connect(signals_, &TransferSignals::progress, this, &T_frmDownloadFont::OnProgress);
    connect(signals_, &TransferSignals::finished, this, &T_frmDownloadFont::OnFinished);
    connect(Button2, &QPushButton::clicked, this, &T_frmDownloadFont::Button2Click);
    connect(btnDownload, &QPushButton::clicked, this, &T_frmDownloadFont::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &T_frmDownloadFont::btnCloseClick);
}

// StopTransfer is virtual, so it has to run here: once this destructor is done, the base class can
// no longer reach this override.
T_frmDownloadFont::~T_frmDownloadFont() {
    // The worker must be gone before the controls and the signal object are.
    if (engine_.Busy()) StopTransfer();
}

void T_frmDownloadFont::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
}

void T_frmDownloadFont::InitLanguage() {
    // An empty text leaves the control as it is, so the English captions set in the constructor
    // remain when a translation is empty.
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    std::string caption = LangText(ctx_, "FormDownloadFont_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblSelectFile, LangText(ctx_, "FormDownloadFont_lblSelectFile"));
    set(chkPrintAfterDL, LangText(ctx_, "FormDownloadFont_chkPrintAfterDL"));
    set(btnClose, ctx_.Lang_Close);
    downloadCaption_ = LangText(ctx_, "FormDownloadFont_btnDownload");
    stopCaption_ = LangText(ctx_, "FormDownloadFont_btnDownload1");
    progressTemplate_ = LangText(ctx_, LangKey("FormDownloadFont_lblProgressInfo", "{1}", "{2}"));
    errIo_ = LangText(ctx_, "FormDownloadFont_ErrIO");
    set(btnDownload, downloadCaption_);
    const std::string noTestLine = ReadParameterSet(ctx_, "ShutDownAfterDownloadFont");
    // A model matched by the configured list gets no test line. Hiding the box also clears it, so
    // a tick made earlier does not linger unseen.
    const bool hide = IsModelInTailList(ctx_.CurPrinterModel, noTestLine);
    chkPrintAfterDL->setVisible(!hide);
    if (hide) chkPrintAfterDL->setChecked(false);
}

void T_frmDownloadFont::Button2Click() {
    const std::string path = ChooseOpenFile(ctx_, this, "", "*.bin,*.prtf|*.bin;*.prtf");
    if (!path.empty()) txtFileName->setText(Q(path));
}

// One button has two meanings, and the engine's state decides between them, not the caption. A
// click during a transfer only stops it; another click is needed to start again.
void T_frmDownloadFont::btnDownloadClick() {
    if (engine_.Busy()) {
        StopTransfer();
        return;
    }
    StartTransfer();
}

void T_frmDownloadFont::btnCloseClick() {
    StopTransfer();
    close();
}

void T_frmDownloadFont::StartTransfer() {
    const std::string path = txtFileName->text().toStdString();
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined is reported the
    // same way as a missing file or a directory.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        ShowErrorBox(ctx_, path + ctx_.Lang_Err_FileNotExist);
        return;
    }
    // The file is read before the port opens: a file that cannot be read sends nothing.
    std::vector<uint8_t> file;
    try {
        LoadFileToBytes(path, file);
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
        return;
    }
    const int r = EscPrinterCreator(ctx_, ctx_.SdkModelName);
    ctx_.LastResult = r;
    if (r != 0) ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, r);  // the start goes on

    // The sizes feed both the packets and the display. For a file of 10240 bytes with 2048-byte
    // payloads, kbPerPacket_ is 2, totalKb_ is 10 and packetCount_ is 5; with 1024-byte payloads
    // they are 1, 10 and 10.
    payloadSize_ = Dc2FPayloadSize(ctx_.CurPrinterModel, ctx_.FontPacket1024B);
    kbPerPacket_ = payloadSize_ / 1024;
    totalKb_ = DownloadPacketCount(file.size(), 1024);
    packetCount_ = DownloadPacketCount(file.size(), payloadSize_);
    // The file's bytes move into the job here, so both counts above must be taken first.
    TransferJob job = Dc2FDownloadJob(ctx_, std::move(file), payloadSize_);
    // The port opens on the worker, so that a stop also ends its connect; only 0 is an open port.
    job.Open = TransferOpenStep(job.Io, ctx_.CurPortString, false);
    // isHidden reports only an explicit hide, whereas isVisible would also be false whenever the
    // window itself is not shown.
    if (!chkPrintAfterDL->isHidden() && chkPrintAfterDL->isChecked()) {
        Context* ctx = &ctx_;
        job.End = [ctx](int& lastResult) {
            lastResult = EscPrintTextS(*ctx, kTestLine);
            return TransferStatus::Completed;
        };
    }

    btnDownload->setText(Q(stopCaption_));
    Button2->setEnabled(false);
    txtFileName->setEnabled(false);
    chkPrintAfterDL->setEnabled(false);
    // With minimum and maximum both 0, a QProgressBar turns into a busy indicator, so a count of 0
    // still gets a maximum of 1.
    proDLFont->setMaximum(std::max(packetCount_, 1));
    proDLFont->setValue(0);
    StartJob(std::move(job));
}

// Also runs with no transfer under way, as when btnCloseClick calls it on an idle window; the port
// is then closed all the same and LastResult takes the result of that close.
void T_frmDownloadFont::StopTransfer() {
    HaltJob();
    ClosePort();
    SetIdle();
}

void T_frmDownloadFont::ClosePort() { ctx_.LastResult = EscPortClose(ctx_); }

// Undoes the control changes made by StartTransfer. The bar and the progress text keep their last
// values, and the next start resets the bar.
void T_frmDownloadFont::SetIdle() {
    btnDownload->setText(Q(downloadCaption_));
    Button2->setEnabled(true);
    txtFileName->setEnabled(true);
    chkPrintAfterDL->setEnabled(true);
}

void T_frmDownloadFont::OnProgress(int generation, const TransferProgress& p) {
    if (generation != generation_ || p.phase == TransferPhase::Starting) return;
    proDLFont->setValue(p.packetsSent);
    std::string text = ReplaceTextFirst(progressTemplate_, "{1}", std::to_string(totalKb_));
    // Kilobytes are derived from whole packets: with 2 KB per packet, 3 packets sent show as 6.
    text = ReplaceTextFirst(text, "{2}", std::to_string(p.packetsSent * kbPerPacket_));
    lblProgressInfo->setText(Q(text));
}

void T_frmDownloadFont::OnFinished(int generation, const TransferOutcome& o) {
    if (generation != generation_) return;
    engine_.Join();
    ctx_.LastResult = o.lastResult;
    // No port was opened, so this path returns before ClosePort and LastResult keeps the open's
    // code for the caller. On the other paths the result of the close replaces it.
    if (o.status == TransferStatus::OpenFailed) {
        SetIdle();
        ShowOpenPortError(ctx_, o.lastResult);
        return;
    }
    // Every end closes the port and gives the button back, failures included.
    ClosePort();
    SetIdle();
    // The controls are already idle when a message box appears. A stop ends without a message, and
    // a checksum failure has its own text, while the remaining failures share one.
    switch (o.status) {
        case TransferStatus::Completed:
            ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
            break;
        case TransferStatus::Stopped:
        case TransferStatus::OpenFailed:  // shown above
            break;
        case TransferStatus::AckBadSum:
            ShowErrorBox(ctx_, ctx_.Lang_Err_CheckSum);
            break;
        case TransferStatus::UnsafeName:
        case TransferStatus::StartWriteFailed:
        case TransferStatus::StartRefused:
        case TransferStatus::WriteFailed:
        case TransferStatus::AckFailed:
        case TransferStatus::EndFailed:
        case TransferStatus::ReopenFailed:  // this sender has no recovery
        case TransferStatus::ResendFailed:
            ShowErrorBox(ctx_, errIo_);
            break;
    }
}
