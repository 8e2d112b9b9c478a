#pragma once
// TForm15: the printer status window. It lists the selected printer's error and warning states as
// language texts, one per line, and reads them again on btnRefresh. What it asks depends on the
// model: the R846PRO family answers getval "printer_status" with 20 bytes, the K861U answers
// GS a 1 with 4 bytes, the K715U and Y6 answer ESC h with 1 byte; other models are not asked.
// Each refresh opens the port (unless it is held open) and closes it at its end; it runs inside the
// way out (ExchangeWayOut). The first refresh comes when the window is first shown.
#include <QDialog>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTextEdit;
struct Context;

// The model lists (the model name followed by a comma must occur in the text).
inline constexpr char StatusModelsPrinterStatus[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,";
inline constexpr char StatusModelsGsA[] = ",QV-K861U,,";
inline constexpr char StatusModelsEscH[] = ",QV-K715U,,Y6,";

// The language keys of the states a reply reports, in the order they are listed.
// getval "printer_status" (20 bytes): byte 18 holds bits 0..7, byte 17 bits 8..15.
std::vector<std::string> DecodePrinterStatusReply(std::span<const uint8_t> reply);
// GS a 1 (4 bytes).
std::vector<std::string> DecodeGsAStatusReply(std::span<const uint8_t> reply);
// ESC h (1 byte).
std::vector<std::string> DecodeEscHStatusReply(uint8_t status);

class TForm15 : public QDialog {
    Q_OBJECT
public:
    // Creation sets the texts and the font; the first showing refreshes once.
    explicit TForm15(Context& ctx, QWidget* parent = nullptr);
    ~TForm15() override;

    void btnRefreshClick();
    void btnCloseClick();
    // Closing closes the port and ends the open-once bracket.
    void done(int r) override;

    // The lines of RichEdit1 (each shown on its own line).
    const std::vector<std::string>& StatusLines() const { return lines_; }

    QLabel* lblPrinterStatus;
    QTextEdit* RichEdit1;
    QPushButton* btnRefresh;
    QPushButton* btnClose;

protected:
    // The first showing opens the window once it is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

private:
    void Refresh();
    // The reads by model; a reply of the wrong length makes the read-data text the whole list.
    void ReadPrinterStatus();
    void ReadGsAStatus();
    void ReadEscHStatus();
    // Writes a status command, waits for the answer and reads size bytes into reply; false, with
    // the read error shown, when fewer came.
    bool ReadStatusBytes(const uint8_t* cmd, int cmdSize, uint8_t* reply, int size);
    void SetLines(std::vector<std::string> lines);
    void AddKeys(const std::vector<std::string>& keys);
    void ClosePort();

    Context& ctx_;
    std::vector<std::string> lines_;
    bool busy_ = false;
    bool closed_ = false;
    bool shown_ = false;
};
