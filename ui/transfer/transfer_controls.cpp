/*
 * Gives the download windows their shared widgets: wrappers that drive a button, a progress bar
 * with labels and a table they are handed, and free functions for free space, the store choice and
 * delete reports. Texts come from TransferTexts, which must be loaded or set before the wrappers
 * show them. Progress runs from Hide through Begin to repeated Update calls. The object table
 * keeps a vector of entries in step with its rows, and a delete report compares that vector with
 * what was asked to go.
 */
#include "ui/transfer/transfer_controls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/qt_text.h"

// The {1} of TotalKb and the {0} and {1} of SpaceInfo stay in the loaded texts; Begin and
// FreeSpaceText fill them in at each display.
void TransferTexts::Load(Context& ctx) {
    Download = LangText(ctx, "msgDL");
    Stop = LangText(ctx, "msgCC");
    ProgressInfo = LangText(ctx, "FormDLF_ProgressInfo");
    TotalKb = LangText(ctx, LangKey("FormDLF_DLI2", "{1}"));
    SpaceInfo = LangText(ctx, LangKey("FormDLF_SpaceInfo", "{0}", "{1}"));
    ErrIo = LangText(ctx, "FormGDL_ErrIO");
}

void TransferButton::ShowDownload() { button_->setText(Q(texts_.Download)); }

void TransferButton::ShowStop() { button_->setText(Q(texts_.Stop)); }

// The caption itself is the state, with no flag beside it. If the texts are loaded again while the
// stop caption is up, the comparison fails until ShowStop runs once more.
bool TransferButton::ShowsStop() const { return button_->text() == Q(texts_.Stop); }

void TransferProgressView::Hide() {
    // The casts give the braced list one element type; without them the mixed pointer types do not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(caption_), static_cast<QWidget*>(kb_),
                       static_cast<QWidget*>(total_)})
        w->hide();
    // Lets the next transfer call Begin again and so get its own maximum.
    begun_ = false;
}

// With 12 packets of 4 KB the maximum is 48 and the total label gets 48. Update relies on the
// packet size stored here.
void TransferProgressView::Begin(const TransferTexts& texts, int packetCount, int kbPerPacket) {
    kbPerPacket_ = kbPerPacket;
    const int total = packetCount * kbPerPacket;
    bar_->setMinimum(0);
    // With both bounds at 0 Qt would draw a busy indicator instead. The total label still shows
    // the unclamped 0.
    bar_->setMaximum(std::max(total, 1));  // an empty image still shows a bar, filled at the end
    bar_->setValue(0);
    caption_->setText(Q(texts.ProgressInfo));
    kb_->setText("0");
    total_->setText(Q(ReplaceTextFirst(texts.TotalKb, "{1}", std::to_string(total))));
    for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(caption_), static_cast<QWidget*>(kb_),
                       static_cast<QWidget*>(total_)})
        w->show();
    begun_ = true;
}

void TransferProgressView::Update(int packetsSent) {
    const int kb = packetsSent * kbPerPacket_;
    // QProgressBar ignores a value beyond its maximum, so an excess is cut to it: 13 packets of 4
    // KB against 48 put the bar at 48 while the label reads 52.
    bar_->setValue(std::min(kb, bar_->maximum()));
    kb_->setText(QString::number(kb));
}

std::string FreeSpaceText(const Context& ctx, const TransferTexts& texts, const StoreSpace& space) {
    std::string text = ReplaceTextFirst(texts.SpaceInfo, "{0}", FormatNumberText(ctx, space.Remaining));
    return ReplaceTextFirst(text, "{1}", FormatNumberText(ctx, space.Used));
}

void ShowFreeSpace(const Context& ctx, QLabel* label, const TransferTexts& texts, const StoreSpace& space) {
    label->setText(Q(FreeSpaceText(ctx, texts, space)));
    label->show();
}

// On failure freeSpace and the label keep their old values. If only the space query fails, the
// port stays marked as open, so the caller still has to end the session.
bool ReadAndShowFreeSpace(Context& ctx, const QComboBox* chooser, QLabel* label, const TransferTexts& texts,
                          long long& freeSpace, bool drainFirst) {
    if (!ctx.PortOpenedOnce) {
        ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
        // A port that is already open counts as success and is marked like one opened here.
        if (ctx.LastResult != prtcode::Ok && ctx.LastResult != prtcode::AlreadyOpen) {
            ShowOpenPortError(ctx, ctx.LastResult);
            return false;
        }
        ctx.PortOpenedOnce = true;  // as PrtSessionOpen marks it: PrtSessionClose closes it
    }
    // Has to come before the query, so that leftover input is not taken for its answer.
    if (drainFirst) DrainPrinterInput(ctx);
    StoreSpace space;
    if (!ReadStoreSpace(ctx, ChosenStore(chooser), space)) return false;
    freeSpace = space.RemainingBytes;
    ShowFreeSpace(ctx, label, texts, space);
    return true;
}

// The order of the two entries is a contract: StoredObjectTable::Fill reads captions back by
// index, 0 for RAM and 1 for the other store.
void FillStoreChooser(Context& ctx, QComboBox* chooser) {
    FillCombo(chooser, {LangText(ctx, "FormDLFile_cmbLakeBoart1"), LangText(ctx, "FormDLFile_cmbLakeBoart2")},
              chooser->currentIndex());
}

ObjectStore ChosenStore(const QComboBox* chooser) { return StoreOfChooserIndex(chooser->currentIndex()); }

std::string StoredEntryRefusedText(Context& ctx, const StoredObjectEntry& entry) {
    if (entry.HasStore) return UnsafeCommandNameText(ctx, entry.Target());
    return LangText(ctx, "_Err_NoStorePrefix") + " " + VisibleCommandName(entry.Target(), ctx.AnsiCodePage);
}

// Cells are read-only because an edit would not reach entries_, and single selection is what lets
// SelectedRow take the first row.
StoredObjectTable::StoredObjectTable(QTableWidget* table) : table_(table) {
    table_->setColumnCount(2);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
}

void StoredObjectTable::SetColumns(const std::string& storeCaption, const std::string& nameCaption) {
    table_->setHorizontalHeaderLabels({Q(storeCaption), Q(nameCaption)});
}

// Row i always shows entries_[i], so the widget must not be sorted. Do not pass the reference
// returned by Entries(): Clear empties it before the copy. The chooser must already be filled, as
// it supplies the store captions.
void StoredObjectTable::Fill(Context& ctx, const QComboBox* chooser, const std::vector<StoredObjectEntry>& entries) {
    Clear();
    entries_ = entries;
    table_->setRowCount(static_cast<int>(entries_.size()));
    const std::string unsafeTip = LangText(ctx, "_Err_UnsafeName");
    const std::string noStoreTip = LangText(ctx, "_Err_NoStorePrefix");
    for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
        const StoredObjectEntry& e = entries_[static_cast<size_t>(row)];
        auto* store = new QTableWidgetItem(e.HasStore ? chooser->itemText(e.Store == ObjectStore::Ram ? 0 : 1) : QString());
        auto* name = new QTableWidgetItem(Q(VisibleCommandName(e.Name, ctx.AnsiCodePage)));
        if (!e.Safe()) {
            for (QTableWidgetItem* item : {store, name}) {
                item->setForeground(ColorTextDisabled());
                item->setToolTip(Q(e.HasStore ? unsafeTip : noStoreTip));
            }
        }
        // setItem hands the item to the table, which deletes it when the row goes.
        table_->setItem(row, 0, store);
        table_->setItem(row, 1, name);
    }
}

// Dropping the rows this way keeps the columns and their header labels. Pointers obtained from
// Selected() end here.
void StoredObjectTable::Clear() {
    table_->clearSelection();
    table_->setRowCount(0);
    entries_.clear();
}

void StoredObjectTable::RemoveRow(int row) {
    // Also makes the -1 of SelectedRow harmless.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    table_->removeRow(row);
    entries_.erase(entries_.begin() + row);
}

int StoredObjectTable::SelectedRow() const {
    const auto rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) return -1;
    const int row = rows.first().row();
    // Guards the index into entries_ should the widget have a row without an entry.
    return row < static_cast<int>(entries_.size()) ? row : -1;
}

// The pointer goes into entries_, so it is valid only until the next Fill, Clear or RemoveRow;
// copy the entry to keep it longer.
const StoredObjectEntry* StoredObjectTable::Selected() const {
    const int row = SelectedRow();
    return row < 0 ? nullptr : &entries_[static_cast<size_t>(row)];
}

bool ReportDeletedNames(Context& ctx, const std::vector<std::string>& stillListedNames,
                        const std::vector<std::string>& unconfirmed, bool listRead, const std::string& stillListed) {
    // For example, names A and B with the text "Left: {0}" give "Left: A, B".
    auto names = [&](const std::vector<std::string>& raw) {
        std::vector<std::string> out;
        for (const std::string& n : raw) out.push_back(VisibleCommandName(n, ctx.AnsiCodePage));
        return ReplaceTextFirst(stillListed, "{0}", JoinText(out, ", "));
    };
    // Without a fresh list nobody knows what is left, so the unconfirmed names stand in, and the
    // read error is shown even when there are none.
    if (!listRead) {
        ShowErrorBox(ctx, (unconfirmed.empty() ? std::string() : names(unconfirmed) + "\n") + ctx.Lang_Err_ReadData);
        return false;
    }
    // The list outranks the answers: an unconfirmed delete whose entry is gone counts as done.
    if (stillListedNames.empty()) return true;
    ShowErrorBox(ctx, names(stillListedNames));
    return false;
}

bool ReportDeletes(Context& ctx, const StoredObjectTable& table, const std::vector<StoredObjectEntry>& asked,
                   const std::vector<StoredObjectEntry>& unconfirmed, bool listRead, const std::string& stillListed,
                   bool withStore) {
    auto named = [&](const StoredObjectEntry& e) { return withStore ? e.Target() : e.Name; };
    std::vector<std::string> unconfirmedNames, left;
    for (const StoredObjectEntry& e : unconfirmed) unconfirmedNames.push_back(named(e));
    // When the list did not come, the rows are the old ones and would wrongly show every asked
    // entry as left.
    if (listRead)
        for (const StoredObjectEntry& listed : table.Entries()) {
            // Compares the full target even when withStore is false, so deleting a name from RAM
            // is not reported as failed because flash holds the same name.
            const bool wasAsked = std::any_of(asked.begin(), asked.end(), [&](const StoredObjectEntry& e) {
                return e.HasStore == listed.HasStore && e.Target() == listed.Target();
            });
            if (wasAsked) left.push_back(named(listed));
        }
    return ReportDeletedNames(ctx, left, unconfirmedNames, listRead, stillListed);
}
