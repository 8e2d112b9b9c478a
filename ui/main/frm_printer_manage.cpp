/*
 * Builds the printer dialog, fills it anew at each showing, and turns its controls into one line
 * of the printer list file. The caller sets the fields first. The show event then runs FormShow,
 * where InitControls either starts a fresh entry or spreads the stored port string over the
 * controls of one of four panels. BuildPortString goes the other way, from controls to port
 * string, and serves both the connection test and OK. The test borrows the printer object shared
 * through the context and gives it back to the selected model. OK checks every text before it
 * writes and sets Result only after a successful write.
 */
#include "ui/main/frm_printer_manage.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "comm/dev_new_prt.h"
#include "comm/ip_checks.h"
#include "comm/lib_modules.h"
#include "comm/optional_libs.h"
#include "core/catalog.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "core/printer_list_file.h"
#include "core/startup.h"
#include "platform/port_list.h"
#include "ui/common/combo_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/main/form21_search.h"

namespace {

// The library model name the connection test falls back to.
constexpr char TestDefaultModel[] = "KG742";

// The label gets a place but no size here; SetLabel sizes it once its text is known.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(left, top);
    return l;
}

// Without items the list stays empty until a showing fills it, as for the models and the ports. Qt
// deletes the control together with its parent.
QComboBox* MakeCombo(QWidget* parent, const char* name, int left, int top, int width, const TextArray& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(left, top, width, 22);
    FillCombo(c, items);
    return c;
}

QPushButton* MakeManageButton(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, top, width, height);
    // In a QDialog push buttons are auto-default unless told otherwise, so Enter in a text field
    // would click one of them, for example start the connection test.
    b->setAutoDefault(false);
    return b;
}

// All four panels have this one size, so any of them can take the place of pnlUSB. At (8, 20) in
// the group box of 420 by 150 a panel ends at 412 and 142, inside the frame.
QFrame* MakePanel(QWidget* parent, const char* name, int left, int top) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setGeometry(left, top, 404, 122);
    return p;
}

// No layout manages the labels, so a longer text would be cut off without adjustSize. InitLanguage
// also relies on the new width to place the model list.
void SetLabel(QLabel* label, const std::string& text) {
    label->setText(Q(text));
    label->adjustSize();
}

// The item whose text, with its first ":" removed, equals name ignoring case; else the first.
void SelectPortName(QComboBox* combo, const std::string& name) {
    // BuildPortString stores port names without their first colon while the list items may carry
    // one, so the item "COM3:" has to match the stored "COM3".
    for (int i = 0; i < combo->count(); ++i) {
        if (SameTextNoCase(StripFirstColon(S(combo->itemText(i))), name)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // A stored port that the system does not list now is replaced by the first one in the list,
    // and OK would then save that one. An empty list gets no selection.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Selects the item equal to text ignoring case; no selection when there is none.
void SelectComboTextNoCaseOrNone(QComboBox* combo, const std::string& text) {
    for (int i = 0; i < combo->count(); ++i) {
        if (SameTextNoCase(S(combo->itemText(i)), text)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // For the model list this is a wanted state: btnOKClick sees the index -1 and asks for a model
    // instead of saving another one unnoticed.
    combo->setCurrentIndex(-1);
}

// The item to preselect when nothing is chosen yet.
void PreselectWhenUnset(QComboBox* combo, const char* item) {
    // Only an index below 0 counts as unset, so a setting that the user or a stored entry chose is
    // kept.
    if (combo->currentIndex() < 0) SelectComboTextNoCase(combo, item);
}

}  // namespace

const std::vector<std::string>& T_frmPrinterManage::DeveloperModelItems() {
    static const std::vector<std::string> items = {"----Test----begin----", "Y57R", "QV-R846",
                                                   "----Test----end..----"};
    return items;
}

// The controls must exist before ConnectControls attaches to them. Texts and lists are not filled
// here but at each showing, so they follow the state of the context at that time.
T_frmPrinterManage::T_frmPrinterManage(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("_frmPrinterManage");
    // CustomizeWindowHint turns off the default title bar hints, so the window gets just the
    // title, system menu and close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The function keeps this dialog's pointer and reads the context at each call, so the ports
    // are listed afresh whenever a panel is filled.
    SystemPorts = [this](const std::string& kind) { return ListSystemPorts(ctx_, kind); };
    CreateControls();
    ConnectControls();
    FormCreate();
}

T_frmPrinterManage::~T_frmPrinterManage() = default;

void T_frmPrinterManage::CreateControls() {
    lblPrinterName = MakeLabel(this, "lblPrinterName", 16, 16);
    cmbPrinterName = MakeCombo(this, "cmbPrinterName", 110, 12, 240);
    lblPortType = MakeLabel(this, "lblPortType", 16, 48);
    // These texts are compared literally in InitControls, cmbPortTypeChange and BuildPortString
    // and are written to the file as the port type, so they must not be translated. USB has to
    // stay first, because index 0 is the start value of a new entry.
    cmbPortType = MakeCombo(this, "cmbPortType", 110, 44, 120, {"USB", "COM", "LPT", "NET"});

    gpbPortInformation = new QGroupBox(this);
    gpbPortInformation->setObjectName("gpbPortInformation");
    gpbPortInformation->setGeometry(8, 76, 420, 150);
    pnlUSB = MakePanel(gpbPortInformation, "pnlUSB", 8, 20);
    lblUSB = MakeLabel(pnlUSB, "lblUSB", 8, 8);

    // The other panels lie outside the group box in the design; the first showing puts them in.
    pnlSerial = MakePanel(this, "pnlSerial", 440, 8);
    lblSerial = MakeLabel(pnlSerial, "lblSerial", 8, 8);
    cmbSerialList = MakeCombo(pnlSerial, "cmbSerialList", 100, 4, 200);
    lblBaudrate = MakeLabel(pnlSerial, "lblBaudrate", 8, 36);
    // The highest rate must stay last: cmbPortTypeChange preselects the last item, index 5 of 6,
    // which is 115200.
    cmbBaudrate = MakeCombo(pnlSerial, "cmbBaudrate", 100, 32, 90, {"4800", "9600", "19200", "38400", "57600", "115200"});
    lblDataBits = MakeLabel(pnlSerial, "lblDataBits", 210, 36);
    cmbDataBits = MakeCombo(pnlSerial, "cmbDataBits", 300, 32, 90, {"7", "8"});
    lblParity = MakeLabel(pnlSerial, "lblParity", 8, 64);
    // The order is part of the stored format, because BuildPortString hands the index, not the
    // text, to SerialParityLetter: "Odd" goes there as 1.
    cmbParity = MakeCombo(pnlSerial, "cmbParity", 100, 60, 90, {"None", "Odd", "Even"});
    lblStopBits = MakeLabel(pnlSerial, "lblStopBits", 210, 64);
    cmbStopBits = MakeCombo(pnlSerial, "cmbStopBits", 300, 60, 90, {"1", "2"});
    lblFlowControl = MakeLabel(pnlSerial, "lblFlowControl", 8, 92);
    // As with the parity, the index is what SerialFlowLetter receives, so items can't be reordered
    // or inserted without changing that function too.
    cmbFlowControl = MakeCombo(pnlSerial, "cmbFlowControl", 100, 88, 90, {"None", "RTS/CTS", "Xon/Xoff"});

    pnlParallel = MakePanel(this, "pnlParallel", 440, 140);
    lblParallelList = MakeLabel(pnlParallel, "lblParallelList", 8, 8);
    cmbParallel = MakeCombo(pnlParallel, "cmbParallel", 100, 4, 200);

    pnlTCPIP = MakePanel(this, "pnlTCPIP", 440, 272);
    lblIPAddress = MakeLabel(pnlTCPIP, "lblIPAddress", 8, 8);
    txtIPAddress = new QLineEdit(pnlTCPIP);
    txtIPAddress->setObjectName("txtIPAddress");
    txtIPAddress->setGeometry(100, 4, 150, 22);
    lblPort = MakeLabel(pnlTCPIP, "lblPort", 8, 36);
    Edit1 = new QLineEdit(pnlTCPIP);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(100, 32, 60, 22);
    // Set once at creation. Later only InitControls writes this field, for a stored network entry,
    // so a new entry shows the value left from the last use.
    Edit1->setText("9100");
    btnIP = MakeManageButton(pnlTCPIP, "btnIP", 270, 2, 124, 26);

    lblNotes = MakeLabel(this, "lblNotes", 16, 240);
    edtNotes = new QLineEdit(this);
    edtNotes->setObjectName("edtNotes");
    edtNotes->setGeometry(110, 236, 318, 22);
    LimitTypedLength(edtNotes, 64);  // a stored note is shown and kept whole

    btnConnectTest = MakeManageButton(this, "btnConnectTest", 8, 272, 130, 30);
    btnOK = MakeManageButton(this, "btnOK", 218, 272, 100, 30);
    btnClose = MakeManageButton(this, "btnClose", 328, 272, 100, 30);

    pnlSerial->hide();
    pnlParallel->hide();
    pnlTCPIP->hide();
}

void T_frmPrinterManage::ConnectControls() {
    // The signal activated comes only from a choice by the user, not from setCurrentIndex.
    // InitControls can therefore select items without these handlers running and overwriting what
    // it has just set.
    connect(cmbPortType, &QComboBox::activated, this, [this](int) { cmbPortTypeChange(); });
    connect(cmbPrinterName, &QComboBox::activated, this, [this](int) { cmbPrinterNameChange(); });
    connect(btnConnectTest, &QPushButton::clicked, this, [this]() { btnConnectTestClick(); });
    connect(btnIP, &QPushButton::clicked, this, [this]() { btnIPClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this]() { btnOKClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { btnCloseClick(); });
}

void T_frmPrinterManage::FormCreate() { DefaultIp = DefaultNetAddress; }

void T_frmPrinterManage::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Running FormShow then would throw away what the user has typed.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void T_frmPrinterManage::FormShow() {
    InitLanguage();
    InitControls();
    ApplyLangFont(ctx_, this);
    // The dialog is kept between uses, so the -1 of an earlier save would otherwise still be there
    // when this showing is closed without saving.
    Result = 0;
    for (QFrame* panel : {pnlSerial, pnlTCPIP, pnlParallel}) {
        // True from the second showing on, so the panels are moved only once.
        if (panel->parentWidget() == gpbPortInformation) continue;
        // setParent hides a widget, so the state that InitControls chose has to be read before the
        // move and restored after it.
        const bool shown = !panel->isHidden();
        panel->setParent(gpbPortInformation);
        panel->move(pnlUSB->pos());
        panel->setVisible(shown);
        if (shown) panel->raise();
    }
    const QRect gpb = gpbPortInformation->geometry();
    // With the places from CreateControls this gives 420 + 2 * 8 = 436 wide and 26 + 272 + 30 + 12
    // = 340 high. The left margin is repeated on the right, and the top margin of the model list
    // is added below the buttons.
    setFixedSize(gpb.width() + 2 * gpb.left(),
                 26 + btnOK->geometry().top() + btnOK->height() + cmbPrinterName->geometry().top());
}

void T_frmPrinterManage::InitLanguage() {
    setWindowTitle(Q(LangText(ctx_, "FormPrinterManage_Caption")));
    SetLabel(lblPrinterName, LangText(ctx_, "FormPrinterManage_lblPrinterName"));
    // The label's width depends on the language, so the list moves to the first free pixel behind
    // it. A label at 16 with a width of 80 has right() 95, and the list starts at 96.
    cmbPrinterName->move(lblPrinterName->geometry().right() + 1, cmbPrinterName->y());
    gpbPortInformation->setTitle(Q(LangText(ctx_, "FormPrinterManage_gpbPortInformation")));
    SetLabel(lblPortType, LangText(ctx_, "FormPrinterManage_lblPortType"));
    SetLabel(lblUSB, LangText(ctx_, "FormPrinterManage_lblUSB"));
    SetLabel(lblSerial, LangText(ctx_, "FormPrinterManage_lblSerial"));
    SetLabel(lblBaudrate, LangText(ctx_, "FormPrinterManage_lblBaudrate"));
    SetLabel(lblDataBits, LangText(ctx_, "FormPrinterManage_lblDataBits"));
    SetLabel(lblParity, LangText(ctx_, "FormPrinterManage_lblParity"));
    SetLabel(lblStopBits, LangText(ctx_, "FormPrinterManage_lblStopBits"));
    SetLabel(lblFlowControl, LangText(ctx_, "FormPrinterManage_lblFlowControl"));
    SetLabel(lblParallelList, LangText(ctx_, "FormPrinterManage_lblParallelList"));
    SetLabel(lblIPAddress, LangText(ctx_, "FormPrinterManage_lblIPAddress"));
    SetLabel(lblPort, LangText(ctx_, "Lang_Port") + ":");
    btnIP->setText(Q(LangText(ctx_, "btnGetIp")));
    SetLabel(lblNotes, KeyedText(ctx_, "Lang_All_00210250_11") + KeyedText(ctx_, "Lang_All_00010002_11"));
    btnConnectTest->setText(Q(LangText(ctx_, "FormPrinterManage_btnConnectTest")));
    btnOK->setText(Q(LangText(ctx_, "FormPrinterManage_btnOK")));
    btnClose->setText(Q(ctx_.Lang_Close));
}

void T_frmPrinterManage::InitControls() {
    // The model list keeps its items sorted (letters compared without regard to case).
    std::vector<std::string> names = ctx_.CompanyPrinterList;
    if (IsDeveloperMode(ctx_)) names.insert(names.end(), DeveloperModelItems().begin(), DeveloperModelItems().end());
    // Names that differ only in case compare equal here, and the stable sort keeps them in the
    // order in which they were added.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) < 0;
    });
    FillCombo(cmbPrinterName, names, 0);
    cmbPortType->setCurrentIndex(0);

    // Any mode other than "Modify", an empty one included, is treated as a new entry.
    if (Mode != "Modify") {
        cmbPrinterName->setCurrentIndex(cmbPrinterName->count() > 0 ? 0 : -1);
        cmbPortType->setCurrentIndex(0);
        // Selecting by code does not raise activated, so the handler is called directly to show
        // the USB panel and set PortType.
        cmbPortTypeChange();
        return;
    }

    // Selects the transformed name for the time being, because IsNetSearchModel reads the list's
    // current text in the NET branch below. The last line of this method then puts the stored name
    // in its place.
    SelectComboTextOrFirst(cmbPrinterName, ModelName);
    SelectComboTextNoCase(cmbPortType, PortType);
    // The stored type is compared ignoring case; a type that is none of the four shows USB.
    const std::string type = S(cmbPortType->currentText());
    // From here on PortType has the spelling of the list, so a stored "com" becomes "COM" and
    // matches the literal comparisons.
    PortType = type;
    if (type == "COM") {
        ShowPanel(pnlSerial);
        // The ports must be listed before SelectPortName can look for the stored one among them.
        FillPortList(cmbSerialList, "COM");
        const SerialPortFields f = ParseSerialPortFields(PortSettings);
        SelectPortName(cmbSerialList, f.Name);
        SelectComboTextNoCase(cmbBaudrate, SerialBaudText(f.Baud));
        SelectComboTextNoCase(cmbParity, SerialParityItem(f.Parity));
        SelectComboTextNoCase(cmbDataBits, f.DataBits);
        SelectComboTextNoCase(cmbStopBits, f.StopBits);
        SelectComboTextNoCase(cmbFlowControl, SerialFlowItem(f.Flow));
    } else if (type == "LPT") {
        ShowPanel(pnlParallel);
        FillPortList(cmbParallel, "LPT");
        // A parallel port string is nothing but the port name, so it needs no parsing.
        SelectPortName(cmbParallel, PortSettings);
    } else if (type == "NET") {
        ShowPanel(pnlTCPIP);
        txtIPAddress->setText(Q(GetNetIp()));
        Edit1->setText(Q(GetNetPort()));
        btnIP->setVisible(IsNetSearchModel());
    } else {
        ShowPanel(pnlUSB);
    }
    edtNotes->setText(Q(Notes));
    // Must come last, see the selection of ModelName above. A stored name that is not in the list
    // leaves nothing selected, and OK then asks for a model. btnIP keeps the state found for
    // ModelName until the user picks a model or port type.
    SelectComboTextNoCaseOrNone(cmbPrinterName, EntryName);
}

void T_frmPrinterManage::ShowPanel(QFrame* panel) {
    for (QFrame* p : {pnlUSB, pnlSerial, pnlParallel, pnlTCPIP}) {
        if (p == panel) continue;
        p->hide();
    }
    // During the first showing the other panels still belong to the dialog, where the position of
    // pnlUSB would mean another place. FormShow moves them right after it has put them into the
    // group box.
    if (panel->parentWidget() == gpbPortInformation) panel->move(pnlUSB->pos());
    panel->show();
    panel->raise();
}

void T_frmPrinterManage::FillPortList(QComboBox* combo, const std::string& kind) {
    // Calling an empty std::function would throw, so a cleared SystemPorts gives an empty list
    // instead.
    FillCombo(combo, SystemPorts ? SystemPorts(kind) : TextArray{});
}

// The answer follows the text selected at the moment of the call, so it has to be asked again
// after each change of model or port type.
bool T_frmPrinterManage::IsNetSearchModel() const {
    return IsModelInList(S(cmbPrinterName->currentText()), NetSearchModels);
}

void T_frmPrinterManage::PreselectSerialDefaults() {
    // BuildPortString passes the indexes of parity and flow control on as they are, so an unset
    // list would hand over -1. This is why the method runs at the change to COM and again before a
    // test and before saving. Port name and baud rate are not covered.
    PreselectWhenUnset(cmbParity, "None");
    PreselectWhenUnset(cmbDataBits, "8");
    PreselectWhenUnset(cmbStopBits, "1");
    PreselectWhenUnset(cmbFlowControl, "None");
}

void T_frmPrinterManage::cmbPortTypeChange() {
    PortType = S(cmbPortType->currentText());
    if (PortType == "COM") {
        ShowPanel(pnlSerial);
        FillPortList(cmbSerialList, "COM");
        // With no serial port the baud rate is left as it was. Otherwise each change to COM sets
        // it to the last item again, even if another rate had been chosen.
        if (cmbSerialList->count() > 0) {
            cmbSerialList->setCurrentIndex(0);
            cmbBaudrate->setCurrentIndex(cmbBaudrate->count() - 1);
        }
        PreselectSerialDefaults();
    } else if (PortType == "LPT") {
        ShowPanel(pnlParallel);
        FillPortList(cmbParallel, "LPT");
        if (cmbParallel->count() > 0) cmbParallel->setCurrentIndex(0);
    } else if (PortType == "NET") {
        ShowPanel(pnlTCPIP);
        // Choosing NET again discards a typed address: a stored network entry gets its own address
        // back, everything else the default. The TCP port in Edit1 is left alone.
        txtIPAddress->setText(Q(GetNetIp()));
        btnIP->setVisible(IsNetSearchModel());
    } else if (PortType == "USB") {
        ShowPanel(pnlUSB);
    }
}

void T_frmPrinterManage::cmbPrinterNameChange() {
    btnIP->setVisible(IsNetSearchModel() && S(cmbPortType->currentText()) == "NET");
}

std::string T_frmPrinterManage::GetNetIp() const {
    // Both conditions are needed. PortSettings may still hold an earlier entry's string while
    // adding, and when a serial entry is changed to NET it holds no address.
    if (Mode == "Modify" && IsNetPortString(PortSettings)) return NetPortAddress(PortSettings);
    return DefaultIp;
}

std::string T_frmPrinterManage::GetNetPort() const { return NetPortTcpPort(PortSettings); }

std::string T_frmPrinterManage::BuildPortString(const std::string& unknownType) const {
    // Works from the controls alone and leaves PortSettings as it was stored, so the result of a
    // test or a change of type never alters the values that GetNetIp falls back on.
    const std::string type = S(cmbPortType->currentText());
    if (type == "COM") {
        SerialPortFields f;
        // Without the colon the name is in the form that SelectPortName expects when the entry is
        // opened again.
        f.Name = StripFirstColon(S(cmbSerialList->currentText()));
        f.Baud = S(cmbBaudrate->currentText());
        f.Parity = std::string(1, SerialParityLetter(cmbParity->currentIndex()));
        f.DataBits = S(cmbDataBits->currentText());
        f.StopBits = S(cmbStopBits->currentText());
        f.Flow = std::string(1, SerialFlowLetter(cmbFlowControl->currentIndex()));
        return FormatSerialPortString(f);
    }
    if (type == "LPT") return StripFirstColon(S(cmbParallel->currentText()));
    if (type == "USB") return "USB";
    // The address is trimmed in the same way as in btnOKClick, so the text checked there is the
    // text stored. The port goes in exactly as typed.
    if (type == "NET") return FormatNetPortString(TrimText(S(txtIPAddress->text())), S(Edit1->text()));
    return unknownType;
}

// Clicks are still handled while the test runs, so these three are locked to keep a second test, a
// search or a save from starting in the middle of it.
void T_frmPrinterManage::SetActionButtonsEnabled(bool enabled) {
    // The Close button stays enabled: during the test its click is the way out's close.
    for (QPushButton* b : {btnConnectTest, btnIP, btnOK}) b->setEnabled(enabled);
}

// Tests what the controls show now, without saving it. It creates a printer object for the chosen
// model, opens and closes the port, reports the result, and finally restores the object of the
// selected printer.
void T_frmPrinterManage::btnConnectTestClick() {
    if (S(cmbPortType->currentText()) == "COM") PreselectSerialDefaults();
    const std::string portString = BuildPortString("Invalid");
    uint8_t flag = 0;
    std::string transformed;
    // The name in the list need not be one the library knows. It is transformed first and then
    // resolved as an alias, with TestDefaultModel as the fallback. The flag is required by the
    // call but not used here.
    CmdsDllTransformPrtName(ctx_, TrimText(S(cmbPrinterName->currentText())), flag, transformed);
    const std::string model = ResolveModelAlias(ctx_, transformed, TestDefaultModel);

    SetActionButtonsEnabled(false);
    // Any value but 0 is a failure. The port is then not touched, but the restoring of the
    // selected printer and the unlocking of the buttons below still take place.
    const int created = PrtPrinterCreator(ctx_, model);
    if (created != 0) {
        ctx_.LastResult = created;
        ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, created);
    } else {
        // The test is a side step of filling in the entry: a stop ends the test and the dialog
        // keeps what was typed.
        bool stopped = false;
        {
            // The way out covers only this inner block. Whether it was stopped must be read before
            // the block ends, and the message about the stop is shown after it is gone.
            const ExchangeWayOut wayOut(ctx_, this, WayOutStop::EndsExchange);
            ctx_.LastResult = PrtPortOpen(ctx_, portString);
            if (ctx_.LastResult != 0) ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort, ctx_.LastResult);
            else ShowInfoBox(ctx_, ctx_.Lang_ConnectOK);
            // Runs after a failed opening as well, and only once the result box has been dealt
            // with, so the port stays open while the success message shows.
            PrtPortClose(ctx_);
            stopped = wayOut.StoppedKeepingWindow();
        }
        if (stopped)
            WithBoxesPastStop(ctx_, [this] { ShowInfoBox(ctx_, LangText(ctx_, "Lang_ConnectTestStopped")); });
    }
    // The test made its own printer object; the selected printer gets its own back, so the tools
    // opened next talk to the selection's model.
    if (!ctx_.SdkModelName.empty()) {
        PrtPrinterCreator(ctx_, ctx_.SdkModelName);
        // Creating the printer again gives a new handle, which the device object's port has to
        // take over, or it would go on using the earlier one. Without a device or a port there is
        // nothing to update.
        if (TDevNewPrt* dev = DevPrtOf(ctx_); dev && dev->Port) dev->Port->SetHandle(PrtGetHandle(ctx_));
    }
    SetActionButtonsEnabled(true);
}

void T_frmPrinterManage::btnIPClick() {
    if (ctx_.Windows) {
        // An empty address means that the search gave no result; the typed address then stays.
        if (const std::string address = RunNetworkSearch(ctx_); !address.empty()) txtIPAddress->setText(Q(address));
    }
}

// All checks come before the first access to the file, and each failed one returns with the dialog
// open and its contents kept, so the user can correct the entry.
void T_frmPrinterManage::btnOKClick() {
    if (cmbPrinterName->currentIndex() < 0 || cmbPrinterName->currentText().isEmpty()) {
        ShowInfoBox(ctx_, LangText(ctx_, "FormPrinterManage_MSGChooseModel"));
        return;
    }
    const std::string name = S(cmbPrinterName->currentText());
    const std::string type = S(cmbPortType->currentText());
    const std::string notes = S(edtNotes->text());
    const std::string address = TrimText(S(txtIPAddress->text()));
    // No text may add a field or a line to the file.
    if (HasListFieldBreak(name) || HasListFieldBreak(notes) || (type == "NET" && HasListFieldBreak(address))) {
        ShowInfoBox(ctx_, LangText(ctx_, "FormPrinterManage_MSGFieldBreak"));
        return;
    }
    // Only a network entry stores these two texts, so leftovers in the hidden fields can't block
    // saving another port type.
    if (type == "NET") {
        if (!IsValidIpDotted(address)) {
            ShowInfoBox(ctx_, LangText(ctx_, "FormWifiSetting_InvalidIP"));
            return;
        }
        if (!IsValidTcpPortText(S(Edit1->text()))) {
            ShowInfoBox(ctx_, LangText(ctx_, "FormPrinterManage_MSGInvalidTcpPort"));
            return;
        }
    }
    // Must come before the line is built, because BuildPortString reads the four settings
    // directly.
    if (type == "COM") PreselectSerialDefaults();
    const std::string line = FormatPrinterListLine({name, type, BuildPortString(""), notes});

    if (!PrinterListFileExists(ctx_)) {
        ShowErrorBox(ctx_, std::string(PrinterListFileName) + ctx_.Lang_Err_FileNotExist);
        return;
    }
    // EntryIndex counts the non-blank lines from 0, so 2 replaces the third one. It is the
    // position the caller set before the showing, so the file's entries must not move while the
    // dialog is open.
    const bool saved = Mode == "Modify" ? ReplacePrinterListLine(ctx_, EntryIndex, line)
                                        : AppendPrinterListLine(ctx_, line);
    if (!saved) {
        ShowErrorBox(ctx_, LangText(ctx_, "FormMain_Mobile_MSGSavePrinterListFail") + ":" + PrinterListFilePath(ctx_));
        return;
    }
    // Set before accept, which ends the modal showing, so the caller finds the value when it gets
    // control back.
    Result = -1;
    accept();
}

// Result still has the 0 from FormShow, which tells the caller that nothing was saved.
void T_frmPrinterManage::btnCloseClick() { reject(); }

// ---- properties ----

QString T_frmPrinterManage::ModeValue() const { return Q(Mode); }
// The setters only store the value. Controls take it over in InitControls, so a caller must set
// the properties before showing the dialog; a later change does not reach the screen until the
// next showing.
void T_frmPrinterManage::SetModeValue(const QString& v) { Mode = S(v); }
QString T_frmPrinterManage::ModelNameValue() const { return Q(ModelName); }
void T_frmPrinterManage::SetModelNameValue(const QString& v) { ModelName = S(v); }
QString T_frmPrinterManage::EntryNameValue() const { return Q(EntryName); }
void T_frmPrinterManage::SetEntryNameValue(const QString& v) { EntryName = S(v); }
QString T_frmPrinterManage::PortTypeValue() const { return Q(PortType); }
void T_frmPrinterManage::SetPortTypeValue(const QString& v) { PortType = S(v); }
QString T_frmPrinterManage::PortSettingsValue() const { return Q(PortSettings); }
void T_frmPrinterManage::SetPortSettingsValue(const QString& v) { PortSettings = S(v); }
QString T_frmPrinterManage::NotesValue() const { return Q(Notes); }
void T_frmPrinterManage::SetNotesValue(const QString& v) { Notes = S(v); }
QString T_frmPrinterManage::DefaultIpValue() const { return Q(DefaultIp); }
