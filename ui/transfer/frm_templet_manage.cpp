/*
 * Keeps a dialog's list in step with the files a printer holds and sends run and delete commands
 * for them. An action sets up the way out, marks the window busy, opens the port, does its
 * exchange and clears the busy mark; RefreshTemplet and MouseClick return at once while that mark
 * is set. names_ holds the raw names in row order, and commands are built from it, not from the
 * row texts. listedStorage_ remembers which storage the rows came from, and portClosed_ whether a
 * close is still owed.
 */
#include "ui/transfer/frm_templet_manage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/lib_modules.h"
#include "comm/safe_command_name.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/transfer/frm_download_file_tspl.h"
#include "ui/transfer/transfer_controls.h"
#include "ui/transfer/transfer_window.h"

T_frmTempletManage::T_frmTempletManage(Context& ctx, const char* className, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(className);
    setWindowTitle("Template management");
    // The empty geometry is a placeholder, since the grid layout built below places and sizes the
    // controls.
    lblTempletList = Make<QLabel>(this, "lblTempletList", {});
    lstImagesList = Make<QListWidget>(this, "lstImagesList", {});
    lblTempletSavePosition = Make<QLabel>(this, "lblTempletSavePosition", {});
    cmbTempletSavePosition = Make<QComboBox>(this, "cmbTempletSavePosition", {});
    lblSpaceInfo = Make<QLabel>(this, "lblSpaceInfo", {});
    btnDownload = Make<QPushButton>(this, "btnDownload", {});
    btnPrint = Make<QPushButton>(this, "btnPrint", {});
    btnDelCurrent = Make<QPushButton>(this, "btnDelCurrent", {});
    btnDelPosiAll = Make<QPushButton>(this, "btnDelPosiAll", {});
    btnDelAll = Make<QPushButton>(this, "btnDelAll", {});
    btnRefresh = Make<QPushButton>(this, "btnRefresh", {});
    btnClose = Make<QPushButton>(this, "btnClose", {});
    cmbTempletSavePosition->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSpaceInfo->setWordWrap(false);

    auto* storage = new QHBoxLayout;
    storage->addWidget(lblTempletSavePosition);
    storage->addWidget(cmbTempletSavePosition);
    storage->addStretch(1);
    auto* actions = new QVBoxLayout;
    for (QPushButton* b : {btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll, btnRefresh}) actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(btnClose);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblTempletList, 0, 0);
    grid->addWidget(lstImagesList, 1, 0);
    grid->addLayout(actions, 1, 1);
    grid->addLayout(storage, 2, 0, 1, 2);
    grid->addWidget(lblSpaceInfo, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    resize(480, 360);

    // These five share one handler, which tells them apart by the button pointer, so each lambda
    // captures its own b by value.
    for (QPushButton* b : {btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll})
        connect(b, &QPushButton::clicked, this, [this, b] { MouseClick(b); });
    connect(btnRefresh, &QPushButton::clicked, this, &T_frmTempletManage::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &T_frmTempletManage::btnCloseClick);
    connect(lstImagesList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

T_frmTempletManage::~T_frmTempletManage() {
    ClosePort();
    CutControlsFromWindow(this);
}

void T_frmTempletManage::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

// QDialog brings accept, reject and the close of a visible dialog here, so the port is closed
// before the window hides, whichever way it ends.
void T_frmTempletManage::done(int r) {
    ClosePort();
    QDialog::done(r);
}

// The flag lets done() and the destructor both call this while only the first call closes the
// port. It starts false, so a window that never opened the port still sends one close, and
// OpenPort clears it again.
void T_frmTempletManage::ClosePort() {
    if (portClosed_) return;
    portClosed_ = true;
    TsplPortClose(ctx_);
}

// The order matters: the listing and the space line use invalidName_ and spaceTemplate_, which
// InitLanguage loads, so the refresh comes last.
void T_frmTempletManage::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    RefreshTemplet();
}

void T_frmTempletManage::InitLanguage() {
    setWindowTitle(Q(LangText(ctx_, "FormTempletManage_Caption")));
    SetControlCaption(lblTempletList, LangText(ctx_, "FormTempletManage_lblTempletList"));
    SetControlCaption(lblTempletSavePosition, LangText(ctx_, "FormTempletManage_lblTempletSavePosition"));
    {
        const QSignalBlocker quiet(cmbTempletSavePosition);  // the refresh of FormShow follows
        // Storage() compares the row index with TsplStorageRam, so the order of these two entries
        // decides which storage a choice means.
        FillCombo(cmbTempletSavePosition, {LangText(ctx_, "FormTempletManage_cmbTempletSavePosition_Item2"),
                                           LangText(ctx_, "FormTempletManage_cmbTempletSavePosition_Item1")},
                  0);
    }
    // The unique connection keeps a repeated InitLanguage from adding a second one, which would
    // call the slot twice for one change.
    connect(cmbTempletSavePosition, &QComboBox::currentIndexChanged, this,
            &T_frmTempletManage::cmbTempletSavePositionChange, Qt::UniqueConnection);
    SetControlCaption(btnDownload, LangText(ctx_, "FormTempletManage_btnDownload"));
    SetControlCaption(btnPrint, LangText(ctx_, "FormTempletManage_btnPrint"));
    SetControlCaption(btnDelCurrent, LangText(ctx_, "FormTempletManage_btnDelCurrent"));
    SetControlCaption(btnDelPosiAll, LangText(ctx_, "FormTempletManage_btnDelPosiAll"));
    SetControlCaption(btnDelAll, LangText(ctx_, "FormTempletManage_btnDelAll"));
    SetControlCaption(btnRefresh, LangText(ctx_, "FormTempletManage_btnRefresh"));
    SetControlCaption(btnClose, ctx_.Lang_Close);
    spaceTemplate_ = LangText(ctx_, LangKey("FormTempletManage_lblSpaceInfo", "{0}", "{1}"));
    // The unfilled template stands here until the first ReadSpace that gets an answer.
    lblSpaceInfo->setText(Q(spaceTemplate_));
    delCurrentTip_ = LangText(ctx_, "FormTempletManage_DelCurrentTip");
    delAllTip_ = LangText(ctx_, "FormTempletManage_DelAllTip");
    invalidName_ = LangText(ctx_, LangKey("FormTempletManage_InvalidName", "{0}"));
}

// An index other than the RAM one counts as flash, including the -1 of a box with no current
// entry.
int T_frmTempletManage::Storage() const {
    return cmbTempletSavePosition->currentIndex() == TsplStorageRam ? TsplStorageRam : TsplStorageFlash;
}

bool T_frmTempletManage::OpenPort() {
    const int r = TsplPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = r;
    // Cleared before the result is judged, so that ClosePort also runs its close after an open
    // that failed.
    portClosed_ = false;
    if (r == 0 || r == 5) return true;
    ShowOpenPortError(ctx_, r);
    return false;
}

std::vector<std::string> T_frmTempletManage::FileNames() const {
    std::vector<std::string> out;
    for (const TsplListedName& n : names_) out.push_back(n.bytes);
    return out;
}

std::optional<TsplListedName> T_frmTempletManage::SelectedName() const {
    const int row = lstImagesList->currentRow();
    // The range check comes first because currentItem() is null when the row is -1. The
    // isSelected() test is needed as well: a list can keep a current row whose selection has been
    // taken away, and such a row must not be run or deleted.
    if (row < 0 || row >= static_cast<int>(names_.size()) || !lstImagesList->currentItem()->isSelected())
        return std::nullopt;
    return names_[static_cast<size_t>(row)];
}

// The text doubles as the verdict: empty means that the name may go into a command. ShowListing,
// the print and the single delete all ask here, so the rows marked invalid are the same ones that
// are refused.
std::string T_frmTempletManage::RefusedNameText(const TsplListedName& name) {
    if (!name.whole) return ReplaceTextFirst(invalidName_, "{0}", VisibleCommandName(name.bytes, ctx_.AnsiCodePage));
    if (!IsSafeCommandName(name.bytes)) return UnsafeCommandNameText(ctx_, name.bytes);
    return {};
}

// Shows no message itself; Delete adds the box for its own callers.
bool T_frmTempletManage::Write(const TsplBytes& bytes) {
    ctx_.LastResult = TsplWriteData(ctx_, bytes);
    return ctx_.LastResult == 0;
}

bool T_frmTempletManage::Delete(const TsplBytes& bytes) {
    if (Write(bytes)) return true;
    ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
    return false;
}

// btnClose is left out on purpose, because it must stay clickable to end a running exchange. busy_
// has to be set before UpdateButtons, which combines it with the state of the list for the other
// four buttons.
void T_frmTempletManage::SetBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* b : {btnDownload, btnRefresh}) b->setEnabled(!busy);
    cmbTempletSavePosition->setEnabled(!busy);
    UpdateButtons();
}

void T_frmTempletManage::UpdateButtons() {
    const bool any = !names_.empty();
    btnDelPosiAll->setEnabled(!busy_ && any);
    btnDelAll->setEnabled(!busy_ && any);
    // Printing and the single delete stay enabled with no row selected; their handler then gets
    // nullopt from SelectedName and sends no command.
    btnPrint->setEnabled(!busy_);
    btnDelCurrent->setEnabled(!busy_);
}

// Row i must stand for names_[i], since SelectedName uses the row number as the index. Sorting or
// filtering the widget alone would make a command name the wrong file.
void T_frmTempletManage::ShowListing(const std::vector<TsplListedName>& names) {
    lstImagesList->clear();
    names_ = names;
    for (const TsplListedName& name : names_) {
        std::string shown = DecodeText(name.bytes, ctx_.AnsiCodePage);
        // A refused name is put into the invalid-name pattern. A whole but unsafe name appears
        // there as decoded text, while one that did not parse whole appears in the form
        // VisibleCommandName gives its bytes.
        if (!RefusedNameText(name).empty())
            shown = ReplaceTextFirst(invalidName_, "{0}", name.whole ? shown : VisibleCommandName(name.bytes, ctx_.AnsiCodePage));
        lstImagesList->addItem(Q(shown));
    }
    UpdateButtons();
}

bool T_frmTempletManage::ReadListing() {
    TsplFileListing listing;
    TsplListFiles(ctx_, Storage(), listing);
    // Nothing that came, or a cut listing, is no list: the rows stay.
    if (!listing.ended) return false;
    // A listing that ended with no names is a valid answer and empties the rows.
    ShowListing(listing.names);
    // Set only after a whole listing. The storage box is disabled while busy, so Storage() still
    // gives the storage that was asked.
    listedStorage_ = Storage();
    return true;
}

// When no space comes, the line keeps its earlier text beside the error box.
void T_frmTempletManage::ReadSpace() {
    std::optional<TsplSpace> space;
    TsplReadSpace(ctx_, Storage(), space);
    if (space)
        lblSpaceInfo->setText(Q(TsplSpaceText(spaceTemplate_, *space)));
    else
        ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
}

void T_frmTempletManage::RefreshOnOpenPort() {
    // Without the listing the space is not asked: a late listing would be taken for its answer.
    if (ReadListing())
        ReadSpace();
    else
        ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
}

// Compares the names byte for byte with the fresh listing. If A, B and C were asked and the
// printer still lists B, still becomes {B}. When the listing fails, still is empty too, and it is
// the listed flag that tells the report the two cases apart.
void T_frmTempletManage::EndDelete(const std::vector<std::string>& asked) {
    const bool listed = ReadListing();
    std::vector<std::string> still;
    if (listed)
        for (const std::string& a : asked)
            if (std::any_of(names_.begin(), names_.end(), [&](const TsplListedName& n) { return n.bytes == a; }))
                still.push_back(a);
    ReportDeletedNames(ctx_, still, {}, listed, LangText(ctx_, LangKey("FormDLFile_ErrDelete", "{0}")));
    if (listed) ReadSpace();
}

void T_frmTempletManage::RefreshTemplet() {
    if (busy_) return;
    const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
    SetBusy(true);
    // The rows of another storage are no rows of this one.
    if (listedStorage_ != Storage()) ShowListing({});
    // When the port does not open, OpenPort has already shown the error, and rows that belong to
    // the chosen storage remain.
    if (OpenPort()) RefreshOnOpenPort();
    SetBusy(false);
}

void T_frmTempletManage::MouseClick(QPushButton* sender) {
    if (busy_) return;
    // Taken once at the click, so that the download window and the delete commands work on the
    // same storage.
    const int storage = Storage();
    if (sender == btnDownload) {
        bool stopped = false;
        {
            // This block ends the way out and the busy state before the download window opens.
            // Clearing busy_ is also needed for the RefreshTemplet call below, which would
            // otherwise return without reading anything.
            const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
            SetBusy(true);
            OpenPort();  // a failure is shown; the download window opens the port itself
            stopped = ExchangeStopped(ctx_);
            SetBusy(false);
        }
        if (stopped) return;  // the window closes
        // Without a window factory no download window opens, but the list is still refreshed.
        if (ctx_.Windows)
            ctx_.Windows->Open(ctx_, "T_frmDownloadFile_TSPL", [storage](QWidget* w) {
                if (auto* dl = qobject_cast<T_frmDownloadFile_TSPL*>(w)) dl->SetRamStorage(storage == TsplStorageRam);
            });
        portClosed_ = false;  // the download leaves the port open (or closed it after a failure)
        RefreshTemplet();
        return;
    }
    const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
    SetBusy(true);
    if (!OpenPort()) {
        // Nothing can be sent; the list is read again on the next open.
        SetBusy(false);
        return;
    }
    if (sender == btnPrint) {
        // Printing leaves the list as it is.
        if (auto name = SelectedName()) {
            if (const std::string refused = RefusedNameText(*name); !refused.empty())
                ShowErrorBox(ctx_, refused);
            else if (auto cmd = TsplRunCommand(name->bytes))
                Write(*cmd);
        }
        SetBusy(false);
        return;
    }
    // The deletes: the list is read again after a delete that went out, and a row leaves only when
    // the printer no longer lists it; a refused name or a failed send leaves every row as it was.
    std::optional<TsplBytes> cmd;
    // The names whose removal EndDelete checks. For the delete of both storages these are only the
    // names of the listed storage, because names_ knows no others.
    std::vector<std::string> asked;
    // Only a refused name clears this. A Cancel, or an agreed delete with no row selected, leaves
    // cmd empty and ends in a plain refresh.
    bool refresh = true;  // a Cancel reads the list again all the same
    if (sender == btnDelCurrent) {
        if (ConfirmOkCancel(ctx_, delCurrentTip_)) {
            if (auto name = SelectedName()) {
                if (const std::string refused = RefusedNameText(*name); !refused.empty()) {
                    ShowErrorBox(ctx_, refused);
                    refresh = false;
                } else {
                    cmd = TsplKillCommand(storage, name->bytes);
                    asked = {name->bytes};
                }
            }
        }
    } else if (ConfirmOkCancel(ctx_, delAllTip_)) {
        cmd = sender == btnDelPosiAll ? TsplKillAllCommand(storage) : TsplKillBothCommand();
        for (const TsplListedName& n : names_) asked.push_back(n.bytes);
    }
    if (cmd) {
        // Delete shows the write error itself, and EndDelete is then skipped, so the rows are not
        // read again.
        if (Delete(*cmd)) EndDelete(asked);
    } else if (refresh) {
        RefreshOnOpenPort();
    }
    SetBusy(false);
}

void T_frmTempletManage::btnRefreshClick() { RefreshTemplet(); }

void T_frmTempletManage::cmbTempletSavePositionChange() { RefreshTemplet(); }

// Closing the visible dialog leads through reject() to done(), where the port is closed.
void T_frmTempletManage::btnCloseClick() { close(); }
