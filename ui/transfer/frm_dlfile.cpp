/*
 * Lists, prints and deletes the pictures, templates and auto templates stored in a printer, and
 * downloads new ones from files. FormShow asks the printer for its language (ppl_), and from then
 * on this value and the model decide whether an action uses the V1 object commands or a TSPL, DPL
 * or ZPL text. A button handler opens the session, exchanges, reads the list again after a delete
 * and closes. A V1 download runs on the engine and ends in OnFinished; the other languages write
 * on the GUI thread. Both end in EndDownload, with guiStop_ carrying a Stop click.
 */
#include "ui/transfer/frm_dlfile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>

#include "comm/download_block.h"
#include "comm/lib_modules.h"
#include "comm/listing_answer.h"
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
#include "core/option_lists.h"
#include "ui/common/combo_utils.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/picture_convert.h"
#include "ui/transfer/transfer_signals.h"

namespace {

constexpr char kEscModel[] = "KG743";
constexpr int kFileTypePicture = 0;
constexpr int kMaxNameLength = 18;     // a name of this many characters or more is refused
constexpr int kMaxDplNameLength = 20;  // DPL: the same from 20 characters on, with "16" in the text

std::string Str(std::string_view v) { return std::string(v); }

// The TSPL file listing read whole; nullopt when none came.
std::optional<std::string> ReadTsplFileListing(Context& ctx, int waitMs) {
    // Pictures wait FileListReplyWaitMs here and templates GetValPauseMs, so the caller chooses
    // the wait. Nullopt must stay distinct from an empty listing: callers keep their rows on the
    // first and empty them on the second.
    return SendLineReadListing(ctx, Str(PCmdTsplFileList), TsplFileListingEnd(), waitMs);
}

// TSPL, DPL and ZPL listings are reduced to bare names before they come here, while the table
// needs entries with a store, so each one is marked Flash. The order of the listing is kept.
std::vector<StoredObjectEntry> FlashEntries(const std::vector<std::string>& names) {
    std::vector<StoredObjectEntry> out;
    for (const std::string& n : names) {
        StoredObjectEntry e;
        e.Store = ObjectStore::Flash;
        e.Name = n;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// The order matters: the controls come first, then the tables and the transfer binding that take
// pointers to them, then the layouts, and the signals last, so that filling the combos here runs
// no handler.
TfrmDLFile::TfrmDLFile(Context& ctx, QWidget* parent) : StoreTransferWindow(ctx, parent) {
    setObjectName("TfrmDLFile");
    setWindowTitle("Files");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // An empty rectangle for every control: the layouts built below give the real positions.
    const QRect place;

    Label3 = Make<QLabel>(this, "Label3", place);
    ComboBox1 = Make<QComboBox>(this, "ComboBox1", place);
    lblSpace_File = Make<QLabel>(this, "lblSpace_File", place);
    lblImage_File = Make<QLabel>(this, "lblImage_File", place);
    lvFonts = Make<QTableWidget>(this, "lvFonts", place);
    btnGetAllImage = Make<QPushButton>(this, "btnGetAllImage", place);
    btnPrintImage = Make<QPushButton>(this, "btnPrintImage", place);
    btnDelCurImage = Make<QPushButton>(this, "btnDelCurImage", place);
    btnDelAllImage = Make<QPushButton>(this, "btnDelAllImage", place);
    lblPrintWidth = Make<QLabel>(this, "lblPrintWidth", place);
    txtPrintWidth = Make<QLineEdit>(this, "txtPrintWidth", place);
    tipPrintWidth = Make<QLabel>(this, "tipPrintWidth", place);
    lblPrintHeight = Make<QLabel>(this, "lblPrintHeight", place);
    txtPrintHeight = Make<QLineEdit>(this, "txtPrintHeight", place);
    tipPrintHeight = Make<QLabel>(this, "tipPrintHeight", place);
    lblXPosition = Make<QLabel>(this, "lblXPosition", place);
    txtXPosition = Make<QLineEdit>(this, "txtXPosition", place);
    lblYPosition = Make<QLabel>(this, "lblYPosition", place);
    txtYPosition = Make<QLineEdit>(this, "txtYPosition", place);
    lblTemplate_File = Make<QLabel>(this, "lblTemplate_File", place);
    ListView1 = Make<QTableWidget>(this, "ListView1", place);
    btnGetAllTmp = Make<QPushButton>(this, "btnGetAllTmp", place);
    btnPrintTmp = Make<QPushButton>(this, "btnPrintTmp", place);
    btnDelCurTmp = Make<QPushButton>(this, "btnDelCurTmp", place);
    btnDelAllTmp = Make<QPushButton>(this, "btnDelAllTmp", place);
    lblAutoTmp_File = Make<QLabel>(this, "lblAutoTmp_File", place);
    lsbAutoTmp = Make<QListWidget>(this, "lsbAutoTmp", place);
    btnGetAutoTmp = Make<QPushButton>(this, "btnGetAutoTmp", place);
    btnPrintAutoTmp = Make<QPushButton>(this, "btnPrintAutoTmp", place);
    btnDeleteAutoTmp = Make<QPushButton>(this, "btnDeleteAutoTmp", place);
    btnSwitchAutoform = Make<QPushButton>(this, "btnSwitchAutoform", place);
    gpbDLFiles = Make<QGroupBox>(this, "gpbDLFiles", place);
    lblFT_File = Make<QLabel>(gpbDLFiles, "lblFT_File", place);
    cmbFileType = Make<QComboBox>(gpbDLFiles, "cmbFileType", place);
    lblPPL_File = Make<QLabel>(gpbDLFiles, "lblPPL_File", place);
    cmbPPL = Make<QComboBox>(gpbDLFiles, "cmbPPL", place);
    lblImageTimes = Make<QLabel>(gpbDLFiles, "lblImageTimes", place);
    cmbImageTimes = Make<QComboBox>(gpbDLFiles, "cmbImageTimes", place);
    lblFN_File = Make<QLabel>(gpbDLFiles, "lblFN_File", place);
    txtFilePath = Make<QLineEdit>(gpbDLFiles, "txtFilePath", place);
    Button7 = Make<QPushButton>(gpbDLFiles, "Button7", place);
    btnDLFile = Make<QPushButton>(gpbDLFiles, "btnDLFile", place);
    lblProgressInfo_F = Make<QLabel>(gpbDLFiles, "lblProgressInfo_F", place);
    ProgressBar2 = Make<QProgressBar>(gpbDLFiles, "ProgressBar2", place);
    Label1 = Make<QLabel>(gpbDLFiles, "Label1", place);
    Label2 = Make<QLabel>(gpbDLFiles, "Label2", place);

    FillCombo(ComboBox1, {"RAM", "Flash"}, 1);
    // The store chooser stays on Flash for the life of the window; SetExchangesEnabled leaves it
    // disabled too when it enables the rest.
    ComboBox1->setEnabled(false);
    lblSpace_File->hide();
    FillCombo(cmbFileType, {"Image", "Template", "Auto template"}, kFileTypePicture);
    FillCombo(cmbImageTimes, {"1.0", "1.5", "2.0", "2.5", "3.0"}, 0);
    txtFilePath->setReadOnly(true);
    Button7->setText("...");
    txtPrintWidth->setText("100");
    txtPrintHeight->setText("80");
    txtXPosition->setText("100");
    txtYPosition->setText("100");
    // Four characters limit a field to 9999 at most; CheckValue deals with what is not a number or
    // is negative.
    for (QLineEdit* e : {txtPrintWidth, txtPrintHeight, txtXPosition, txtYPosition}) {
        e->setMaxLength(4);
        e->setMaximumWidth(60);
        BindNumberEdit(e);
    }
    tipPrintWidth->setText("mm");
    tipPrintHeight->setText("mm");
    ProgressBar2->setTextVisible(false);

    // Both tables must exist before FormShow, because LanguageIni sets their column titles through
    // these pointers.
    pictures_ = std::make_unique<StoredObjectTable>(lvFonts);
    templates_ = std::make_unique<StoredObjectTable>(ListView1);
    BindTransferControls(btnDLFile, ProgressBar2, lblProgressInfo_F, Label1, Label2);
    lvFonts->setMinimumHeight(120);
    ListView1->setMinimumHeight(100);
    lsbAutoTmp->setMinimumHeight(60);

    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        for (QWidget* w : widgets) l->addWidget(w);
        l->addStretch(1);
        return l;
    };
    auto* sizes = new QGridLayout;
    sizes->addWidget(lblPrintWidth, 0, 0);
    sizes->addWidget(txtPrintWidth, 0, 1);
    sizes->addWidget(tipPrintWidth, 0, 2);
    sizes->addWidget(lblPrintHeight, 0, 3);
    sizes->addWidget(txtPrintHeight, 0, 4);
    sizes->addWidget(tipPrintHeight, 0, 5);
    sizes->addWidget(lblXPosition, 1, 0);
    sizes->addWidget(txtXPosition, 1, 1);
    sizes->addWidget(lblYPosition, 1, 3);
    sizes->addWidget(txtYPosition, 1, 4);
    sizes->setColumnStretch(6, 1);
    auto* download = new QGridLayout(gpbDLFiles);
    download->addWidget(lblFT_File, 0, 0);
    download->addWidget(cmbFileType, 0, 1);
    download->addWidget(lblPPL_File, 0, 2);
    download->addWidget(cmbPPL, 0, 3);
    // The magnification shares cells 2 and 3 of the first row with the language choice above.
    // cmbFileTypeChange shows one pair and hides the other, so the two never overlap on screen
    // once it has run.
    download->addWidget(lblImageTimes, 0, 2);
    download->addWidget(cmbImageTimes, 0, 3);
    download->addWidget(lblFN_File, 1, 0);
    download->addWidget(txtFilePath, 1, 1, 1, 3);
    download->addWidget(Button7, 1, 4);
    download->addWidget(btnDLFile, 1, 5);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(lblProgressInfo_F);
    progressRow->addWidget(ProgressBar2, 1);
    progressRow->addWidget(Label1);
    progressRow->addWidget(Label2);
    download->addLayout(progressRow, 2, 0, 1, 6);
    download->setColumnStretch(1, 1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(row({Label3, ComboBox1, lblSpace_File}));
    root->addWidget(lblImage_File);
    root->addWidget(lvFonts, 1);
    root->addLayout(row({btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage}));
    root->addLayout(sizes);
    root->addWidget(lblTemplate_File);
    root->addWidget(ListView1, 1);
    root->addLayout(row({btnGetAllTmp, btnPrintTmp, btnDelCurTmp, btnDelAllTmp}));
    root->addWidget(lblAutoTmp_File);
    root->addWidget(lsbAutoTmp);
    root->addLayout(row({btnGetAutoTmp, btnPrintAutoTmp, btnDeleteAutoTmp, btnSwitchAutoform}));
    root->addWidget(gpbDLFiles);
    resize(620, 720);
    // Templates start disabled. SetTemplateStatus can only turn them on, so this call is what
    // keeps them off for the other models.
    SetUIStatus_Template(false);

    connect(signals_, &TransferSignals::finished, this, &TfrmDLFile::OnFinished);
    // The four buttons share one handler, which tells them apart by the pointer captured here. A
    // new button in this list needs its own branch there, or it falls into the last else, which
    // deletes the selected picture.
    for (QPushButton* b : {btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_Bitmap(b); });
    for (QPushButton* b : {btnGetAllTmp, btnPrintTmp, btnDelCurTmp, btnDelAllTmp})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_Label(b); });
    for (QPushButton* b : {btnGetAutoTmp, btnPrintAutoTmp, btnDeleteAutoTmp, btnSwitchAutoform})
        connect(b, &QPushButton::clicked, this, [this, b] { DoActive_AutoTmp(b); });
    // QComboBox::activated fires on a choice by the user and not on setCurrentIndex. Code that
    // sets an index itself must call the handler too, as FormShow does at its end.
    connect(cmbFileType, &QComboBox::activated, this, &TfrmDLFile::cmbFileTypeChange);
    connect(cmbPPL, &QComboBox::activated, this, &TfrmDLFile::cmbPPLChange);
    connect(ComboBox1, &QComboBox::activated, this, &TfrmDLFile::ComboBox1Change);
    connect(Button7, &QPushButton::clicked, this, &TfrmDLFile::Button7Click);
    connect(btnDLFile, &QPushButton::clicked, this, &TfrmDLFile::btnDLFileClick);
}

TfrmDLFile::~TfrmDLFile() {
    // The worker must be stopped before the members it works with are destroyed.
    if (engine_.Busy()) StopTransfer();
    EscPortClose(ctx_);
}

// Text that is empty, not a whole number or negative becomes 0: "-5" and "1.5" both turn into "0",
// while "12" stays as typed. There is no upper bound here; the field length sets it.
void TfrmDLFile::CheckValue(QLineEdit* edit) {
    bool ok = false;
    const long long v = edit->text().trimmed().toLongLong(&ok);
    if (!ok || v < 0) edit->setText("0");
}

// The steps depend on each other: LanguageIni loads texts_, which GetSpace shows its result with,
// and the printer's language must be read before cmbFileTypeChange decides which fields are
// visible.
void TfrmDLFile::FormShow() {
    raise();
    LoadFormIcon(ctx_, this);
    OptionList sets;
    FillEmulationList(ctx_, &sets);
    FillComboValues(cmbPPL, &sets);
    SetTemplateStatus();
    const int created = EscPrinterCreator(ctx_, kEscModel);
    // A creation error is reported with its code, but the window goes on loading: the reads below
    // do not look at this result.
    if (created != 0) ShowErrorBox(ctx_, LangText(ctx_, "_Err_CreatePrinter") + ":" + std::to_string(created));
    LanguageIni();
    ApplyLangFont(ctx_, this);
    ComboBox1->setCurrentIndex(1);
    // The way out is declared in the condition so that it covers the open as well as the reads.
    // When the session does not open, the reads are skipped and ppl_ and dpl_ keep the values they
    // had.
    if (const ExchangeWayOut wayOut(ctx_, this); OpenSession()) {
        GetSpace();
        GetVal(ctx_, Str(PCmdVal_ppl), ppl_);
        ppl_ = TrimText(ppl_);
        // DPL commands are built with control bytes that depend on the printer's setting, so they
        // are asked for once here. dpl_ is then used for each DPL list, delete, print and
        // download, and for the name check.
        if (InCommaModelList(ctx_.CurBaseModel, PplModels) && ppl_ == "dpl") {
            std::string codes;
            GetVal(ctx_, Str(PCmdVal_control_codes), codes);
            dpl_ = DplControlBytesOf(TrimText(codes));
        }
        PrtSessionClose(ctx_);
    }
    cmbImageTimes->setCurrentIndex(0);
    cmbPPL->setCurrentIndex(0);
    cmbFileType->setCurrentIndex(kFileTypePicture);
    // Called by hand because the index set above raises no activated signal. It also sets
    // fileType_, which the download and KindWord rely on.
    cmbFileTypeChange();
}

// A text missing from the language file leaves the caption that is already there, so an incomplete
// translation never blanks a label set through the helper below.
void TfrmDLFile::LanguageIni() {
    auto set = [](auto* control, const std::string& text) {
        if (!text.empty()) control->setText(Q(text));
    };
    const std::string caption = LangText(ctx_, "FormDLFile_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    const std::string group = LangText(ctx_, "FormDLFile_gpbDLFiles");
    if (!group.empty()) gpbDLFiles->setTitle(Q(group));
    set(lblImageTimes, LangText(ctx_, "FormDLFile_lblImageTimes"));
    set(lblPPL_File, LangText(ctx_, "FormDLFile_lblPPL_File"));
    set(lblFT_File, LangText(ctx_, "FormDLFile_lblDFUType"));
    set(lblFN_File, LangText(ctx_, "FormDLFile_lblSelectFile"));
    set(Label3, LangText(ctx_, "FormDLFile_lblCarPosi"));
    FillStoreChooser(ctx_, ComboBox1);
    texts_.Load(ctx_);
    set(lblProgressInfo_F, texts_.ProgressInfo);
    // The selected type is saved before the refill and handed back to it, so changing the language
    // does not change the choice. An index of -1, nothing selected, becomes 0.
    const int type = cmbFileType->currentIndex();
    TextArray types;
    // The key suffix is the type plus one: key 1 is type 0 (picture), 2 is type 1 (template), 3 is
    // type 2 (auto template). The order must stay, since fileType_ is the index in this combo.
    for (int i = 1; i <= 3; ++i) types.push_back(LangText(ctx_, "FormDLFile_cmbFileType_" + std::to_string(i)));
    FillCombo(cmbFileType, types, type < 0 ? 0 : type);
    set(lblImage_File, LangText(ctx_, "FormDLFile_cmbFileType_1"));
    set(lblTemplate_File, LangText(ctx_, "FormDLFile_cmbFileType_2"));
    set(lblAutoTmp_File, LangText(ctx_, "FormDLFile_cmbFileType_3"));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {btnGetAllImage, "FormDLFile_btnGetAllImage"}, {btnPrintImage, "FormDLFile_btnPrintImage"},
        {btnDelCurImage, "FormDLFile_btnDelCurImage"}, {btnDelAllImage, "FormDLFile_btnDelAllImage"},
        {btnGetAllTmp, "FormDLFile_btnGetAllTmp"},     {btnPrintTmp, "FormDLFile_btnPrintTmp"},
        {btnDelCurTmp, "FormDLFile_btnDelCurTmp"},     {btnDelAllTmp, "FormDLFile_btnDelAllTmp"},
        {btnGetAutoTmp, "FormDLFile_btnGetAutoTmp"},   {btnPrintAutoTmp, "FormDLFile_btnPrintAutoTmp"},
        {btnDeleteAutoTmp, "FormDLFile_btnDeleteAutoTmp"}, {btnSwitchAutoform, "FormDLFile_btnSwitchAutoform"}};
    for (const auto& [b, key] : buttons) set(b, LangText(ctx_, key));
    const std::string store = LangText(ctx_, "FormDLF_lvFontsItem0");
    pictures_->SetColumns(store, LangText(ctx_, "FormDLFile_lvImagesItem1"));
    templates_->SetColumns(store, LangText(ctx_, "FormDLFile_lvModulItem1"));
    set(lblPrintWidth, LangText(ctx_, "FormPrintTextLabel_lblPrintableWidth"));
    set(lblPrintHeight, LangText(ctx_, "FormPrintTextLabel_lblPrintableHeight"));
    set(lblXPosition, LangText(ctx_, "FormPrintTextLabel_lblDColumnOffset"));
    set(lblYPosition, LangText(ctx_, "FormPrintTextLabel_lblDRowOffset"));
    switchOnCaption_ = LangText(ctx_, "FormDLFile_btnSwitchAutoform1");
    switchOffCaption_ = LangText(ctx_, "FormDLFile_btnSwitchAutoform2");
    button_->ShowDownload();
}

void TfrmDLFile::SetTemplateStatus() {
    // Does nothing for other models, so it never disables what is enabled. Either the current
    // model or its base model is enough.
    if (ctx_.CurPrinterModel == "UW-2" || ctx_.CurBaseModel == "UW-2") SetUIStatus_Template(true);
}

// Records the state as well as applying it, so a temporary disable during a download also
// overwrites templatesEnabled_. The two list controls are not touched and can still be viewed and
// scrolled.
void TfrmDLFile::SetUIStatus_Template(bool enabled) {
    templatesEnabled_ = enabled;
    for (QWidget* w : std::initializer_list<QWidget*>{lblTemplate_File, btnGetAllTmp, btnPrintTmp, btnDelCurTmp,
                                                      btnDelAllTmp, lblAutoTmp_File, btnGetAutoTmp, btnPrintAutoTmp,
                                                      btnDeleteAutoTmp, btnSwitchAutoform})
        w->setEnabled(enabled);
}

// Worked out on each call from the model and ppl_ and not stored, so both answers follow a new
// ppl_ at once. Pictures and templates have separate rules: the same printer may take one in its
// own language and the other as a V1 object.
FileLanguage TfrmDLFile::PictureLanguage() const { return PictureLanguageOf(ctx_.CurBaseModel, ppl_); }
FileLanguage TfrmDLFile::TemplateLanguage() const { return TemplateLanguageOf(ctx_.CurBaseModel, ppl_); }

std::string TfrmDLFile::KindWord() const {
    // The object word for the V1 download command, from the type now selected. A value other than
    // 0 or 1 counts as an auto template.
    return Str(fileType_ == 0 ? PCmdObj_bitmaps : fileType_ == 1 ? PCmdObj_labels : PCmdObj_autoform);
}

// Shows the refusal itself, so a caller that gets false just skips the name. Code that must skip
// without a message, such as DeletePictures, calls IsSafeFileCommandName directly.
bool TfrmDLFile::SafeName(FileLanguage language, const std::string& name) {
    if (IsSafeFileCommandName(language, dpl_, name)) return true;
    ShowErrorBox(ctx_, UnsafeCommandNameText(ctx_, name));
    return false;
}

bool TfrmDLFile::GetSpace() {
    // The figure goes into downloadFreeSpace_, which StartV1Download compares with the image size.
    // A read that is skipped therefore leaves the next size check with the older figure.
    return ReadAndShowFreeSpace(ctx_, ComboBox1, lblSpace_File, texts_, downloadFreeSpace_, true);
}

void TfrmDLFile::cmbFileTypeChange() {
    // currentIndex is -1 when nothing is selected; max turns that into type 0, so fileType_ is
    // never negative.
    fileType_ = std::max(0, cmbFileType->currentIndex());
    const bool picture = fileType_ == kFileTypePicture;
    cmbPPL->setVisible(!picture);
    lblPPL_File->setVisible(!picture);
    cmbImageTimes->setVisible(picture);
    lblImageTimes->setVisible(picture);
    // The chosen path belonged to the former type. Clearing it keeps a picture from being sent as
    // a template, since btnDLFileClick does nothing with an empty path.
    txtFilePath->clear();
    // Size and position matter only for printing a picture in TSPL or DPL, whose print texts take
    // them. The V1 print command and the ZPL text take the name alone, so the fields are hidden
    // there.
    const bool ownLanguage = InCommaModelList(ctx_.CurBaseModel, PplModels) && (ppl_ == "tsc" || ppl_ == "dpl");
    for (QWidget* w : std::initializer_list<QWidget*>{lblPrintWidth, txtPrintWidth, tipPrintWidth, lblPrintHeight,
                                                      txtPrintHeight, tipPrintHeight, lblXPosition, txtXPosition,
                                                      lblYPosition, txtYPosition})
        w->setVisible(picture && ownLanguage);
    const char* unit = ppl_ == "dpl" ? "m" : "mm";
    tipPrintWidth->setText(unit);
    tipPrintHeight->setText(unit);
}

// Empties the shown rows without asking the printer; the user has to press a read button to fill
// them again.
void TfrmDLFile::cmbPPLChange() {
    pictures_->Clear();
    templates_->Clear();
    lsbAutoTmp->clear();
}

void TfrmDLFile::ComboBox1Change() {
    GetSpace();
    ReadPictures();
    PrtSessionClose(ctx_);
}

void TfrmDLFile::Button7Click() {
    const bool picture = fileType_ == kFileTypePicture;
    const std::string path = ChooseOpenFile(ctx_, this, "",
                                            picture ? "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png"
                                                    : "*.prn|*.prn");
    if (path.empty()) return;
    // The checks apply to the file name with its extension, not to the folder. A refused file
    // returns before anything is stored, so the earlier choice stays in place.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string ascii = CheckFileNameAscii(ctx_, name);
    if (!ascii.empty()) {
        ShowErrorBox(ctx_, ascii);
        return;
    }
    const std::string tooLong = LangText(ctx_, "_Error_1102");
    if (InCommaModelList(ctx_.CurBaseModel, PplModels) && ppl_ == "dpl" &&
        static_cast<int>(name.size()) >= kMaxDplNameLength) {
        ShowErrorBox(ctx_, ReplaceTextFirst(tooLong, "17", "16"));
        return;
    }
    // The length includes the extension: "abcdefghijklmn.bmp" has 14 + 4 = 18 characters and is
    // refused, while one letter less gives 17 and passes.
    if (static_cast<int>(name.size()) >= kMaxNameLength) {
        ShowErrorBox(ctx_, tooLong);
        return;
    }
    // Name and path are kept apart: the name becomes the object's name in the printer, the path is
    // what the download reads from disk.
    downloadFileNameA_ = name;
    txtFilePath->setText(Q(path));
}

// ---- pictures ----

bool TfrmDLFile::ReadPictures() {
    // The other languages go through ReadPictureListing, which fills the table itself. Only the V1
    // listing names a store for each object, so it is put in the table unchanged.
    if (PictureLanguage() != FileLanguage::V1) return ReadPictureListing().has_value();
    const std::optional<std::vector<StoredObjectEntry>> listed = ReadStoredObjects(ctx_, Str(PCmdObj_bitmaps));
    if (!listed) return false;
    pictures_->Fill(ctx_, ComboBox1, *listed);
    picturesRead_ = true;
    return true;
}

// Has two uses: it refreshes the table, and it returns the names, with sizes where the language
// gives them, for DownloadDirect to compare. Nullopt means that no listing came and that the rows
// were left alone; an empty vector is an answer from a printer with no pictures.
ItemListing TfrmDLFile::ReadPictureListing() {
    std::string reply;
    std::vector<ListedItem> listed;
    // TSPL and DPL names are listed without a size. Nullopt marks the size as unknown, which is
    // different from a size of 0.
    auto namesOnly = [&listed](const std::vector<std::string>& names) {
        for (const std::string& n : names) listed.push_back({n, std::nullopt});
    };
    switch (PictureLanguage()) {
        case FileLanguage::V1:
            return std::nullopt;
        case FileLanguage::Tspl:
            if (const auto listing = ReadTsplFileListing(ctx_, ctx_.Timing.FileListReplyWaitMs))
                namesOnly(TsplPictureNamesOfListing(*listing));
            else
                return std::nullopt;
            break;
        case FileLanguage::Dpl:
            if (const auto listing =
                    SendLineReadListing(ctx_, DplListPictures(dpl_), DplListingEnd(dpl_), ctx_.Timing.FileListReplyWaitMs))
                namesOnly(DplPictureNamesOfListing(*listing, dpl_.terminator));
            else
                return std::nullopt;
            break;
        case FileLanguage::Zpl: {
            std::optional<std::vector<ListedItem>> graphics = ReadZplGraphics(ctx_, ctx_.Timing.FileListReplyWaitMs, true);
            // Returning here, before the Fill below, is what keeps the old rows when the printer
            // gives no answer.
            if (!graphics) return std::nullopt;
            listed = std::move(*graphics);
            break;
        }
    }
    std::vector<std::string> names;
    for (const ListedItem& e : listed) names.push_back(e.name);
    pictures_->Fill(ctx_, ComboBox1, FlashEntries(names));
    picturesRead_ = true;
    return listed;
}

// The result holds V1 deletes that were sent but not confirmed. For the other languages it stays
// empty, because their reply is read and not judged; EndDeletes finds out from the new listing. An
// entry whose name may not be sent is skipped silently and so still shows up in that listing.
std::vector<StoredObjectEntry> TfrmDLFile::DeletePictures(const std::vector<StoredObjectEntry>& pictures) {
    const FileLanguage language = PictureLanguage();
    std::vector<StoredObjectEntry> unconfirmed;
    std::string reply;
    if (language == FileLanguage::Zpl) {
        std::vector<std::string> names;
        for (const StoredObjectEntry& p : pictures)
            if (IsSafeFileCommandName(language, dpl_, p.Name)) names.push_back(p.Name);
        // ZPL takes all names in one request. It is left out when no name passed the check, so
        // that no delete without a name goes out.
        if (!names.empty()) SendByteLineReadReply(ctx_, ZplDeleteGraphicsRequest(names), reply);
        return unconfirmed;
    }
    for (const StoredObjectEntry& p : pictures) {
        if (language == FileLanguage::V1) {
            // The order of the condition matters: an unsafe entry stops at the first test, so it
            // is neither sent nor counted as unconfirmed.
            if (p.Safe() && !DeleteStoredObject(ctx_, Str(PCmdObj_bitmaps), p.Target())) unconfirmed.push_back(p);
        } else if (IsSafeFileCommandName(language, dpl_, p.Name)) {
            SendByteLineReadReply(ctx_, language == FileLanguage::Tspl ? TsplKillFile(p.Name) : DplDeletePicture(dpl_, p.Name),
                                  reply);
        }
    }
    return unconfirmed;
}

// Templates know two ways only: TSPL kills the file by its name, and any other language is treated
// as V1 and deletes the object by its target. As with pictures, only V1 deletes can be returned as
// unconfirmed.
std::vector<StoredObjectEntry> TfrmDLFile::DeleteTemplates(const std::vector<StoredObjectEntry>& templates) {
    std::vector<StoredObjectEntry> unconfirmed;
    std::string reply;
    for (const StoredObjectEntry& t : templates) {
        if (TemplateLanguage() == FileLanguage::Tspl) {
            if (IsSafeFileCommandName(FileLanguage::Tspl, dpl_, t.Name)) SendByteLineReadReply(ctx_, TsplKillFile(t.Name), reply);
        } else if (t.Safe() && !DeleteStoredObject(ctx_, Str(PCmdObj_labels), t.Target())) {
            unconfirmed.push_back(t);
        }
    }
    return unconfirmed;
}

void TfrmDLFile::EndDeletes(bool pictures, const std::vector<StoredObjectEntry>& asked,
                            const std::vector<StoredObjectEntry>& unconfirmed) {
    // The deletes are over by now, as their result is an argument. The list is read before the
    // report because the report is given the refilled table, and whether the read succeeded, along
    // with what was asked for.
    const bool listed = pictures ? ReadPictures() : ReadTemplates();
    const FileLanguage language = pictures ? PictureLanguage() : TemplateLanguage();
    ReportDeletes(ctx_, pictures ? *pictures_ : *templates_, asked, unconfirmed, listed,
                  LangText(ctx_, LangKey("FormDLFile_ErrDelete", "{0}")), language == FileLanguage::V1);
}

// The result tells only whether the port opened. A failed write does not end the loop; its code
// goes to LastResult, where the next write replaces it.
bool TfrmDLFile::WriteThroughTsplPort(const std::vector<std::string>& commands, int pauseAfterEachMs) {
    const int opened = TsplPortOpen(ctx_, ctx_.CurPortString);
    // AlreadyOpen counts as success, because the callers come here with their session open. The
    // port is closed at the end in either case.
    if (opened != prtcode::Ok && opened != prtcode::AlreadyOpen) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort + ":" + std::to_string(opened));
        return false;
    }
    for (const std::string& c : commands) {
        ctx_.LastResult = TsplWriteData(ctx_, std::vector<uint8_t>(c.begin(), c.end()));
        if (pauseAfterEachMs > 0) WaitTicksProcessing(ctx_, pauseAfterEachMs);
    }
    TsplPortClose(ctx_);
    return true;
}

// Only V1 prints through an object command. The other languages get a complete print text, built
// here and written through the TSPL port, whichever of the three it is.
void TfrmDLFile::PrintPicture(const StoredObjectEntry& picture) {
    const FileLanguage language = PictureLanguage();
    if (language == FileLanguage::V1) {
        if (IsSafeCommandName(picture.Name)) SendDoObjectCmd(ctx_, Str(PCmdAct_print), Str(PCmdObj_bitmaps), picture.Name);
        return;
    }
    if (!SafeName(language, picture.Name)) return;
    // The typed fields go out in the ANSI code page, the name as the printer listed it.
    const std::optional<std::string> w = CommandNameBytes(ctx_, S(txtPrintWidth->text())),
                                     h = CommandNameBytes(ctx_, S(txtPrintHeight->text())),
                                     x = CommandNameBytes(ctx_, S(txtXPosition->text())),
                                     y = CommandNameBytes(ctx_, S(txtYPosition->text()));
    if (!w || !h || !x || !y) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
        return;
    }
    std::string text;
    if (language == FileLanguage::Tspl) {
        text = TsplPicturePrint(*w, *h, *x, *y, picture.Name);
    } else if (language == FileLanguage::Dpl) {
        // DPL can refuse the values as out of range. No text exists then, and the user gets the
        // range error without anything being written.
        const std::optional<std::string> dpl = DplPicturePrint(dpl_, *w, *h, *x, *y, picture.Name);
        if (!dpl) {
            ShowErrorBox(ctx_, LangText(ctx_, "FormDLFile_ErrPrintRange"));
            return;
        }
        text = *dpl;
    } else {
        text = ZplPicturePrint(picture.Name);
    }
    WriteThroughTsplPort({text});
}

void TfrmDLFile::DoActive_Bitmap(QPushButton* sender) {
    if (!OpenSession()) return;
    picturesRead_ = false;
    if (sender == btnGetAllImage) {
        if (ReadPictures()) PrtSessionClose(ctx_);
        else ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        return;
    }
    if (sender == btnDelAllImage) {
        // A copy is needed: EndDeletes refills the table and then still has to compare the new
        // rows with what was asked to be deleted.
        const std::vector<StoredObjectEntry> all = pictures_->Entries();
        EndDeletes(true, all, DeletePictures(all));
        GetSpace();
        PrtSessionClose(ctx_);
        return;
    }
    const StoredObjectEntry* selected = pictures_->Selected();
    if (!selected) {
        // The session is closed before the box opens, so the port is not held while the message
        // waits for the user.
        PrtSessionClose(ctx_);
        MessageBox(ctx_, LangText(ctx_, "msgsi"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
        return;
    }
    // Copied because selected points to an entry of the table, and the delete below refills that
    // table while the entry is still in use.
    const StoredObjectEntry picture = *selected;
    if (sender == btnPrintImage) {
        PrintPicture(picture);
    } else {
        // The two refusals report differently: a V1 entry needs the box shown here, while SafeName
        // has already shown its own. That is why the second branch is empty, and why it must
        // remain ahead of the delete.
        if (PictureLanguage() == FileLanguage::V1 && !picture.Safe())
            ShowErrorBox(ctx_, StoredEntryRefusedText(ctx_, picture));
        else if (PictureLanguage() != FileLanguage::V1 && !SafeName(PictureLanguage(), picture.Name))
            ;
        else {
            EndDeletes(true, {picture}, DeletePictures({picture}));
            GetSpace();
        }
    }
    PrtSessionClose(ctx_);
}

// ---- templates ----

bool TfrmDLFile::ReadTemplates() {
    if (TemplateLanguage() == FileLanguage::Tspl) {
        const std::optional<std::string> listing = ReadTsplFileListing(ctx_, ctx_.Timing.GetValPauseMs);
        if (!listing) return false;
        templates_->Fill(ctx_, ComboBox1, FlashEntries(TsplTemplateNamesOfListing(*listing)));
        return true;
    }
    const std::optional<std::vector<StoredObjectEntry>> listed = ReadStoredObjects(ctx_, Str(PCmdObj_labels));
    // Runs whether or not the listing came, so that late bytes of this answer are not read as the
    // answer to the next command.
    DrainPrinterInput(ctx_);
    if (!listed) return false;
    templates_->Fill(ctx_, ComboBox1, *listed);
    return true;
}

void TfrmDLFile::DoActive_Label(QPushButton* sender) {
    if (!OpenSession()) return;
    const bool tspl = TemplateLanguage() == FileLanguage::Tspl;
    if (sender == btnGetAllTmp) {
        if (ReadTemplates()) PrtSessionClose(ctx_);
        else ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        return;
    }
    if (sender == btnDelAllTmp) {
        const std::vector<StoredObjectEntry> all = templates_->Entries();
        EndDeletes(false, all, DeleteTemplates(all));
    } else if (const StoredObjectEntry* selected = templates_->Selected()) {
        // A copy for the same reason as with pictures: EndDeletes replaces the rows while the
        // entry is still needed.
        const StoredObjectEntry t = *selected;
        if (sender == btnPrintTmp) {
            if (tspl) {
                if (SafeName(FileLanguage::Tspl, t.Name)) WriteThroughTsplPort({TsplRunFile(t.Name)});
            } else if (t.Safe()) {
                SendDoObjectCmd(ctx_, Str(PCmdAct_print), Str(PCmdObj_labels), t.Target());
            }
        } else if (tspl ? SafeName(FileLanguage::Tspl, t.Name) : t.Safe()) {
            EndDeletes(false, {t}, DeleteTemplates({t}));
        } else if (!tspl) {
            // Reached for a V1 entry only. For TSPL the condition above called SafeName, which has
            // already told the user.
            ShowErrorBox(ctx_, StoredEntryRefusedText(ctx_, t));
        }
    } else {
        PrtSessionClose(ctx_);
        MessageBox(ctx_, LangText(ctx_, "msgsi"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
        return;
    }
    PrtSessionClose(ctx_);
}

// ---- auto templates ----

std::vector<StoredObjectEntry> TfrmDLFile::AutoEntries() const { return ParseStoredObjectList(lastAutoReply_); }

// Derived from lastAutoReply_ on each call. Called before and after ReadAutoTemplates it gives the
// old and the new list, which is how a delete is checked.
std::vector<std::string> TfrmDLFile::AutoTargets() const {
    std::vector<std::string> out;
    for (const StoredObjectEntry& e : AutoEntries()) out.push_back(e.Target());
    return out;
}

// All auto templates appear as one row, their names joined by commas: entries A and B give the row
// "A,B". The names for commands are kept apart from it, in autoNames_ for TSPL and in
// lastAutoReply_ for V1.
bool TfrmDLFile::ReadAutoTemplates() {
    // Empties what is still waiting from earlier commands, so that it is not taken for the start
    // of this listing.
    DrainPrinterInput(ctx_);
    std::string reply, line;
    // A listing that does not come keeps the row as it was: nothing came is not nothing stored.
    if (TemplateLanguage() == FileLanguage::Tspl) {
        const std::optional<std::string> listing = ReadTsplFileListing(ctx_, ctx_.Timing.GetValPauseMs);
        if (!listing) return false;
        reply = *listing;
        autoNames_ = TsplTemplateNamesOfListing(reply);
        line = TsplAutoTemplateLine(reply);
    } else {
        const std::optional<std::string> listed = ReadStoredObjectListing(ctx_, Str(PCmdObj_autoform));
        if (!listed) return false;
        // lastAutoReply_ has to be set before the next line, because AutoEntries parses that
        // member and not the local reply.
        reply = lastAutoReply_ = *listed;
        for (const StoredObjectEntry& e : AutoEntries()) line += (line.empty() ? "" : ",") + e.Name;
    }
    lsbAutoTmp->clear();
    // An answered empty listing is an empty store: no row, and no switch state read.
    if (reply.empty()) return true;
    // Decoding is for display only. Commands use the undecoded names, so the printer gets back the
    // same bytes it listed.
    if (!line.empty()) lsbAutoTmp->addItem(Q(DecodeText(line, ctx_.AnsiCodePage)));
    std::string state;
    GetVal(ctx_, Str(PCmdVal_autoform_switch), state);
    // The caption names what a click will do, not the current state: a switch that is "on" shows
    // the off caption. Any other answer, an empty one included, shows the on caption.
    btnSwitchAutoform->setText(Q(TrimText(state) == "on" ? switchOffCaption_ : switchOnCaption_));
    return true;
}

void TfrmDLFile::DoActive_AutoTmp(QPushButton* sender) {
    switchOnCaption_ = LangText(ctx_, "FormDLFile_btnSwitchAutoform1");
    switchOffCaption_ = LangText(ctx_, "FormDLFile_btnSwitchAutoform2");
    if (!OpenSession()) return;
    const bool tspl = TemplateLanguage() == FileLanguage::Tspl;
    if (sender == btnGetAutoTmp) {
        if (ReadAutoTemplates()) PrtSessionClose(ctx_);
        else ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        return;
    }
    if (sender == btnSwitchAutoform) {
        // The state is taken from the caption and not asked for again. With the off caption
        // showing, the click turns the switch off; with any other text it turns it on.
        const bool turnOn = S(btnSwitchAutoform->text()) != switchOffCaption_;
        btnSwitchAutoform->setText(Q(turnOn ? switchOffCaption_ : switchOnCaption_));
        SendSetValLower(ctx_, Str(PCmdVal_autoform_switch), turnOn ? "on" : "off");
        PrtSessionClose(ctx_);
        SendDoOnce(ctx_, Str(PCmdAct_save_param));
        // The printer gets this time to store the setting before the reset goes out. The port is
        // then closed and destroyed, and the reset is sent last because the printer drops its work
        // on it.
        WaitTicksProcessing(ctx_, ctx_.Timing.FileSwitchSaveMs);
        PrtCloseAndDestroy(ctx_);
        SendDoOnce(ctx_, Str(PCmdAct_reset_printer));
        return;
    }
    // The single row stands for the whole set, so selecting it is the condition for printing or
    // deleting, and both then act on all auto templates.
    if (lsbAutoTmp->currentRow() < 0) {
        PrtSessionClose(ctx_);
        MessageBox(ctx_, LangText(ctx_, "msgsi"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
        return;
    }
    const int pause = ctx_.Timing.FileAutoTemplatePauseMs;
    std::string reply;
    if (sender == btnPrintAutoTmp) {
        if (tspl) {
            std::vector<std::string> runs;
            for (const std::string& n : autoNames_)
                if (SafeName(FileLanguage::Tspl, n)) runs.push_back(TsplRunFile(n));
            WriteThroughTsplPort(runs, pause);
        } else {
            // An entry without its store, or whose name cannot be quoted, is never named.
            for (const StoredObjectEntry& e : AutoEntries()) {
                if (e.Safe()) SendDoObjectCmd(ctx_, Str(PCmdAct_print), Str(PCmdObj_autoform), e.Target());
                // The pause follows each entry, also one that was not sent.
                WaitTicksProcessing(ctx_, pause);
            }
        }
    } else if (sender == btnDeleteAutoTmp) {
        // The entries as listed: with their store prefix on a V1 printer, as the delete names them.
        const std::vector<std::string> asked = tspl ? autoNames_ : AutoTargets();
        std::vector<std::string> unconfirmed;  // V1: deletes that went out unanswered or not at all
        if (tspl) {
            for (const std::string& n : asked)
                if (SafeName(FileLanguage::Tspl, n)) SendByteLineReadReply(ctx_, TsplKillFile(n), reply);
        } else {
            // Each delete's answer is read, so that none of them is left to be taken for the listing.
            // An entry that may not be named is not sent: the listing read again still holds it.
            for (const StoredObjectEntry& e : AutoEntries()) {
                if (e.Safe() && !DeleteStoredObject(ctx_, Str(PCmdObj_autoform), e.Target()))
                    unconfirmed.push_back(e.Target());
                WaitTicksProcessing(ctx_, pause);
            }
        }
        // The row leaves only when the listing, read again, no longer holds what was deleted; a
        // listing that does not come keeps it: the unconfirmed deletes are named, then the read error.
        const bool listed = ReadAutoTemplates();
        // After a successful read these are the names still stored; after a failed one they are
        // the old names. The test of listed below is needed for that case, or all names asked for
        // would be reported as still there. With A and B deleted and B listed again, only B is
        // reported.
        const std::vector<std::string> now = tspl ? autoNames_ : AutoTargets();
        std::vector<std::string> still;
        for (const std::string& a : asked)
            if (listed && std::find(now.begin(), now.end(), a) != now.end()) still.push_back(a);
        PrtSessionClose(ctx_);
        ReportDeletedNames(ctx_, still, unconfirmed, listed, LangText(ctx_, LangKey("FormDLFile_ErrDelete", "{0}")));
        return;
    }
    PrtSessionClose(ctx_);
}

// ---- downloads ----

bool TfrmDLFile::ReadListOfType(int fileType) {
    if (fileType == 0) return ReadPictures();
    if (fileType == 1) return ReadTemplates();
    return ReadAutoTemplates();
}

// The checks down to the name come before the port is opened, and a failure there simply returns.
// Once the session is open, each way out must go through EndDownload, or the button would stay on
// Stop and the other controls disabled.
void TfrmDLFile::btnDLFileClick() {
    if (fileType_ != 0 && cmbPPL->currentIndex() < 0) {
        MessageBox(ctx_, LangText(ctx_, "_Err_Select_PPL"), ctx_.Lang_MSG_Title_Error, MsgBoxFlags::IconError);
        return;
    }
    // The same button stops a running download. With no worker busy there is nothing to wait for,
    // and only the button and the progress are put back.
    if (button_->ShowsStop()) {
        if (engine_.Busy()) StopTransfer();
        button_->ShowDownload();
        progress_->Hide();
        return;
    }
    const std::string path = S(txtFilePath->text());
    if (path.empty()) return;
    if (!std::filesystem::exists(path)) {
        ShowErrorBox(ctx_, LangText(ctx_, "_Err_FileNotExist"));
        return;
    }
    // Remembered for the end of the download, when the list of this type is read again.
    downloadType_ = fileType_;
    const bool picture = fileType_ == kFileTypePicture;
    const FileLanguage language = picture ? PictureLanguage() : TemplateLanguage();
    const std::string name =
        DownloadTargetName(fileType_, ctx_.CurBaseModel, ppl_, downloadFileNameA_, S(cmbPPL->currentText()));
    // The printer's own languages take the name's bytes as they stand: the name in the ANSI code page.
    const std::optional<std::string> nameBytes = CommandNameBytes(ctx_, name);
    if (!nameBytes) {
        ShowErrorBox(ctx_, UnsafeChosenNameText(ctx_, name));
        return;
    }
    if (!SafeName(language, *nameBytes)) return;
    // Stop shows from the open on: a click during the open is a Stop, never a second Download.
    button_->ShowStop();
    guiStop_ = false;
    // The guard lasts until this function returns. After a V1 job has been started, a click comes
    // back to this handler instead and takes the Stop branch above.
    const StopClickDuringWaits stopClick(btnDLFile, [this] { guiStop_ = true; });
    if (!OpenSession()) {
        guiStop_ = false;
        button_->ShowDownload();
        return;
    }
    SetExchangesEnabled(false);
    // A Stop during the open is noticed only here. The session is open by now, so it is ended
    // through EndDownload and not by a plain return.
    if (guiStop_) {
        EndDownload(false);
        return;
    }
    try {
        if (picture) {
            // The combo's text is the factor itself, "1.5" giving 1.5. toFloat gives 0 for text it
            // cannot read, and the picture then keeps its size with 1.0.
            const float scale = cmbImageTimes->currentText().toFloat();
            // The converted file at CbtBmpFile is what the steps below check and send; the chosen
            // file is not read again.
            if (!ConvertPictureToMonoBmp(ctx_, path, ctx_.CbtBmpFile, scale > 0 ? scale : 1.0f)) {
                EndDownload(false);
                return;
            }
            std::string dpi;
            if (!ExchangeInWayOut([&] { GetVal(ctx_, Str(PCmdVal_dpi), dpi); })) {
                EndDownload(false);
                return;
            }
            // The head width in dots follows from the resolution just read, so this check can only
            // come after that exchange and works on the scaled picture.
            if (!CheckBmpWidth(ctx_, ctx_.CbtBmpFile, PrintHeadDotsOf(DotsPerMmOfDpi(dpi)))) {
                EndDownload(false);
                return;
            }
            if (language != FileLanguage::V1) {
                DownloadDirect(language, *nameBytes);
                return;
            }
            const std::optional<MonoRows> rows = MonoBmpToRows(ctx_.CbtBmpFile);
            if (!rows) {
                EndDownload(false, LangText(ctx_, "_E_IC"));
                return;
            }
            StartV1Download(V1PictureImage(*rows), name);
            return;
        }
        std::vector<uint8_t> file;
        LoadFileToBytes(path, file);
        if (language == FileLanguage::Tspl) {
            DownloadTemplateTspl(*nameBytes, file);
            return;
        }
        StartV1Download(std::move(file), name);
    } catch (const std::exception& e) {
        // Loading or converting can throw. Ending here as well closes the session and brings back
        // the Download button along with the error text.
        EndDownload(false, e.what());
    }
}

void TfrmDLFile::EndDownload(bool success, const std::string& error) {
    // A Stop taken during the end's own reads still ends the download as stopped: no message.
    const bool spaceStopped = success && !guiStop_ && !ExchangeInWayOut([this] { GetSpace(); });
    // exchange reads the flag and clears it in one step, so a Stop from this download cannot end
    // the next one. A stop outranks both the success message and an error text.
    const bool stopped = guiStop_.exchange(false) || spaceStopped;
    button_->ShowDownload();
    // Closing and enabling come before the boxes below, so the window is ready for use and the
    // port free while a message is open.
    PrtSessionClose(ctx_);
    SetExchangesEnabled(true);
    if (stopped) {
        // As a Stop during the transfer itself: the progress goes with the download.
        progress_->Hide();
        return;
    }
    if (success) ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
    else if (!error.empty()) ShowErrorBox(ctx_, error);
}

int TfrmDLFile::WriteUnlessStopped(const std::vector<uint8_t>& bytes) {
    // The address of guiStop_ goes along so that a Stop can end a long write. Callers treat 0 as
    // success and any other value as a failure.
    return ModuleWriteData(ctx_, PrtLibFamily::Tspl, bytes.data(), static_cast<int>(bytes.size()), &guiStop_);
}

void TfrmDLFile::DownloadTemplateTspl(const std::string& name, const std::vector<uint8_t>& file) {
    // The file is sent between a head line and an EOP line. For the name A the head has 16 bytes
    // and the tail 7, so a file of 100 bytes goes out as 123. The name stands in quotes, which is
    // why SafeName must have passed it first.
    const std::string head = "DOWNLOAD E,\"" + name + "\"\r\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), file.begin(), file.end());
    for (char c : std::string("\r\nEOP\r\n")) bytes.push_back(static_cast<uint8_t>(c));
    ctx_.LastResult = WriteUnlessStopped(bytes);
    if (ctx_.LastResult != 0) {
        EndDownload(false, ctx_.Lang_Err_WriteData);
        return;
    }
    // The printer needs time to store the file before it can list it. The wait ends early on a
    // Stop.
    if (!WaitTicksProcessingUnlessStopped(ctx_, ctx_.Timing.FileTemplateSettleMs, guiStop_)) {
        EndDownload(false);
        return;
    }
    // This read only refreshes the rows; its result does not change the outcome, which rests on
    // the write.
    if (!ExchangeInWayOut([this] { ReadListOfType(downloadType_); })) {
        EndDownload(false);
        return;
    }
    EndDownload(true);
}

// Builds the bytes for the language, lists the pictures, writes, lists again and compares. It runs
// on the GUI thread, so a Stop is looked for after each exchange.
void TfrmDLFile::DownloadDirect(FileLanguage language, const std::string& name) {
    std::vector<uint8_t> bytes;
    std::optional<uint64_t> size;  // the picture's size as the listing gives it (ZPL only)
    if (language == FileLanguage::Dpl) {
        std::vector<uint8_t> bmp;
        LoadFileToBytes(ctx_.CbtBmpFile, bmp);
        // DPL takes the converted BMP file as it is; TSPL and ZPL take the rows extracted from it.
        bytes = DplPictureDownload(dpl_, name, bmp);
    } else {
        const std::optional<MonoRows> rows = MonoBmpToRows(ctx_.CbtBmpFile);
        if (!rows) {
            EndDownload(false, LangText(ctx_, "_E_IC"));
            return;
        }
        if (language == FileLanguage::Tspl) {
            bytes = TsplPictureDownload(name, *rows);
        } else {
            const std::string text = ZplPictureDownload(name, *rows);
            bytes.assign(text.begin(), text.end());
            size = rows->bytes.size();
        }
    }
    // The printer does not answer the write: the listings before and after it tell whether it
    // took it (an entry it held before under the name, at the same size where the listing gives
    // sizes, is listed afterwards whether or not it did).
    ItemListing before;
    if (!ExchangeInWayOut([&] { before = ReadPictureListing(); })) {
        EndDownload(false);
        return;
    }
    ctx_.LastResult = WriteUnlessStopped(bytes);
    // A Stop during the write also comes this way. The error text is passed then too, but
    // EndDownload drops it because guiStop_ is set.
    if (ctx_.LastResult != 0 || guiStop_) {
        EndDownload(false, ctx_.Lang_Err_WriteData);
        return;
    }
    // DPL lists a picture with its extension, so a picture sent as LOGO is looked for as LOGO.BMP.
    const std::string listed = language == FileLanguage::Dpl ? name + ".BMP" : name;
    // A printer may store a ZPL graphic's name in its own case: a listed name that differs in ASCII
    // case only is the one sent.
    ItemListing after;
    if (!ExchangeInWayOut([&] { after = ReadPictureListing(); })) {
        EndDownload(false);
        return;
    }
    const std::string unconfirmed =
        UnconfirmedDownloadText(ctx_, after, before, listed, size, language == FileLanguage::Zpl);
    // An empty text means that the listings confirm the picture; otherwise the same text serves as
    // the error message.
    EndDownload(unconfirmed.empty(), unconfirmed);
}

bool TfrmDLFile::ExchangeInWayOut(const std::function<void()>& exchange) {
    {
        // The way out is declared before the click guard because the guard's function uses it.
        // Objects are destroyed in reverse order, so a click can never reach a way out that is
        // already gone.
        ExchangeWayOut wayOut(ctx_, this);
        const StopClickDuringWaits stopClick(btnDLFile, [this, &wayOut] {
            guiStop_ = true;
            wayOut.StopKeepingWindow();
        });
        // A Stop taken earlier skips the exchange altogether, and the caller sees false just as
        // for one stopped halfway.
        if (!guiStop_) exchange();
    }
    // True means that nothing stopped the exchange, not that the printer answered; a caller that
    // needs the answer must look at what the exchange stored. The second test covers waits ended
    // by other means than the button.
    return !guiStop_ && !ExchangeStopped(ctx_);
}

void TfrmDLFile::StartV1Download(std::vector<uint8_t> image, const std::string& name) {
    // An image that fills the space exactly is accepted: with 5000 bytes free, 5000 pass and 5001
    // are refused. The size is cast to a signed type so that both sides compare as signed numbers.
    if (static_cast<long long>(image.size()) > downloadFreeSpace_) {
        MessageBox(ctx_, LangText(ctx_, "mNoSP"), ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconWarning);
        EndDownload(false);
        return;
    }
    const ObjectDownloadWaits waits{ctx_.Timing.DownloadAckWaitMs, ctx_.Timing.DownloadAckRetryPauseMs,
                                    DownloadAckTries};
    // The job takes over the image, so nothing here may use it after this call. Type and store are
    // fixed now, before the worker starts.
    TransferJob job = ObjectDownloadJob(ctx_, DispatcherTransferIo(ctx_), KindWord(),
                                        StorePrefix(ChosenStore(ComboBox1)), name, std::move(image), waits);
    SetExchangesEnabled(false);
    progress_->Hide();
    // Returns while the download is still running. The session stays open for the worker, and
    // OnFinished closes it through EndDownload.
    StartJob(std::move(job));
}

void TfrmDLFile::SetExchangesEnabled(bool enabled) {
    // The download button is left out because it has to work as Stop. For ComboBox1 the condition
    // below is false in both directions, so it stays disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{btnGetAllImage, btnPrintImage, btnDelCurImage, btnDelAllImage,
                                                      Button7, cmbFileType, ComboBox1})
        w->setEnabled(enabled && (w != ComboBox1));
    SetUIStatus_Template(enabled && templatesEnabled_);
    // Needed because the disabling call set templatesEnabled_ to false, so the line above alone
    // would leave the templates off after a download. The model is asked again instead.
    if (enabled) SetTemplateStatus();
}

void TfrmDLFile::OnFinished(int generation, const TransferOutcome& o) {
    // The signal is queued, so one from an earlier job can arrive after a newer one has begun.
    // Handling it would end the wrong download.
    if (generation != generation_) return;
    // The worker has reported its outcome but may not have returned yet; joining makes sure it is
    // done before this thread uses the port.
    engine_.Join();
    ctx_.LastResult = o.lastResult;
    if (o.status == TransferStatus::Completed) {
        ShowPackets(o.packetCount, o.packetsSent);
        // The end's reads run here with the button still showing Stop, inside the window's way
        // out: Stop, Escape or a close end their waits at once, and the download ends as stopped.
        // Every packet was acknowledged: an empty list read now is a valid empty list.
        guiStop_ = false;
        const StopClickDuringWaits stopClick(btnDLFile, [this] { guiStop_ = true; });
        if (!ExchangeInWayOut([this] { ReadListOfType(downloadType_); })) {
            EndDownload(false);
            return;
        }
        EndDownload(true);
        return;
    }
    switch (o.status) {
        case TransferStatus::Stopped:
            // No error text, so the user who pressed Stop gets no message box.
            EndDownload(false);
            break;
        case TransferStatus::AckBadSum:
            EndDownload(false, ctx_.Lang_Err_CheckSum);
            break;
        case TransferStatus::UnsafeName:
            // The message gives the name of the chosen file, as the user knows it.
            EndDownload(false, UnsafeCommandNameText(ctx_, downloadFileNameA_));
            break;
        // Every status without its own case ends with the general transfer error, so a new status
        // added later is still reported and still closes the session.
        default:
            EndDownload(false, texts_.ErrIo);
            break;
    }
}
