#pragma once
// Whether every caption of a shown window fits, measured independently of the program's own
// sizing: the visible labels (a wrapped one in its height too), buttons, check boxes, read-only
// edits and memos, group box titles, tabs and combo box items whose text needs more room than the
// control gives it, and the visible controls that reach out of their parent (a frame line cut
// off included) and the visible tabs without a caption, each as "name: text". Every page of a tab widget is looked at in turn (the tab
// shown at the start is shown again at the end).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <string>
#include <vector>

// Lets a shown window's layout settle: the posted layout requests and the geometry changes they
// cause are handled in a fixed number of rounds (each round handles what the one before posted),
// with no wait on a clock.
inline void SettleLayout() {
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

namespace caption_fit {

// The room a combo box gives the text of its current item; an item fits when its ink ends inside
// it (a full-width closing bracket ends in its left half).
inline int ComboTextWidth(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

inline void CheckShownPage(QWidget* window, std::vector<std::string>& out) {
    auto report = [&](QWidget* w, const QString& text) {
        out.push_back(w->objectName().toStdString() + ": " + text.toStdString());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty()) {
            } else if (!l->wordWrap()) {
                if (fm.horizontalAdvance(l->text()) > l->contentsRect().width()) report(w, l->text());
            } else if (l->heightForWidth(l->width()) > l->height()) {
                report(w, l->text());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width()) report(w, b->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            if (e->isReadOnly() && fm.horizontalAdvance(e->text()) + 4 + frame > e->width()) report(w, e->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (fm.horizontalAdvance(g->title()) + 8 > g->width()) report(w, g->title());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // A tab bar given less than its tabs ask for elides their texts or scrolls them away.
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i)) continue;
                if (bar->tabText(i).isEmpty()) report(w, "tab " + QString::number(i) + " without a caption");
                else if (!bar->rect().contains(bar->tabRect(i))) report(w, bar->tabText(i));
            }
            if (bar->sizeHint().width() > bar->width()) report(w, "tabs narrower than their texts");
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            const int room = ComboTextWidth(c);
            for (int i = 0; i < c->count(); ++i)
                if (fm.boundingRect(c->itemText(i)).right() >= room) report(w, c->itemText(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            const int room = list->viewport()->width();
            for (int i = 0; i < list->count(); ++i)
                if (list->fontMetrics().horizontalAdvance(list->item(i)->text()) > room) report(w, list->item(i)->text());
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            if (t->isReadOnly() && !t->toPlainText().isEmpty() && t->verticalScrollBar()->maximum() > 0)
                report(w, t->toPlainText());
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (p->isReadOnly() && !p->toPlainText().isEmpty() && p->verticalScrollBar()->maximum() > 0)
                report(w, p->toPlainText());
        }
        if (QWidget* p = w->parentWidget(); p && !w->isWindow() && !p->rect().contains(w->geometry()))
            report(w, "outside " + p->objectName());
    }
}

}  // namespace caption_fit

// Calls check(page, out) for the window as shown and then for each other visible page of its tab
// widgets shown in turn, the findings of a page prefixed by its tab's caption; the tab shown at the
// start is shown again at the end.
template <typename Check>
std::vector<std::string> CheckEveryPage(QWidget* window, Check check) {
    std::vector<std::string> out;
    check(window, out);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            SettleLayout();
            std::vector<std::string> page;
            check(tabs->widget(i), page);
            for (std::string& s : page) out.push_back(tabs->tabText(i).toStdString() + " / " + s);
        }
        tabs->setCurrentIndex(shown);
        SettleLayout();
    }
    return out;
}

inline std::vector<std::string> ClippedCaptions(QWidget* window) {
    return CheckEveryPage(window, caption_fit::CheckShownPage);
}
