#pragma once
// T_frmTempletManage (also registered as T_frmImagesManageTSPL: the same window under another
// name): the files a TSPL printer stores by name. It lists the selected storage's files (flash or
// RAM) with the storage's space, opens the file download for that storage, runs (prints) a file
// and deletes one file, all files of the storage or all files of both storages. Every action but
// printing reads the list again.
//
// All traffic goes through the TSPL module on CurPortString; the port is opened by each action and
// stays open between them, until the window closes. When the port does not open, the error is
// shown and the steps that need the port are skipped. Every exchange, from the port's open to the
// last read, runs inside the window's way out (ExchangeWayOut): a close, Escape or a click on
// btnClose ends it and closes the window, and nothing is written after it. The first listing is
// read once the window is on the screen.
//
// The list is the printer's listing read whole (TsplListFiles): a listing that does not come, or
// comes cut, keeps the rows as they were and shows the read error (rows of the other storage are
// not kept). A listed name that cannot travel inside a quoted command field, or that does not
// parse whole, is shown as invalid and is neither run nor deleted. A row leaves the list only
// when its delete went out and the listing read again no longer holds it: a delete that did not
// go out is reported with the rows kept, and the names the listing still holds afterwards are
// named ("FormDLFile_ErrDelete").
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "comm/tspl_files.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
struct Context;

class T_frmTempletManage : public QDialog {
    Q_OBJECT
public:
    explicit T_frmTempletManage(Context& ctx, const char* className = "T_frmTempletManage",
                                QWidget* parent = nullptr);
    ~T_frmTempletManage() override;

    void FormShow();
    void InitLanguage();
    void RefreshTemplet();
    // The five action buttons: btnDownload, btnPrint, btnDelCurrent, btnDelPosiAll, btnDelAll.
    void MouseClick(QPushButton* sender);
    void btnRefreshClick();
    void cmbTempletSavePositionChange();
    void btnCloseClick();
    // Closing closes the TSPL port (also when the window is freed without being closed).
    void done(int r) override;

    // The listed names as the printer sent them, one per list row.
    std::vector<std::string> FileNames() const;

    QLabel* lblTempletList;
    QListWidget* lstImagesList;
    QLabel* lblTempletSavePosition;
    QComboBox* cmbTempletSavePosition;
    QLabel* lblSpaceInfo;
    QPushButton* btnDownload;
    QPushButton* btnPrint;
    QPushButton* btnDelCurrent;
    QPushButton* btnDelPosiAll;
    QPushButton* btnDelAll;
    QPushButton* btnRefresh;
    QPushButton* btnClose;

protected:
    // The first showing runs FormShow once the window is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

private:
    // TsplPortOpen of CurPortString (5 counts as open); the result goes to LastResult. A failure
    // shows "_Err_OpenPort:<code>" and answers false.
    bool OpenPort();
    int Storage() const;
    // The selected row's name, or nullopt when none is selected.
    std::optional<TsplListedName> SelectedName() const;
    // The write (its result in LastResult); true when it went out.
    bool Write(const TsplBytes& bytes);
    // A delete command: false, with "_Err_WriteData" shown, when it did not go out.
    bool Delete(const TsplBytes& bytes);
    // The refresh on the open port: the listing (its read error shown when it did not come whole),
    // then, after a listing that came, the space (a late listing is never taken for its answer).
    void RefreshOnOpenPort();
    // Reads the selected storage's listing; the rows become it when it came whole (true), else
    // they stay.
    bool ReadListing();
    void ShowListing(const std::vector<TsplListedName>& names);
    // Reads the space into its line; the read error when it does not come whole.
    void ReadSpace();
    // After a delete that went out: the listing read again, the asked names it still holds or its
    // read error reported, then the space after a listing that came.
    void EndDelete(const std::vector<std::string>& asked);
    // The message for a row that may not be named in a command, or "" for one that may.
    std::string RefusedNameText(const TsplListedName& name);
    void SetBusy(bool busy);
    void UpdateButtons();
    void ClosePort();

    Context& ctx_;
    bool shown_ = false;
    bool busy_ = false;
    bool portClosed_ = false;
    std::string delCurrentTip_, delAllTip_, spaceTemplate_, invalidName_;
    std::vector<TsplListedName> names_;
    int listedStorage_ = -1;  // the storage the rows are of (-1: none listed yet)
};
