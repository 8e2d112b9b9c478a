#pragma once
// TForm10: the ZPL stored-graphics window. It stores a picture as a ZPL graphic in the printer's
// flash storage E: and lists, prints and deletes the stored graphics (comm/zpl_graphics.h). All
// its port traffic goes through the CPCL library: showing the window sets CmdFamily to 3, and the
// value stays after it closes.
//
// The picture is converted into Context::CbtBmpFile (ui/transfer/picture_convert.h) with the
// scale of cmbImageTimes, checked against the print-head width of the printer's "dpi" answer
// and sent as one "~DG" command in pieces of 4096 bytes with a pause after each, as a job of the
// transfer engine; the window disables its action buttons until the download has ended. The
// download button has no stop function: closing the window is the download's stop. The exchanges
// before the pieces (the "dpi" value, the listing before the download) run inside the window's way
// out: a close or Escape there ends them, and nothing of the download goes out.
//
// The printer takes no other command while a "~DG" command is incomplete: when a piece cannot be
// written the port is closed, the user is told to restart the printer, and the window sends
// nothing more until it is opened again (ui/transfer/stored_graphics_window.h). A download is
// done when the "^HW" listing read after it names the graphic at its size, as an entry that the
// listing read before the pieces did not hold (the same name at the same size is the graphic
// stored before, whether or not the printer took the new one). Every listing is read whole, to
// its ETX line, within Timing.ZplListReplyWaitMs (ReadZplGraphics of comm/zpl_graphics.h); one
// that does not end within it is no listing.
//
// Mode() answers "zpl", "cpcl" or "" (no answer yet).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/transfer/stored_graphics_window.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Context;

class TForm10 : public StoredGraphicsWindow {
    Q_OBJECT
public:
    explicit TForm10(Context& ctx, QWidget* parent = nullptr);
    ~TForm10() override;

    void FormShow() override;
    void FormClose() override;
    void InitLanguage();
    // Reads the command set (key 312), the used and the remaining capacity and shows them.
    void RefreshSpace();
    void Button7Click();
    void btnDLFileClick();
    // The four list buttons.
    void DoActive_Bitmap(QPushButton* sender);

    // Controls of this window (objectNames as the fields); the download group's in the base.
    QLabel* lblImageTimes = nullptr;
    QComboBox* cmbImageTimes = nullptr;
    QLabel* lblFT_File = nullptr;
    QComboBox* cmbFileType = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* lblImage_File = nullptr;
    QTreeWidget* lvFonts = nullptr;

private:
    // In mode "zpl", reads the listing and shows it; false when the printer sent none (the rows
    // stay). Ends the open-once bracket.
    bool ListGraphics();
    // The listing with the size of each graphic, and its names.
    GraphicsListing ReadGraphics();
    static std::vector<std::string> NamesOf(const std::vector<ListedGraphic>& graphics);
    Listing ReadListing();
    void ShowListing(const std::vector<std::string>& names);
    // Sends the delete request of the names (the printer's bytes), reads the listing and the space
    // again, and lets the listing decide the rows.
    void DeleteAndList(const std::vector<std::string>& names, const std::string& request);
    // False after a message when the name (its bytes) cannot travel in a ZPL command.
    bool GraphicNameUsable(const std::string& name);
    // The graphic name of a chosen picture file as the bytes it goes out as; nullopt after a
    // message when it cannot travel.
    std::optional<std::string> ChosenGraphicName(const std::string& fileName);
    // A listed graphic's name as the printer's bytes (kept beside the name shown).
    static std::string ListedName(const QTreeWidgetItem* item);
    std::string SelectedName() const;
    void DownloadSent() override;
    void DownloadEnded() override;

    std::string graphicName_;  // the graphic being downloaded, as its bytes go out
    uint64_t graphicBytes_ = 0;  // its size (the total bytes of its ~DG command)
    GraphicsListing listedBefore_;  // the listing read before its pieces went
};
