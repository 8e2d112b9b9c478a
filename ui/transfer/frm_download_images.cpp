/*
 * Runs a picture download as a state machine on two timers. btnDownloadClick opens the port, takes
 * the list length into total_ and starts timSend; timSendTimer prepares a file and a print wait
 * per entry and makes the definition call; timProgressTimer counts up to total_ and hands over to
 * DLFinish, which prints if asked, closes the port and reports. While sending_ is true the
 * Download button acts as a stop. A way out of a running download has to stop both timers and
 * close the port: SetIdle does the first, EscPortClose the second.
 */
#include "ui/transfer/frm_download_images.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "comm/lib_modules.h"
#include "comm/safe_command_name.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/combo_routines.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/picture_convert.h"
#include "ui/transfer/transfer_window.h"

namespace {

const char* const kPictureFilter = "*.bmp;*.png;*.jpg;*.jpeg|*.bmp;*.png;*.jpg;*.jpeg";

// The null test has to come first: a path without a known format gives a null pointer, and
// comparing a std::string with that is undefined.
bool IsPictureOf(const std::string& path, const std::string& format) {
    const char* of = PictureFormatOf(path);
    return of && format == of;
}

}  // namespace

// Both sides are rounded up to whole units of 8 dots, and the final division drops the fraction. A
// picture of 100 x 50 dots gives 13 * 7 = 91 units, 728 / 10, so 72 ms.
int T_frmDownloadImages::PrintWaitMs(int width, int height) {
    return ((width + 7) / 8) * ((height + 7) / 8) * 8 / 10;
}

T_frmDownloadImages::T_frmDownloadImages(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("T_frmDownloadImages");
    setWindowTitle("Download NV Images");

    imgImage = Make<QLabel>(this, "imgImage", {});
    lblImagesList = Make<QLabel>(this, "lblImagesList", {});
    lstImagesList = Make<QListWidget>(this, "lstImagesList", {});
    btnAdd = Make<QPushButton>(this, "btnAdd", {});
    btnDel = Make<QPushButton>(this, "btnDel", {});
    chkPrintAfterDL = Make<QCheckBox>(this, "chkPrintAfterDL", {});
    cmbAlign = Make<QComboBox>(this, "cmbAlign", {});
    btnDownload = Make<QPushButton>(this, "btnDownload", {});
    btnClose = Make<QPushButton>(this, "btnClose", {});
    lblImagesInfo = Make<QLabel>(this, "lblImagesInfo", {});
    proImages = Make<QProgressBar>(this, "proImages", {});
    timSend = new QTimer(this);
    timSend->setObjectName("timSend");
    // The interval is short because this timer only defers the work: btnDownloadClick can return
    // and the window can repaint before the blocking definition call starts.
    timSend->setInterval(10);
    timProgress = new QTimer(this);
    timProgress->setObjectName("timProgress");
    timProgress->setInterval(ctx_.Timing.NvImageProgressStepMs);

    imgImage->setFixedSize(160, 160);
    imgImage->setAlignment(Qt::AlignCenter);
    imgImage->setFrameShape(QFrame::StyledPanel);
    lblImagesList->setText("Pictures:");
    btnAdd->setText("Add");
    btnDel->setText("Remove");
    chkPrintAfterDL->setText("Print after download");
    chkPrintAfterDL->setChecked(true);
    btnDownload->setText("Download");
    btnClose->setText("Close");
    proImages->setTextVisible(false);
    // A range of 0 to 0 would make Qt show the busy animation, so the idle bar gets a range of one
    // step.
    proImages->setRange(0, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(lblImagesList, 0, 0, 1, 2);
    grid->addWidget(lstImagesList, 1, 0, 4, 1);
    grid->addWidget(btnAdd, 1, 1);
    grid->addWidget(btnDel, 2, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgImage);
    top->addLayout(grid, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(chkPrintAfterDL);
    actions->addWidget(cmbAlign);
    actions->addStretch(1);
    actions->addWidget(btnDownload);
    actions->addWidget(btnClose);
    auto* progress = new QHBoxLayout;
    progress->addWidget(lblImagesInfo);
    progress->addWidget(proImages, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addLayout(actions);
    root->addLayout(progress);
    ShowProgressRow(false);
    resize(460, 253);

    connect(btnAdd, &QPushButton::clicked, this, &T_frmDownloadImages::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &T_frmDownloadImages::btnDelClick);
    connect(lstImagesList, &QListWidget::itemClicked, this, &T_frmDownloadImages::lstImagesListClick);
    connect(btnDownload, &QPushButton::clicked, this, &T_frmDownloadImages::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(timSend, &QTimer::timeout, this, &T_frmDownloadImages::timSendTimer);
    connect(timProgress, &QTimer::timeout, this, &T_frmDownloadImages::timProgressTimer);
}

T_frmDownloadImages::~T_frmDownloadImages() = default;

// Qt sends a show event each time the window reappears; shown_ keeps the set-up in FormShow to the
// first one.
void T_frmDownloadImages::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// The timers stop before the port closes, so no later tick starts work on a closed port. Without a
// running download the port is left alone.
void T_frmDownloadImages::closeEvent(QCloseEvent* event) {
    if (sending_) {
        timSend->stop();
        timProgress->stop();
        EscPortClose(ctx_);
        sending_ = false;
    }
    QDialog::closeEvent(event);
}

// Escape is offered to CloseOnEscape first, because QDialog's own handling of the key is reject().
void T_frmDownloadImages::keyPressEvent(QKeyEvent* event) {
    if (!CloseOnEscape(this, event)) QDialog::keyPressEvent(event);
}

void T_frmDownloadImages::FormShow() {
    LoadFormIcon(ctx_, this);
    FillAlignCombo(ctx_, cmbAlign);
    InitLanguage();
    ApplyLangFont(ctx_, this);
}

void T_frmDownloadImages::InitLanguage() {
    auto text = [this](const char* key) { return LangText(ctx_, key); };
    // An empty text leaves the caption from the constructor in place.
    auto set = [](QWidget* control, const std::string& t) {
        if (!t.empty()) SetControlCaption(control, t);
    };
    const std::string caption = text("FormDownloadImages_Cpation");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(lblImagesList, text("FormDownloadImages_lblImagesList"));
    set(btnAdd, text("FormDownloadImages_btnAdd"));
    set(btnDel, text("FormDownloadImages_btnDel"));
    set(chkPrintAfterDL, text("FormDownloadImages_chkPrintAfterDL"));
    idleText_ = text("FormDownloadImages_btnDownload");
    sendingText_ = text("FormDownloadImages_btnDownload1");
    // The markers {1} and {2} are handed in as the values, so they stay in the stored text;
    // timProgressTimer later replaces them with count_ and total_. printCaption_ keeps its {1} in
    // the same way for the picture number in DLFinish.
    progressText_ = LangText(ctx_, LangKey("FormDownloadImages_lblImagesInfo", "{1}", "{2}"));
    printCaption_ = LangText(ctx_, LangKey("FormDownloadImages_PrintImageInfo", "{1}"));
    set(btnDownload, idleText_);
    set(btnClose, ctx_.Lang_Close);
}

void T_frmDownloadImages::AddPicture(const std::string& path) {
    lstImagesList->addItem(Q(path));
    lstImagesList->setCurrentRow(lstImagesList->count() - 1);
    // itemClicked comes from the mouse and not from setCurrentRow, so the preview is called for
    // here.
    lstImagesListClick();
}

void T_frmDownloadImages::btnAddClick() {
    const std::string path = ChooseOpenFile(ctx_, this, "", kPictureFilter);
    if (!path.empty()) AddPicture(path);
}

void T_frmDownloadImages::lstImagesListClick() {
    const QListWidgetItem* item = lstImagesList->currentItem();
    if (!item) return;
    const QString path = item->text();
    // A GIF leaves the preview as it was; a picture that fails to load clears it.
    if (IsPictureOf(S(path), "GIF")) return;
    QPixmap picture(path);
    imgImage->setPixmap(picture.isNull() ? QPixmap()
                                         : picture.scaled(imgImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void T_frmDownloadImages::btnDelClick() {
    if (sending_) return;
    const int row = lstImagesList->currentRow();
    // The current entry need not be the selected one, so both are checked before anything is
    // removed.
    if (row < 0 || !lstImagesList->currentItem() || !lstImagesList->currentItem()->isSelected()) return;
    // takeItem hands the ownership of the item to the caller, which has to delete it.
    delete lstImagesList->takeItem(row);
    // With none or one entry left the print option is ticked and free to change; with two or more
    // it is unticked and locked.
    const bool few = lstImagesList->count() < 2;
    chkPrintAfterDL->setChecked(few);
    chkPrintAfterDL->setEnabled(few);
}

void T_frmDownloadImages::ShowProgressRow(bool visible) {
    lblImagesInfo->setVisible(visible);
    proImages->setVisible(visible);
}

// Leaves the port and the progress row as they are; callers close the port themselves and hide the
// row where that is wanted.
void T_frmDownloadImages::SetIdle() {
    timSend->stop();
    timProgress->stop();
    sending_ = false;
    btnDownload->setText(Q(idleText_));
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnDel, lstImagesList, cmbAlign}) w->setEnabled(true);
}

void T_frmDownloadImages::btnDownloadClick() {
    // The second press during a download is the stop. SetIdle goes first, so the timers are quiet
    // before the port closes.
    if (sending_) {
        SetIdle();
        EscPortClose(ctx_);
        ShowProgressRow(false);
        return;
    }
    if (lstImagesList->count() == 0) {
        ShowErrorBox(ctx_, LangText(ctx_, "FormDownloadImages_EmptyList"));
        return;
    }
    // The caption printed under each picture goes out exactly in the code page, or nothing goes.
    if (chkPrintAfterDL->isChecked() && !TextFitsCodePage(printCaption_, ctx_.AnsiCodePage)) {
        // The '&' in a check box text marks its shortcut key and is not part of the visible
        // caption, so it is taken out for the message.
        ShowErrorBox(ctx_, TextOutsideCodePageText(ctx_, chkPrintAfterDL->text().remove('&').toStdString()));
        return;
    }
    int r = 0;
    {
        // The block ends wayOut before the result is looked at, so the error box below is shown
        // outside it.
        const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
        r = EscPortOpen(ctx_, ctx_.CurPortString);
    }
    ctx_.LastResult = r;
    // A stop is tested before r, since a user who closed the window during the open should get no
    // port error.
    if (ExchangeStopped(ctx_)) {
        EscPortClose(ctx_);  // the window closes
        return;
    }
    if (r != 0) {
        ShowOpenPortError(ctx_, r);
        return;
    }
    count_ = 0;
    ticks_ = 0;
    total_ = lstImagesList->count();
    sending_ = true;
    // The list has to stay unchanged while sending: timSendTimer reads the entries 0 to total_ - 1
    // by position. chkPrintAfterDL is not locked here and is read again at the end.
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnDel, lstImagesList, cmbAlign}) w->setEnabled(false);
    btnDownload->setText(Q(sendingText_));
    proImages->setRange(0, total_);
    proImages->setValue(0);
    lblImagesInfo->clear();
    ShowProgressRow(true);
    timSend->start();
}

// The index goes into the scratch name, so two converted pictures of one download do not share a
// file: entry 3 becomes nv_image_3.bmp. Without a cache folder the result is empty and no
// conversion is tried.
std::string T_frmDownloadImages::LibraryFileOf(const std::string& path, int index) {
    if (IsPictureOf(path, "BMP")) return path;
    const std::string scratch = ctx_.Env.CacheDir + "nv_image_" + std::to_string(index) + ".bmp";
    if (ctx_.Env.CacheDir.empty() || !ConvertPictureToMonoBmp(ctx_, path, scratch, 1.0f)) return {};
    return scratch;
}

void T_frmDownloadImages::timSendTimer() {
    // A QTimer repeats until stopped, so this makes timSend fire once per download.
    timSend->stop();
    timProgress->start();
    waits_.clear();
    defined_.clear();
    for (int i = 0; i < total_; ++i) {
        const std::string path = S(lstImagesList->item(i)->text());
        // The size is read without decoding the whole picture. An unreadable size gives a wait of
        // 0, so that waits_ keeps one value per entry and DLFinish can index it by picture number.
        const QSize size = QImageReader(Q(path)).size();
        waits_.push_back(size.isValid() ? PrintWaitMs(size.width(), size.height()) : 0);
        const std::string file = LibraryFileOf(path, i + 1);
        if (file.empty()) {
            // The conversion has shown its message: nothing is stored.
            SetIdle();
            EscPortClose(ctx_);
            return;
        }
        defined_.push_back(file);
    }
    int r = 0;
    {
        const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
        r = EscDefineNVImageCompatible(ctx_, defined_, static_cast<int32_t>(defined_.size()));
    }
    ctx_.LastResult = r;
    if (r != 0) {
        // Nothing more goes out: the window is idle again and the port closed.
        SetIdle();
        EscPortClose(ctx_);
        ShowProgressRow(false);
        MessageBox(ctx_, ctx_.Lang_Err_WriteData, ctx_.Lang_MSG_Title_Error, MsgBoxFlags::IconError);
        return;
    }
    // Winds the counters back so that the next tick lands on a multiple of three and restores
    // count_. From count_ 0 this gives -1 and -1; the next tick shows 0, and each further picture
    // takes three ticks. With two pictures, ticks 1, 4 and 7 show 0, 1 and 2, and the last one
    // ends the download.
    ticks_ = 3 * count_ - 1;
    count_ = count_ - 1;
}

void T_frmDownloadImages::timProgressTimer() {
    ++ticks_;
    if (ticks_ % 3 == 0) {
        ++count_;
        proImages->setValue(count_);
        std::string t = ReplaceTextFirst(progressText_, "{1}", std::to_string(count_));
        lblImagesInfo->setText(Q(ReplaceTextFirst(t, "{2}", std::to_string(total_))));
    }
    if (count_ == total_) {
        // Stopped before DLFinish: count_ stays equal to total_, so another tick during the prints
        // would start DLFinish again.
        timProgress->stop();
        DLFinish();
    }
}

void T_frmDownloadImages::DLFinish() {
    bool ok = true;
    if (chkPrintAfterDL->isChecked()) {
        // The prints and their waits: a close (also by btnClose) or Escape ends them.
        const WayOutWithCloseButton wayOut(ctx_, this, btnClose);
        // The position in cmbAlign is itself the alignment value sent, so the order of its items
        // matters.
        ok = EscSetAlign(ctx_, cmbAlign->currentIndex()) == 0;
        // i is the number of the NV image, counted from 1 in list order. The first failure turns
        // ok false, which skips the remaining steps and ends the loop.
        for (int i = 1; ok && i <= total_; ++i) {
            std::vector<uint8_t> line;
            std::string bad;
            ok = EncodeTextExact(ReplaceTextFirst(printCaption_, "{1}", std::to_string(i)), ctx_.AnsiCodePage, line, bad);
            // The line feed ends the caption, so it is printed on its own line above the picture.
            line.push_back(0x0A);
            ok = ok && EscWriteData(ctx_, line) == 0 && EscPrintNVImageCompatible(ctx_, i, 0) == 0;
            // Waits out the print of this picture before the next caption is sent; waits_ counts
            // from 0, hence i - 1.
            if (ok) WaitTicksProcessing(ctx_, waits_[static_cast<size_t>(i - 1)]);
            ok = ok && !ExchangeStopped(ctx_);
        }
    }
    // The port is released before the closing message, so it is not held while the box waits for
    // the user.
    EscPortClose(ctx_);
    SetIdle();
    if (!ok) {
        MessageBox(ctx_, ctx_.Lang_Err_WriteData, ctx_.Lang_MSG_Title_Error, MsgBoxFlags::IconError);
        return;
    }
    // The definition has no answer and the printer lists no NV image: all the window knows is
    // that the data went out.
    MessageBox(ctx_, LangText(ctx_, "FormDownloadImages_Sent"), ctx_.Lang_MSG_Title_Message,
               MsgBoxFlags::IconInformation);
}
