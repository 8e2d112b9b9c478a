#pragma once
// The pieces that the windows which download into the printer's stores share (font list, file,
// picture and TSPL windows): their common texts, the download button that is also the stop
// button, the progress bar with its kilobyte labels, the free-space line, the store chooser
// with its R_/E_ entries and the list of stored objects.
#include <string>
#include <vector>

#include "comm/object_store.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
struct Context;

// The transfer texts shared by the download windows, loaded when a window is shown.
struct TransferTexts {
    std::string Download;      // "msgDL": the download button's caption
    std::string Stop;          // "msgCC": its caption while a transfer runs
    std::string ProgressInfo;  // "FormDLF_ProgressInfo": the progress caption
    std::string TotalKb;       // "FormDLF_DLI2": " KB / {1} KB"
    std::string SpaceInfo;     // "FormDLF_SpaceInfo": free {0}, used {1}
    std::string ErrIo;         // "FormGDL_ErrIO": the transfer failed
    void Load(Context& ctx);
};

// The download button: its caption tells whether a transfer runs.
class TransferButton {
public:
    TransferButton(QPushButton* button, const TransferTexts& texts) : button_(button), texts_(texts) {}
    void ShowDownload();
    void ShowStop();
    // True while the caption is the stop text: a press is a stop request.
    bool ShowsStop() const;

private:
    QPushButton* button_;
    const TransferTexts& texts_;
};

// The progress bar, its caption, the kilobytes sent and the total; hidden until a transfer
// begins. The kilobyte label stands left of the total label.
class TransferProgressView {
public:
    TransferProgressView(QProgressBar* bar, QLabel* caption, QLabel* kb, QLabel* total)
        : bar_(bar), caption_(caption), kb_(kb), total_(total) {}
    void Hide();
    // Maximum := packets x kilobytes per packet; all four shown, the total in its label.
    void Begin(const TransferTexts& texts, int packetCount, int kbPerPacket);
    // Position and kilobyte label after `packetsSent` packets.
    void Update(int packetsSent);
    bool Begun() const { return begun_; }

private:
    QProgressBar* bar_;
    QLabel *caption_, *kb_, *total_;
    int kbPerPacket_ = 1;
    bool begun_ = false;
};

// The free-space line: SpaceInfo with "{0}" the remaining and "{1}" the used bytes, both with
// thousands separators; the label becomes visible.
std::string FreeSpaceText(const Context& ctx, const TransferTexts& texts, const StoreSpace& space);
void ShowFreeSpace(const Context& ctx, QLabel* label, const TransferTexts& texts, const StoreSpace& space);
// GetSpace of the download windows: opens the port and marks it open-once (PrtSessionClose closes
// it) when it is not marked yet, a failed open shown in its box; with drainFirst drops what the
// printer still sends; reads the chosen store's space; on success freeSpace := the remaining
// bytes and the line is shown. False when the port did not open or the space was not read.
bool ReadAndShowFreeSpace(Context& ctx, const QComboBox* chooser, QLabel* label, const TransferTexts& texts,
                          long long& freeSpace, bool drainFirst = false);

// The store chooser: entry 0 RAM ("FormDLFile_cmbLakeBoart1"), entry 1 flash
// ("FormDLFile_cmbLakeBoart2"); the selection is kept.
void FillStoreChooser(Context& ctx, QComboBox* chooser);
ObjectStore ChosenStore(const QComboBox* chooser);

// The message for a listed entry that cannot be named in a command (StoredObjectEntry::Safe):
// "_Err_NoStorePrefix" for an entry without its store, else UnsafeCommandNameText; each followed
// by the entry as listed.
std::string StoredEntryRefusedText(Context& ctx, const StoredObjectEntry& entry);

// The list of stored objects in a table of two columns (the store's caption from the chooser,
// the name, its bytes shown in the ANSI code page). A name that cannot travel in a command is
// shown with its unsafe characters as <xx>, greyed, with the text of "_Err_UnsafeName" as its tip;
// an entry without its store is shown whole in the name column, the store column empty, greyed,
// with the text of "_Err_NoStorePrefix" as its tip. The table keeps the entries it shows.
class StoredObjectTable {
public:
    explicit StoredObjectTable(QTableWidget* table);
    void SetColumns(const std::string& storeCaption, const std::string& nameCaption);
    void Fill(Context& ctx, const QComboBox* chooser, const std::vector<StoredObjectEntry>& entries);
    void Clear();
    void RemoveRow(int row);
    const std::vector<StoredObjectEntry>& Entries() const { return entries_; }
    // The selected row and its entry; -1 and nullptr when none is selected.
    int SelectedRow() const;
    const StoredObjectEntry* Selected() const;

private:
    QTableWidget* table_;
    std::vector<StoredObjectEntry> entries_;
};

// The end of deletes whose rows are the printer's list read again afterwards, so that an entry
// leaves the table only when the printer no longer lists it. listRead: whether that list came
// (the table then holds it; when it did not, the rows stayed as they were). unconfirmed: the
// asked entries whose delete did not go out or was not answered "OK". The error box, if any:
// with the list read, stillListed ({0}: the asked entries the table still holds); without it,
// stillListed with the unconfirmed entries (when there are any), then the read error. Entries are
// named as listed with their store prefix when withStore, else by their name alone. True when the
// list came and no asked entry is left in it.
bool ReportDeletes(Context& ctx, const StoredObjectTable& table, const std::vector<StoredObjectEntry>& asked,
                   const std::vector<StoredObjectEntry>& unconfirmed, bool listRead, const std::string& stillListed,
                   bool withStore);
// The same for entries named by their bytes as listed: stillListedNames, the asked entries the
// list read again still holds; unconfirmed, those whose delete was not confirmed.
bool ReportDeletedNames(Context& ctx, const std::vector<std::string>& stillListedNames,
                        const std::vector<std::string>& unconfirmed, bool listRead, const std::string& stillListed);
