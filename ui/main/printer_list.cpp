/*
 * Fills the printer list view from the list file, paints its rows and applies the printer of the
 * row the user picks. A mouse or key action ends in Click; lvPrinterListClick then records the row
 * in LastSelectedIndex and applies its four texts. Rows and file lines are numbered apart, because
 * lines that do not parse get no row: what is written goes by the line index stored in column 0,
 * what is selected by the row. Add, modify and address changes load the file again, while a delete
 * renumbers the rows in place.
 */
#include "ui/main/printer_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVariant>
#include <algorithm>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "core/printer_list_file.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/main/form21_search.h"
#include "ui/main/frm_main_mobile.h"

namespace {

// The fields of the printer dialog that the main window sets and reads, by their names.
void SetField(QObject* window, const char* name, const QVariant& value) { window->setProperty(name, value); }
// A property the window never set reads as 0, so a dialog that leaves Result alone counts as
// closed without a change.
int IntField(const QObject* window, const char* name) { return window->property(name).toInt(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// the list view

TPrinterListView::TPrinterListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(4);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    const int widths[] = {80, 40, 230, 230};
    for (int i = 0; i < 4; ++i) setColumnWidth(i, widths[i]);
    // A stretched last column would take its width from the view, and FitColumnsToTexts could not
    // compare its texts with a width of its own.
    header()->setStretchLastSection(false);
    // setItemDelegate takes no ownership; the view as parent is what frees the delegate.
    setItemDelegate(new TPrinterRowDelegate(this));
}

// Remembers a left press for the release that follows. A left press beside the rows, which
// includes the blank to the right of the last column, clears the selection and stops here; the
// release still raises Click, now with nothing selected.
void TPrinterListView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_ && !itemAt(event->position().toPoint())) {
        clearSelection();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// The base class goes first, so the selection is settled when Click is raised. A release whose
// press did not start in this view raises nothing.
void TPrinterListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        emit Click();
    }
}

// Compares the current item before and after the base class has handled the key: Up on the first
// row moves nothing and raises no Click. The new row is selected explicitly, since a Click handler
// looks at the selection and not at the current item.
void TPrinterListView::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before) {
        after->setSelected(true);
        emit Click();
    }
}

void TPrinterListView::FitColumnsToTexts() {
    const QFontMetrics fm(font());
    // Measuring a text lays it out; most texts are plainly narrower than their column. For a text
    // of simple characters (below U+0300: no joining, no combining marks) the sum of its
    // characters' widths, with a tenth added for kerning, bounds its width; only a text that this
    // bound does not place inside the column is measured.
    QHash<char16_t, int> charWidths;
    // False means only "not known to fit", and the text is then measured. With a column of 80 the
    // room is 76: a sum of 69 gives 69 + 6 + 1 = 76 and passes, a sum of 70 gives 78 and is
    // measured. The character widths are kept across all columns.
    auto fitsSurely = [&](const QString& text, int room) {
        long sum = 0;
        for (QChar ch : text) {
            if (ch.unicode() >= 0x300) return false;
            auto it = charWidths.find(ch.unicode());
            if (it == charWidths.end()) it = charWidths.insert(ch.unicode(), fm.horizontalAdvance(ch));
            sum += *it;
        }
        return sum + sum / 10 + 1 <= room;
    };
    for (int c = 0; c < columnCount(); ++c) {
        const int room = columnWidth(c) - 2 * CellTextMargin;
        QSet<QString> texts;
        for (int r = 0; r < topLevelItemCount(); ++r) texts.insert(topLevelItem(r)->text(c));
        int widest = 0;
        for (const QString& t : texts)
            if (!fitsSurely(t, room)) widest = std::max(widest, fm.horizontalAdvance(t));
        // For example, a text of 300 in a column of 230 (room 226) widens it to 304. When every
        // text passed the quick test, widest is still 0 and the column stays as it is.
        if (widest > room) setColumnWidth(c, widest + 2 * CellTextMargin);
    }
}

// Paints the whole cell without calling the base class, so the style's own highlight and focus
// frame do not appear. Text is not shortened with dots, which is why FitColumnsToTexts has to make
// room for it. The painter is shared between cells, hence the save and restore around the pen and
// font.
void TPrinterRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? QColor(Qt::darkBlue) : QColor(Qt::white));
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    painter->setFont(option.font);
    const int m = TPrinterListView::CellTextMargin;
    const QRect text = option.rect.adjusted(m, 0, -m, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// the main window's printer list

int T_frmMain_Mobile::RowCount() const { return lvPrinterList->topLevelItemCount(); }

// Returns -1 when no row is selected, a normal state after a click beside the rows.
int T_frmMain_Mobile::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = lvPrinterList->selectedItems();
    return items.isEmpty() ? -1 : lvPrinterList->indexOfTopLevelItem(items.front());
}

// An index outside the list, -1 included, changes nothing, so callers may pass a computed row
// unchecked. Selecting raises no Click: a caller that wants the printer applied and
// LastSelectedIndex updated calls lvPrinterListClick afterwards.
void T_frmMain_Mobile::SelectRow(int index) {
    QTreeWidgetItem* item = lvPrinterList->topLevelItem(index);
    if (!item) return;
    lvPrinterList->setCurrentItem(item);
    item->setSelected(true);
}

int T_frmMain_Mobile::LineIndexOfRow(int row) const {
    QTreeWidgetItem* item = lvPrinterList->topLevelItem(row);
    return item ? item->data(0, TPrinterListView::LineIndexRole).toInt() : row;
}

// The way back from a file line to its row. A line without a row returns its own number, which
// SelectRow ignores when it lies outside the list.
int T_frmMain_Mobile::RowOfLineIndex(int lineIndex) const {
    for (int r = 0; r < RowCount(); ++r)
        if (LineIndexOfRow(r) == lineIndex) return r;
    return lineIndex;
}

void T_frmMain_Mobile::ShowListWriteError() {
    ShowErrorBox(ctx_, LangText(ctx_, "FormMain_Mobile_MSGSavePrinterListFail") + ":" + PrinterListFilePath(ctx_));
}

// Appends to the view, so a reload clears it first. An empty file is started with one default line
// for the first known model and read again; if that fails, the list stays empty.
void T_frmMain_Mobile::LoadPrinterList() {
    std::vector<std::string> lines = LoadPrinterListLines(ctx_);
    if (lines.empty()) {
        if (ctx_.CompanyPrinterList.empty()) {
            // No model to start the list with.
            ShowErrorBox(ctx_, ctx_.CompanyPrinterListFile + ctx_.Lang_Err_FileNotExist);
        } else if (!WritePrinterListLines(ctx_, {DefaultPrinterListLine(ctx_.CompanyPrinterList.front())})) {
            ShowListWriteError();
        }
        lines = LoadPrinterListLines(ctx_);
    }
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < lines.size(); ++i) {
        PrinterListEntry e;
        if (!ParsePrinterListLine(lines[i], e)) {
            WriteDebugLog(ctx_, "PrinterList.txt: line " + std::to_string(i + 1) +
                                    " skipped, it names no port string: " + lines[i]);
            continue;
        }
        auto* item = new QTreeWidgetItem(QStringList{Q(e.Name), Q(e.PortType), Q(e.PortSettings), Q(e.Notes)});
        // The index counts the skipped lines too; storing the row number instead would make later
        // edits hit the wrong line.
        item->setData(0, TPrinterListView::LineIndexRole, static_cast<int>(i));
        items.append(item);
    }
    lvPrinterList->addTopLevelItems(items);
    // A column keeps its width unless a text is wider in this machine's font (a long model name).
    lvPrinterList->FitColumnsToTexts();
    // Every load ends with row 0 applied and LastSelectedIndex at 0 if there is a row; a caller
    // that wants another row selects it after the load.
    SelectRow(0);
    lvPrinterListClick();
}

// Without a selection the last row is marked again but not applied again, as its printer is still
// the one in use. SkipReselectOnce lets one such click leave the list unselected.
void T_frmMain_Mobile::lvPrinterListClick() {
    const int selected = SelectedRow();
    if (selected < 0) {
        if (SkipReselectOnce) SkipReselectOnce = false;
        else SelectRow(LastSelectedIndex);
        return;
    }
    LastSelectedIndex = selected;
    QTreeWidgetItem* item = lvPrinterList->topLevelItem(selected);
    PrinterListEntry entry{S(item->text(0)), S(item->text(1)), S(item->text(2)), S(item->text(3))};
    ApplyPrinterSelection(ctx_, entry);
    LayoutFeatureButtons();
}

// Falls back to the last applied row when nothing is selected, and to an empty name when that row
// is gone too. The leading :: reaches the free function; the plain name would find this method.
IdentifiedModel T_frmMain_Mobile::IdentifySelectedModel() {
    const int row = SelectedRow();
    QTreeWidgetItem* item = lvPrinterList->topLevelItem(row < 0 ? LastSelectedIndex : row);
    return ::IdentifySelectedModel(ctx_, item ? S(item->text(0)) : std::string());
}

namespace {
// Empty without a selection, with no fallback to LastSelectedIndex; btnModifyPrinterClick
// therefore restores the selection before it reads these texts.
std::string SelectedText(const TPrinterListView* list, int column) {
    const QList<QTreeWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? std::string() : S(items.front()->text(column));
}
}  // namespace

std::string T_frmMain_Mobile::GetSelectedPortType() const { return SelectedText(lvPrinterList, 1); }
std::string T_frmMain_Mobile::GetSelectedPortSettings() const { return SelectedText(lvPrinterList, 2); }
std::string T_frmMain_Mobile::GetSelectedNotes() const { return SelectedText(lvPrinterList, 3); }

// Prefers a dialog that already exists, found by class or object name, and otherwise creates one
// through the factory and keeps it for later calls. Null when there is neither a dialog nor a
// factory.
QWidget* T_frmMain_Mobile::PrinterDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("T_frmPrinterManage") || w->objectName() == "_frmPrinterManage") return w;
    if (!ownPrinterDialog_ && ctx_.Windows) ownPrinterDialog_ = ctx_.Windows->Create(ctx_, "T_frmPrinterManage");
    return ownPrinterDialog_;
}

// A negative row means the last one, where an added entry is expected. The row is passed by value
// on purpose: loading sets LastSelectedIndex back to 0, and a reference to it would lose the
// wanted row.
void T_frmMain_Mobile::ReloadAndSelect(int row) {
    lvPrinterList->clear();
    LoadPrinterList();
    SelectRow(row < 0 ? RowCount() - 1 : row);
    lvPrinterListClick();
}

void T_frmMain_Mobile::btnAddPrinterClick() {
    if (SelectedRow() < 0) SelectRow(LastSelectedIndex);
    QWidget* dialog = PrinterDialog();
    if (!dialog || !ctx_.Windows) {
        ShowWindowNotAvailable(ctx_, "T_frmPrinterManage");
        return;
    }
    SetField(dialog, "Mode", "Add");
    ctx_.Windows->ShowModal(dialog);
    if (IntField(dialog, "Result") != 0) ReloadAndSelect(-1);
    btnDeletePrinter->setEnabled(RowCount() > 1);
}

void T_frmMain_Mobile::btnModifyPrinterClick() {
    if (SelectedRow() < 0) SelectRow(LastSelectedIndex);
    QWidget* dialog = PrinterDialog();
    if (!dialog || !ctx_.Windows) {
        ShowWindowNotAvailable(ctx_, "T_frmPrinterManage");
        return;
    }
    SetField(dialog, "Mode", "Modify");
    // The dialog gets the file line, not the row, since the two differ once a line was skipped.
    SetField(dialog, "EntryIndex", LineIndexOfRow(LastSelectedIndex));
    const IdentifiedModel id = IdentifySelectedModel();
    SetField(dialog, "ModelName", Q(id.ModelName));
    SetField(dialog, "EntryName", Q(id.EntryName));
    SetField(dialog, "PortType", Q(GetSelectedPortType()));
    SetField(dialog, "PortSettings", Q(GetSelectedPortSettings()));
    SetField(dialog, "Notes", Q(GetSelectedNotes()));
    ctx_.Windows->ShowModal(dialog);
    if (IntField(dialog, "Result") != 0) {
        lvPrinterList->clear();
        LoadPrinterList();
        // The line index is read back from the dialog and turned into a row of the freshly loaded
        // list; LastSelectedIndex no longer serves, because the load has reset it.
        SelectRow(RowOfLineIndex(IntField(dialog, "EntryIndex")));
        lvPrinterListClick();
    }
}

void T_frmMain_Mobile::btnDeletePrinterClick() {
    if (SelectedRow() < 0) SelectRow(LastSelectedIndex);
    if (!ConfirmOkCancel(ctx_, DeletePrinterPrompt)) return;
    const int row = SelectedRow();
    if (row < 0) return;
    const int line = LineIndexOfRow(row);
    // The file is changed before the view, so a failed write leaves both as they were.
    if (!DeletePrinterListLine(ctx_, line)) {
        ShowListWriteError();  // the list keeps its rows
        return;
    }
    // takeTopLevelItem only detaches the item and hands over its ownership, so it is deleted here.
    delete lvPrinterList->takeTopLevelItem(row);
    // The rows after it now name the line before their old one.
    for (int r = row; r < RowCount(); ++r) {
        QTreeWidgetItem* item = lvPrinterList->topLevelItem(r);
        item->setData(0, TPrinterListView::LineIndexRole, item->data(0, TPrinterListView::LineIndexRole).toInt() - 1);
    }
    // Selects the row that moved up, or the new last row when the last was deleted: row 2 of 3
    // gives row 1.
    SelectRow(row < RowCount() ? row : row - 1);
    SkipReselectOnce = true;
    lvPrinterListClick();
    btnDeletePrinter->setEnabled(RowCount() > 1);
}

void T_frmMain_Mobile::btnReadIpClick() {
    const std::string address = RunNetworkSearch(ctx_);
    if (!address.empty()) {
        // The whole file is read and written back, so lines that have no row in the view are kept.
        std::vector<std::string> lines = LoadPrinterListLines(ctx_);
        const int index = LineIndexOfRow(LastSelectedIndex);
        // The file may hold fewer lines than the view remembers, so the index is checked before
        // use.
        if (index >= 0 && index < static_cast<int>(lines.size())) {
            lines[static_cast<size_t>(index)] = ReplaceLineAddress(lines[static_cast<size_t>(index)], address);
            if (WritePrinterListLines(ctx_, lines)) ReloadAndSelect(LastSelectedIndex);
            else ShowListWriteError();
        }
    }
}
