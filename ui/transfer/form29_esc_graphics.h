#pragma once
// TForm29: the ESC/POS stored-graphics window. It stores a picture in the NV graphics memory of
// an ESC/POS printer under a new two-character key code and lists, prints and deletes the stored
// graphics (comm/esc_nv_graphics.h), showing the remaining and the used memory.
//
// The picture is converted into Context::CbtBmpFile at scale 1.0 (ui/transfer/picture_convert.h)
// and its raster rows go out after one GS 8 L define header in pieces of 4096 bytes with a pause
// after each, as a job of the transfer engine; the window disables its action buttons until the
// download has ended. The download button shows "msgCC" meanwhile: its press, and a close of the
// window, is the download's stop.
//
// The printer takes no other command while a define command is incomplete: when a piece cannot
// be written the port is closed, the user is told to restart the printer, and the window sends
// nothing more until it is opened again (ui/transfer/stored_graphics_window.h). A download is
// done when the key code list read after it holds the new key code.
//
// Mode() answers "esc", "cpcl", "tspl" or "" (no answer yet).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/transfer/stored_graphics_window.h"

class QGroupBox;
class QTreeWidget;
struct Context;

class TForm29 : public StoredGraphicsWindow {
    Q_OBJECT
public:
    explicit TForm29(Context& ctx, QWidget* parent = nullptr);
    ~TForm29() override;

    void FormShow() override;
    void FormClose() override;
    void InitLanguage();
    // Reads the remaining and the total capacity on the open port and shows them; an answer that
    // is no number gives the window's read message.
    void RefreshSpace();
    void Button7Click();
    void btnDLFileClick();
    void btnGetAllImageClick();
    void btnPrintImageClick();
    void btnDelCurImageClick();
    void btnDelAllImageClick();

    // The key code of the last download ("" before the first).
    const std::string& LastKeyCode() const { return keyCode_; }

    // Controls of this window (objectNames as the fields); the download group's in the base.
    QTreeWidget* itemList = nullptr;
    QGroupBox* GroupBox1 = nullptr;

private:
    // The key codes of the printer's list, asked on the open port; nullopt when no list came.
    Listing ReadKeyCodes();
    // One request on the open port and its answer as text, after dropping what an earlier request
    // left unread (a late answer is no part of this one's).
    void Ask(const std::vector<uint8_t>& request, std::string& answer);
    // The message for an answer about the NV memory that is no number or key code.
    void AnswerUnreadable();
    void ShowKeyCodes(const std::vector<std::string>& codes);
    // Writes the delete request (of keyCode; nullopt: of all), reads the list and the space again
    // and lets the list decide the rows. Closes the port.
    void DeleteAndList(const std::vector<uint8_t>& request, const std::optional<std::string>& keyCode);
    // Opens the port for a list button; false (after a message) when it does not open or the
    // printer still waits for the rest of a graphic; nothing while a download runs.
    bool OpenForList();
    std::string SelectedKeyCode() const;
    // The download button shows the stop text "msgCC" from the start of a download until it has
    // ended well, or until the next press after a refusal or a failure.
    void SetButtonText(bool stop);

    void DownloadSent() override;
    void DownloadEnded() override;

    bool remainingKnown_ = false;
    std::string keyCode_;
    std::vector<std::string> codesBefore_;  // the key codes listed before the download
    bool stopShown_ = false;
    std::string msgCC_;
};
