#include "ui/transfer/frm_templet_manage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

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
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/transfer/frm_download_file_tspl.h"

T_frmTempletManage::T_frmTempletManage(Context& ctx, const char* className, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(className);
    setWindowTitle("Template management");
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

    for (QPushButton* b : {btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll})
        connect(b, &QPushButton::clicked, this, [this, b] { MouseClick(b); });
    connect(btnRefresh, &QPushButton::clicked, this, &T_frmTempletManage::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &T_frmTempletManage::btnCloseClick);
    connect(lstImagesList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

T_frmTempletManage::~T_frmTempletManage() { ClosePort(); }

void T_frmTempletManage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void T_frmTempletManage::done(int r) {
    ClosePort();
    QDialog::done(r);
}

void T_frmTempletManage::ClosePort() {
    if (portClosed_) return;
    portClosed_ = true;
    TsplPortClose(ctx_);
}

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
        FillCombo(cmbTempletSavePosition, {LangText(ctx_, "FormTempletManage_cmbTempletSavePosition_Item2"),
                                           LangText(ctx_, "FormTempletManage_cmbTempletSavePosition_Item1")},
                  0);
    }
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
    lblSpaceInfo->setText(Q(spaceTemplate_));
    delCurrentTip_ = LangText(ctx_, "FormTempletManage_DelCurrentTip");
    delAllTip_ = LangText(ctx_, "FormTempletManage_DelAllTip");
    invalidName_ = LangText(ctx_, LangKey("FormTempletManage_InvalidName", "{0}"));
}

int T_frmTempletManage::Storage() const {
    return cmbTempletSavePosition->currentIndex() == TsplStorageRam ? TsplStorageRam : TsplStorageFlash;
}

bool T_frmTempletManage::OpenPort() {
    const int r = TsplPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = r;
    portClosed_ = false;
    if (r == 0 || r == 5) return true;
    ShowOpenPortError(ctx_, r);
    return false;
}

std::optional<std::string> T_frmTempletManage::SelectedName() const {
    const int row = lstImagesList->currentRow();
    if (row < 0 || row >= static_cast<int>(names_.size()) || !lstImagesList->currentItem()->isSelected())
        return std::nullopt;
    return names_[static_cast<size_t>(row)];
}

bool T_frmTempletManage::Write(const TsplBytes& bytes) {
    ctx_.LastResult = TsplWriteData(ctx_, bytes);
    return ctx_.LastResult == 0;
}

bool T_frmTempletManage::Delete(const TsplBytes& bytes) {
    if (Write(bytes)) return true;
    ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
    return false;
}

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
    btnPrint->setEnabled(!busy_);
    btnDelCurrent->setEnabled(!busy_);
}

void T_frmTempletManage::RefreshTemplet() {
    if (busy_) return;
    SetBusy(true);
    const bool open = OpenPort();
    lstImagesList->clear();
    names_.clear();
    if (open) {
        // The listing's result is not judged: no answer is an empty list.
        TsplListFiles(ctx_, Storage(), names_);
        for (const std::string& name : names_) {
            std::string shown = DecodeText(name, ctx_.AnsiCodePage);
            if (!IsSafeCommandName(name)) shown = ReplaceTextFirst(invalidName_, "{0}", shown);
            lstImagesList->addItem(Q(shown));
        }
    }
    UpdateButtons();
    if (open) {
        std::optional<TsplSpace> space;
        TsplReadSpace(ctx_, Storage(), space);
        if (space)
            lblSpaceInfo->setText(Q(TsplSpaceText(spaceTemplate_, *space)));
        else
            ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
    }
    SetBusy(false);
}

void T_frmTempletManage::MouseClick(QPushButton* sender) {
    if (busy_) return;
    SetBusy(true);
    const bool open = OpenPort();
    const int storage = Storage();
    bool refresh = true;
    if (sender == btnDownload) {
        if (ctx_.Windows)
            ctx_.Windows->Open(ctx_, "T_frmDownloadFile_TSPL", [storage](QWidget* w) {
                if (auto* dl = qobject_cast<T_frmDownloadFile_TSPL*>(w)) dl->SetRamStorage(storage == TsplStorageRam);
            });
        portClosed_ = false;  // the download leaves the port open (or closed it after a failure)
    } else if (!open) {
        // Nothing can be sent; the list is read again on the next open.
        refresh = false;
    } else if (sender == btnPrint) {
        refresh = false;  // printing leaves the list as it is
        if (auto name = SelectedName()) {
            if (auto cmd = TsplRunCommand(*name))
                Write(*cmd);
            else
                ShowErrorBox(ctx_, UnsafeCommandNameText(ctx_, *name));
        }
    } else if (sender == btnDelCurrent) {
        // The list is read again only after a delete that went out: a refused name or a failed
        // send leaves every row (and the file on the printer) as it was.
        if (ConfirmOkCancel(ctx_, delCurrentTip_)) {
            if (auto name = SelectedName()) {
                if (auto cmd = TsplKillCommand(storage, *name)) {
                    refresh = Delete(*cmd);
                } else {
                    ShowErrorBox(ctx_, UnsafeCommandNameText(ctx_, *name));
                    refresh = false;
                }
            }
        }
    } else if (sender == btnDelPosiAll) {
        if (ConfirmOkCancel(ctx_, delAllTip_)) refresh = Delete(TsplKillAllCommand(storage));
    } else if (sender == btnDelAll) {
        if (ConfirmOkCancel(ctx_, delAllTip_)) refresh = Delete(TsplKillBothCommand());
    }
    SetBusy(false);
    if (refresh) RefreshTemplet();
}

void T_frmTempletManage::btnRefreshClick() { RefreshTemplet(); }

void T_frmTempletManage::cmbTempletSavePositionChange() { RefreshTemplet(); }

void T_frmTempletManage::btnCloseClick() { close(); }
