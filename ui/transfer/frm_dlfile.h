#pragma once
// TfrmDLFile: the pictures, label templates and auto templates stored in a label printer. Lists,
// prints and deletes them, switches the automatic label mode, shows the free space and downloads
// new files. It speaks the private V1 protocol (comm/object_store.h) or, for the models of the
// lists in comm/stored_files.h, the language the printer reports with getval "ppl": TSPL, DPL or
// ZPL (pictures), TSPL (templates).
//
// A V1 download runs on the window's TransferEngine (the object request and 1024-byte blocks);
// its end actions (the list of the file type and the free space again) run on the GUI thread. A
// download in the printer's language is one write that the printer does not answer: it counts as
// done when the picture list read afterwards shows the picture.
//
// A picture or template leaves its list only when the printer's list, read again after the
// delete, no longer holds it; an entry still listed, a V1 delete not answered "OK" and a list
// that does not come (the rows then stay) are reported. A list read that brings nothing keeps the
// rows: nothing that came is no empty store.
//
// A download's own exchanges on the GUI thread (the resolution read, the direct write, the
// template's settle, the list and space reads after a download) run with the download button
// showing Stop; its click is taken in their waits (ui/common/message_step.h) and sets guiStop_,
// which the write and the settle look at in their steps: the download ends without a message and
// nothing more goes out. A click on the button is never held back past such an exchange. The
// picture's resolution read, the picture listings before and after a download in the printer's
// language, and the list and space reads that end every download run inside the window's way out
// (ui/common/message_step.h): Stop, Escape or a close end their waits at once and nothing more
// goes out; a Stop leaves the window as a Stop during the transfer does (no message, the progress
// hidden, the button back to Download); Escape and a close then close the window.
//
// A download in the printer's language is judged by the listings (UnconfirmedDownloadText of
// comm/download_listing.h): a ZPL printer may list the graphic's name in its own case, and a
// download the listing does not show as new could not be confirmed.
//
// The window's exchanges use the dispatcher's open-once bracket (PrtSessionOpen and
// PrtSessionClose); prints in the printer's language go through the TSPL module's port.
// Nothing in the program opens this window; it is built through the window factory.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/download_listing.h"
#include "comm/stored_files.h"
#include "ui/transfer/transfer_controls.h"
#include "ui/transfer/transfer_window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
struct Context;

class TfrmDLFile : public StoreTransferWindow {
    Q_OBJECT
public:
    explicit TfrmDLFile(Context& ctx, QWidget* parent = nullptr);
    ~TfrmDLFile() override;

    void FormShow() override;
    void LanguageIni();
    void DoActive_Bitmap(QPushButton* sender);
    void DoActive_Label(QPushButton* sender);
    void DoActive_AutoTmp(QPushButton* sender);
    void cmbFileTypeChange();
    void cmbPPLChange();
    void ComboBox1Change();
    void Button7Click();
    void btnDLFileClick();
    void CheckValue(QLineEdit* edit) override;
    bool GetSpace();
    void SetTemplateStatus();
    void SetUIStatus_Template(bool enabled);

    const std::string& PrinterLanguage() const { return ppl_; }
    const DplControlBytes& DplBytes() const { return dpl_; }
    const std::string& DownloadFileNameA() const { return downloadFileNameA_; }
    long long DownloadFreeSpace() const { return downloadFreeSpace_; }
    const StoredObjectTable& Pictures() const { return *pictures_; }
    const StoredObjectTable& Templates() const { return *templates_; }

    // Controls (objectNames as the fields).
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* lblSpace_File = nullptr;
    QLabel* lblImage_File = nullptr;
    QTableWidget* lvFonts = nullptr;
    QPushButton *btnGetAllImage = nullptr, *btnPrintImage = nullptr, *btnDelCurImage = nullptr,
                *btnDelAllImage = nullptr;
    QLabel *lblPrintWidth = nullptr, *lblPrintHeight = nullptr, *lblXPosition = nullptr, *lblYPosition = nullptr;
    QLineEdit *txtPrintWidth = nullptr, *txtPrintHeight = nullptr, *txtXPosition = nullptr, *txtYPosition = nullptr;
    QLabel *tipPrintWidth = nullptr, *tipPrintHeight = nullptr;
    QLabel* lblTemplate_File = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton *btnGetAllTmp = nullptr, *btnPrintTmp = nullptr, *btnDelCurTmp = nullptr, *btnDelAllTmp = nullptr;
    QLabel* lblAutoTmp_File = nullptr;
    QListWidget* lsbAutoTmp = nullptr;
    QPushButton *btnGetAutoTmp = nullptr, *btnPrintAutoTmp = nullptr, *btnDeleteAutoTmp = nullptr,
                *btnSwitchAutoform = nullptr;
    QGroupBox* gpbDLFiles = nullptr;
    QLabel* lblFT_File = nullptr;
    QComboBox* cmbFileType = nullptr;
    QLabel* lblPPL_File = nullptr;
    QComboBox* cmbPPL = nullptr;
    QLabel* lblImageTimes = nullptr;
    QComboBox* cmbImageTimes = nullptr;
    QLabel* lblFN_File = nullptr;
    QLineEdit* txtFilePath = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* btnDLFile = nullptr;
    QLabel* lblProgressInfo_F = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

private:
    FileLanguage PictureLanguage() const;
    FileLanguage TemplateLanguage() const;
    // The name's bytes checked for the language; false after an error box.
    bool SafeName(FileLanguage language, const std::string& name);
    // The picture, template and auto-template reads; true when the printer answered.
    bool ReadPictures();
    // The picture listing of a TSPL, DPL or ZPL printer (sizes from ZPL), shown in the list;
    // nullopt when none came (and for V1).
    ItemListing ReadPictureListing();
    bool ReadTemplates();
    bool ReadAutoTemplates();
    bool ReadListOfType(int fileType);
    // Writes commands (bytes, sent as they are) through the TSPL module's port (opened and closed
    // here); false after a box.
    bool WriteThroughTsplPort(const std::vector<std::string>& commands, int pauseAfterEachMs = 0);
    // The deletes of the listed entries that may be named in a command (the others are left
    // alone); the V1 entries whose delete was not answered "OK".
    std::vector<StoredObjectEntry> DeletePictures(const std::vector<StoredObjectEntry>& pictures);
    std::vector<StoredObjectEntry> DeleteTemplates(const std::vector<StoredObjectEntry>& templates);
    // After deletes: the picture (or template) list read again, so that a row leaves only when
    // the printer no longer lists it, and the entries still listed or an unanswered list reported
    // (ReportDeletes).
    void EndDeletes(bool pictures, const std::vector<StoredObjectEntry>& asked,
                    const std::vector<StoredObjectEntry>& unconfirmed);
    void PrintPicture(const StoredObjectEntry& picture);
    // The V1 auto-template listing's entries (ParseStoredObjectList), and their names as listed.
    std::vector<StoredObjectEntry> AutoEntries() const;
    std::vector<std::string> AutoTargets() const;
    // name: the target name's bytes in the ANSI code page.
    void DownloadDirect(FileLanguage language, const std::string& name);
    void DownloadTemplateTspl(const std::string& name, const std::vector<uint8_t>& file);
    void StartV1Download(std::vector<uint8_t> image, const std::string& name);
    // Runs one of the download's exchanges inside the window's way out (ui/common/message_step.h),
    // a click on Stop in its waits taken as the way out's stop that keeps the window: Stop, Escape
    // or a close end the running wait at once. False when a stop came (nothing more is to go out).
    bool ExchangeInWayOut(const std::function<void()>& exchange);
    // Ends the download; a Stop taken during its exchanges ends it without a message.
    void EndDownload(bool success, const std::string& error = {});
    // The direct write through the TSPL module's port, ended by a Stop (WriteFailed, the rest unsent).
    int WriteUnlessStopped(const std::vector<uint8_t>& bytes);
    void OnFinished(int generation, const TransferOutcome& o);
    void SetExchangesEnabled(bool enabled) override;
    std::string KindWord() const;

    std::unique_ptr<StoredObjectTable> pictures_;
    std::unique_ptr<StoredObjectTable> templates_;
    std::string ppl_;
    DplControlBytes dpl_;
    std::string lastAutoReply_;
    std::vector<std::string> autoNames_;
    int fileType_ = 0;
    bool picturesRead_ = false;
    std::string switchOnCaption_, switchOffCaption_;
    std::string downloadFileNameA_;
    long long downloadFreeSpace_ = 0;
    int downloadType_ = 0;  // the file type of the running download
    bool templatesEnabled_ = false;
    std::atomic<bool> guiStop_{false};  // a Stop taken during the download's GUI-thread exchanges
};
