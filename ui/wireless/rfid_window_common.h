#pragma once
// What the two RFID windows share: their texts (the common RFID texts of the main window), the
// checks of the read length, transmit power and RSSI threshold, the byte-count label, the info
// log, the boxes of a tag operation and the busy state while an exchange runs.
#include <QString>
#include <initializer_list>
#include <string>

#include "comm/rfid_tag.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
struct Context;

// The common RFID text of the key "Lang_All_00210<n>_11" (140..164; 359 is the RSSI label).
const std::string& RfidText(const Context& ctx, int n);
// A text with its "%s" placeholders replaced in order.
std::string RfidFormat(std::string text, std::initializer_list<std::string> values);

// The checks: an error box (read length) or an information box (power, RSSI) and false.
bool CheckRfidReadLength(Context& ctx, const QLineEdit* edit, int& length);
bool CheckRfidTranPower(Context& ctx, const QLineEdit* edit);
bool CheckRfidRssiLevel(Context& ctx, const QLineEdit* edit);
// The refusal of write data that IsRfidWriteData refuses, in an error box; false.
bool CheckRfidWriteData(Context& ctx, const std::string& data);

// The byte count of the edit into the label: "Lang_All_00210146_11" with half the characters of
// an even count, empty for an odd count.
void ShowRfidInputLength(const Context& ctx, const QLineEdit* edit, QLabel* label, bool repaint);
// Appends "nnn:" and the text to the log (emptied first when it holds more than 1000 lines).
void AddRfidInfoLine(QPlainTextEdit* memo, const std::string& text);

// The box of a tag operation's outcome (none for NotOpened and BadData).
void ShowRfidOutcome(Context& ctx, RfidOutcome outcome);
// The box after value writes that went out: written when the printer answered "ok" to each, else
// the failure naming the first field it did not confirm (a refusal and no answer alike).
void ShowRfidValuesOutcome(Context& ctx, std::initializer_list<std::pair<bool, const QLabel*>> confirmed);

// Tag data as the edits show it: each byte one character, up to the first NUL.
QString RfidDataText(const std::string& bytes);
std::string RfidEditData(const QLineEdit* edit);  // the edit's text as single-byte text

// Write data edits: digits and letters only, upper-cased as typed, at most 24 characters.
void MakeRfidDataEdit(QLineEdit* edit);
// Digits only.
void MakeRfidDigitEdit(QLineEdit* edit);
// The edits keep at least the width they have without text and grow with their text: a label
// beside one that fills (the byte count) takes its room from the window, never from the edit.
void KeepRfidEditsWhole(std::initializer_list<QLineEdit*> edits);

// The tag operations with their boxes, busy while they run: a read's data goes into shown and
// the log, a write-and-read-back's reply into shown.
RfidTagResult RunRfidRead(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target, int length,
                          QLineEdit* shown, QPlainTextEdit* memo);
RfidTagResult RunRfidWrite(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target,
                           const std::string& data);
RfidTagResult RunRfidWriteRead(Context& ctx, QWidget* window, QWidget* button, const RfidTarget& target,
                               int length, const std::string& data, QLineEdit* shown);
// Power and RSSI threshold read into the edits on the open port (drained first); a value that
// brought no byte leaves its edit empty. True when a byte came for either.
bool ReadRfidPowerAndRssi(Context& ctx, QLineEdit* power, QLineEdit* rssi);
// A parameter read that brought no byte for any value it asked is a failed read: the read-failed
// box (not after a stop of the exchange).
void TellRfidParamsUnread(Context& ctx, bool heard);

// Busy while it lives: the hourglass and disabled on the window and the button, both back after.
class RfidBusy {
public:
    RfidBusy(QWidget* window, QWidget* button);
    ~RfidBusy();
    RfidBusy(const RfidBusy&) = delete;
    RfidBusy& operator=(const RfidBusy&) = delete;

private:
    QWidget* window_;
    QWidget* button_;
};
