#include "ui/transfer/frm_download_file_tspl.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "comm/download_listing.h"
#include "comm/lib_modules.h"
#include "comm/piece_writer.h"
#include "comm/tspl_files.h"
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
#include "ui/transfer/transfer_window.h"

T_frmDownloadFile_TSPL::T_frmDownloadFile_TSPL(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("T_frmDownloadFile_TSPL");
    setWindowTitle("Download files");
    lblImagesList = Make<QLabel>(this, "lblImagesList", {});
    lstTempletsList = Make<QListWidget>(this, "lstTempletsList", {});
    btnAdd = Make<QPushButton>(this, "btnAdd", {});
    btnDel = Make<QPushButton>(this, "btnDel", {});
    btnDownload = Make<QPushButton>(this, "btnDownload", {});
    btnClose = Make<QPushButton>(this, "btnClose", {});

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnDel, btnDownload}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* body = new QHBoxLayout;
    body->addWidget(lstTempletsList, 1);
    body->addLayout(buttons);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lblImagesList);
    root->addLayout(body, 1);
    resize(480, 300);

    connect(btnAdd, &QPushButton::clicked, this, &T_frmDownloadFile_TSPL::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &T_frmDownloadFile_TSPL::btnDelClick);
    connect(btnDownload, &QPushButton::clicked, this, &T_frmDownloadFile_TSPL::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &T_frmDownloadFile_TSPL::btnCloseClick);
}

void T_frmDownloadFile_TSPL::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

void T_frmDownloadFile_TSPL::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The files go out in this window's own loop: the close stops it, and the window closes
        // when it has ended.
        closeAfterSend_ = true;
        stop_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void T_frmDownloadFile_TSPL::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
}

void T_frmDownloadFile_TSPL::InitLanguage() {
    setWindowTitle(Q(LangText(ctx_, "FormDownloadFile_TSPL_Cpation")));
    SetControlCaption(lblImagesList, LangText(ctx_, "FormDownloadFile_TSPL_lblImagesList"));
    SetControlCaption(btnAdd, LangText(ctx_, "FormDownloadFile_TSPL_btnAdd"));
    SetControlCaption(btnDel, LangText(ctx_, "FormDownloadFile_TSPL_btnDel"));
    SetControlCaption(btnDownload, LangText(ctx_, "FormDownloadFile_TSPL_btnDownload"));
    SetControlCaption(btnClose, ctx_.Lang_Close);
}

void T_frmDownloadFile_TSPL::AddFile(const std::string& path) {
    files_.push_back(path);
    lstTempletsList->addItem(Q(path));
    lstTempletsList->setCurrentRow(lstTempletsList->count() - 1);
}

void T_frmDownloadFile_TSPL::btnAddClick() {
    const std::string path = ChooseOpenFile(ctx_, this, "", "");
    if (!path.empty()) AddFile(path);
}

void T_frmDownloadFile_TSPL::btnDelClick() {
    const int row = lstTempletsList->currentRow();
    if (row < 0 || row >= static_cast<int>(files_.size())) return;
    files_.erase(files_.begin() + row);
    delete lstTempletsList->takeItem(row);
}

void T_frmDownloadFile_TSPL::btnCloseClick() { close(); }

void T_frmDownloadFile_TSPL::Pump() {
    if (ctx_.ProcessMessages) ctx_.ProcessMessages();
}

void T_frmDownloadFile_TSPL::SetBusy(bool busy) {
    busy_ = busy;
    // btnClose stays: during the download it is the window's close, its stop.
    for (QPushButton* b : {btnAdd, btnDel, btnDownload}) b->setEnabled(!busy);
}

bool T_frmDownloadFile_TSPL::Stopped() const { return stop_ || ExchangeStopped(ctx_); }

void T_frmDownloadFile_TSPL::btnDownloadClick() {
    if (busy_) return;
    std::string restart;  // the restart message of a file left inside its command
    bool stopped = false;
    {
        const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
        SetBusy(true);
        Download(restart);
        stopped = Stopped();
        SetBusy(false);
    }
    // The printer waits inside a file's command also after a stop: only a restart ends it.
    if (!restart.empty()) WithBoxesPastStop(ctx_, [&] { ShowErrorBox(ctx_, restart); });
    if (stopped || closeAfterSend_) close();
}

void T_frmDownloadFile_TSPL::Download(std::string& restart) {
    const int r = ModulePortOpen(ctx_, PrtLibFamily::Tspl, ctx_.CurPortString, &stop_);
    ctx_.LastResult = r;
    if (r != 0 && r != 5) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort);
        return;
    }
    const int storage = ramStorage_ ? TsplStorageRam : TsplStorageFlash;
    // The listing gives names only: a name it held before the download is listed afterwards
    // whether or not the file went in, so only a name new to it confirms a file. It is read
    // before the first file's command, once that file is in memory.
    TsplFileListing before;
    bool beforeRead = false;
    const std::vector<std::string> files = files_;  // the list as it stood at the click
    std::vector<std::optional<std::string>> storedNames;
    for (const std::string& path : files) {
        if (Stopped()) return;  // between two files: nothing of the next one has gone
        std::vector<uint8_t> data;
        try {
            LoadFileToBytes(path, data);
        } catch (const std::exception& e) {
            ShowErrorBox(ctx_, e.what());
            return;
        }
        Pump();
        if (!beforeRead) {
            beforeRead = true;
            TsplListFiles(ctx_, storage, before);
        }
        if (!SendFile(path, data, restart)) return;
        storedNames.push_back(TsplDownloadFileName(data));
    }
    if (Stopped()) return;
    // A download is done when the printer lists the file as new: an empty listing, or none,
    // confirms nothing.
    TsplFileListing listing;
    TsplListFiles(ctx_, storage, listing);
    if (Stopped()) return;  // no message after a close
    // The listing gives names only.
    auto items = [](const TsplFileListing& l) -> ItemListing {
        if (!l.ended) return std::nullopt;
        std::vector<ListedItem> out;
        for (const TsplListedName& n : l.names)
            if (n.whole) out.push_back({n.bytes, std::nullopt});
        return out;
    };
    const ItemListing after = items(listing), listedBefore = items(before);
    // The files not confirmed: not listed afterwards, listed before already, or listed afterwards
    // with no listing before to tell.
    std::vector<std::string> notListed, listedAlready, noListingBefore;
    for (size_t i = 0; i < storedNames.size(); ++i) {
        const std::optional<std::string>& name = storedNames[i];
        if (!name) {
            notListed.push_back(std::filesystem::path(files[i]).filename().string());
            continue;
        }
        const std::string shown = DecodeText(*name, ctx_.AnsiCodePage);
        switch (JudgeDownloadListing(after.value_or(std::vector<ListedItem>{}), listedBefore, *name, std::nullopt,
                                     false)) {
            case DownloadListed::New:
                break;
            case DownloadListed::NotListed:
                notListed.push_back(shown);
                break;
            case DownloadListed::NotNew:  // the listing gives no sizes: not here
            case DownloadListed::ListedBefore:
                listedAlready.push_back(shown);
                break;
            case DownloadListed::NoListingBefore:
                noListingBefore.push_back(shown);
                break;
        }
    }
    std::vector<std::string> lines;
    auto add = [&](const char* key, const std::vector<std::string>& names) {
        if (!names.empty())
            lines.push_back(ReplaceTextFirst(LangText(ctx_, key), "{0}", JoinText(names, ", ")));
    };
    add(LangKey("FormDownloadFile_TSPL_NotListed", "{0}"), notListed);
    add(LangKey("FormDownloadFile_TSPL_ListedBefore", "{0}"), listedAlready);
    add(LangKey("FormDownloadFile_TSPL_NoListingBefore", "{0}"), noListingBefore);
    if (lines.empty())
        ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
    else
        ShowErrorBox(ctx_, JoinText(lines, "\n"));
}

bool T_frmDownloadFile_TSPL::SendFile(const std::string& path, const std::vector<uint8_t>& data, std::string& restart) {
    if (Stopped()) return false;  // stopped before the file's command began
    const std::string prefix = TsplStorageOf(ramStorage_ ? TsplStorageRam : TsplStorageFlash).downloadPrefix;
    int r = ModuleWriteData(ctx_, PrtLibFamily::Tspl, reinterpret_cast<const uint8_t*>(prefix.data()),
                            static_cast<int>(prefix.size()), &stop_);
    ctx_.LastResult = r;
    if (r != 0) {
        restart = WriteFailed(path, r);
        return false;
    }
    const PieceWriteOutcome sent = WriteInPieces(
        data, TsplDownloadPieceSize,
        [this](const uint8_t* p, int n) { return ModuleWriteData(ctx_, PrtLibFamily::Tspl, p, n, &stop_); },
        [this] {
            Pump();
            if (ExchangeStopped(ctx_)) stop_ = true;  // the way out's stop ends the pieces as the close does
        },
        &stop_);
    if (sent.piecesSent > 0 || !sent.ok) ctx_.LastResult = sent.lastResult;
    if (!sent.ok) {
        restart = WriteFailed(path, sent.lastResult);
        return false;
    }
    return true;
}

std::string T_frmDownloadFile_TSPL::WriteFailed(const std::string& path, int code) {
    // The printer still waits for the rest of the counted download: only a restart ends it.
    TsplPortClose(ctx_);
    return TextWithCode(ctx_.Lang_Err_WriteData, code) + "\n" + path + "\n" +
           LangText(ctx_, "FormDownloadFile_TSPL_RestartPrinter");
}
