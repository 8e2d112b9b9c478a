#pragma once
// TfrmDLF: the fonts stored in the printer. Lists them (getval "fonts"), deletes one or all,
// shows the free space of the chosen store (RAM or flash), downloads a font file into it and
// prints a test text with a stored font in the printer's command language. The rows are what the
// printer last listed: a delete removes a row only when the list read after it no longer holds the
// font, and a list the printer does not answer leaves the rows as they were (its read error shown).
//
// The download runs on the window's TransferEngine (FontListDownloadJob: the object request,
// 1024-byte blocks through the dispatcher); progress and the outcome come back on the GUI thread
// as queued signals, and the end actions (list and free space again) run in the finished
// handler on the GUI thread. While a download runs the engine is the port's only user: the
// window's other exchanges are disabled. The download button is the stop button meanwhile; a
// stop, closing or destroying the window stops the worker, waits for it and closes the port.
//
// The window's exchanges use the dispatcher's open-once bracket (PrtSessionOpen and
// PrtSessionClose); a download opens with PrtOpenCurrentPort and takes the bracket, so every end
// of a download closes the port.
#include <memory>
#include <string>
#include <vector>

#include "comm/transfer_engine.h"
#include "ui/transfer/transfer_controls.h"
#include "ui/transfer/transfer_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTextEdit;
class TransferSignals;
struct Context;

class TfrmDLF : public StoreTransferWindow {
    Q_OBJECT
public:
    explicit TfrmDLF(Context& ctx, QWidget* parent = nullptr);
    ~TfrmDLF() override;

    void FormShow() override;
    void LanguageIni();
    // The three list buttons (read, delete the selected font, delete all).
    void btnDeleteCurFontClick(QPushButton* sender);
    void btnDLFontClick();
    void Button2Click();
    void btnTestFontClick();
    void lvFontsClick();
    void cmbFontIDChange();
    void cbxLanguageClick();
    // Size edits: the bounds on leaving (the key filter is the base's CheckImportNumber).
    void CheckValue(QLineEdit* edit) override;
    // Reads the list; false, the rows unchanged, when the printer did not answer it.
    bool GetAllFonts();
    bool GetSpace();

    long long DownloadFreeSpace() const { return downloadFreeSpace_; }
    const std::string& DownloadFileNameA() const { return downloadFileNameA_; }
    const StoredObjectTable& Fonts() const { return *fonts_; }

    // Controls (objectNames as the fields).
    QLabel* lblFontID = nullptr;
    QComboBox* cmbFontID = nullptr;
    QLabel* lblSpace_Font = nullptr;
    QTableWidget* lvFonts = nullptr;
    QPushButton* btnReadFont = nullptr;
    QPushButton* btnDeleteCurFont = nullptr;
    QPushButton* btnDeleteAllFont = nullptr;
    QLabel* lblSelectFont = nullptr;
    QLineEdit* txtFilePath_F = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnDLFont = nullptr;
    QProgressBar* proDLFont = nullptr;
    QLabel* lblProgressInfo_F = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblTestTextF = nullptr;
    QTextEdit* rtTestText = nullptr;
    QPushButton* btnTestFont = nullptr;
    QLabel* lblPrintableWidth = nullptr;
    QLineEdit* txtPrintableWidth = nullptr;
    QLabel* lblMultiple1 = nullptr;
    QLabel* lblPrintableHeight = nullptr;
    QLineEdit* txtPrintableHeigh = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* gpbLanguage = nullptr;
    QCheckBox* cbxLanguage = nullptr;
    QLabel* lblInternationalCharacter = nullptr;
    QComboBox* cmbInternationalCharacter = nullptr;
    QStatusBar* StatusBarA = nullptr;

private:
    void DeleteFonts(const std::vector<StoredObjectEntry>& fonts);
    void StartDownload();
    void OnFinished(int generation, const TransferOutcome& o);
    void SetExchangesEnabled(bool enabled) override;
    bool InFontPrintList() const;
    std::string TestPrintText(const StoredObjectEntry& font, bool& ok);
    // The test texts go out as UTF-8 (the language box ticked with its first item), else in the
    // ANSI code page.
    bool TestTextInUtf8() const;
    void LimitTestText();

    std::unique_ptr<StoredObjectTable> fonts_;
    bool testFontEnabled_ = false;  // btnTestFont's state while a download disables it
    std::string paperWidth_;
    std::string downloadFileNameA_;
    long long downloadFreeSpace_ = 0;
};
