#include "ui/common/form_utils.h"

#include <QIcon>
#include <QImageReader>

#include "core/context.h"
#include "core/general.h"
#include "ui/common/combo_utils.h"

void FillCombo(QComboBox* combo, const TextArray& texts) {
    if (!combo) return;
    combo->clear();
    for (const auto& text : texts) combo->addItem(QString::fromStdString(text));
}

bool SelectComboTextIfFound(QComboBox* combo, const std::string& text) { return SelectComboTextFound(combo, text); }

void PlaceGridButton(TButtonGrid& grid, QWidget* button) {
    if (!button) return;
    const GridPlace place = grid.NextGridPlace(button->width(), button->height());
    button->move(place.Left, place.Top);
}

void LoadFormIcon(const Context& ctx, QWidget* form) {
    if (!form || GetExeDir(ctx).empty()) return;
    const QString path = QString::fromStdString(GetExeDir(ctx) + "icons/icon.ico");
    QImageReader reader(path);
    if (!reader.canRead()) return;
    QIcon icon(path);
    if (icon.isNull() || icon.availableSizes().isEmpty()) return;
    form->setWindowIcon(icon);
}

int MessageBox(Context& ctx, const std::string& text, const std::string& caption, unsigned flags) {
    using namespace MsgBoxFlags;
    MsgIcon icon = MsgIcon::None;
    switch (flags & 0xF0) {
        case IconError: icon = MsgIcon::Error; break;
        case IconQuestion: icon = MsgIcon::Question; break;
        case IconWarning: icon = MsgIcon::Warning; break;
        case IconInformation: icon = MsgIcon::Information; break;
        default: break;
    }
    const unsigned buttons = flags & 0xF;
    if (!ctx.MsgBoxes) return buttons == YesNo ? IdNo : (buttons == OkCancel ? IdCancel : IdOk);
    if (buttons == OkCancel || buttons == YesNo) {
        const bool yes = ctx.MsgBoxes->OkCancel(icon, caption, text, (flags & DefButton2) != 0, (flags & TopMost) != 0);
        if (buttons == YesNo) return yes ? IdYes : IdNo;
        return yes ? IdOk : IdCancel;
    }
    ctx.MsgBoxes->Show(icon, caption, text);
    return IdOk;
}
