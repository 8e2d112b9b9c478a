#pragma once
// T_frmTempletManage (also registered as T_frmImagesManageTSPL: the same window under another
// name): the files a TSPL printer stores by name. It lists the selected storage's files (flash or
// RAM) with the storage's space, opens the file download for that storage, runs (prints) a file
// and deletes one file, all files of the storage or all files of both storages. Every action but
// printing reads the list again.
//
// All traffic goes through the TSPL module on CurPortString; the port is opened by each action and
// stays open between them, until the window closes. When the port does not open, the error is
// shown and the steps that need the port are skipped. A listed name that cannot travel inside a
// quoted command field is shown as invalid and is neither run nor deleted. A row leaves the list
// only when its delete went out: a refused name or a failed send keeps the list as it was (a
// failed send is reported).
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
    const std::vector<std::string>& FileNames() const { return names_; }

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
    void showEvent(QShowEvent* event) override;

private:
    // TsplPortOpen of CurPortString (5 counts as open); the result goes to LastResult. A failure
    // shows "_Err_OpenPort:<code>" and answers false.
    bool OpenPort();
    int Storage() const;
    // The name of the selected row, or nullopt when none is selected.
    std::optional<std::string> SelectedName() const;
    // The write (its result in LastResult); true when it went out.
    bool Write(const TsplBytes& bytes);
    // A delete command: false, with "_Err_WriteData" shown, when it did not go out.
    bool Delete(const TsplBytes& bytes);
    void SetBusy(bool busy);
    void UpdateButtons();
    void ClosePort();

    Context& ctx_;
    bool shown_ = false;
    bool busy_ = false;
    bool portClosed_ = false;
    std::string delCurrentTip_, delAllTip_, spaceTemplate_, invalidName_;
    std::vector<std::string> names_;
};
