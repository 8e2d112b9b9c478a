/*
 * Turns a chosen code page name into printer command bytes and writes them over a port that stays
 * open between the window's first showing and its closing. FormShow fills the texts and the name
 * list, then opens the port; btnSetClick builds the bytes for the current printer model and writes
 * them. busy_ holds off a second press and a close while a write is running. shown_ and
 * portClosed_ let both done() and the destructor ask for the port to be closed without closing it
 * twice.
 */
#include "ui/main/frm_set_codepage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "comm/lib_modules.h"
#include "comm/safe_command_name.h"
#include "core/codec.h"
#include "core/codepage_tables.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/combo_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"

std::vector<uint8_t> BuildSetCodePageBytes(const Context& ctx, const std::string& model,
                                           const std::string& cpclModels, const std::string& name) {
    // The number is looked up and checked before the model is considered, so a name without a
    // valid number raises for CPCL models too, although their command carries the name and not the
    // number.
    const std::string numberText = ConvertCodePageEsc(name, "");
    int n = 0;
    try {
        size_t used = 0;
        n = std::stoi(numberText, &used);
        // stoi stops at the first character that is no digit, so "12a" would pass as 12; comparing
        // the used length with the whole text rejects it. Empty or overflowing text makes stoi
        // throw by itself, and both ways end in the one message below.
        if (used != numberText.size() || n < 0 || n > 255) throw ConversionError("");
    } catch (const std::exception&) {
        throw ConversionError("'" + numberText + "' is not a valid code page number");
    }
    // An empty model name would be "found" in every list.
    if (!model.empty() && cpclModels.find(model) != std::string::npos) {
        std::vector<uint8_t> bytes(std::begin(CpclCodePageHeader), std::end(CpclCodePageHeader));
        std::vector<uint8_t> line;
        std::string bad;
        if (!EncodeTextExact("COUNTRY " + name + "\r\n", ctx.AnsiCodePage, line, bad)) return {};
        bytes.insert(bytes.end(), line.begin(), line.end());
        return bytes;
    }
    // The range check above makes this cast lossless: number 17, for example, gives 1B 74 11.
    return {0x1B, 0x74, static_cast<uint8_t>(n)};
}

std::string CodePageFamilyForModel(const Context& ctx, const std::string& model) {
    if (IsModelInTailList(model, ctx.K715_ParameterSetting) || IsModelInTailList(model, ctx.R846_ParameterSetting))
        return CodePageFamilyK715R846;
    return CodePageFamilyDefault;
}

T_frmSetCodepage::T_frmSetCodepage(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("frmSetCodepage");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lblCodepage = new QLabel("Codepage:", this);
    lblCodepage->setObjectName("lblCodepage");
    cmbCodepage = new QComboBox(this);
    cmbCodepage->setObjectName("cmbCodepage");
    cmbCodepage->setEditable(false);
    cmbCodepage->setMinimumWidth(220);
    btnSet = new QPushButton("Set", this);
    btnSet->setObjectName("btnSet");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them; turning
    // that off keeps Enter from sending a command by accident.
    for (QPushButton* b : {btnSet, btnClose}) b->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(lblCodepage);
    row->addWidget(cmbCodepage, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(btnSet, &QPushButton::clicked, this, &T_frmSetCodepage::btnSetClick);
    connect(btnClose, &QPushButton::clicked, this, &T_frmSetCodepage::btnCloseClick);
}

T_frmSetCodepage::~T_frmSetCodepage() { ClosePort(); }

void T_frmSetCodepage::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

void T_frmSetCodepage::FormShow() {
    LoadFormIcon(ctx_, this);
    const auto setText = [](auto* control, const std::string& text) {
        // A language text that is empty leaves the caption given in the constructor, such as
        // "Set".
        if (!text.empty()) control->setText(QString::fromStdString(text));
    };
    if (const std::string caption = LangText(ctx_, "FormSetCodepage_Caption"); !caption.empty())
        setWindowTitle(QString::fromStdString(caption));
    setText(lblCodepage, LangText(ctx_, "FormSetCodepage_lblCodepage"));
    setText(btnSet, ctx_.Lang_Set);
    setText(btnClose, ctx_.Lang_Close);
    ApplyLangFont(ctx_, this);
    FillCodePageCombo(cmbCodepage, CodePageFamilyForModel(ctx_, ctx_.CurPrinterModel));

    const ExchangeWayOut wayOut(ctx_, this);
    OpenCurrentPortStrict(ctx_);
}

void T_frmSetCodepage::btnSetClick() {
    if (busy_) return;
    busy_ = true;
    btnSet->setEnabled(false);
    // An exception must not leave this method, or btnSet would stay disabled and busy_ set, which
    // also blocks closing. When one is thrown, wayOut is destroyed before the handler below shows
    // its box.
    try {
        const ExchangeWayOut wayOut(ctx_, this);
        const std::string name = cmbCodepage->currentText().toStdString();
        const std::vector<uint8_t> bytes = BuildSetCodePageBytes(ctx_, ctx_.CurPrinterModel, ctx_.ProtocolModels_CPCL, name);
        if (bytes.empty()) throw std::runtime_error(TextOutsideCodePageText(ctx_, FieldNameOfControl(this, "cmbCodepage")));
        ctx_.LastResult = PrtWriteData(ctx_, bytes);
        // The printer answers neither ESC t nor COUNTRY, and nothing reads the code page back:
        // the window can only say that the command went out.
        if (ctx_.LastResult == 0) ShowInfoBox(ctx_, LangText(ctx_, "FormSetCodepage_Sent"));
        else ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData, ctx_.LastResult);
    } catch (const std::exception& e) {
        ShowErrorBox(ctx_, e.what());
    }
    btnSet->setEnabled(true);
    busy_ = false;
}

void T_frmSetCodepage::btnCloseClick() { close(); }

// The Close button, Escape and the title bar's close all arrive here through QDialog. Returning
// early leaves the dialog visible, so the user has to close it again after the write.
void T_frmSetCodepage::done(int r) {
    if (busy_) return;  // the write in progress finishes first
    ClosePort();
    QDialog::done(r);
}

void T_frmSetCodepage::ClosePort() {
    if (!shown_ || portClosed_) return;  // the port is opened when the window is first shown
    // Set before the call, so that a second request returns at the check above even if it comes
    // while the port is being closed.
    portClosed_ = true;
    PrtPortClose(ctx_);
}
