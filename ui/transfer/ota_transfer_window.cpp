/*
 * Sends a chosen file to the printer as packets from a worker, with one window class serving
 * several kinds of transfer that differ by the settings in kind_. StartTransfer checks and loads
 * the file, creates the printer where the kind asks for it, and gives the base class a job built
 * from a packet source and a start plan. Progress and the end come back as signals to OnProgress
 * and OnFinished, which ignore those of another generation. sending_ decides whether btnDownload
 * starts or stops. A stop halts the worker first, then closes the port and unlocks the controls.
 */
#include "ui/transfer/ota_transfer_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "comm/lib_modules.h"
#include "comm/ota_packet.h"
#include "comm/printer_cmd.h"
#include "core/clock.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/transfer_signals.h"

OtaTransferWindow::OtaTransferWindow(Context& ctx, const OtaWindowKind& kind, QWidget* parent)
    : TransferWindow(parent), ctx_(ctx), kind_(kind) {
    setObjectName(kind.ClassName);
    setWindowTitle(kind.ClassName);
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(name);
        return w;
    };
    lblSelectFile = make(new QLabel("Select file:", this), "lblSelectFile");
    txtFileName = make(new QLineEdit(this), "txtFileName");
    Button2 = make(new QPushButton("...", this), "Button2");
    btnDownload = make(new QPushButton("Download", this), "btnDownload");
    btnClose = make(new QPushButton("Close", this), "btnClose");
    lblProgressInfo = make(new QLabel(this), "lblProgressInfo");
    proDLFont = make(new QProgressBar(this), "proDLFont");
    // The range is not 0 to 0, because QProgressBar shows that as a moving busy bar.
    proDLFont->setRange(0, 1);
    proDLFont->setValue(0);
    proDLFont->setTextVisible(false);

    auto* file = new QHBoxLayout;
    file->addWidget(txtFileName, 1);
    file->addWidget(Button2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lblSelectFile);
    root->addLayout(file);
    root->addWidget(proDLFont);
    root->addWidget(lblProgressInfo);
    root->addLayout(buttons);
    resize(460, 160);

    connect(signals_, &TransferSignals::progress, this, &OtaTransferWindow::OnProgress);
    connect(signals_, &TransferSignals::finished, this, &OtaTransferWindow::OnFinished);
    connect(Button2, &QPushButton::clicked, this, &OtaTransferWindow::Button2Click);
    connect(btnDownload, &QPushButton::clicked, this, &OtaTransferWindow::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &OtaTransferWindow::btnCloseClick);
}

OtaTransferWindow::~OtaTransferWindow() {
    // The worker must be gone before the controls and the signal object are.
    if (engine_.Busy()) StopTransfer();
}

void OtaTransferWindow::closeEvent(QCloseEvent* event) {
    // The title bar closes as the close button does: the transfer stops and the port is closed,
    // also after an end whose button still shows the stop caption (the base stops a running one).
    if (sending_ && !engine_.Busy()) StopTransfer();
    TransferWindow::closeEvent(event);
}

void OtaTransferWindow::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
}

void OtaTransferWindow::InitLanguage() {
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    const std::string caption = LangText(ctx_, kind_.CaptionKey);
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblSelectFile, LangText(ctx_, kind_.LabelKey));
    // One button carries both captions: SetIdle shows the first, StartTransfer the second.
    idleCaption_ = LangText(ctx_, "FormDownloadFont_btnDownload");
    sendingCaption_ = LangText(ctx_, "FormDownloadFont_btnDownload1");
    progressTemplate_ = LangText(ctx_, LangKey("FormDownloadFont_lblProgressInfo", "{1}", "{2}"));
    errAnswer_ = LangText(ctx_, kind_.ErrAnswerKey);
    errWrite_ = LangText(ctx_, "FormDownloadWrite_ErrIO");
    set(btnDownload, idleCaption_);
    set(btnClose, ctx_.Lang_Close);
}

void OtaTransferWindow::Button2Click() {
    const std::string path = ChooseOpenFile(ctx_, this, "", kind_.Filter);
    if (!path.empty()) txtFileName->setText(Q(path));
}

void OtaTransferWindow::btnDownloadClick() {
    // For a kind without IdleAfterEnd, sending_ stays true after most ends, so the next click here
    // only brings the window back to idle and the one after it starts a new transfer.
    if (sending_) {
        StopTransfer();
        return;
    }
    StartTransfer();
}

void OtaTransferWindow::btnCloseClick() {
    // Runs even with no transfer under way, so the port is closed here as well. It clears
    // sending_, so closeEvent does not stop a second time.
    StopTransfer();
    close();
}

void OtaTransferWindow::StartTransfer() {
    const std::string path = txtFileName->text().toStdString();
    std::error_code ec;
    // With the error code argument, a path that cannot be examined gives false instead of an
    // exception and ends in the same box as a missing file.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_FileNotExist);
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
    // A kind with CreatePrinterOnUsbOnly skips this step on other ports, and on USB a failure ends
    // the start. The other kinds try it on any port, show a failure and carry on with the
    // transfer.
    if (!kind_.CreatePrinterOnUsbOnly || ctx_.CurPortString.find("USB") != std::string::npos) {
        const int r = PrtPrinterCreator(ctx_, ctx_.SdkModelName);
        ctx_.LastResult = r;
        if (r != 0) {
            ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, r);
            if (kind_.CreatePrinterOnUsbOnly) return;
        }
    }
    const bool network = IsOtaNetworkTransfer(ctx_.CurPrinterModel, ctx_.CurPortString);
    // The source is shared: the job sends from it while OnProgress asks it for the kilobyte
    // figures. The file's bytes are moved into it, so file must not be used after this line.
    source_ = std::make_shared<OtaPacketSource>(kind_.Action, std::move(file));
    OtaStartPlan plan;
    plan.Drain = !IsInCommaList(ctx_.SdkModelName, kind_.NoDrainSdkModels);
    plan.DrainLimits = DrainLimitsOf(ctx_.Timing);
    // The log step captures the context and not the window, so it needs only the context to
    // outlive the job.
    Context* logCtx = &ctx_;
    plan.Log = [logCtx](const std::string& text) { WriteDebugLog(*logCtx, text); };
    // Both the kind and the window's own switch must allow the mode; otherwise EnterCommand stays
    // empty.
    if (kind_.CanOtaMode && otaMode_) {
        std::string enter;  // plain ASCII
        BuildDoCommandText(std::string(PCmdAct_wifi_enter_ota), enter);
        plan.EnterCommand.assign(enter.begin(), enter.end());
    }
    plan.EnterPauseMs = ctx_.Timing.OtaEnterPauseMs;
    plan.PackLengthCommand = BuildGetValCommand(ctx_, std::string(PCmdVal_pack_length));
    plan.PackLengthWaitMs = ctx_.Timing.GetValBytesPauseMs;
    plan.ReadWaitMs = ctx_.Timing.ReadFirstByteMs;
    plan.FixedDefaultSize = network;

    TransferJob job = OtaTransferJob(ctx_, source_, std::move(plan), network);
    // The port opens on the worker, so that a stop also ends its connect (one more try after the
    // retry pause).
    job.Open = TransferOpenStep(job.Io, ctx_.CurPortString, true, ctx_.Timing.OtaOpenRetryPauseMs);

    // SetIdle undoes the lock set here, so a control disabled in this block has to be enabled
    // there too.
    sending_ = true;
    btnDownload->setText(Q(sendingCaption_));
    Button2->setEnabled(false);
    txtFileName->setEnabled(false);
    proDLFont->setValue(0);
    lblProgressInfo->clear();
    StartJob(std::move(job));
}

// The worker is halted before the port closes, so that it does not go on using a port closed under
// it.
void OtaTransferWindow::StopTransfer() {
    HaltJob();
    ClosePort();
    SetIdle();
}

// This overwrites LastResult with the result of the close, so a code that must survive cannot be
// followed by a call to it.
void OtaTransferWindow::ClosePort() { ctx_.LastResult = PrtPortClose(ctx_); }

void OtaTransferWindow::SetIdle() {
    sending_ = false;
    btnDownload->setText(Q(idleCaption_));
    Button2->setEnabled(true);
    txtFileName->setEnabled(true);
}

void OtaTransferWindow::OnProgress(int generation, const TransferProgress& p) {
    // A signal from an earlier job can still arrive after a new one has started; its generation
    // number no longer matches and it is dropped.
    if (generation != generation_ || p.phase != TransferPhase::Sending || !source_) return;
    // The maximum goes first because QProgressBar ignores a value outside its range: with 0 to 1
    // still set, a value of 10 would be lost. For 10 of 40 packets the bar stands at a quarter.
    // The floor of 1 avoids the 0 to 0 busy display.
    proDLFont->setMaximum(std::max(p.packetCount, 1));
    proDLFont->setValue(p.packetsSent);
    // {1} is the total and {2} the part sent. With a template "{2} of {1} KB", a total of 300 and
    // 120 sent, the line reads "120 of 300 KB".
    std::string text = ReplaceTextFirst(progressTemplate_, "{1}", std::to_string(source_->TotalKilobytes()));
    text = ReplaceTextFirst(text, "{2}", std::to_string(source_->SentKilobytes(p.packetsSent)));
    lblProgressInfo->setText(Q(text));
}

void OtaTransferWindow::OnFinished(int generation, const TransferOutcome& o) {
    if (generation != generation_) return;
    // Joined first, so the worker is gone before this thread closes or reopens the port below.
    engine_.Join();
    ctx_.LastResult = o.lastResult;
    // A start that fails leaves every window idle; the font window is idle after every end.
    if (kind_.IdleAfterEnd || o.status == TransferStatus::OpenFailed) SetIdle();
    // The suffix tells what the recovery was for: [2] when an answer was missing, [1] for any
    // other cause. Only a failed reopen and a failed resend show it, so a reopen that fails after
    // a missing answer ends its message with [2].
    const char* suffix = o.recovery == RecoveryCause::AnswerMissing ? "[2]" : "[1]";
    switch (o.status) {
        case TransferStatus::Completed: {
            // True from the start, so a transfer that needs no restart goes straight to the
            // success box. When a restart is needed and fails, its error box takes the place of
            // the success message.
            bool restarted = true;
            if (kind_.ResetAfterFonts &&
                IsInCommaList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "R846PRO_FontReset"))) {
                // The open's failure shows its own box; a write that fails, the write error.
                restarted = PrtOpenCurrentPort(ctx_);
                if (restarted && SendDoOnce(ctx_, std::string(PCmdAct_reset_printer)) != 0) {
                    restarted = false;
                    ShowErrorBox(ctx_, errWrite_);
                }
            }
            ClosePort();
            if (restarted) ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
            break;
        }
        // A stopped transfer shows no box.
        case TransferStatus::Stopped:
            ClosePort();
            break;
        case TransferStatus::OpenFailed:  // LastResult keeps the open's code
            ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort);
            break;
        case TransferStatus::ReopenFailed:
            // From this case down, the port is closed before the box appears, so it is not held
            // open while the user reads.
            ClosePort();
            ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort + suffix);
            break;
        case TransferStatus::ResendFailed:
            ClosePort();
            ShowErrorBox(ctx_, errWrite_ + suffix);
            break;
        case TransferStatus::WriteFailed:
        case TransferStatus::StartWriteFailed:
            ClosePort();
            ShowErrorBox(ctx_, errWrite_);
            break;
        // These five ends share the answer error text, which each kind names through its
        // ErrAnswerKey.
        case TransferStatus::AckFailed:
        case TransferStatus::AckBadSum:
        case TransferStatus::StartRefused:
        case TransferStatus::UnsafeName:
        case TransferStatus::EndFailed:
            ClosePort();
            ShowErrorBox(ctx_, errAnswer_);
            break;
    }
}
