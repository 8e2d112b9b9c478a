#include "ui/common/lang_font.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>
#include <charconv>
#include <optional>
#include <vector>

#include "core/context.h"
#include "ui/common/form_utils.h"

namespace {

std::optional<int> ParseInt(const std::string& text) {
    int v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (text.empty() || ec != std::errc() || p != e) return std::nullopt;
    return v;
}

bool IsPanel(const QWidget* w) { return qstrcmp(w->metaObject()->className(), "QFrame") == 0; }

// The kinds of control that take the language font.
bool TakesFont(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QTreeView*>(w) || qobject_cast<const QTableView*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTabWidget*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || IsPanel(w);
}

// Controls that are one control each: their inner widgets (a combo box's edit, a spin box's
// edit, a view's viewport and scroll bars) are not entered.
bool IsComposite(const QWidget* w) {
    if (qobject_cast<const QScrollArea*>(w)) return false;
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           w->inherits("QAbstractSpinBox") || w->inherits("QAbstractScrollArea") || w->inherits("QTabBar") ||
           w->inherits("QAbstractSlider") || w->inherits("QProgressBar") || w->inherits("QMenuBar") ||
           w->inherits("QMenu") || w->inherits("QCalendarWidget");
}

// Every control of a window, containers entered: plain widgets, panels, group boxes, stacks,
// splitters, the pages of tab widgets and the inner widget of scroll areas.
void CollectControls(QWidget* w, std::vector<QWidget*>& out) {
    auto add = [&out](QWidget* c) {
        if (!c) return;
        out.push_back(c);
        CollectControls(c, out);
    };
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) add(tabs->widget(i));
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        add(scroll->widget());
        return;
    }
    if (IsComposite(w)) return;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) add(c);
}

}  // namespace

void ApplyFontTriple(QWidget* form, const std::string& name, const std::string& size, const std::string& charset) {
    if (!form) return;
    std::vector<QWidget*> controls;
    CollectControls(form, controls);

    // Controls that keep their font: give them their present font before the window's changes.
    for (QWidget* c : controls) {
        if (TakesFont(c) || c->testAttribute(Qt::WA_SetFont)) continue;
        QFont kept = c->font();
        kept.setResolveMask(QFont::AllPropertiesResolved);
        c->setFont(kept);
    }

    QFont font = form->font();
    if (!name.empty()) font.setFamily(QString::fromStdString(name));
    if (auto pt = ParseInt(size); pt && *pt > 0) font.setPointSize(*pt);
    if (auto cs = ParseInt(charset)) form->setProperty("fontCharset", *cs);
    form->setFont(font);

    for (QWidget* c : controls) {
        if (!TakesFont(c)) continue;
        if (auto* label = qobject_cast<QLabel*>(c)) {
            label->setFont(font);
            if (!InLayout(label)) label->adjustSize();  // automatic sizing: the label fits its text
            continue;
        }
        c->setFont(font);
    }
}

void ApplyLangFont(Context& ctx, QWidget* form) {
    ApplyFontTriple(form, ctx.Lang_FontName, ctx.Lang_FontSize, ctx.Lang_FontCharset);
}
