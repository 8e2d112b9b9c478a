/*
 * Builds a window that sends hexadecimal or text bytes to the printer port and shows what comes
 * back as hexadecimal. The bytes come from one of five pages: ReadCurrentPage takes the page as
 * UTF-8 and as code page text, and btnSendClick turns one of them into SendBytes. A single send is
 * written at once, while a repeat leaves the writing to timSend's ticks, which reuse SendBytes and
 * ReadLen. PortOpened tells whether the port must be opened first, and repeating_ whether ticks
 * may write. FormShow puts the window's own printer object into the shared context, and FormClose
 * must run to put the earlier one back.
 */
#include "ui/main/frm_command_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "comm/lib_modules.h"
#include "core/codec.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/combo_utils.h"
#include "ui/common/edit_utils.h"
#include "ui/common/file_chooser.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"

namespace {

// The model name of the console's own printer object.
constexpr char ConsoleModelName[] = "KG743";

// An empty text is refused here, since the loop alone would accept it and callers go on to read a
// number.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A digits-only text as a number; "" and anything else count 0 (the edits take at most six digits).
int DigitsValue(const std::string& text) {
    // The limit of nine digits keeps std::stoi inside the range of int: 999999999 still fits, and
    // a longer text counts 0 instead of throwing.
    const std::string t = TrimText(text);
    return AllDigits(t) && t.size() <= 9 ? std::stoi(t) : 0;
}

// Items of a hexadecimal text: line ends count as blanks, empty items are dropped.
std::vector<std::string> HexItems(const std::string& text) {
    // Only the pair "\r\n" is turned into a blank, so the text has to come with such line ends, as
    // ReadCurrentPage makes them.
    std::vector<std::string> items;
    SplitTextNoEmpty(ReplaceTextEx(text, "\r\n", " ", ReplaceAll), " ", &items);
    return items;
}

// Checks every character, so a caller can name the faulty item before anything is converted. An
// empty item is no number.
bool IsHexNumber(const std::string& item) {
    if (item.empty()) return false;
    for (char c : item)
        if (!IsHexDigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Keys a page lets through while hexadecimal is selected.
bool HexPageKey(char32_t c) { return c == 8 || c == 13 || c == 127 || c == ' ' || IsHexDigit(c); }
// Keys the interval and read-length edits let through.
bool NumberEditKey(char32_t c) { return c == 8 || c == 13 || c == 127 || (c >= '0' && c <= '9'); }

}  // namespace

// Strips the prefix "0x", turns commas and line ends into blanks and makes one byte of each
// remaining item: "0x1B,40" becomes "1B 40" and then the bytes 1B and 40. The first item that is
// not hexadecimal ends the work, with errorIndex as its position counted from 0. The bytes
// gathered before it stay in the result, so callers must look at errorIndex first.
HexSendParse CreateSendByteArray(const std::string& ansiText) {
    std::string text = ReplaceTextEx(ansiText, "0x", "", ReplaceAll);
    text = ReplaceTextEx(text, "\r\n", " ", ReplaceAll);
    text = ReplaceTextEx(text, ",", " ", ReplaceAll);
    std::vector<std::string> items;
    SplitTextNoEmpty(TrimText(text), " ", &items);
    HexSendParse result;
    result.bytes.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsHexNumber(items[i])) {
            result.errorIndex = static_cast<int>(i);
            result.errorItem = items[i];
            return result;
        }
        // An item gives one byte whatever its length, because only the low eight bits are kept:
        // "1234" gives 34.
        result.bytes.push_back(static_cast<uint8_t>(HexTextToInt(items[i]) & 0xFF));
    }
    return result;
}

// Joins the position and the item with "|": item "G1" at position 2 gives "Command Error!2|G1".
std::string CommandErrorText(int index, const std::string& item) {
    return "Command Error!" + std::to_string(index) + "|" + item;
}

// Each item adds one byte in its order, so "41 C4 E3" gives the three bytes 41 C4 E3. They are
// still code page bytes; DataTypeChanged decodes them into characters afterwards.
std::string HexItemsToAnsiBytes(const std::string& hexText) {
    const std::vector<std::string> items = HexItems(hexText);
    std::string bytes;
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t v = HexTextToInt(items[i]);
        bytes += static_cast<char>(v & 0xFF);
        if (v > 126 && i + 1 < items.size()) bytes += static_cast<char>(HexTextToInt(items[++i]) & 0xFF);
    }
    return bytes;
}

// The result is at least 100, which keeps the timer from ticking faster than every 100 ms: "",
// "abc" and "99" all become "100", while "250" stays.
std::string CorrectSleepTimeText(const std::string& text) {
    const std::string t = TrimText(text);
    if (!AllDigits(t)) return "100";
    return DigitsValue(t) < 100 ? "100" : t;
}

// Keeps the read length between 1 and 256: "300" becomes "256", "0" and an empty text become "1",
// and "64" stays. The number later sets the size of the read buffer.
std::string CorrectReadLenText(const std::string& text) {
    const std::string t = TrimText(text);
    const int v = DigitsValue(t);
    if (v > 256) return "256";
    if (v <= 0) return "1";
    return t;
}

// ---------------------------------------------------------------------------------------------

T_frm_Mobile_CommandTest::T_frm_Mobile_CommandTest(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    // The controls are built first, then laid out, then connected, so that the initial states set
    // on the way (the first page, hexadecimal selected) do not run the handlers.
    setObjectName("_frm_Mobile_CommandTest");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        // In a QDialog an auto-default button is pressed by Enter in a line edit. Without this,
        // Enter in the interval or read-length edit could start a send.
        b->setAutoDefault(false);
        return b;
    };
    auto label = [this](const char* name, const char* text = "") {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        return l;
    };
    auto check = [this](const char* name) {
        auto* c = new QCheckBox(this);
        c->setObjectName(name);
        return c;
    };

    txtLoadFileName = new QLineEdit(this);
    txtLoadFileName->setObjectName("txtLoadFileName");
    txtLoadFileName->setReadOnly(true);
    btnLoadFile = button("btnLoadFile");

    tabCommandPages = new QTabWidget(this);
    tabCommandPages->setObjectName("tabCommandPages");
    QWidget** pages[] = {&P1, &P2, &P3, &P4, &P5};
    QTextEdit** edits[] = {&RE1, &RE2, &RE3, &RE4, &RE5};
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("P%1").arg(i + 1));
        auto* edit = new QTextEdit(page);
        edit->setObjectName(QStringLiteral("RE%1").arg(i + 1));
        edit->setAcceptRichText(false);
        edit->setTabChangesFocus(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Qt's own context menu is replaced: the request signal connected further down opens
        // PopMenu, whose paste goes through the page's key filter.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(edit);
        tabCommandPages->addTab(page, QString::number(i + 1));
        *pages[i] = page;
        *edits[i] = edit;
    }
    tabCommandPages->setCurrentIndex(0);

    lblReadData = label("lblReadData");
    txtReadData = new QTextEdit(this);
    txtReadData->setObjectName("txtReadData");
    txtReadData->setAcceptRichText(false);
    btnReadData = button("btnReadData");
    btnMore = button("btnMore");
    btnMore->setText("+");
    btnMore->setFixedWidth(24);

    edtlbl_FileLoadMethod = new QLineEdit(this);
    edtlbl_FileLoadMethod->setObjectName("edtlbl_FileLoadMethod");
    edtlbl_FileLoadMethod->setMaxLength(16);
    edtlbl_FileLoadMethod->setFrame(false);
    cmbFileLoadMethod = new QComboBox(this);
    cmbFileLoadMethod->setObjectName("cmbFileLoadMethod");
    cmbFileLoadMethod->setEditable(false);

    gpbDataType = new QGroupBox(this);
    gpbDataType->setObjectName("gpbDataType");
    rdoChar = new QRadioButton(gpbDataType);
    rdoChar->setObjectName("rdoChar");
    rdoHex = new QRadioButton(gpbDataType);
    rdoHex->setObjectName("rdoHex");
    rdoHex->setChecked(true);
    auto* typeLayout = new QHBoxLayout(gpbDataType);
    typeLayout->addWidget(rdoChar);
    typeLayout->addWidget(rdoHex);

    chkRecycle = check("chkRecycle");
    lblRecycleTerTime = label("lblRecycleTerTime");
    txtSleepTime = new QLineEdit("1000", this);
    txtSleepTime->setObjectName("txtSleepTime");
    txtSleepTime->setMaxLength(6);
    txtSleepTime->setFixedWidth(70);
    // The interval can be edited only while chkRecycle is checked, and the box starts unchecked;
    // chkRecycleClick keeps the two in step.
    txtSleepTime->setEnabled(false);
    lblSleepTimeMin = label("lblSleepTimeMin", "(>100ms)");
    lblRecycleTimes = label("lblRecycleTimes");
    chkSendAndRead = check("chkSendAndRead");
    lblReadDataLen = label("lblReadDataLen");
    txtReadLen = new QLineEdit("256", this);
    txtReadLen->setObjectName("txtReadLen");
    txtReadLen->setMaxLength(3);
    txtReadLen->setFixedWidth(50);

    btnSend = button("btnSend");
    lblSendTip = label("lblSendTip");
    lblSendTip->hide();
    btnClearCurTab = button("btnClearCurTab");
    btnClearAllTab = button("btnClearAllTab");
    btnClose = button("btnClose");

    timHintTip = new QTimer(this);
    timHintTip->setObjectName("timHintTip");
    timHintTip->setInterval(ctx_.Timing.CommandSendTipMs);
    timSend = new QTimer(this);
    timSend->setObjectName("timSend");

    PopMenu = new QMenu(this);
    PopMenu->setObjectName("PopMenu");
    N1 = PopMenu->addAction(QString());
    N1->setObjectName("N1");
    N2 = PopMenu->addAction(QString());
    N2->setObjectName("N2");
    // Developer tools (developer mode only, so not in the language file).
    PMenuMore = new QMenu(this);
    PMenuMore->setObjectName("PMenuMore");
    mitemTest = PMenuMore->addMenu("Test");
    mitemTest->setObjectName("mitemTest");
    mitemSendArea_SaveToLog = mitemTest->addAction("Send area: save to the debug log");
    mitemSendArea_SaveToLog->setObjectName("mitemSendArea_SaveToLog");
    mitemSendArea_LoadFromFile = mitemTest->addAction("Send area: load from the developer file");
    mitemSendArea_LoadFromFile->setObjectName("mitemSendArea_LoadFromFile");

    // Layout.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtLoadFileName, 1);
    fileRow->addWidget(btnLoadFile);
    auto* readRow = new QHBoxLayout;
    readRow->addWidget(lblReadData);
    readRow->addStretch(1);
    readRow->addWidget(btnReadData);
    readRow->addWidget(btnMore);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(edtlbl_FileLoadMethod);
    methodRow->addWidget(cmbFileLoadMethod);
    methodRow->addWidget(gpbDataType);
    methodRow->addStretch(1);
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(chkRecycle);
    repeatRow->addWidget(lblRecycleTerTime);
    repeatRow->addWidget(txtSleepTime);
    repeatRow->addWidget(lblSleepTimeMin);
    repeatRow->addSpacing(12);
    repeatRow->addWidget(lblRecycleTimes);
    repeatRow->addStretch(1);
    auto* readLenRow = new QHBoxLayout;
    readLenRow->addWidget(chkSendAndRead);
    readLenRow->addWidget(lblReadDataLen);
    readLenRow->addWidget(txtReadLen);
    readLenRow->addStretch(1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(lblSendTip);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnSend);
    buttonRow->addWidget(btnClearCurTab);
    buttonRow->addWidget(btnClearAllTab);
    buttonRow->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(tabCommandPages, 3);
    layout->addLayout(readRow);
    layout->addWidget(txtReadData, 2);
    layout->addLayout(methodRow);
    layout->addLayout(repeatRow);
    layout->addLayout(readLenRow);
    layout->addLayout(buttonRow);
    resize(620, 560);

    connect(btnSend, &QPushButton::clicked, this, [this]() { btnSendClick(); });
    connect(btnReadData, &QPushButton::clicked, this, [this]() { btnReadDataClick(); });
    connect(btnLoadFile, &QPushButton::clicked, this, [this]() { btnLoadFileClick(); });
    connect(btnClearCurTab, &QPushButton::clicked, this, [this]() { btnClearCurTabClick(); });
    connect(btnClearAllTab, &QPushButton::clicked, this, [this]() { btnClearAllTabClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { close(); });
    connect(btnMore, &QPushButton::clicked, this, [this]() { btnMoreClick(); });
    connect(chkRecycle, &QCheckBox::clicked, this, [this]() { chkRecycleClick(); });
    // A switch makes both radio buttons emit toggled, one with false and one with true. Only the
    // one turned on acts, so the page is converted once, towards the newly chosen form.
    connect(rdoHex, &QRadioButton::toggled, this, [this](bool on) {
        if (on) DataTypeChanged(true);
    });
    connect(rdoChar, &QRadioButton::toggled, this, [this](bool on) {
        if (on) DataTypeChanged(false);
    });
    connect(tabCommandPages, &QTabWidget::currentChanged, this, [this](int) { tabCommandPagesChange(); });
    connect(timSend, &QTimer::timeout, this, [this]() { timSendTimer(); });
    // The timer is not single-shot, so it has to be stopped here or it would go on firing. A new
    // send while the tip shows starts the interval again.
    connect(timHintTip, &QTimer::timeout, this, [this]() {
        lblSendTip->hide();
        timHintTip->stop();
    });
    connect(N1, &QAction::triggered, this, [this]() { N1Click(); });
    connect(N2, &QAction::triggered, this, [this]() { N2Click(); });
    connect(mitemSendArea_SaveToLog, &QAction::triggered, this, [this]() { mitemSendArea_SaveToLogClick(); });
    connect(mitemSendArea_LoadFromFile, &QAction::triggered, this, [this]() { mitemSendArea_LoadFromFileClick(); });
    // The pages take every character while text is chosen, the hexadecimal characters while
    // hexadecimal is.
    for (QTextEdit* edit : {RE1, RE2, RE3, RE4, RE5}) {
        // The filter asks rdoHex at each key rather than once, so it follows a change of the data
        // type without being installed again.
        SetTypedKeyFilter(edit, [this](char32_t c) { return !rdoHex->isChecked() || HexPageKey(c); });
        connect(edit, &QTextEdit::customContextMenuRequested, this,
                [this, edit](const QPoint& pos) { PopMenu->popup(edit->mapToGlobal(pos)); });
    }
    for (QLineEdit* edit : {txtSleepTime, txtReadLen}) {
        SetTypedKeyFilter(edit, NumberEditKey);
        edit->installEventFilter(this);  // corrected on leaving
    }

    // Has to come after the controls exist, because it sets the visibility of btnMore and makes
    // edtlbl_FileLoadMethod read-only.
    FormCreate();
}

// Covers a window destroyed without passing through done(). After a normal close the closed_ flag
// makes this second FormClose return at once.
T_frm_Mobile_CommandTest::~T_frm_Mobile_CommandTest() {
    FormClose();
    CutControlsFromWindow(this);
}

void T_frm_Mobile_CommandTest::FormCreate() {
    btnMore->setVisible(ctx_.GlobalVar && ctx_.GlobalVar->DeveloperFlag);
    LoadMethods.clear();
    SetEditReadOnly(edtlbl_FileLoadMethod);
}

// A window can get several show events, for example when it is hidden and shown again. FormShow
// must run once only: a second run would save the console's own printer object as
// previousEscHandle_ and lose the selection's. FormClose also reads shown_ to know whether there
// is an object to release.
void T_frm_Mobile_CommandTest::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void T_frm_Mobile_CommandTest::FormShow() {
    LoadFormIcon(ctx_, this);
    SendCount = 0;
    InitLanguage();
    ApplyLangFont(ctx_, this);
    PortOpened = false;
    // The selection's printer object is taken out of the module, so that the creator does not
    // release it, and put back on close.
    previousEscHandle_ = EscGetHandle(ctx_);
    ctx_.EscHandle = 0;
    ctx_.LastResult = EscPrinterCreator(ctx_, ConsoleModelName);
    // A failed creation is reported but leaves the window open; FormClose still puts the saved
    // handle back.
    if (ctx_.LastResult != 0) ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, ctx_.LastResult);
}

void T_frm_Mobile_CommandTest::InitLanguage() {
    const std::string title = LangText(ctx_, "FormCommandTest_Caption");
    if (!title.empty()) setWindowTitle(Q(title));
    const struct {
        QObject* control;
        const char* key;
    } captions[] = {
        {btnLoadFile, LangKey("FormCommandTest_btnLoadFilee")},
        {lblReadData, LangKey("FormCommandTest_lblReadData")},
        {btnReadData, LangKey("FormCommandTest_btnReadData")},
        {gpbDataType, LangKey("FormCommandTest_gpbDataType")},
        {rdoChar, LangKey("FormCommandTest_rdoChar")},
        {rdoHex, LangKey("FormCommandTest_rdoHex")},
        {chkRecycle, LangKey("FormCommandTest_chkRecycle")},
        {lblRecycleTimes, LangKey("FormCommandTest_lblRecycleTimes")},
        {lblRecycleTerTime, LangKey("FormCommandTest_lblRecycleTerTime")},
        {chkSendAndRead, LangKey("FormCommandTest_chkSendAndRead")},
        {lblReadDataLen, LangKey("FormCommandTest_lblReadDataLen")},
        {lblSendTip, LangKey("FormCommandTest_lblSendTip")},
        {N1, LangKey("FormCommandTest_PopMenu_Copy")},
        {N2, LangKey("FormCommandTest_PopMenu_Paste")},
        {btnClearCurTab, LangKey("FormCommandTest_btnClearCurTab")},
        {btnClearAllTab, LangKey("FormCommandTest_btnClearAllTab")},
    };
    // A key without a text leaves the control's caption as it is, so an incomplete language file
    // does not blank it.
    for (const auto& c : captions) {
        const std::string text = LangText(ctx_, c.key);
        if (!text.empty()) SetControlCaption(c.control, text);
    }
    btnClose->setText(Q(ctx_.Lang_Close));
    SendCaption = LangText(ctx_, "FormCommandTest_btnSend1");
    StopCaption = LangText(ctx_, "FormCommandTest_btnSend2");
    // The same text serves as the label's first caption and as the ending behind the count that
    // timSendTimer writes.
    TimesSuffix = LangText(ctx_, "FormCommandTest_lblRecycleTimes");
    btnSend->setText(Q(SendCaption));
    edtlbl_FileLoadMethod->setText(Q(KeyedText(ctx_, "Lang_All_00210275_11") + KeyedText(ctx_, "Lang_All_00010002_11")));
    // LoadMethods pairs a key with the caption shown in the list. The combo box shows the
    // captions, and Utf8MethodSelected goes back from the caption to the key.
    FillFileEncodingList(ctx_, &LoadMethods);
    FillComboValues(cmbFileLoadMethod, &LoadMethods);
    SelectComboTextFound(cmbFileLoadMethod, GetFileEncodingCaption0(ctx_));
}

void T_frm_Mobile_CommandTest::done(int r) {
    FormClose();
    QDialog::done(r);
}

// The order matters. The timers stop first so that no tick writes to a closed port, the port
// closes before the printer object is released, and the saved handle goes back last, so that the
// release meets the console's object and not the selection's. A window that was never shown leaves
// the context's handle untouched.
void T_frm_Mobile_CommandTest::FormClose() {
    if (closed_) return;
    closed_ = true;
    timSend->stop();
    timHintTip->stop();
    repeating_ = false;
    if (!shown_) return;  // the printer object is made when the window is shown
    EscPortClose(ctx_);
    PortOpened = false;
    EscPrinterRelease(ctx_);
    ctx_.EscHandle = previousEscHandle_;
}

QTextEdit* T_frm_Mobile_CommandTest::CurrentPage() const {
    QTextEdit* pages[] = {RE1, RE2, RE3, RE4, RE5};
    const int i = tabCommandPages->currentIndex();
    // The index is -1 when no tab is current; RE1 then stands in, so callers never get a null
    // page.
    return i >= 0 && i < 5 ? pages[i] : RE1;
}

// Fills the two fields that the other methods work from: PageText in UTF-8 and PageAnsiText as the
// same text in the code page. QTextEdit separates lines with "\n"; they become "\r\n" because the
// hexadecimal parsers split lines only at that pair. Call it before using either field, since
// typing does not update them.
void T_frm_Mobile_CommandTest::ReadCurrentPage() {
    PageText = ReplaceTextEx(S(CurrentPage()->toPlainText()), "\n", "\r\n", ReplaceAll);
    const std::vector<uint8_t> ansi = EncodeText(PageText, ctx_.AnsiCodePage);
    PageAnsiText.assign(ansi.begin(), ansi.end());
}

// The reverse of the line-end change in ReadCurrentPage: texts are held with "\r\n" and shown with
// "\n".
void T_frm_Mobile_CommandTest::SetPageText(QTextEdit* page, const std::string& text) {
    page->setPlainText(Q(ReplaceTextEx(text, "\r\n", "\n", ReplaceAll)));
}

// The choice is compared by key, not by caption, because captions depend on the language. The
// lookup has to come first in the condition, as it fills key.
bool T_frm_Mobile_CommandTest::Utf8MethodSelected() const {
    std::string key;
    return FindNameByValue(S(cmbFileLoadMethod->currentText()), &LoadMethods, key) && key == GetFileEncodingKey1();
}

// A port that is already open counts as success. After a successful single send PortOpened stays
// true, so the next send skips the opening; a read through btnReadData, a failure or the end of a
// repeat sets it back.
bool T_frm_Mobile_CommandTest::OpenPort() {
    if (PortOpened) return true;
    ctx_.LastResult = EscPortOpen(ctx_, ctx_.CurPortString);
    if (ctx_.LastResult != 0 && ctx_.LastResult != prtcode::AlreadyOpen) {
        ShowOpenPortError(ctx_, ctx_.LastResult);
        return false;
    }
    PortOpened = true;
    return true;
}

void T_frm_Mobile_CommandTest::ClosePort() {
    ctx_.LastResult = EscPortClose(ctx_);
    PortOpened = false;
}

// Undoes what btnSendClick set up for a repeat, and is reached from the stop click as well as from
// SendFailed.
void T_frm_Mobile_CommandTest::StopRepeat() {
    repeating_ = false;
    timSend->stop();
    btnSend->setText(Q(SendCaption));
    // A repeat starts only with chkRecycle checked, and the box is disabled while it runs, so it
    // is still checked here and the interval may be edited again.
    txtSleepTime->setEnabled(true);
    btnReadData->setEnabled(true);
    chkRecycle->setEnabled(true);
    ClosePort();
}

void T_frm_Mobile_CommandTest::SendFailed(int code) {
    // The repeat is stopped before the box, so no tick runs while it is shown.
    if (repeating_) StopRepeat();
    else ClosePort();
    // Set after the port is closed, because ClosePort stores its own result in LastResult and
    // would hide the code of the failed write.
    ctx_.LastResult = code;
    lblSendTip->hide();
    timHintTip->stop();
    ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData, code);
}

// The sleep time has its own rule; any other edit passed in is treated as a read length. The text
// is set only when it changes, which leaves the cursor alone in an edit that was already right.
void T_frm_Mobile_CommandTest::CorrectEdit(QLineEdit* edit) {
    const std::string text = S(edit->text());
    const std::string corrected = edit == txtSleepTime ? CorrectSleepTimeText(text) : CorrectReadLenText(text);
    if (corrected != text) edit->setText(Q(corrected));
}

int T_frm_Mobile_CommandTest::EditNumber(QLineEdit* edit) const { return DigitsValue(S(edit->text())); }

// The one button both starts and stops: a click during a repeat only ends it. Otherwise the page
// is turned into bytes and checked before the port is opened, so a bad page never touches the
// port. An empty page ends the click without a message.
void T_frm_Mobile_CommandTest::btnSendClick() {
    if (repeating_) {
        StopRepeat();
        return;
    }
    // An edit that still has the focus has not been corrected yet.
    CorrectEdit(txtSleepTime);
    CorrectEdit(txtReadLen);
    ReadCurrentPage();
    if (PageAnsiText.empty()) return;
    std::vector<uint8_t> bytes;
    if (rdoHex->isChecked()) {
        HexSendParse parsed = CreateSendByteArray(PageAnsiText);
        if (parsed.errorIndex >= 0) {
            // Nothing is sent: a page with a bad item would otherwise go out with zero bytes.
            ShowErrorBox(ctx_, CommandErrorText(parsed.errorIndex, parsed.errorItem));
            return;
        }
        bytes = std::move(parsed.bytes);
    } else if (Utf8MethodSelected()) {
        // PageText is already UTF-8, so its bytes go out unchanged and need no check against the
        // code page.
        bytes.assign(PageText.begin(), PageText.end());
    } else {
        // A character without a form in the code page would go out as "?".
        if (!TextFitsCodePage(PageText, ctx_.AnsiCodePage)) {
            ShowErrorBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_Word_TextNotInCodePage", "{0}")), "{0}",
                                                ctx_.AnsiCodePage));
            return;
        }
        bytes.assign(PageAnsiText.begin(), PageAnsiText.end());
    }
    const ExchangeWayOut wayOut(ctx_, this);
    if (!OpenPort()) return;
    ReadLen = EditNumber(txtReadLen);
    // Kept in a field for the ticks: a repeat goes on sending the bytes of the moment it was
    // started, even when the page is edited or another tab is chosen meanwhile.
    SendBytes = std::move(bytes);

    if (chkRecycle->isChecked()) {
        repeating_ = true;
        btnSend->setText(Q(StopCaption));
        txtSleepTime->setEnabled(false);
        // Reading through btnReadData would close the port under the repeat.
        btnReadData->setEnabled(false);
        chkRecycle->setEnabled(false);
        // Nothing is written by the click itself. With 1000 in the edit the first write comes one
        // second later, in timSendTimer.
        timSend->setInterval(EditNumber(txtSleepTime));
        timSend->start();
        return;
    }

    // The value is a result code and not a number of bytes: 0 means success.
    const int written = EscWriteData(ctx_, SendBytes);
    if (written != 0) {
        SendFailed(written);
        return;
    }
    lblSendTip->show();
    timHintTip->start();
    if (chkSendAndRead->isChecked()) {
        bool got = false;
        const std::string hex = ReadReply(got);
        // A single send reports a missing reply in a box. The repeat passes over it in silence, as
        // a box at each tick would hold it up.
        if (!got) ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
        else AppendReadText(hex);
    }
}

// Waits for the reply, then reads at most ReadLen bytes. Whether something came is judged by the
// count alone, not by LastResult. The lower limit of 1 keeps the buffer from being empty, and the
// smaller of count and buffer size keeps the conversion inside it: a buffer of 64 with a count of
// 3 shows three bytes.
std::string T_frm_Mobile_CommandTest::ReadReply(bool& got) {
    ModuleWaitReply(ctx_, PrtLibFamily::Esc, ctx_.Timing.CommandReadWaitMs);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(ReadLen, 1)));
    int count = 0;
    ctx_.LastResult = EscReadData(ctx_, buffer.data(), static_cast<int>(buffer.size()), count);
    got = count >= 1;
    std::string hex;
    if (got) BytesToHexSpacedN(buffer, std::min(count, static_cast<int>(buffer.size())), hex);
    return hex;
}

void T_frm_Mobile_CommandTest::AppendReadText(const std::string& hex) {
    txtReadData->setPlainText(txtReadData->toPlainText() + Q(hex));
}

void T_frm_Mobile_CommandTest::timSendTimer() {
    // A tick that arrives after StopRepeat or FormClose must not write, since the port is closed
    // by then.
    if (!repeating_) return;
    const ExchangeWayOut wayOut(ctx_, this);
    const int written = EscWriteData(ctx_, SendBytes);
    if (written != 0) {
        SendFailed(written);
        return;
    }
    // StopRepeat does not reset the count, so a second repeat in the same window goes on from
    // where the first ended.
    ++SendCount;
    lblRecycleTimes->setText(Q(std::to_string(SendCount) + TimesSuffix));
    if (chkSendAndRead->isChecked()) {
        bool got = false;
        const std::string hex = ReadReply(got);
        if (got) AppendReadText(hex + " ");
    }
}

// Reads without sending. The length stays in a local variable, so the ReadLen of an earlier send
// is not changed. The port is closed after each read, and the next send opens it again.
void T_frm_Mobile_CommandTest::btnReadDataClick() {
    CorrectEdit(txtReadLen);
    const ExchangeWayOut wayOut(ctx_, this);
    if (!OpenPort()) return;
    const int size = std::max(EditNumber(txtReadLen), 1);
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    int count = 0;
    ctx_.LastResult = EscReadDataRetry(ctx_, buffer.data(), size, count, ctx_.Timing.CommandReadRetryPauseMs, 2);
    // The module is called directly rather than through ClosePort, which would replace the read's
    // result in LastResult with that of the close.
    EscPortClose(ctx_);
    PortOpened = false;
    if (count > 0) {
        std::string hex;
        BytesToHexSpacedN(buffer, std::min(count, size), hex);
        AppendReadText(hex + " ");
    } else {
        ShowErrorBox(ctx_, LangText(ctx_, "Lang_PrinterNoAnswer"));
    }
}

void T_frm_Mobile_CommandTest::btnLoadFileClick() {
    const std::string path = ChooseOpenFile(ctx_, this, "", "");
    if (path.empty()) return;
    txtLoadFileName->setText(Q(path));
    std::vector<uint8_t> bytes;
    size_t size = 0;
    try {
        size = LoadFileToBytesUpTo(path, kMaxLoadFileBytes, bytes);
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
        return;
    }
    // The size returned by the load is compared with the limit, so a file of exactly
    // kMaxLoadFileBytes is still taken. For a larger one the page keeps its text and the box shows
    // both numbers.
    if (size > kMaxLoadFileBytes) {
        std::string text = LangText(ctx_, LangKey("FormCommandTest_FileTooLarge", "{0}", "{1}"));
        text = ReplaceTextFirst(text, "{0}", FormatNumberText(ctx_, std::to_string(size)));
        ShowErrorBox(ctx_, ReplaceTextFirst(text, "{1}", FormatNumberText(ctx_, std::to_string(kMaxLoadFileBytes))));
        return;
    }
    std::string text;
    if (rdoHex->isChecked()) {
        // In hexadecimal the bytes are shown as they are, with no decoding, so a file of any kind
        // can be loaded.
        BytesToHexSpaced(bytes, text);
    } else {
        const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string decoded;
        const TextEncoding found = DetectTextEncoding(raw);
        // With the UTF-8 method the bytes are taken as they stand, less the three bytes of a
        // leading byte order mark. Otherwise a file recognised as UTF-8 with a mark or as UTF-16
        // is decoded by what was detected, and the rest through the code page.
        if (Utf8MethodSelected()) decoded = std::string(raw.substr(found == TextEncoding::Utf8Bom ? 3 : 0));
        else if (found == TextEncoding::Utf8Bom || found == TextEncoding::Utf16Le)
            decoded = DecodeFileText(raw, ctx_.AnsiCodePage);
        else decoded = DecodeText(raw, ctx_.AnsiCodePage);
        for (const std::string& line : SplitLines(decoded)) text += line + "\r\n";
    }
    SetPageText(CurrentPage(), text);
}

// Runs after the radio buttons have changed, so the page still holds the form that was left. To
// hexadecimal, "AB" becomes the items 41 and 42; to text, those items become "AB" again. Only the
// current page is converted.
void T_frm_Mobile_CommandTest::DataTypeChanged(bool toHex) {
    ReadCurrentPage();
    if (PageAnsiText.empty()) return;
    std::string converted;
    if (toHex) {
        std::string bad;
        if (!AnsiToHexText(ctx_, PageText, converted, bad)) {
            // The page stays in text: a character the code page lacks has no byte to show.
            {
                // Both buttons are silenced because checking rdoChar would otherwise emit toggled
                // and call this method again, which would read the plain text as hexadecimal
                // items. The inner block ends the silence before the box is shown.
                QSignalBlocker blockChar(rdoChar), blockHex(rdoHex);
                rdoChar->setChecked(true);
            }
            ShowErrorBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("_Err_CharOutsideCodePage", "{0}")), "{0}", bad));
            return;
        }
    } else {
        converted = DecodeText(HexItemsToAnsiBytes(PageAnsiText), ctx_.AnsiCodePage);
    }
    SetPageText(CurrentPage(), converted);
}

void T_frm_Mobile_CommandTest::tabCommandPagesChange() { ReadCurrentPage(); }

void T_frm_Mobile_CommandTest::btnClearCurTabClick() {
    CurrentPage()->clear();
    txtReadData->clear();
}

void T_frm_Mobile_CommandTest::btnClearAllTabClick() {
    for (QTextEdit* edit : {RE1, RE2, RE3, RE4, RE5}) edit->clear();
    txtReadData->clear();
}

void T_frm_Mobile_CommandTest::chkRecycleClick() { txtSleepTime->setEnabled(chkRecycle->isChecked()); }

void T_frm_Mobile_CommandTest::N1Click() {
    QWidget* focus = QApplication::focusWidget();
    // The focused edit is preferred, so the menu also copies from the received data or a line
    // edit; the current page is the fallback when the focus is elsewhere or nowhere.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) line->copy();
    else if (auto* edit = qobject_cast<QTextEdit*>(focus)) edit->copy();
    else CurrentPage()->copy();
}

void T_frm_Mobile_CommandTest::N2Click() {
    // As Ctrl+V in the focused control: through its key filter.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) PasteInto(focus);
    else PasteInto(CurrentPage());
}

void T_frm_Mobile_CommandTest::btnMoreClick() { PMenuMore->popup(QCursor::pos() + QPoint(0, 10)); }

void T_frm_Mobile_CommandTest::mitemSendArea_SaveToLogClick() {
    if (!ctx_.GlobalVar) return;
    ctx_.GlobalVar->WriteLog("数据发送区数据:" + ReplaceTextEx(S(RE1->toPlainText()), "\n", "\r\n", ReplaceAll));
}

// Works on the first page whichever tab is shown. The present lines are handed to the load, and
// what the list holds afterwards replaces the page; when the load reports false the page is left
// alone.
void T_frm_Mobile_CommandTest::mitemSendArea_LoadFromFileClick() {
    if (!ctx_.GlobalVar || !ctx_.GlobalVar->DeveloperFlag) return;
    std::vector<std::string> lines;
    const std::string present = S(RE1->toPlainText());
    if (!present.empty()) lines = SplitLines(present);
    if (!ctx_.GlobalVar->LoadSendAreaText(lines)) return;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    SetPageText(RE1, text);
}

bool T_frm_Mobile_CommandTest::eventFilter(QObject* watched, QEvent* event) {
    // Corrects the number as soon as the edit loses the focus. The event is still passed on, so
    // the edit handles its own loss of focus as usual.
    if (event->type() == QEvent::FocusOut && (watched == txtSleepTime || watched == txtReadLen))
        CorrectEdit(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}
