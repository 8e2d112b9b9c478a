/*
 * Helpers the windows share for lists, captions, icons, message boxes and control widths. Captions
 * are set by one routine and measured by CaptionWidth, on which the growing routines rest: they
 * widen a control directly, or through its minimum width when a layout places it.
 * CutControlsFromWindow belongs to the end of a window's life and detaches the controls from it.
 */
#include "ui/common/form_utils.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>

#include "core/context.h"
#include "core/general.h"
#include "ui/common/combo_utils.h"

void FillCombo(QComboBox* combo, const TextArray& texts, int select) {
    if (!combo) return;
    combo->clear();
    for (const auto& text : texts) combo->addItem(QString::fromStdString(text));
    // Set even for -1, because Qt has already selected the first item added to the empty box.
    combo->setCurrentIndex(select >= 0 && select < combo->count() ? select : -1);
}

bool SelectComboTextIfFound(QComboBox* combo, const std::string& text) { return SelectComboTextFound(combo, text); }

void PlaceGridButton(TButtonGrid& grid, QWidget* button) {
    if (!button) return;
    // Each call uses up a place in the grid, so the order of calls decides where buttons land.
    const GridPlace place = grid.NextGridPlace(button->width(), button->height());
    button->move(place.Left, place.Top);
}

void LoadFormIcon(const Context& ctx, QWidget* form) {
    // An empty folder would turn the path into one relative to the working directory. The folder
    // is joined straight to "icons/", so it has to end with a separator.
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
    // The icon is a value in four bits, not a set of flags: 0x30 contains the bits of 0x10 and
    // 0x20, so the masked value is compared whole. Flags 0x24 give the question icon here and
    // Yes/No below.
    switch (flags & 0xF0) {
        case IconError: icon = MsgIcon::Error; break;
        case IconQuestion: icon = MsgIcon::Question; break;
        case IconWarning: icon = MsgIcon::Warning; break;
        case IconInformation: icon = MsgIcon::Information; break;
        default: break;
    }
    const unsigned buttons = flags & 0xF;
    // With no message boxes to ask, the answer is the declining one, No or Cancel, so a caller
    // does not go ahead unconfirmed; a plain box answers OK.
    if (!ctx.MsgBoxes) return buttons == YesNo ? IdNo : (buttons == OkCancel ? IdCancel : IdOk);
    if (buttons == OkCancel || buttons == YesNo) {
        // Yes/No uses the same two-button call as OK/Cancel; only the returned ids differ.
        const bool yes = ctx.MsgBoxes->OkCancel(icon, caption, text, (flags & DefButton2) != 0, (flags & TopMost) != 0);
        if (buttons == YesNo) return yes ? IdYes : IdNo;
        return yes ? IdOk : IdCancel;
    }
    ctx.MsgBoxes->Show(icon, caption, text);
    return IdOk;
}

void SetControlCaption(QObject* control, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (auto* l = qobject_cast<QLabel*>(control)) l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(t);
    else if (auto* a = qobject_cast<QAction*>(control)) a->setText(t);
}

std::string FieldNameOfLabel(const QLabel* label) {
    // The label must not be null. Colons are taken off until none is left at the end, with blanks
    // trimmed each time: "&Host :" gives "Host".
    QString text = label->text().remove('&').trimmed();
    while (text.endsWith(':') || text.endsWith(QChar(0xFF1A))) text = text.chopped(1).trimmed();
    return text.toStdString();
}

std::string FieldNameOfControl(const QWidget* window, const std::string& control) {
    const QString label = "lbl" + QString::fromStdString(control).mid(3);
    if (window)
        for (const QLabel* l : window->findChildren<QLabel*>()) {
            if (l->objectName().compare(label, Qt::CaseInsensitive) != 0) continue;
            if (std::string name = FieldNameOfLabel(l); !name.empty()) return name;
        }
    return control;
}

int CaptionWidth(const QWidget* control) {
    if (!control) return 0;
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control))
        return control->sizeHint().width();
    if (auto* g = qobject_cast<const QGroupBox*>(control)) return g->minimumSizeHint().width();
    if (auto* e = qobject_cast<const QLineEdit*>(control)) {
        constexpr int kInnerMargin = 2;  // the edit's own margin on each side of its text
        const QMargins tm = e->textMargins(), cm = e->contentsMargins();
        // The text width plus the margins is only the inner width; the style adds its frame below.
        // A text 80 wide without further margins counts as 84 here.
        const int w = e->fontMetrics().horizontalAdvance(e->text()) + 2 * kInnerMargin + tm.left() + tm.right() +
                      cm.left() + cm.right();
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        // A frameless edit passes 0, so no frame width is asked for.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, e->height()), e).width();
    }
    return control->width();
}

namespace {

// Goes down into nested layouts, but not into the layouts of child widgets: those place their own
// children, not this control.
bool LayoutHolds(const QLayout* layout, const QWidget* control) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == control) return true;
        if (const QLayout* inner = item->layout(); inner && LayoutHolds(inner, control)) return true;
    }
    return false;
}

}  // namespace

bool InLayout(const QWidget* control) {
    const QWidget* p = control ? control->parentWidget() : nullptr;
    return p && p->layout() && LayoutHolds(p->layout(), control);
}

void GrowToCaption(QWidget* control) {
    if (!control) return;
    const int needed = CaptionWidth(control);
    // A layout would overrule a plain resize the next time it runs, so the minimum width is raised
    // instead. Neither branch ever narrows a control, so a shorter caption later keeps the width
    // gained.
    if (InLayout(control)) {
        if (needed > control->minimumWidth()) control->setMinimumWidth(needed);
    } else if (needed > control->width()) {
        control->resize(needed, control->height());
    }
}

void ShowTabsWhole(QTabWidget* tabs) {
    if (!tabs) return;
    tabs->tabBar()->setUsesScrollButtons(false);
    tabs->tabBar()->setElideMode(Qt::ElideNone);
}

void GrowWithCaption(QLineEdit* edit) {
    if (!edit) return;
    GrowToCaption(edit);
    // The edit is also the context of the lambda, so the connection ends with it and the captured
    // pointer cannot outlive the edit.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { GrowToCaption(edit); });
}

void CutControlsFromWindow(QWidget* window) {
    // Must run while the children still exist. The search is recursive and includes objects that
    // are not widgets, such as timers and actions.
    for (QObject* child : window->findChildren<QObject*>()) {
        // The null signal and slot match everything between this child and the window; connections
        // among the children themselves stay.
        QObject::disconnect(child, nullptr, window, nullptr);
        child->removeEventFilter(window);
    }
}
