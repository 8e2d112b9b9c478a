#include "ui/main/frm_set_arabic.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <string>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "comm/store_read_back.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"

namespace {

// The choices with their design-time captions and the language keys of their captions.
struct ArabicChoice {
    const char* name;
    const char* designCaption;
    const char* key;
};
constexpr ArabicChoice kChoices[4] = {
    {"rdoTrans1", "关闭", LangKey("FormSetArabic_rdoTrans1")},
    {"rdoTrans2", "变形，按单词排序", LangKey("FormSetArabic_rdoTrans2")},
    {"rdoTrans3", "变形，按短语排序", LangKey("FormSetArabic_rdoTrans3")},
    {"rdoTrans4", "变形，按完整规则排序", LangKey("FormSetArabic_rdoTrans4")},
};

// The choice a mode byte selects: a value above 3 selects the last one.
int ShownIndex(uint8_t mode) { return std::min<int>(mode, 3); }

}  // namespace

T_frmSetArabic::T_frmSetArabic(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("frmSetArabic");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1Items = new QButtonGroup(this);
    RadioGroup1Items->setExclusive(true);
    auto* items = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < 4; ++i) {
        rdoTrans[i] = new QRadioButton(QString::fromUtf8(kChoices[i].designCaption), RadioGroup1);
        rdoTrans[i]->setObjectName(kChoices[i].name);
        RadioGroup1Items->addButton(rdoTrans[i], i);
        items->addWidget(rdoTrans[i]);
    }
    // Nothing is selected until the printer has said its mode.

    btnSet = new QPushButton(this);
    btnSet->setObjectName("btnSet");
    btnClose = new QPushButton(this);
    btnClose->setObjectName("btnClose");
    for (QPushButton* b : {btnSet, btnClose}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);

    connect(btnSet, &QPushButton::clicked, this, [this]() { btnSetClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this]() { btnCloseClick(); });
}

void T_frmSetArabic::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Every showing reads the mode again, once the window is on the screen.
    if (!visible) shown_ = false;
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

int T_frmSetArabic::ItemIndex() const { return RadioGroup1Items->checkedId(); }

void T_frmSetArabic::SetItemIndex(int index) {
    if (index >= 0 && index < 4) rdoTrans[index]->setChecked(true);
}

void T_frmSetArabic::ApplyLanguage() {
    setWindowTitle(Q(LangText(ctx_, "FormSetArabic_Caption")));
    RadioGroup1->setTitle(Q(LangText(ctx_, "FormSetArabic_gpbArabic")));
    for (int i = 0; i < 4; ++i) rdoTrans[i]->setText(Q(LangText(ctx_, kChoices[i].key)));
    btnSet->setText(Q(ctx_.Lang_Set));
    btnClose->setText(Q(ctx_.Lang_Close));
}

void T_frmSetArabic::FormShow() {
    ApplyLanguage();
    ApplyLangFont(ctx_, this);
    ReadMode();
}

void T_frmSetArabic::ReadMode() {
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtOpenCurrentPort(ctx_)) return;  // the dispatcher showed its box; nothing is selected
    uint8_t reply[2] = {0, 0};
    const int count = GetValBytesOnce(ctx_, std::string(PCmdVal_arabic_mode), reply, 2);
    held_.reset();
    if (count >= 1) {
        held_ = HeldMode{reply[0], ShownIndex(reply[0])};
        SetItemIndex(held_->index);
    }
    PrtCloseAndDestroy(ctx_);
    if (count < 1) ShowErrorBox(ctx_, LangText(ctx_, "Lang_PrinterNoAnswer"));
}

namespace {

// A setval's answer that refuses it.
bool IsRefusal(const std::string& reply) { return reply.rfind("NG", 0) == 0; }

}  // namespace

void T_frmSetArabic::btnSetClick() {
    const int index = ItemIndex();
    if (index < 0) {
        ShowInfoBox(ctx_, LangText(ctx_, "FormSetArabic_NoChoice"));
        return;
    }
    btnSet->setEnabled(false);
    {
        const ExchangeWayOut wayOut(ctx_, this);
        WriteMode(index);
    }
    btnSet->setEnabled(true);
}

void T_frmSetArabic::WriteMode(int index) {
    if (!PrtOpenCurrentPort(ctx_)) return;
    const std::string name(PCmdVal_arabic_mode);
    const int written = SendSetValLower(ctx_, name, std::to_string(index));
    const int code = ctx_.LastResult;
    // A printer that refuses the write says so ("NG"); most printers answer a taken one with
    // nothing, so the answer is collected, never waited for.
    std::string answer;
    if (written == 0) {
        WaitDispatcherReply(ctx_, ctx_.Timing.SetValReadPauseMs);
        CollectVal(ctx_, answer);
    }
    // The mode is read back: only a printer that answers it has taken the write, and only when
    // the answer is not the mode it held before (where the user chose another). It is not
    // compared with what was sent, as the printer may store the mode in its own form. A mode the
    // user changed that reads back as the printer held it was not taken, once the printer has had
    // its store time: until then it is read back again.
    uint8_t readBack[2] = {0, 0};
    int count = 0;
    auto leftAsHeldNow = [&] { return count >= 1 && held_ && index != held_->index && readBack[0] == held_->byte; };
    if (written == 0 && !IsRefusal(answer))
        ReadBackWithinStoreTime(ctx_, [&] {
            readBack[0] = readBack[1] = 0;
            count = GetValBytes(ctx_, name, readBack, 2);
            if (count < 1 || (count >= 2 && readBack[0] == 'N' && readBack[1] == 'G')) return ReadBackResult::NoAnswer;
            return leftAsHeldNow() ? ReadBackResult::LeftAsHeld : ReadBackResult::Taken;
        });
    PrtCloseAndDestroy(ctx_);
    const bool refused = IsRefusal(answer) || (count >= 2 && readBack[0] == 'N' && readBack[1] == 'G');
    const bool leftAsHeld = leftAsHeldNow();
    if (written == 0 && !refused && count >= 1 && !leftAsHeld) held_ = HeldMode{readBack[0], index};
    if (written != 0)
        ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData, code);
    else if (refused)
        ShowErrorBox(ctx_, LangText(ctx_, "Lang_WriteRefused"));
    else if (count < 1)
        ShowErrorBox(ctx_, LangText(ctx_, "Lang_WriteNotConfirmed"));
    else if (leftAsHeld)
        ShowErrorBox(ctx_, ctx_.Lang_ParaSet_Fail);
    else
        MessageBox(ctx_, ctx_.Lang_ParaSet_OK + ctx_.CRLF + LangText(ctx_, "_Msg_RestarPrinter"),
                   ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
}

void T_frmSetArabic::btnCloseClick() { close(); }
