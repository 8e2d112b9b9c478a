/*
 * Loads a picture into the graphic store of a ZPL printer, and lists, prints and deletes the
 * graphics held there. RefreshSpace asks the printer for its command set and capacity; the
 * answers, kept in mode_ and remaining_, decide later whether a download may start. A download
 * converts the picture, builds one ZPL command, reads the listing and hands the bytes to
 * StartPieces; DownloadSent then supplies a second listing to compare with the first. The list
 * buttons meet in DoActive_Bitmap, and a listed name stays in the printer's own bytes until it
 * goes into a command.
 */
#include "ui/transfer/form10_zpl_graphics.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "comm/lib_modules.h"
#include "comm/mono_bitmap.h"
#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "comm/zpl_graphics.h"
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

namespace {

// The leading whole number of a capacity answer; 0 when there is none.
long long NumberOf(const std::string& text) {
    // Trimming comes first, since a leading blank would end the digit loop at once and give 0.
    // "1536 KB" gives 1536 and "-5" gives 0. The bound of 2^50 is tested before each digit, so the
    // result stays below about 1.13e16, far inside a long long; digits beyond that point are
    // ignored.
    const std::string t = TrimText(text);
    long long v = 0;
    size_t i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && v < (1LL << 50)) v = v * 10 + (t[i++] - '0');
    return v;
}

}  // namespace

TForm10::TForm10(Context& ctx, QWidget* parent) : StoredGraphicsWindow(ctx, parent) {
    setObjectName("TForm10");
    setWindowTitle("Download Images");

    gpbDLFiles = Make<QGroupBox>(this, "gpbDLFiles", {});
    lblFN_File = Make<QLabel>(gpbDLFiles, "lblFN_File", {});
    txtFilePath = Make<QLineEdit>(gpbDLFiles, "txtFilePath", {});
    Button7 = Make<QPushButton>(gpbDLFiles, "Button7", {});
    lblImageTimes = Make<QLabel>(gpbDLFiles, "lblImageTimes", {});
    cmbImageTimes = Make<QComboBox>(gpbDLFiles, "cmbImageTimes", {});
    lblFT_File = Make<QLabel>(gpbDLFiles, "lblFT_File", {});
    cmbFileType = Make<QComboBox>(gpbDLFiles, "cmbFileType", {});
    Label3 = Make<QLabel>(gpbDLFiles, "Label3", {});
    ComboBox1 = Make<QComboBox>(gpbDLFiles, "ComboBox1", {});
    btnDLFile = Make<QPushButton>(gpbDLFiles, "btnDLFile", {});
    lblSpace_File = Make<QLabel>(gpbDLFiles, "lblSpace_File", {});
    lblProgressInfo_F = Make<QLabel>(gpbDLFiles, "lblProgressInfo_F", {});
    Label1 = Make<QLabel>(gpbDLFiles, "Label1", {});
    Label2 = Make<QLabel>(gpbDLFiles, "Label2", {});
    ProgressBar2 = Make<QProgressBar>(gpbDLFiles, "ProgressBar2", {});
    Panel1 = Make<QFrame>(this, "Panel1", {});
    lblImage_File = Make<QLabel>(Panel1, "lblImage_File", {});
    lvFonts = Make<QTreeWidget>(Panel1, "lvFonts", {});
    btnGetAllImage = Make<QPushButton>(Panel1, "btnGetAllImage", {});
    btnPrintImage = Make<QPushButton>(Panel1, "btnPrintImage", {});
    btnDelCurImage = Make<QPushButton>(Panel1, "btnDelCurImage", {});
    btnDelAllImage = Make<QPushButton>(Panel1, "btnDelAllImage", {});
    InitDownloadControls();
    busyExtras_ = {cmbImageTimes};

    // Built-in captions (the language file replaces them when the window is shown).
    lblImageTimes->setText("Scale:");
    FillCombo(cmbImageTimes, {"1.0", "1.5", "2.0", "2.5", "3.0"}, 0);
    lblFT_File->setText("File type:");
    FillCombo(cmbFileType, {"Image"}, 0);
    Label3->setText("Storage:");
    FillCombo(ComboBox1, {"RAM", "Flash"}, 1);
    // The box has no influence on a download: the command is built from the name and the rows
    // alone. Its second item still matters, as ShowListing puts that text in the storage column.
    ComboBox1->setEnabled(false);
    lblImage_File->setText("Image");
    lvFonts->setColumnCount(2);
    lvFonts->setHeaderLabels({"Storage", "Name"});
    lvFonts->setRootIsDecorated(false);
    lvFonts->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* grid = new QGridLayout(gpbDLFiles);
    grid->addWidget(lblFN_File, 0, 0);
    grid->addLayout(MakeFileRow(), 0, 1, 1, 3);
    grid->addWidget(lblImageTimes, 1, 0);
    grid->addWidget(cmbImageTimes, 1, 1);
    grid->addWidget(lblFT_File, 1, 2);
    grid->addWidget(cmbFileType, 1, 3);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ComboBox1, 2, 1);
    grid->addWidget(btnDLFile, 2, 3);
    grid->addWidget(lblSpace_File, 3, 0, 1, 4);
    grid->addLayout(MakeProgressRow(), 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(lblImage_File, 0, 0, 1, 2);
    panel->addWidget(lvFonts, 1, 0, 5, 1);
    panel->addWidget(btnGetAllImage, 1, 1);
    panel->addWidget(btnPrintImage, 2, 1);
    panel->addWidget(btnDelCurImage, 3, 1);
    panel->addWidget(btnDelAllImage, 4, 1);
    panel->setRowStretch(5, 1);
    panel->setColumnStretch(0, 1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(gpbDLFiles);
    root->addWidget(Panel1, 1);
    resize(520, 460);

    connect(Button7, &QPushButton::clicked, this, &TForm10::Button7Click);
    connect(btnDLFile, &QPushButton::clicked, this, &TForm10::btnDLFileClick);
    // The button is captured by value because b ends with the loop. DoActive_Bitmap tells the four
    // actions apart by this pointer.
    for (QPushButton* b : {btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_Bitmap(b); });
}

TForm10::~TForm10() = default;

// The language texts come before the selections because InitLanguage refills the file type and
// storage boxes. The scale is set back to "1.0", so one picked earlier does not carry over to the
// next show.
void TForm10::FormShow() {
    ctx_.CmdFamily = CmdFamilyCpcl;
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    RefreshSpace();
    SelectComboTextIfFound(cmbImageTimes, "1.0");
    cmbFileType->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(1);
}

void TForm10::FormClose() { ClosePort(); }

// The set helper skips an empty text, so a caption whose key has no translation keeps the built-in
// one from the constructor.
void TForm10::InitLanguage() {
    auto text = [this](const char* key) { return LangText(ctx_, key); };
    auto set = [](QWidget* control, const std::string& t) {
        if (!t.empty()) SetControlCaption(control, t);
    };
    LoadSharedTexts();
    set(lblImageTimes, text("FormDLFile_lblImageTimes"));
    set(lblFT_File, text("FormDLFile_lblDFUType"));
    set(Label3, text("FormDLFile_lblCarPosi"));
    const std::string imageType = text("FormDLFile_cmbFileType_1");
    FillCombo(cmbFileType, {imageType}, 0);
    set(lblImage_File, imageType);
    FillCombo(ComboBox1, {text("FormDLFile_cmbLakeBoart1"), text("FormDLFile_cmbLakeBoart2")}, 1);
    lvFonts->setHeaderLabels({Q(text("FormDLF_lvFontsItem0")), Q(text("FormDLFile_lvImagesItem1"))});
    set(btnDLFile, msgDL_);
    wrongModeTip_ = text("pplDownErrTip");
}

void TForm10::RefreshSpace() {
    // The flag lives in the Context, so it outlasts this window. A failed open leaves it false,
    // and the next refresh tries again.
    if (!ctx_.PortOpenedOnce) {
        if (!PrtOpenCurrentPort(ctx_)) return;
        ctx_.PortOpenedOnce = true;
    }
    // No answer, or a value other than 0 and 1, leaves mode_ as it was, so one missed reply does
    // not make a printer already known as ZPL count as something else.
    if (const std::optional<uint8_t> cmdSet = ReadCommandSet()) {  // 0 ZPL, 1 CPCL
        if (*cmdSet == 0) mode_ = "zpl";
        else if (*cmdSet == 1) mode_ = "cpcl";
    }
    std::string used, remaining;
    GetVal(ctx_, std::string(PCmdVal_use_capacity), used);
    if (used.empty()) return;
    GetVal(ctx_, std::string(PCmdVal_remain_capacity), remaining);
    ClosePort();
    if (remaining.empty()) return;
    // Reached only when both capacity answers arrived; otherwise the earlier figure stays, and
    // btnDLFileClick goes on comparing with it. An answer of "3000 bytes" is kept as 3000.
    remaining_ = NumberOf(remaining);
    ShowSpace(FormatNumberText(ctx_, std::to_string(remaining_)), FormatNumberText(ctx_, std::to_string(NumberOf(used))));
}

// Tests the bytes that will stand in the ZPL command and shows the error itself, so callers just
// stop on false. Names listed by the printer pass through here too before they are printed or
// deleted.
bool TForm10::GraphicNameUsable(const std::string& name) {
    if (IsSafeZplGraphicName(name)) return true;
    ShowErrorBox(ctx_, UnsafeZplGraphicNameText(ctx_, name));
    return false;
}

std::optional<std::string> TForm10::ChosenGraphicName(const std::string& fileName) {
    // The name goes out in the ANSI code page: a character the code page lacks would arrive as
    // another, and the bytes are what the printer parses.
    const std::string name = ZplGraphicNameOf(fileName);
    const std::optional<std::string> bytes = CommandNameBytes(ctx_, name);
    // The check runs on the encoded bytes, not on the text. When it fails, GraphicNameUsable has
    // already shown its box, so the branch below reports only a name that could not be encoded,
    // and the user sees one message.
    if (bytes && GraphicNameUsable(*bytes)) return bytes;
    if (!bytes) {
        const std::vector<uint8_t> shown = EncodeText(name, ctx_.AnsiCodePage);  // "?" for what it lacks
        ShowErrorBox(ctx_, UnsafeZplGraphicNameText(ctx_, std::string(shown.begin(), shown.end())));
    }
    return std::nullopt;
}

void TForm10::Button7Click() {
    const std::string path = ChooseStoredGraphicPicture(ctx_, this, nameTooLong_);
    if (path.empty()) return;
    // A picture whose name cannot be used leaves the path edit unchanged. The download derives the
    // name from the edit again, so it does not rely on this check.
    if (!ChosenGraphicName(std::filesystem::path(path).filename().string())) return;
    txtFilePath->setText(Q(path));
}

// The cheap checks (nothing being sent, command set, file, name) come before the session is
// opened, so a refusal there has nothing to undo. The slower steps follow in order, each using the
// result of the one before.
void TForm10::btnDLFileClick() {
    if (sending_ || !PrinterUsable()) return;
    if (mode_ != "zpl") {
        ShowErrorBox(ctx_, wrongModeTip_);
        return;
    }
    const std::string path = S(txtFilePath->text());
    if (!PictureFileExists(path)) return;
    const std::optional<std::string> name = ChosenGraphicName(std::filesystem::path(path).filename().string());
    if (!name) return;
    // The way out for a failure once the session is open: it closes the session and gives the
    // button its caption back. The successful path does not call it, because the session must stay
    // open while the pieces go out.
    auto stop = [this] {
        PrtSessionClose(ctx_);
        btnDLFile->setText(Q(msgDL_));
    };
    try {
        // The exchanges before the pieces run inside the window's way out: a close or Escape ends
        // them, and nothing of the download goes out.
        const ExchangeWayOut wayOut(ctx_, this);
        if (!PrtSessionOpen(ctx_)) {
            PrtSessionClose(ctx_);
            return;
        }
        // QString::toFloat reads the C locale, so "1.5" gives 1.5 even on a system that writes
        // decimals with a comma.
        const float scale = cmbImageTimes->currentText().toFloat();
        if (!ConvertPictureToMonoBmp(ctx_, path, ctx_.CbtBmpFile, scale)) return stop();
        std::string dpi;
        GetVal(ctx_, std::string(PCmdVal_dpi), dpi);
        // A printer that does not tell its resolution is treated as 203 dpi, so the width check
        // below still has a limit to work with.
        if (dpi.empty()) dpi = "203";
        if (!CheckBmpWidth(ctx_, ctx_.CbtBmpFile, PrintHeadDotsOf(DotsPerMmOfDpi(dpi)))) return stop();
        const std::optional<MonoRows> rows = MonoBmpToRows(ctx_.CbtBmpFile);
        if (!rows) {
            ShowErrorBox(ctx_, ctx_.Lang_E_IC);
            return stop();
        }
        if (!PrtOpenCurrentPort(ctx_)) return stop();
        const std::string command = ZplDownloadGraphicCommand(*name, *rows);
        // The whole command is counted, not just the picture: its length includes the name and the
        // ZPL text around the data.
        if (remaining_ < static_cast<long long>(command.size())) {
            MessageBox(ctx_, LangText(ctx_, "mNoSP"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconError);
            return stop();
        }
        // The listing gives each graphic's size, and a graphic it held before under the name at
        // the same size is listed afterwards whether or not the printer took the download: the
        // listing before the download tells the new graphic from the old.
        listedBefore_ = ReadGraphics();
        // The listing may have been cut short by the user closing the window; without this test
        // the download would start all the same.
        if (ExchangeStopped(ctx_)) return stop();
        // Name, size and earlier listing are kept in members because DownloadSent needs them after
        // this method has returned. The size is that of the picture rows, as the listing reports
        // graphics and not command lengths.
        graphicName_ = *name;
        graphicBytes_ = rows->bytes.size();
        StartPieces({}, std::vector<uint8_t>(command.begin(), command.end()), ZplPieceSize,
                    ctx_.Timing.ZplPiecePauseMs, ctx_.Timing.ZplDownloadEndMs);
    } catch (const std::exception& e) {
        stop();
        ShowErrorBox(ctx_, e.what());
    }
}

void TForm10::DownloadSent() {
    // A printer stores graphic names in its own case: the listing's name may differ in case only.
    // The listing gives each graphic's size: the new graphic is listed at its own, as an entry the
    // listing before the download did not hold.
    ConfirmDownload(
        [this] {
            // A listing that did not come leaves the rows on screen as they are and is passed on
            // as missing, which is not the same as an empty one.
            const GraphicsListing listed = ReadGraphics();
            if (listed) ShowListing(NamesOf(*listed));
            PrtSessionClose(ctx_);
            RefreshSpace();
            return listed;
        },
        NewGraphic{graphicName_, true, graphicBytes_, listedBefore_});
}

void TForm10::DownloadEnded() { btnDLFile->setText(Q(msgDL_)); }

bool TForm10::ListGraphics() {
    // In a mode other than zpl the printer is not asked, and the result stays true, so the caller
    // does not report a missing listing.
    bool answered = true;
    if (mode_ == "zpl") {
        const Listing listed = ReadListing();
        if (listed) ShowListing(*listed);
        answered = listed.has_value();
    }
    PrtSessionClose(ctx_);
    return answered;
}

StoredGraphicsWindow::GraphicsListing TForm10::ReadGraphics() {
    return ReadZplGraphics(ctx_, ctx_.Timing.ZplListReplyWaitMs, false);
}

std::vector<std::string> TForm10::NamesOf(const std::vector<ListedGraphic>& graphics) {
    std::vector<std::string> names;
    for (const ListedGraphic& g : graphics) names.push_back(g.name);
    return names;
}

// Nothing returned means the printer gave no listing; an empty vector means it answered and holds
// no graphics. ShowListing clears the list for the second case, and callers skip it for the first.
StoredGraphicsWindow::Listing TForm10::ReadListing() {
    const GraphicsListing listed = ReadGraphics();
    if (!listed) return std::nullopt;
    return NamesOf(*listed);
}

void TForm10::ShowListing(const std::vector<std::string>& names) {
    lvFonts->clear();
    const QString storage = ComboBox1->count() > 1 ? ComboBox1->itemText(1) : QString();
    // Each name is shown in the ANSI code page and kept as the printer's bytes.
    for (const std::string& name : names) {
        auto* item = new QTreeWidgetItem(QStringList{storage, Q(DecodeText(name, ctx_.AnsiCodePage))});
        // ListedName reads these bytes back for print and delete. Encoding the shown text again
        // could give other bytes where the code page could not decode one.
        item->setData(1, Qt::UserRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        lvFonts->addTopLevelItem(item);
    }
}

// A result of 0 means the request went out, and only then is the listing read; after a failure
// listed stays without a value. The reply text is not examined here: EndDelete gets the requested
// names and the fresh listing instead.
void TForm10::DeleteAndList(const std::vector<std::string>& names, const std::string& request) {
    std::string reply;
    const int written = SendByteLineReadReply(ctx_, request, reply);
    ctx_.LastResult = written;
    Listing listed;
    if (written == 0) listed = ReadListing();
    RefreshSpace();
    EndDelete(written, names, listed, [this](const std::vector<std::string>& l) { ShowListing(l); });
}

std::string TForm10::ListedName(const QTreeWidgetItem* item) {
    const QByteArray bytes = item->data(1, Qt::UserRole).toByteArray();
    // The size is passed explicitly, so a zero byte inside a name does not cut it short.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string TForm10::SelectedName() const {
    const QTreeWidgetItem* item = lvFonts->currentItem();
    return item ? ListedName(item) : std::string();
}

// One session covers the whole action, and each way out below has to close it. The get and
// delete-all buttons are handled first because they need no selected row.
void TForm10::DoActive_Bitmap(QPushButton* sender) {
    if (sending_ || !PrinterUsable()) return;
    if (!PrtSessionOpen(ctx_)) {
        PrtSessionClose(ctx_);
        return;
    }
    if (sender == btnGetAllImage) {
        // ListGraphics closes the session before it returns, which is why this branch does not.
        if (!ListGraphics()) ListingMissing();
        return;
    }
    if (sender == btnDelAllImage) {
        std::vector<std::string> names;
        for (int i = 0; i < lvFonts->topLevelItemCount(); ++i) names.push_back(ListedName(lvFonts->topLevelItem(i)));
        if (!names.empty() && mode_ == "zpl") {
            // The names are all checked before anything is sent: with three rows and an unusable
            // third name, none of the three is deleted. The names are those of the rows on screen,
            // so a graphic stored since the last listing is not asked for.
            for (const std::string& n : names)
                if (!GraphicNameUsable(n)) return PrtSessionClose(ctx_);
            DeleteAndList(names, ZplDeleteGraphicsRequest(names));
        }
        PrtSessionClose(ctx_);
        return;
    }
    const std::string name = SelectedName();
    // The session is closed before the message appears, so the printer is not held while the user
    // reads it.
    if (name.empty()) {
        PrtSessionClose(ctx_);
        MessageBox(ctx_, LangText(ctx_, "msgsi"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
        return;
    }
    if (!GraphicNameUsable(name)) return PrtSessionClose(ctx_);
    if (sender == btnPrintImage) {
        if (mode_ == "zpl") {
            const std::string command = ZplPrintGraphicRequest(name);
            ctx_.LastResult = PrtWriteData(ctx_, std::vector<uint8_t>(command.begin(), command.end()));
        }
        ctx_.LastResult = PrtPortClose(ctx_);
        PrtSessionClose(ctx_);
        return;
    }
    // btnDelCurImage
    if (mode_ == "zpl") DeleteAndList({name}, ZplDeleteGraphicRequest(name));
    // Ends the delete of the selected graphic. In a mode other than zpl nothing was sent, and
    // closing the session is all that happens.
    PrtSessionClose(ctx_);
}
