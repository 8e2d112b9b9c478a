/*
 * Lays out the RFID window in code and runs an exchange with the printer for each action button.
 * Tag reads and writes go to the shared RunRfid helpers, which receive the button, the fields and
 * a default target. Power, RSSI and version go over a port that the click handler opens and closes
 * here. Typed lengths and values are checked before the exchange starts, so a refused entry sends
 * nothing. ApplyRfidTexts sets the captions and fits the version field to the current model.
 */
#include "ui/wireless/frm_rfid_set.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "comm/rfid_tag.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "ui/common/qt_text.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/wireless/rfid_window_common.h"

namespace {
}  // namespace

TfrmRfidSet::TfrmRfidSet(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("frmRfidSet");
    pnlC = Make<QWidget>(this, "pnlC", {});
    auto* grid = new QGridLayout(pnlC);
    auto label = [&](const char* name) { return Make<QLabel>(pnlC, name, {}); };
    auto edit = [&](const char* name) { return Make<QLineEdit>(pnlC, name, {}); };
    auto button = [&](const char* name) {
        auto* b = Make<QPushButton>(pnlC, name, {});
        // In a QDialog a push button is an auto-default button unless told otherwise, and Enter in
        // a line edit would then click one. Turning this off keeps Enter from starting a tag write
        // by accident.
        b->setAutoDefault(false);
        return b;
    };
    lblRfidW = label("lblRfidW");
    edtRfidW = edit("edtRfidW");
    lblRfidIpnutLen = label("lblRfidIpnutLen");
    chkWR = Make<QCheckBox>(pnlC, "chkWR", {});
    btnRfidW = button("btnRfidW");
    lblRfidRLen = label("lblRfidRLen");
    edtRfidRLen = edit("edtRfidRLen");
    lblRfidR = label("lblRfidR");
    edtRfidR = edit("edtRfidR");
    btnRfidR = button("btnRfidR");
    lblTranPower = label("lblTranPower");
    edtTranPower = edit("edtTranPower");
    Label1 = label("Label1");
    btnWTranPower = button("btnWTranPower");
    lblRssiStrength = label("lblRssiStrength");
    edtRssiStrength = edit("edtRssiStrength");
    Label2 = label("Label2");
    btnWRssiStrength = button("btnWRssiStrength");
    lblRfidVersion = label("lblRfidVersion");
    edtRfidVersion = edit("edtRfidVersion");
    btnReadPara = button("btnReadPara");
    btnRfidLearn = button("btnRfidLearn");
    // The last addWidget of each grid row carries the row++, so a widget added to a row must go
    // before that call.
    int row = 0;
    grid->addWidget(lblRfidW, row, 0);
    grid->addWidget(edtRfidW, row, 1);
    grid->addWidget(lblRfidIpnutLen, row, 2);
    grid->addWidget(chkWR, row, 3);
    grid->addWidget(btnRfidW, row++, 4);
    grid->addWidget(lblRfidRLen, row, 0);
    grid->addWidget(edtRfidRLen, row++, 1);
    grid->addWidget(lblRfidR, row, 0);
    grid->addWidget(edtRfidR, row, 1, 1, 3);
    grid->addWidget(btnRfidR, row++, 4);
    grid->addWidget(lblTranPower, row, 0);
    grid->addWidget(edtTranPower, row, 1);
    grid->addWidget(Label1, row, 2);
    grid->addWidget(btnWTranPower, row++, 4);
    grid->addWidget(lblRssiStrength, row, 0);
    grid->addWidget(edtRssiStrength, row, 1);
    grid->addWidget(Label2, row, 2);
    grid->addWidget(btnWRssiStrength, row++, 4);
    grid->addWidget(lblRfidVersion, row, 0);
    grid->addWidget(edtRfidVersion, row, 1, 1, 2);
    grid->addWidget(btnReadPara, row, 3);
    grid->addWidget(btnRfidLearn, row++, 4);
    mmoInfo = Make<QPlainTextEdit>(this, "mmoInfo", {});
    mmoInfo->setReadOnly(true);
    // Hidden at first; a double click on pnlC shows or hides it.
    mmoInfo->setVisible(false);
    txtSupport_RfidVersion = Make<QLineEdit>(this, "txtSupport_RfidVersion", {});
    txtSupport_RfidVersion->setReadOnly(true);
    pnlB = Make<QWidget>(this, "pnlB", {});
    btnClose = Make<QPushButton>(pnlB, "btnClose", {});
    btnClose->setAutoDefault(false);
    auto* bottom = new QHBoxLayout(pnlB);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlC);
    layout->addWidget(mmoInfo);
    layout->addWidget(txtSupport_RfidVersion);
    layout->addWidget(pnlB);
    setMinimumSize(591, 359);

    MakeRfidDataEdit(edtRfidW);
    MakeRfidDigitEdit(edtRfidRLen);
    // The double click belongs to a plain QWidget, which has no signal for it, so the dialog
    // watches the panel's events instead.
    pnlC->installEventFilter(this);
    // Connected before the fields are filled, so the developer sample set below also runs this
    // handler. That is why lblRfidIpnutLen is cleared afterwards.
    connect(edtRfidW, &QLineEdit::textChanged, this,
            [this]() { ShowRfidInputLength(ctx_, edtRfidW, lblRfidIpnutLen, false); });
    connect(btnRfidR, &QPushButton::clicked, this, [this]() { btnRfidRClick(); });
    connect(btnRfidW, &QPushButton::clicked, this, [this]() { btnRfidWClick(); });
    connect(btnReadPara, &QPushButton::clicked, this, [this]() { btnReadParaClick(); });
    connect(btnWTranPower, &QPushButton::clicked, this, [this]() { btnWTranPowerClick(); });
    connect(btnWRssiStrength, &QPushButton::clicked, this, [this]() { btnWRssiStrengthClick(); });
    connect(btnRfidLearn, &QPushButton::clicked, this, [this]() { btnRfidLearnClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { close(); });

    ApplyRfidTexts();
    edtRfidRLen->setText("12");
    // Sample data of 24 hex digits, which make 12 bytes, put in for developer mode alone.
    if (ctx_.DeveloperMode) edtRfidW->setText("ABcd0123000043212222DCBA");
    lblRfidIpnutLen->clear();
    txtSupport_RfidVersion->setVisible(ctx_.DeveloperMode);
    KeepRfidEditsWhole(
        {edtRfidW, edtRfidRLen, edtRfidR, edtTranPower, edtRssiStrength, edtRfidVersion, txtSupport_RfidVersion});
}

void TfrmRfidSet::ApplyRfidTexts() {
    setWindowTitle(Q(RfidText(ctx_, 153)));
    lblRfidW->setText(Q(RfidText(ctx_, 154)));
    lblRfidR->setText(Q(RfidText(ctx_, 157)));
    chkWR->setText(Q(RfidText(ctx_, 155)));
    lblRfidRLen->setText(Q(RfidText(ctx_, 156)));
    lblTranPower->setText(Q(RfidText(ctx_, 158)));
    lblRssiStrength->setText(Q(RfidText(ctx_, 359)));
    for (QPushButton* b : {btnRfidW, btnWTranPower, btnWRssiStrength}) b->setText(Q(RfidText(ctx_, 160)));
    for (QPushButton* b : {btnRfidR, btnReadPara}) b->setText(Q(RfidText(ctx_, 161)));
    btnClose->setText(Q(RfidText(ctx_, 162)));
    btnRfidLearn->setText(Q(RfidText(ctx_, 164)));
    lblRfidVersion->setText(Q(LangText(ctx_, "Lang_All_00210121_12")));
    Label1->setText("0-150");
    Label2->setText("0-255");
    // For a model outside RfidVersionModels the version field is read-only and emptied. This
    // matches btnReadParaClick, which asks for the version only when the model is listed.
    const bool version = IsCurrentModelIn(ctx_, ctx_.RfidVersionModels);
    if (version) {
        SetEditWritable(edtRfidVersion);
    } else {
        SetEditReadOnly(edtRfidVersion);
        edtRfidVersion->clear();
    }
    if (ctx_.DeveloperMode)
        txtSupport_RfidVersion->setText(
            lblRfidVersion->text() + ":" +
            Q(version ? LangText(ctx_, "Lang_All_00010024_11") : LangText(ctx_, "Lang_All_00010023_11")));
}

// Looks at the event without consuming it: the base class result is returned, so the panel still
// gets its double click.
bool TfrmRfidSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlC && event->type() == QEvent::MouseButtonDblClick) pnlCDblClick();
    return QDialog::eventFilter(watched, event);
}

void TfrmRfidSet::pnlCDblClick() { mmoInfo->setVisible(!mmoInfo->isVisible()); }

void TfrmRfidSet::btnRfidRClick() { ReadRfidTagOp(); }

// The check box turns a plain write into a write followed by a read back, with the same button and
// the same data field.
void TfrmRfidSet::btnRfidWClick() {
    if (chkWR->isChecked())
        WriteThenReadRfidTagOp();
    else
        WriteRfidTagOp();
}

// The old result is cleared before the length check, so a refused length or a failed read does not
// leave an earlier tag's data looking like the new answer.
void TfrmRfidSet::ReadRfidTagOp() {
    edtRfidR->clear();
    int length = 0;
    if (!CheckRfidReadLength(ctx_, edtRfidRLen, length)) return;
    // The target is default-constructed because this window has no fields for address or bank.
    RunRfidRead(ctx_, this, btnRfidR, RfidTarget{}, length, edtRfidR, mmoInfo);
}

void TfrmRfidSet::WriteRfidTagOp() { RunRfidWrite(ctx_, this, btnRfidW, RfidTarget{}, RfidEditData(edtRfidW)); }

void TfrmRfidSet::WriteThenReadRfidTagOp() {
    int length = 0;
    // The length of the read back is checked before anything is written, so a bad length leaves
    // the tag untouched. The previous result stays in edtRfidR in that case, since clearing comes
    // after the check.
    if (!CheckRfidReadLength(ctx_, edtRfidRLen, length)) return;
    edtRfidR->clear();
    ShowRfidInputLength(ctx_, edtRfidW, lblRfidIpnutLen, true);
    RunRfidWriteRead(ctx_, this, btnRfidW, RfidTarget{}, length, RfidEditData(edtRfidW), edtRfidR);
}

// Common path of the two value buttons. The power flag picks the range check, the printer command
// and the label named in the outcome, so edit and button must belong to the same value as the
// flag.
void TfrmRfidSet::WriteValue(QLineEdit* edit, QPushButton* button, bool power) {
    if (!(power ? CheckRfidTranPower(ctx_, edit) : CheckRfidRssiLevel(ctx_, edit))) return;
    const ExchangeWayOut wayOut(ctx_, this);
    button->setEnabled(false);
    // Paints the disabled state at once; a normal update would wait for the event loop, which does
    // not run again until this handler lets it.
    button->repaint();
    RfidValueWrite w;
    // When the port does not open, no outcome is shown from here and the button is simply enabled
    // again.
    if (PrtOpenCurrentPort(ctx_)) {
        w = WriteRfidValue(ctx_, std::string(power ? PCmdVal_rfid_power_level : PCmdVal_rfid_rssi_level),
                           edit->text().toLatin1().toStdString());
        PrtCloseAndDestroy(ctx_);
        // Sent and Ok are separate results: a command that never went out is reported as a send
        // failure, while one that went out is judged by Ok under the label of its value.
        if (!w.Sent) ShowRfidOutcome(ctx_, RfidOutcome::SendFailed);
        else ShowRfidValuesOutcome(ctx_, {{w.Ok, power ? lblTranPower : lblRssiStrength}});
    }
    button->setEnabled(true);
}

void TfrmRfidSet::btnWTranPowerClick() { WriteValue(edtTranPower, btnWTranPower, true); }
void TfrmRfidSet::btnWRssiStrengthClick() { WriteValue(edtRssiStrength, btnWRssiStrength, false); }

// Collects in heard whether at least one request was answered. One answer out of several is
// enough, and TellRfidParamsUnread gets the total after the port is closed.
void TfrmRfidSet::btnReadParaClick() {
    const ExchangeWayOut wayOut(ctx_, this);
    btnReadPara->setEnabled(false);
    if (PrtOpenCurrentPort(ctx_)) {
        bool heard = ReadRfidPowerAndRssi(ctx_, edtTranPower, edtRssiStrength);
        if (IsCurrentModelIn(ctx_, ctx_.RfidVersionModels)) {
            const std::optional<std::string> version = ReadRfidValue(ctx_, std::string(PCmdVal_rfid_version));
            // A missing answer empties the field, so a version from an earlier read does not stay
            // on show.
            edtRfidVersion->setText(Q(version.value_or(std::string())));
            heard = heard || version;
        }
        PrtCloseAndDestroy(ctx_);
        TellRfidParamsUnread(ctx_, heard);
    }
    btnReadPara->setEnabled(true);
}

void TfrmRfidSet::btnRfidLearnClick() {
    const ExchangeWayOut wayOut(ctx_, this);
    ShowRfidOutcome(ctx_, RfidCalibrate(ctx_));
}
