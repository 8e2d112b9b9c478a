#pragma once
// The frame of the key parameter windows over the key command module CMD_Key (the special K715S
// and K715Q windows, the K715S window with layout rows, the JF615 and the K583 windows), on the
// key-window frame (ui/common/key_window.h):
// - ReadTimer (10 ms) runs the first read once the window is shown, StatusClearTimer (5000 ms)
//   clears the status line after a finished read, tmCloseForm (100 ms) closes the window; all
//   three are one-shot and created disabled.
// - ReadSequence reads the items (bound with BindCmdKeys) on the port: before each item it shows "Reading <caption>..."
//   in the status line (when the item has a caption) and counts the request; a read that fails
//   (KeyReadFailed) sets the stop flag and every later item is skipped (items in NoStop
//   excepted), and so does a printer that stopped answering (KeyReadReport::Stopped); a key the
//   printer lacks (no byte) is read past and its control left empty (ForgetLacked); a stopped
//   read leaves nothing looking read (ForgetUnshown).
// - RunRead wraps the window's ReadParameters with the busy cursor: a read that did not finish
//   shows its error text in an error box.
// - Model tests of these windows: the framed test ("," + name + "," in the list) and the suffix
//   test (name + "," in the list).
// - Shared steps of the members: the TSPL port set-up at show, the PIN check before a write, the
//   write rules of the capability values, the feed clamp of CheckValue, the PIN read whole on the
//   open port with its second request, and the converters several windows share.
#include <QStatusBar>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comm/cmd_key.h"
#include "comm/key_ports.h"
#include "ui/common/key_window.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

bool FramedIn(const std::string& name, const std::string& list);
bool SuffixIn(const std::string& name, const std::string& list);
// Key filters of the number edits: digits, backspace (8), carriage return (13), delete (127);
// the feed edits also take "-".
bool IsKeyCmdNumberKey(char32_t key);
bool IsKeyCmdFeedKey(char32_t key);
// A text key: the trimmed text of its edit; shown as it came.
KeyConverter KeyCmdTextConverter();
// The pairing switch (a check box): read 1 ticks it, any other value clears it; written 1 when
// ticked, 0 when not. Inverted: read 1 clears it and any other value ticks it; written 0 when
// ticked, 1 when not.
KeyConverter KeyCmdPairingConverter(bool inverted);
// The item index times mul (none selected: not written); shown as the index value div mul when
// the box has that item (count read from the box at each read).
KeyConverter KeyCmdScaledIndexConverter(const QComboBox* box, int64_t mul);
// The two-item paper list of the codes 0 (the first item) and 2 (the second): read 0 selects the
// first item and 2 the second, any other code is in neither and shows nothing; written 0 for the
// first item and 2 for the second, nothing without a selection.
KeyConverter KeyCmdPaperConverter();
// A feed edit in millimetres sent as signed 16-bit dots (mm x dotsPerMm, two's complement): any
// whole number whose dots fit is written, so a value the printer holds goes back as it came (the
// edit's own range is kept by CheckValue when it is left); anything else is the error message.
KeyConverter KeyCmdFeedConverter(int dotsPerMm, const std::string& errorMessage);
// A row of a member's key table: written without waiting for an acknowledgement, a write that
// does not go out failing the write.
KeyItem& AddKeyCmdItem(std::vector<KeyItem>& table, const char* control, uint16_t id, KeyWire wire, KeyConverter conv);
// The PIN row (txtBTPWD, key 105, secret) with the value length given.
KeyItem& AddKeyCmdPin(std::vector<KeyItem>& table, int length);
// The captions of the plain list items: the seven photo-sensor items and the two paper items.
std::vector<std::string> KeyCmdSensorItems(Context& ctx);
std::vector<std::string> KeyCmdPaperItems(Context& ctx);
// The number texts from, from + step ... up to to, items of the list boxes.
std::vector<std::string> KeyCmdNumberTexts(int from, int to, int step);
// CheckValue of a number edit: blank becomes "0", then a value above hi becomes hi and one below
// lo becomes lo; a text that is no whole number is left for the write's check.
void ClampKeyCmdEdit(QLineEdit* edit, int lo, int hi);

// The key port of the members that read the PIN whole on the open port: a text key with
// WholeText set is read with ReadKeyTextFull (its length byte, at most that many characters, the
// port neither opened nor closed); every other request goes to the key command port.
class CmdKeyWholeTextPort final : public IKeyPort {
public:
    CmdKeyWholeTextPort(Context& ctx, uint8_t readArea, uint8_t writeArea);
    bool Open() override { return port_.Open(); }
    void Close() override { port_.Close(); }
    void Drain() override { port_.Drain(); }
    std::vector<uint8_t> DrainKept(size_t owedBytes = 0) override { return port_.DrainKept(owedBytes); }
    KeyReadResult Read(const KeyItem& item) override;
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override { return port_.Write(item, value, ack); }
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override {
        return port_.WriteAcked(item, value);
    }
    bool ReadAck(uint16_t keyId) override { return port_.ReadAck(keyId); }
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override { return port_.ReadAckAnswer(keyId); }
    bool ReadStatusByte() override { return port_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return port_.Do(action); }
    void Pause(int ms) override { port_.Pause(ms); }

private:
    KeyTextFull ReadWhole(const KeyItem& item, uint8_t area);
    Context& ctx_;
    uint8_t readArea_;
    CmdKeyPort port_;
    int owedBytes_ = 0;  // the answer of a whole-text request that brought nothing, still to come
};

class TKeyCmdParaFrame : public TKeyParaFrame {
    Q_OBJECT
public:
    TKeyCmdParaFrame(Context& ctx, const char* className);

    QTimer *ReadTimer = nullptr, *StatusClearTimer = nullptr, *tmCloseForm = nullptr;
    QStatusBar* StatusBarA = nullptr;  // null: the window has no status line

    struct ReadOutcome {
        bool Done = false;
        std::string Error;
    };
    // The read and the write of the window.
    virtual ReadOutcome ReadParameters() { return {}; }
    virtual void btnSetClick() {}
    // On leaving a feed edit (SetUpPinAndFeeds): its range.
    virtual void CheckValue(QLineEdit*) {}
    void RunRead();
    void ReadTimerTimer();
    void StatusClearTimerTimer();
    void tmCloseFormTimer();
    void ShowStatus(const std::string& text);
    std::string StatusText() const;

    int RequestCount() const { return requests_; }
    bool Stopped() const { return stopped_; }

protected:
    // The status caption (a language key) of the items, by control.
    void SetCaptionKey(const std::string& control, const std::string& key) { captions_[control] = key; }
    // BindKeys, with every item's read condition also showing its status caption and counting
    // the request; call after the captions are set.
    void BindCmdKeys(std::vector<KeyItem> items);
    // Items whose failed read does not stop the sequence (by control).
    void SetNoStop(const std::string& control) { noStop_.insert(control); }
    // The read on the port with status lines, counter and stop flag; after (may be empty) runs
    // after each item that was read or skipped; false from it stops the sequence too.
    KeyReadReport ReadSequence(IKeyPort& port, const std::vector<const KeyItem*>& items,
                               const std::function<void(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after = {},
                               bool drainFirst = true);
    // The end of a read: "Reading finished" and the clear timer.
    void ReadFinished();
    // The outcome of a read sequence with a status line: a port that did not open is closed again
    // and, when openErrorToo, reported once more as "_Err_ReadData" after its open error; a read
    // ended by a failed key clears the status line and is "_Err_ReadData"; a finished read shows
    // its end (ReadFinished) and, in developer mode, the timing since start.
    ReadOutcome FinishRead(const KeyReadReport& report, uint32_t start, bool openErrorToo);
    // The tool row under the form: a panel (named when panelName is given) with btnGet at the left
    // when get is given, btnSet and btnClose at the right; added to top. Then the status bar
    // StatusBarA under it when withStatus.
    QWidget* AddToolRow(QBoxLayout* top, const char* panelName, QPushButton** get, QPushButton*& set,
                        QPushButton*& close, bool withStatus);
    // The action buttons: btnSet runs btnSetClick, btnGet (may be null) RunRead, btnClose closes;
    // both action buttons are disabled while an exchange runs and btnClose takes the busy cursor.
    void WireButtons(QPushButton* set, QPushButton* close, QPushButton* get = nullptr);
    // The PIN edit (4 characters, digits) and the two feed edits (feedChars characters when above
    // 0, digits and "-", CheckValue when left: CheckWhenLeft).
    void SetUpPinAndFeeds(QLineEdit* pin, QLineEdit* firstFeed, QLineEdit* locFeed, int feedChars);
    // The feed rows: feed after location (key 208) and first-page feed (key 207) in dots.
    void AddFeedKeys(std::vector<KeyItem>& table, int locDotsPerMm, int firstDotsPerMm) const;
    // In developer mode, the box with the seconds since start (a tick count) and the requests.
    void ShowReadTiming(uint32_t start);
    // The clock's tick count (0 without a clock).
    uint32_t Ticks() const;
    // The text of a language key.
    std::string Text(const char* key) const;
    // The bound rows of these controls and key ids, in the order given.
    std::vector<const KeyItem*> Ordered(const std::vector<std::pair<const char*, uint16_t>>& rows) const;
    // Only the rows that are written.
    static std::vector<const KeyItem*> WrittenOnly(const std::vector<const KeyItem*>& items);
    // AreaFlag as the tool-state object holds it.
    uint8_t AreaFlagByte() const;
    // The check message of a number that does not convert, naming the row by its caption.
    std::string ConversionError(const char* captionKey) const;
    // The PIN check of a write: the trimmed text four characters long; otherwise the box
    // "_Err_BTPWD_Len" and false. A PIN the printer lacked, left empty, is out of the Set and passes.
    bool PinIsFourChars(const QLineEdit* pin);
    // The rules of a write from the capability values: "unlock_para" first when CapRfidFactoryOnly
    // is set in factory mode, "save_param_zone" after the keys when CapRfidExtra is set, with one
    // status byte read when RfidModelSelB is 2; no pause, no reset.
    KeyWriteRules CapabilityWriteRules() const;
    // The port set-up at show of the members that speak through the TSPL library first: its
    // printer object for SdkModelName ("_Err_CreatePrinter:<code>" on failure, kept in
    // LastResult) and its port for CurPortString ("_Err_OpenPort:<code>"). True when both
    // succeeded. When the keys go through another library the TSPL port is released again at
    // once, so that the key reads can open the printer themselves (a USB interface or a printer
    // taking one connection serves only one of them).
    bool SetUpTsplPort();
    // A PIN item whose read brings no text is asked once more with the area byte (KeyItem::
    // AgainArea), after the status text of the caption with " (2)".
    void AskPinAgainWhenEmpty(KeyItem& pin, const char* captionKey, uint8_t area);
    QWidget* closeButton_ = nullptr;  // takes the busy cursor during a read

private:
    std::map<std::string, std::string> captions_;
    std::set<std::string> noStop_;
    int requests_ = 0;
    bool stopped_ = false;
};

// The frame of the special K715Q and K715S windows: the rows they have alike, standby
// (cmbStandBy with its unit label Label10), power-down (ComboBox3, Label16), first-page feed
// (txtFirstPageFeed, Label1) and feed after location (txtFeedAfterLocation, Label18), and the
// rights of the code-page row (cmbCodepage) with its get and set buttons and its support line.
class TSpecialK715ParaFrame : public TKeyCmdParaFrame {
    Q_OBJECT
public:
    TSpecialK715ParaFrame(Context& ctx, const char* className) : TKeyCmdParaFrame(ctx, className) {}

    QLabel *lblStandBy, *Label10, *lblPowerDown, *Label16, *lblFirstPageFeed, *Label1, *lblFeedAfterLocation, *Label18,
        *txtSupport_Codepage;
    QLineEdit *txtFirstPageFeed, *txtFeedAfterLocation;
    QComboBox *cmbStandBy, *ComboBox3, *cmbCodepage;
    QPushButton *btnSetCodepage, *btnGetCodepage;

protected:
    // The four rows in the grid's next rows, each unit label made on the grid's widget before its
    // row.
    void AddStandbyAndFeedRows(QGridLayout* grid);
    // The code page is read and written only when allowed: otherwise the row and btnSetCodepage
    // are disabled and nothing is selected, and btnGetCodepage is disabled. The support line
    // tells whether the capability grants every code page (capAll).
    void SetCodePageRights(bool allowed, bool capAll);

    bool codePageReadable_ = false, codePageWritable_ = false;
};
