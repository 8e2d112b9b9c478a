/*
 * Runs the RFID window that lets the user choose word address and memory bank, with tabs for
 * reading, writing and writing back, and a group of module parameters. Target corrects both
 * choices and hands them to the tag helpers. Power and RSSI are sent as commands, while the detect
 * offset goes through the key engine on the port the window already has open. A parameter read
 * also sets offsetLacked_, which later decides whether a write accepts a blank offset. After a
 * confirmed tag write, the data field moves on by the auto-number step.
 */
#include "ui/wireless/frm_rfid_set_r671.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <tuple>

#include "comm/cmd_key.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/startup.h"
#include "ui/common/qt_text.h"
#include "ui/common/combo_utils.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/wireless/rfid_window_common.h"

namespace {

std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// The key port of the parameter write on the port the window has opened: the engine neither
// opens nor closes it.
class OpenCmdKeyPort final : public IKeyPort {
public:
    OpenCmdKeyPort(Context& ctx, uint8_t area) : port_(ctx, area, area) {}
    // Reports success without touching anything, because btnWriteParaClick has opened the port
    // before it builds this object.
    bool Open() override { return true; }
    // Left empty on purpose: btnWriteParaClick closes the port itself once RunKeyWrite has
    // returned, and a close here would be a second one.
    void Close() override {}
    void Drain() override { port_.Drain(); }
    std::vector<uint8_t> DrainKept(size_t owedBytes = 0) override { return port_.DrainKept(owedBytes); }
    KeyReadResult Read(const KeyItem& item) override { return port_.Read(item); }
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override {
        return port_.Write(item, value, ack);
    }
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override {
        return port_.WriteAcked(item, value);
    }
    bool ReadAck(uint16_t keyId) override { return port_.ReadAck(keyId); }
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override { return port_.ReadAckAnswer(keyId); }
    bool ReadStatusByte() override { return port_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return port_.Do(action); }
    void Pause(int ms) override { port_.Pause(ms); }

private:
    CmdKeyPort port_;
};

}  // namespace

// Creates the widgets, connects the signals and then fills the fields, in that order. Filling
// therefore runs the textChanged handlers, and these need the labels and edits to exist already.
TfrmRfidSet_M_SK__Special_QV_R671::TfrmRfidSet_M_SK__Special_QV_R671(Context& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName("frmRfidSet_M_SK__Special_QV_R671");
    auto button = [](QWidget* p, const char* name) {
        auto* b = Make<QPushButton>(p, name, {});
        b->setAutoDefault(false);
        return b;
    };
    // Top bar: word address and memory bank.
    pnlBarA = Make<QWidget>(this, "pnlBarA", {});
    lblRfidRAddr = Make<QLabel>(pnlBarA, "lblRfidRAddr", {});
    edtRfidRAddr = Make<QLineEdit>(pnlBarA, "edtRfidRAddr", {});
    lblRfidRArea = Make<QLabel>(pnlBarA, "lblRfidRArea", {});
    cmbRfidRArea = Make<QComboBox>(pnlBarA, "cmbRfidRArea", {});
    // Since the user can type here, the text may match no bank. GetRfidBank and FixRfidBank deal
    // with that case.
    cmbRfidRArea->setEditable(true);
    auto* bar = new QGridLayout(pnlBarA);
    bar->addWidget(lblRfidRAddr, 0, 0);
    bar->addWidget(edtRfidRAddr, 0, 1);
    bar->addWidget(lblRfidRArea, 1, 0);
    bar->addWidget(cmbRfidRArea, 1, 1);

    pagecA = Make<QTabWidget>(this, "pagecA", {});
    // Tab A: read and write, the parameters.
    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    auto* a = new QGridLayout(tabsUserParaA);
    lblRfidRLen = Make<QLabel>(tabsUserParaA, "lblRfidRLen", {});
    edtRfidRLen = Make<QLineEdit>(tabsUserParaA, "edtRfidRLen", {});
    btnRfidR = button(tabsUserParaA, "btnRfidR");
    lblRfidR = Make<QLabel>(tabsUserParaA, "lblRfidR", {});
    edtRfidR = Make<QLineEdit>(tabsUserParaA, "edtRfidR", {});
    lblW_RfidIpnutLen = Make<QLabel>(tabsUserParaA, "lblW_RfidIpnutLen", {});
    btnRfidW = button(tabsUserParaA, "btnRfidW");
    lblRfidRAutoNum = Make<QLabel>(tabsUserParaA, "lblRfidRAutoNum", {});
    edtRfidRAutoNum = Make<QLineEdit>(tabsUserParaA, "edtRfidRAutoNum", {});
    a->addWidget(lblRfidRLen, 0, 0);
    a->addWidget(edtRfidRLen, 0, 1);
    a->addWidget(btnRfidR, 0, 3);
    a->addWidget(lblRfidR, 1, 0);
    a->addWidget(edtRfidR, 1, 1, 1, 2);
    a->addWidget(btnRfidW, 1, 3);
    a->addWidget(lblW_RfidIpnutLen, 2, 1);
    a->addWidget(lblRfidRAutoNum, 3, 0);
    a->addWidget(edtRfidRAutoNum, 3, 1);
    grpRfidPara = Make<QGroupBox>(tabsUserParaA, "grpRfidPara", {});
    auto* g = new QGridLayout(grpRfidPara);
    lblTranPower = Make<QLabel>(grpRfidPara, "lblTranPower", {});
    edtTranPower = Make<QLineEdit>(grpRfidPara, "edtTranPower", {});
    Label1 = Make<QLabel>(grpRfidPara, "Label1", {});
    lblRssiStrength = Make<QLabel>(grpRfidPara, "lblRssiStrength", {});
    edtRssiStrength = Make<QLineEdit>(grpRfidPara, "edtRssiStrength", {});
    Label2 = Make<QLabel>(grpRfidPara, "Label2", {});
    lblDetectOffset = Make<QLabel>(grpRfidPara, "lblDetectOffset", {});
    edtDetectOffset = Make<QLineEdit>(grpRfidPara, "edtDetectOffset", {});
    edtlblTip_DetectOffset = Make<QLabel>(grpRfidPara, "edtlblTip_DetectOffset", {});
    lblRfidVersion = Make<QLabel>(grpRfidPara, "lblRfidVersion", {});
    edtRfidVersion = Make<QLineEdit>(grpRfidPara, "edtRfidVersion", {});
    btnReadPara = button(grpRfidPara, "btnReadPara");
    btnWritePara = button(grpRfidPara, "btnWritePara");
    btnRfidLearn = button(grpRfidPara, "btnRfidLearn");
    int row = 0;
    for (auto [l, e, t] : {std::tuple<QLabel*, QLineEdit*, QLabel*>{lblTranPower, edtTranPower, Label1},
                           {lblRssiStrength, edtRssiStrength, Label2},
                           {lblDetectOffset, edtDetectOffset, edtlblTip_DetectOffset},
                           {lblRfidVersion, edtRfidVersion, nullptr}}) {
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        // The version row passes nullptr for its third label, as it has neither a range nor a unit
        // to show.
        if (t) g->addWidget(t, row, 2);
        ++row;
    }
    auto* gb = new QHBoxLayout;
    gb->addWidget(btnReadPara);
    gb->addWidget(btnWritePara);
    gb->addWidget(btnRfidLearn);
    g->addLayout(gb, row, 0, 1, 3);
    a->addWidget(grpRfidPara, 4, 0, 1, 4);
    // Added without a title; ApplyRfidTexts sets it. The page for tab B is created below but joins
    // the tab widget only in ApplyRfidTexts, and only under a condition.
    pagecA->addTab(tabsUserParaA, QString());

    // Tab B: write and read back.
    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    auto* b = new QGridLayout(tabsUserParaB);
    lblRfidW = Make<QLabel>(tabsUserParaB, "lblRfidW", {});
    edtRfidW = Make<QLineEdit>(tabsUserParaB, "edtRfidW", {});
    lblRfidIpnutLen = Make<QLabel>(tabsUserParaB, "lblRfidIpnutLen", {});
    lblRW_RfidRLen = Make<QLabel>(tabsUserParaB, "lblRW_RfidRLen", {});
    edtRW_RfidRLen = Make<QLineEdit>(tabsUserParaB, "edtRW_RfidRLen", {});
    btnRW_RfidW = button(tabsUserParaB, "btnRW_RfidW");
    lblRW_RfidR = Make<QLabel>(tabsUserParaB, "lblRW_RfidR", {});
    edtRW_RfidR = Make<QLineEdit>(tabsUserParaB, "edtRW_RfidR", {});
    b->addWidget(lblRfidW, 0, 0);
    b->addWidget(edtRfidW, 0, 1);
    b->addWidget(lblRfidIpnutLen, 1, 1);
    b->addWidget(lblRW_RfidRLen, 2, 0);
    b->addWidget(edtRW_RfidRLen, 2, 1);
    b->addWidget(btnRW_RfidW, 2, 2);
    b->addWidget(lblRW_RfidR, 3, 0);
    b->addWidget(edtRW_RfidR, 3, 1, 1, 2);
    b->setRowStretch(4, 1);

    // Developer area.
    pagecA_2 = Make<QWidget>(this, "pagecA_2", {});
    auto* d = new QGridLayout(pagecA_2);
    mmoInfo = Make<QPlainTextEdit>(pagecA_2, "mmoInfo", {});
    mmoInfo->setReadOnly(true);
    btnClose = button(pagecA_2, "btnClose");
    // These two buttons sit in the developer area, yet btnWriteParaClick uses them as well:
    // WriteValue disables and enables them during the joint write, even when the area is hidden.
    btnWTranPower = button(pagecA_2, "btnWTranPower");
    btnWRssiStrength = button(pagecA_2, "btnWRssiStrength");
    chkWR = Make<QCheckBox>(pagecA_2, "chkWR", {});
    btnTest_RfidRAutoNum = button(pagecA_2, "btnTest_RfidRAutoNum");
    btnTest_RfidRAutoNum->setText("AutoNum");
    txtSupport_RfidVersion = Make<QLineEdit>(pagecA_2, "txtSupport_RfidVersion", {});
    txtSupport_RfidVersion->setReadOnly(true);
    d->addWidget(mmoInfo, 0, 0, 1, 3);
    d->addWidget(btnWTranPower, 1, 0);
    d->addWidget(btnWRssiStrength, 1, 1);
    d->addWidget(btnTest_RfidRAutoNum, 1, 2);
    d->addWidget(chkWR, 2, 0);
    d->addWidget(txtSupport_RfidVersion, 2, 1, 1, 2);
    d->addWidget(btnClose, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlBarA);
    layout->addSpacing(6);
    layout->addWidget(pagecA);
    layout->addWidget(pagecA_2);
    // The widgets in this area exist in normal mode too, so code that uses them needs no check for
    // null.
    pagecA_2->setVisible(ctx_.DeveloperMode);
    setMinimumSize(431, 310);

    for (QLineEdit* e : {edtRfidR, edtRfidW}) MakeRfidDataEdit(e);
    for (QLineEdit* e : {edtRfidRLen, edtRW_RfidRLen, edtRfidRAddr, edtRfidRAutoNum}) MakeRfidDigitEdit(e);
    connect(edtRfidR, &QLineEdit::textChanged, this,
            [this]() { ShowRfidInputLength(ctx_, edtRfidR, lblW_RfidIpnutLen, false); });
    connect(edtRfidW, &QLineEdit::textChanged, this,
            [this]() { ShowRfidInputLength(ctx_, edtRfidW, lblRfidIpnutLen, false); });
    connect(edtRfidRAutoNum, &QLineEdit::textChanged, this, [this]() { ShowAutoNumberStep(); });
    connect(edtRfidRAutoNum, &QLineEdit::editingFinished, this, [this]() { ShowAutoNumberStep(); });
    connect(btnRfidR, &QPushButton::clicked, this, [this]() { btnRfidRClick(); });
    connect(btnRfidW, &QPushButton::clicked, this, [this]() { btnRfidWClick(); });
    connect(btnRW_RfidW, &QPushButton::clicked, this, [this]() { btnRW_RfidWClick(); });
    connect(btnReadPara, &QPushButton::clicked, this, [this]() { btnReadParaClick(); });
    connect(btnWritePara, &QPushButton::clicked, this, [this]() { btnWriteParaClick(); });
    connect(btnWTranPower, &QPushButton::clicked, this, [this]() { btnWTranPowerClick(); });
    connect(btnWRssiStrength, &QPushButton::clicked, this, [this]() { btnWRssiStrengthClick(); });
    connect(btnRfidLearn, &QPushButton::clicked, this, [this]() { btnRfidLearnClick(); });
    connect(btnTest_RfidRAutoNum, &QPushButton::clicked, this, [this]() { btnTest_RfidRAutoNumClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { close(); });

    // Must come before ApplyRfidTexts, which fills the combo box from banks_ and selects the
    // default bank in it.
    FillRfidAreaList(ctx_, &banks_);
    ApplyRfidTexts();
    edtRfidRLen->setText("12");
    edtRW_RfidRLen->setText("12");
    if (ctx_.DeveloperMode) {
        edtRfidW->setText("ABcd0123000043212222DCBA");
        edtRfidR->setText("ABcd0123000043212222DCBA");
    }
    // Clears what the length handlers wrote when the developer samples were set above.
    lblW_RfidIpnutLen->clear();
    lblRfidIpnutLen->clear();
    edtRfidRAutoNum->setText("0");
    pagecA->setCurrentWidget(tabsUserParaA);
    ShowAutoNumberStep();
    KeepRfidEditsWhole({edtRfidRAddr, edtRfidRLen, edtRfidR, edtRfidRAutoNum, edtTranPower, edtRssiStrength,
                        edtDetectOffset, edtRfidVersion, edtRfidW, edtRW_RfidRLen, edtRW_RfidR,
                        txtSupport_RfidVersion});
}

// Runs while the members still exist. Qt deletes the child widgets later, in the base class
// destructor, when banks_ is already gone and their signals must no longer reach this class.
TfrmRfidSet_M_SK__Special_QV_R671::~TfrmRfidSet_M_SK__Special_QV_R671() { CutControlsFromWindow(this); }

void TfrmRfidSet_M_SK__Special_QV_R671::ApplyRfidTexts() {
    const QString caption = Q(RfidText(ctx_, 153));
    setWindowTitle(caption);
    pagecA->setTabText(pagecA->indexOf(tabsUserParaA), caption);
    // Tab B is offered only when the third marker exists. Otherwise its page stays a bare child of
    // the tab widget, so it is also hidden below and does not show on top of the other tab.
    if (ThirdMarkerExists(ctx_)) pagecA->addTab(tabsUserParaB, Q(GetTestModeTag()) + caption);
    tabsUserParaB->setVisible(ThirdMarkerExists(ctx_));
    const std::string colon = LangText(ctx_, "Lang_All_00010002_11");
    lblRfidRAddr->setText(Q(LangText(ctx_, "Lang_All_00210265_11") + colon));
    lblRfidRArea->setText(Q(LangText(ctx_, "Lang_All_00210265_12") + colon));
    lblRfidRLen->setText(Q(RfidText(ctx_, 156)));
    lblRfidR->setText(Q(RfidText(ctx_, 154)));
    lblRfidW->setText(Q(RfidText(ctx_, 154)));
    lblRW_RfidRLen->setText(Q(LangText(ctx_, "Lang_All_00210152_11")));
    lblRW_RfidR->setText(Q(RfidText(ctx_, 157)));
    btnRW_RfidW->setText(Q(RfidText(ctx_, 155)));
    chkWR->setText(Q(RfidText(ctx_, 155)));
    grpRfidPara->setTitle(Q(LangText(ctx_, "Lang_All_00210091_18")));
    lblTranPower->setText(Q(RfidText(ctx_, 158)));
    lblRssiStrength->setText(Q(RfidText(ctx_, 359)));
    lblDetectOffset->setText(Q(LangText(ctx_, "Lang_All_00210216_17")));
    edtlblTip_DetectOffset->setText(Q(LangText(ctx_, "Lang_All_00210105_13")));
    lblRfidVersion->setText(Q(LangText(ctx_, "Lang_All_00210121_12")));
    Label1->setText("0-150");
    Label2->setText("0-255");
    for (QPushButton* b : {btnRfidW, btnWritePara, btnWTranPower, btnWRssiStrength})
        b->setText(Q(RfidText(ctx_, 160)));
    for (QPushButton* b : {btnRfidR, btnReadPara}) b->setText(Q(RfidText(ctx_, 161)));
    btnClose->setText(Q(RfidText(ctx_, 162)));
    btnRfidLearn->setText(Q(RfidText(ctx_, 164)));
    const bool version = IsCurrentModelIn(ctx_, ctx_.RfidVersionModels);
    // The version is read-only for all models here; a model outside RfidVersionModels also gets
    // the field emptied.
    SetEditReadOnly(edtRfidVersion);
    if (!version) edtRfidVersion->clear();
    if (ctx_.DeveloperMode)
        txtSupport_RfidVersion->setText(
            lblRfidVersion->text() + ":" +
            Q(version ? LangText(ctx_, "Lang_All_00010024_11") : LangText(ctx_, "Lang_All_00010023_11")));
    // Besides the captions, this method sets starting values: a further call would put the address
    // back to 2 and the bank to its default caption, losing the user's choice.
    edtRfidRAddr->setText("2");
    FillComboValues(cmbRfidRArea, &banks_);
    SelectComboTextFound(cmbRfidRArea, GetRfidAreaCaption1(ctx_));
}

std::string TfrmRfidSet_M_SK__Special_QV_R671::GetRfidAddress() const { return S(edtRfidRAddr); }

// The combo shows captions while the printer side needs the bank's key, so the caption is looked
// up as a value in banks_ and its name returned. Text that matches nothing gives the default key.
std::string TfrmRfidSet_M_SK__Special_QV_R671::GetRfidBank() const {
    std::string bank;
    if (!FindNameByValue(cmbRfidRArea->currentText().toStdString(), &banks_, bank)) return GetRfidAreaKey1();
    return bank;
}

// Brings the typed address into the form that FixRfidAddressText returns. When that gives no
// address, the user is told which field is wrong and the caller must stop.
bool TfrmRfidSet_M_SK__Special_QV_R671::FixRfidAddress() {
    const auto address = FixRfidAddressText(S(edtRfidRAddr));
    if (!address) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010022_12", "{0}")), "{0}",
                                           LangText(ctx_, "Lang_All_00210265_11")));
        return false;
    }
    // Written back only when the correction changed something, which leaves the cursor alone in a
    // field that was already right.
    if (*address != S(edtRfidRAddr)) edtRfidRAddr->setText(Q(*address));
    return true;
}

// Unlike the address, an unknown bank is not refused: it is replaced by the default, visibly, so
// the user sees the bank that will be used.
void TfrmRfidSet_M_SK__Special_QV_R671::FixRfidBank() {
    std::string bank;
    if (!FindNameByValue(cmbRfidRArea->currentText().toStdString(), &banks_, bank)) {
        SelectComboTextFound(cmbRfidRArea, GetRfidAreaCaption1(ctx_));
        // Sets the visible text as well, so the typed text is replaced whatever the selection step
        // found.
        cmbRfidRArea->setEditText(Q(GetRfidAreaCaption1(ctx_)));
    }
}

// Gives the address and bank for a tag exchange. Both are corrected before they are read, so the
// target agrees with what the window shows. On false the target is unchanged and the user has
// already been told.
bool TfrmRfidSet_M_SK__Special_QV_R671::Target(RfidTarget& target) {
    if (!FixRfidAddress()) return false;
    FixRfidBank();
    target.Address = GetRfidAddress();
    target.Bank = GetRfidBank();
    return true;
}

// Keeps the step a whole number and repeats it in the caption. Text that is not an integer becomes
// 0.
void TfrmRfidSet_M_SK__Special_QV_R671::ShowAutoNumberStep() {
    if (!RfidIntegerText(S(edtRfidRAutoNum))) {
        // Without the blocker, setText would emit textChanged and enter this method again from
        // within itself.
        QSignalBlocker block(edtRfidRAutoNum);
        edtRfidRAutoNum->setText("0");
    }
    // The placeholder is replaced together with its brackets: with a step of 5, "[{0}]" becomes
    // "5", not "[5]".
    lblRfidRAutoNum->setText(Q(ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210264_11", "[{0}]")), "[{0}]",
                                                TrimText(S(edtRfidRAutoNum)))));
}

// Puts the next number into edtRfidR. If the step is not an integer, or no next text can be formed
// from the data, the field keeps its content and nothing is reported.
void TfrmRfidSet_M_SK__Special_QV_R671::ApplyAutoNumber(const std::string& data, const std::string& step) {
    const auto k = RfidIntegerText(step);
    if (!k) return;
    if (const auto next = ApplyAutoNumberText(data, *k)) edtRfidR->setText(Q(*next));
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnRfidRClick() {
    // On this tab edtRfidR is both the result of a read and the source of a write. A read
    // therefore drops data typed for writing, even when the length or the address is then refused.
    edtRfidR->clear();
    int length = 0;
    if (!CheckRfidReadLength(ctx_, edtRfidRLen, length)) return;
    RfidTarget target;
    if (!Target(target)) return;
    RunRfidRead(ctx_, this, btnRfidR, target, length, edtRfidR, mmoInfo);
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnRfidWClick() {
    ShowAutoNumberStep();
    RfidTarget target;
    if (!Target(target)) return;
    // Taken before the exchange, so the next number is worked out from the data that was written
    // and not from what the field holds afterwards.
    const std::string data = RfidEditData(edtRfidR);
    const RfidTagResult r = RunRfidWrite(ctx_, this, btnRfidW, target, data);
    // Both conditions are needed to move on. After a failed or unconfirmed write the same data
    // stays in the field and can be tried again.
    if (r.Outcome == RfidOutcome::WriteOk && r.ShortOk) ApplyAutoNumber(data, S(edtRfidRAutoNum));
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnRW_RfidWClick() {
    int length = 0;
    // The length and the target are checked before the old result is cleared and before the tag is
    // written, so a refused entry changes neither.
    if (!CheckRfidReadLength(ctx_, edtRW_RfidRLen, length)) return;
    RfidTarget target;
    if (!Target(target)) return;
    edtRW_RfidR->clear();
    RunRfidWriteRead(ctx_, this, btnRW_RfidW, target, length, RfidEditData(edtRfidW), edtRW_RfidR);
}

// Checks all three parameters before the joint write sends anything, stopping at the first bad
// one.
bool TfrmRfidSet_M_SK__Special_QV_R671::CheckRfidParams() {
    if (!CheckRfidTranPower(ctx_, edtTranPower) || !CheckRfidRssiLevel(ctx_, edtRssiStrength)) return false;
    // A blank offset passes only if the last read got no byte for that key. With offsetLacked_
    // false, a blank field falls through to the check below and is refused.
    if (offsetLacked_ && edtDetectOffset->text().isEmpty()) return true;
    const auto offset = RfidIntegerText(S(edtDetectOffset));
    // Zero is accepted and -1 is refused, like text that is not an integer.
    if (!offset || *offset < 0) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010022_12", "{0}")), "{0}",
                                           LangText(ctx_, "Lang_All_00210216_21")));
        return false;
    }
    return true;
}

// Sends one value on a port the caller must have opened, and leaves that port open. A value that
// could not be sent is reported here and sets failed; one that was sent is left for the caller to
// judge by Ok.
RfidValueWrite TfrmRfidSet_M_SK__Special_QV_R671::WriteValue(QLineEdit* edit, QPushButton* button, bool power,
                                                             bool& failed) {
    button->setEnabled(false);
    button->repaint();
    const RfidValueWrite w = WriteRfidValue(
        ctx_, std::string(power ? PCmdVal_rfid_power_level : PCmdVal_rfid_rssi_level), edit->text().toLatin1().toStdString());
    button->setEnabled(true);
    failed = !w.Sent;
    if (failed) ShowErrorBox(ctx_, RfidText(ctx_, 147));
    return w;
}

// Writes a single value from its own developer button. The check comes before the port is opened,
// and from then on the port is closed whether or not the send worked.
void TfrmRfidSet_M_SK__Special_QV_R671::SeparateWrite(QLineEdit* edit, QPushButton* button, bool power) {
    if (!(power ? CheckRfidTranPower(ctx_, edit) : CheckRfidRssiLevel(ctx_, edit))) return;
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtOpenCurrentPort(ctx_)) return;
    bool failed = false;
    const RfidValueWrite w = WriteValue(edit, button, power, failed);
    // Skipped after a failed send, because WriteValue has already shown its error box.
    if (!failed) ShowRfidValuesOutcome(ctx_, {{w.Ok, power ? lblTranPower : lblRssiStrength}});
    PrtCloseAndDestroy(ctx_);
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnWTranPowerClick() { SeparateWrite(edtTranPower, btnWTranPower, true); }
void TfrmRfidSet_M_SK__Special_QV_R671::btnWRssiStrengthClick() {
    SeparateWrite(edtRssiStrength, btnWRssiStrength, false);
}

// Writes power, RSSI and detect offset over one open port, in that order, after an unlock where
// the model and factory mode call for it. The return paths after a successful open close the port
// again.
void TfrmRfidSet_M_SK__Special_QV_R671::btnWriteParaClick() {
    if (!CheckRfidParams()) return;
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtOpenCurrentPort(ctx_)) return;
    const uint8_t area = static_cast<uint8_t>(ctx_.AreaFlag);
    OpenCmdKeyPort port(ctx_, area);
    // An unlock that does not go out ends the write before anything is sent.
    if (ctx_.CapRfidFactoryOnly && IsFactoryMode(ctx_) && !port.Do(std::string(PCmdAct_unlock_para))) {
        ShowErrorBox(ctx_, RfidText(ctx_, 143) + " (" + std::string(PCmdAct_unlock_para) + ")");
        PrtCloseAndDestroy(ctx_);
        return;
    }
    bool powerFailed = false, rssiFailed = false;
    const RfidValueWrite power = WriteValue(edtTranPower, btnWTranPower, true, powerFailed);
    // Sent even if the power value failed, so both values are tried and each failure shows its own
    // box.
    const RfidValueWrite rssi = WriteValue(edtRssiStrength, btnWRssiStrength, false, rssiFailed);

    KeyItem offset;
    offset.Control = "edtDetectOffset";
    offset.Id = IKey_RfidDetectOffset;
    offset.Wire = KeyWire::U32;
    // Whether the offset write expects an acknowledgement depends on the model setting: value 2 of
    // RfidModelSelA asks for a counted one, other values for none.
    offset.Ack = ctx_.RfidModelSelA == 2 ? KeyAckMode::Counted : KeyAckMode::None;
    offset.SecondAck = false;
    std::vector<KeyWriteStep> steps;
    // A blank offset leaves the list empty, and RunKeyWrite is still called with the save rule
    // below. The step points to the local offset item, which must outlive that call.
    if (const auto n = RfidIntegerText(S(edtDetectOffset))) steps.push_back({&offset, KeyWireValue{*n, {}, {}}});
    KeyWriteRules rules;
    rules.Save = ctx_.CapRfidExtra;
    rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
    rules.PauseMs = ctx_.Timing.RfidResetPauseMs;
    rules.FinishOnFailure = true;
    const KeyWriteResult written = RunKeyWrite(port, steps, rules);
    const bool keysOk = written.ok();  // also: the save went out
    // If power or RSSI could not be sent, its error box has already appeared, so no summary
    // follows it.
    if (!powerFailed && !rssiFailed) {
        if (keysOk)  // each value confirmed by its "ok", or the first one not confirmed named
            ShowRfidValuesOutcome(ctx_, {{power.Ok, lblTranPower}, {rssi.Ok, lblRssiStrength}});
        else  // the detect offset refused, or the save or restart not sent: named
            ShowErrorBox(ctx_, RfidText(ctx_, 143) + " (" + KeyWriteFailureName(written) + ")");
    }
    PrtCloseAndDestroy(ctx_);
}

// Reads in three stages, each with the port opened anew: power and RSSI, then the offset key, then
// the version. The stages share heard, which becomes true as soon as one of them brings an answer.
void TfrmRfidSet_M_SK__Special_QV_R671::btnReadParaClick() {
    const ExchangeWayOut wayOut(ctx_, this);
    btnReadPara->setEnabled(false);
    if (PrtOpenCurrentPort(ctx_)) {
        bool heard = ReadRfidPowerAndRssi(ctx_, edtTranPower, edtRssiStrength);
        PrtCloseAndDestroy(ctx_);
        // The key read opens and closes the port itself. An offset the printer did not hand over
        // is shown as none, never as a number it did not send; one that brought no byte is a key
        // the printer lacks, out of the write unless the user types one (a cut or bad answer
        // leaves the write asking for one).
        uint32_t offset = 0;
        int ok = 0;
        const int got =
            CallReadKeyU32(ctx_, KeyProtoU32, ok, static_cast<uint8_t>(ctx_.AreaFlag), IKey_RfidDetectOffset, offset);
        heard = heard || got > 0;
        // An offset is complete at 4 bytes. With 4 it is shown; with 2 the field is cleared, heard
        // is true and a later write asks for an offset; with 0 the field is cleared too, but a
        // later write accepts it blank.
        offsetLacked_ = got == 0;
        if (got == 4)
            edtDetectOffset->setText(QString::number(offset));
        else
            edtDetectOffset->clear();
        // Three requests that brought not a byte (power, threshold, offset) tell a printer that
        // stopped (PrinterSilenceRule): nothing more is asked.
        if (heard && IsCurrentModelIn(ctx_, ctx_.RfidVersionModels) && PrtOpenCurrentPort(ctx_)) {
            const std::optional<std::string> version = ReadRfidValue(ctx_, std::string(PCmdVal_rfid_version));
            // Emptied when no version came back, so an older one is not taken for the current
            // answer.
            edtRfidVersion->setText(Q(version.value_or(std::string())));
            heard = heard || version;
            PrtCloseAndDestroy(ctx_);
        }
        // Called with the port already closed, whichever stages were reached.
        TellRfidParamsUnread(ctx_, heard);
    }
    btnReadPara->setEnabled(true);
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnRfidLearnClick() {
    const ExchangeWayOut wayOut(ctx_, this);
    ShowRfidOutcome(ctx_, RfidCalibrate(ctx_));
}

void TfrmRfidSet_M_SK__Special_QV_R671::btnTest_RfidRAutoNumClick() {
    // Applies the step to the field without any exchange, so the numbering can be tried with no
    // printer: it uses the same method that follows a confirmed write.
    ApplyAutoNumber(RfidEditData(edtRfidR), S(edtRfidRAutoNum));
}
