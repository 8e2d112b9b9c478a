#pragma once
// The key parameter engine: the windows that set a printer through numbered keys (parameter,
// Wi-Fi, Bluetooth and RFID windows) are a table of key items plus a form; this engine does the
// reading, checking, writing and reporting. No Qt: the window frame (ui/common/key_window.h)
// binds each item to its control by object name and hands the engine the control's state as a
// KeyField.
//
// Contract
// - A key item is its control, key id, wire form (u8, signed 16-bit, u16, u32, text of n bytes,
//   bytes of n), converter, the conditions under which it is read and written, how its write is
//   acknowledged and whether the acknowledgement counts, and whether its value is secret.
// - A converter turns a control's state into the value on the wire and back. Encoding gives the
//   value, "skip" (nothing selected: the key is not written) or an error with the message to
//   show; an exception inside a converter is an error too. Decoding gives the state to show, or
//   nothing (the control keeps what it showed).
// - EncodeKeyItems converts and checks every item whose write condition holds before anything is
//   sent; the first error ends it and nothing is written.
// - RunKeyRead reads the items in order on one open port; each item's read condition is asked
//   right before its read, so it sees what the earlier items put into the controls. A read that
//   fails or brings nothing leaves the control alone; an item may end the read on that, or on a
//   value its converter cannot show. A key's answer carries no key id, so every key read waits
//   its whole bound (its pause, then the first-byte deadline) and takes only what came within it;
//   what comes after is drained before the next request (the ports' reads), never taken as a
//   later key's value. A printer that lacks a key is a working printer: the read goes on with
//   the next key. A printer that has stopped is told by a rule a working one cannot trip
//   (PrinterSilenceRule, comm/printer_silence.h: after two silent keys in a row, the last key it
//   answered asked once more; three silent keys before any answer).
//   So a stopped printer costs three key bounds, whatever the plan's length (a key asked once
//   more with another area, KeyItem::AgainArea, counts its two requests). A key answered with
//   a refusal, a short or a wrong answer is no silence. A printer that stopped ends the read
//   there as a failed read (KeyReadReport::Stopped, also Ended): the window says its read
//   failed. Otherwise the read goes on by the items' and the window's rules. The port is closed
//   on every path.
// - RunKeyWrite opens the port, unlocks when asked (an unlock that does not go out ends the write
//   before the first key), sends the steps in order and, once a counted write is not acknowledged,
//   skips every later counted step (uncounted steps are still sent). A key the printer refuses (an
//   acknowledgement echoing the key with a refusing status) ends the write there, whatever its
//   acknowledgement mode; the acknowledgements of the keys sent without awaiting them are read
//   from what the printer sent before the next awaited answer and before the save (or, without a
//   save, once the keys are out), and a refusal among them fails the write too; none arriving is
//   no refusal. A printer that answered none of the keys it answers (awaited or not: the
//   protocol answers each) took none of them: the session fails, naming the first such key,
//   and nothing is saved, also when the rules finish on a failure. A printer that answered some
//   of them answers each: a key whose write went out without its own whole accepting answer
//   (none, one cut short, bytes that are no answer of it; a key written twice needs one for each
//   sending, and a write that did not go out is no sending) fails the session the same way, named
//   (Unconfirmed), whatever its acknowledgement mode. Then it saves, reads
//   the status byte, pauses and resets only when nothing failed (or, for a key that failed
//   without a refusal, always, when the rules say so); a save or reset that does not go out fails
//   the write. A printer that stops answering is told as a read tells it (PrinterSilenceRule):
//   every key the printer answers whose answer the session looks for before it goes on (an
//   awaited key's own answer, the look after keys sent without awaiting them, before an awaited
//   key, what runs after a step, or the next key where each is looked for) is a request of the
//   series, heard when a byte came; the key it answered last is asked again with a read. Once
//   stopped, nothing more is sent: the session fails, unsaved, naming the first key of the silent
//   run (Unanswered when no key brought a byte, else Unconfirmed). The look after the last key is
//   no request of it (nothing is left to spare), so a session that awaits no answer before its end
//   keeps its own rule. A port that does not count what it hears (IKeyPort::BytesHeard) never
//   trips it. It closes on every path. Its result is success, "port did not open", the key that
//   failed (and whether the printer refused it) or the action that did not go out. What runs
//   after a step (another window on the same port) may write keys itself, whose later steps are
//   then skipped, or fail, which ends the write there unsaved.
// - Secret items (PIN, passwords) never appear in clear in the status lines or the trace.
// - The port (IKeyPort) is the only thing that speaks to the printer; comm/key_ports.h has the
//   two adapters (the printer connection TDevNewPrt and the key command module CMD_Key).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/key_answers.h"
#include "comm/printer_silence.h"
#include "comm/key_frame.h"

enum class KeyWire { U8, S16, U16, U32, Text, Bytes };

// A control's state: its text, and for a list the selected item (-1: none).
struct KeyField {
    std::string Text;
    int Index = -1;
};

// The value of a key as it travels: a number for the numeric wire forms, a text for Text (the
// port encodes it), raw bytes for Bytes. A Text value that a read brought also keeps the bytes it
// came as in Raw (without padding): a port sends those as they are instead of encoding the text
// again, so a text the code page could not show goes back unchanged. A typed text has no Raw.
struct KeyWireValue {
    int64_t Number = 0;
    std::string Text;
    std::vector<uint8_t> Raw;
};

struct KeyEncode {
    enum class Kind { Value, Skip, Error };
    Kind What = Kind::Skip;
    KeyWireValue Value;
    std::string Message;  // for Error

    static KeyEncode Number(int64_t n) {
        KeyEncode e;
        e.What = Kind::Value;
        e.Value.Number = n;
        return e;
    }
    static KeyEncode Text(std::string t) {
        KeyEncode e;
        e.What = Kind::Value;
        e.Value.Text = std::move(t);
        return e;
    }
    static KeyEncode Bytes(std::vector<uint8_t> b) {
        KeyEncode e;
        e.What = Kind::Value;
        e.Value.Raw = std::move(b);
        return e;
    }
    static KeyEncode Skip() { return {}; }
    static KeyEncode Error(std::string message) {
        KeyEncode e;
        e.What = Kind::Error;
        e.Message = std::move(message);
        return e;
    }
};

struct KeyConverter {
    std::function<KeyEncode(const KeyField&)> Encode;
    std::function<std::optional<KeyField>(const KeyWireValue&)> Decode;
};

// ---- converters ----
// What a list converter writes for a caption that is not in its list.
enum class KeyMissing { Skip, Zero, Error };
// Value/caption pairs (the TZorvVar records and tables): the field's text is the caption; its value
// (decimal text) is the number on the wire. Decoding shows the caption of the number's decimal
// text; a number without a caption shows nothing.
KeyConverter ValueCaptionConverter(std::vector<std::pair<std::string, std::string>> pairs, KeyMissing missing,
                                   std::string errorMessage = {});
// An option list of "value=caption" rows (core/option_lists.h), as ValueCaptionConverter.
KeyConverter OptionListConverter(const std::vector<std::string>& rows, KeyMissing missing,
                                 std::string errorMessage = {});
// The same over a list the window refills while it runs: the rows are looked up at each use.
KeyConverter OptionListRefConverter(const std::vector<std::string>* rows, KeyMissing missing,
                                    std::string errorMessage = {});
// A whole decimal number ("+" or "-" allowed in front), blanks around it dropped.
bool KeyWholeNumber(const std::string& text, int64_t& out);
// The item index plus offset; no selection is "skip". Decoding selects the number minus offset
// (below 0 or at or beyond count, when count > 0: nothing).
KeyConverter IndexConverter(int offset = 0, int count = 0);
// A whole number typed as text, in min..max (after trimming blanks), sent as number * mul / div;
// shown as wire * div / mul, the remainder dropped toward zero. Anything else: the error message.
// NumberConverter(8, 1, ...) is millimetres in dots, (60, 1) minutes in seconds, (1, 10) tenths.
KeyConverter NumberConverter(int64_t mul, int64_t div, int64_t min, int64_t max, std::string errorMessage);
inline KeyConverter NumberTextConverter(int64_t min, int64_t max, std::string errorMessage) {
    return NumberConverter(1, 1, min, max, std::move(errorMessage));
}
// On/off: the field's text equal to onText is on. Exact: on 1, off 0, and only 1 and 0 are shown;
// AnyNonZero: on 1, off 0, every non-zero value shows on; Inverted: on 0, off 1 (and every
// non-zero value shows off).
enum class OnOffMode { Exact, AnyNonZero, Inverted };
KeyConverter OnOffConverter(OnOffMode mode, std::string onText, std::string offText);
// A text key: the field's text, refused when longer than maxChars characters (0: any length) or
// holding a character outside 32..126 when asciiOnly. Shown as it came.
KeyConverter TextConverter(size_t maxChars, bool asciiOnly, std::string errorMessage);
// An IPv4 address "a.b.c.d" as ParseIpv4Text (core/ipv4_text.h) reads it (a leading zero is
// decimal) as four bytes, a first, or reversed (d first); anything else: the error message.
enum class IpByteOrder { AFirst, DFirst };
KeyConverter IpAddressConverter(IpByteOrder order, std::string errorMessage);

// The number as the wire form's bytes, low byte first (negative numbers in two's complement);
// empty for Text and Bytes.
std::vector<uint8_t> KeyNumberBytes(KeyWire wire, int64_t number);
// The number of the wire form's bytes (low byte first; S16 sign-extended). False for Text and
// Bytes or when the size does not match.
bool KeyNumberOfBytes(KeyWire wire, const std::vector<uint8_t>& bytes, int64_t& number);

// ---- key items ----
// In every mode a refusal the printer answers fails the write.
enum class KeyAckMode {
    None,     // no acknowledgement awaited
    Counted,  // awaited; a missing one fails the write
    Ignored,  // awaited; a missing one fails the write only where the printer answered others
    Unacknowledged,  // not awaited; a write that does not go out fails the write
    // Written without acknowledgement, then the acknowledgement read on its own (IKeyPort::
    // ReadAckAnswer); a missing answer fails the write only where the printer answered others.
    AfterRefusal,
};

struct KeyItem {
    std::string Control;  // the control's object name
    uint16_t Id = 0;
    KeyWire Wire = KeyWire::U8;
    int Length = 1;  // value length of Text and Bytes keys (the frame's length byte)
    KeyConverter Conv;
    std::function<bool()> ReadWhen;   // empty: always
    std::function<bool()> WriteWhen;  // empty: always
    KeyAckMode Ack = KeyAckMode::Counted;
    bool SecondAck = true;  // the rules' second acknowledgement applies to this key
    bool Secret = false;    // PIN or password: masked in status lines and traces
    bool StopReadOnFailed = false;    // a read that failed (KeyReadFailed) ends the read
    bool StopReadOnUnshown = false;   // a value the converter cannot show ends the read
    bool Written = true;              // false: read only
    bool Read = true;                 // false: written only
    int Area = -1;  // the key area byte of this key alone (CmdKeyPort); -1: the port's area
    bool WholeText = false;  // a text key read on the open port, at most Length characters (ports
                             // that can; the others read it as any text key)
    bool Utf8 = false;  // a text key whose value is UTF-8 both ways instead of the ANSI code page
                        // (the printer connection's port; the key command module has no such key)
    bool Answered = true;  // the printer answers its write with an acknowledgement (false: a key
                           // it never answers), awaited or not
    // A key whose read brought no value is asked once more with this key area byte (-1: never),
    // right after BeforeAgain (may be empty) ran; what the second request brings is the key's
    // read. Both requests are requests of the read for PrinterSilenceRule.
    int AgainArea = -1;
    std::function<void()> BeforeAgain;
    bool Required = false;  // the window cannot write without its value (the others' write
                            // conditions ask it): checked also where the printer lacked the key
};

// Appends a row to a window's key table and hands it back for its further fields.
inline KeyItem& AddKeyItem(std::vector<KeyItem>& table, std::string control, uint16_t id, KeyWire wire,
                           KeyConverter conv, KeyAckMode ack = KeyAckMode::Counted) {
    KeyItem k;
    k.Control = std::move(control);
    k.Id = id;
    k.Wire = wire;
    k.Conv = std::move(conv);
    k.Ack = ack;
    table.push_back(std::move(k));
    return table.back();
}

// The bytes a Text key's value goes out as, without padding: its Raw bytes when it has them, else
// its text as UTF-8 (Utf8 items) or exactly in the ANSI code page (comm/key_frame.h). False when
// the code page does not hold a character of the text, with that character in bad, and when the
// bytes are more than the key's Length, with bad empty: such a text is refused, never sent with
// stand-ins and never cut.
bool KeyTextBytes(const KeyItem& item, const KeyWireValue& value, const std::string& ansiCodePage,
                  std::vector<uint8_t>& bytes, std::string& bad);
// The value of a Text key edited from the value a read brought (read; its Raw the bytes read):
// the characters of the text read that the user left keep those bytes, as Raw, where the whole
// still reads as the edited text and fits the key (EncodeTextKeepingReadWithin, in the code page
// KeyTextBytes uses); otherwise the edited value as it is, which goes out as any typed text.
KeyWireValue KeyTextEditedFrom(const KeyItem& item, const KeyWireValue& edited, const KeyWireValue& read,
                               const std::string& ansiCodePage);
// The keys that hold a PIN or a password (Bluetooth PIN 105, AP password 123, STA and enterprise
// password 125, enterprise user 160): never shown in clear, whatever the item says.
bool IsSecretKeyId(uint16_t id);
// The value as status lines show it: "****" for secret items and secret keys.
std::string KeyValueTraceText(const KeyItem& item, const KeyWireValue& value);

// ---- the port ----
// The acknowledgement read on its own: KeyAckAnswer (comm/key_frame.h).
enum class KeyReadStatus { Got, Nothing, Failed };
struct KeyReadResult {
    KeyReadStatus Status = KeyReadStatus::Nothing;
    KeyWireValue Value;
    bool Silent = false;  // not a byte came within the read's bound (a port that cannot tell says false)
};

class IKeyPort {
public:
    virtual ~IKeyPort() = default;
    virtual bool Open() = 0;  // true when open; a failure has been reported by the port
    virtual void Close() = 0;
    virtual void Drain() = 0;
    virtual KeyReadResult Read(const KeyItem& item) = 0;
    // ack false: true when written; ack true: true when the printer acknowledged the write.
    virtual bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) = 0;
    virtual bool ReadAck(uint16_t keyId) = 0;
    // A port that cannot tell a refusal from a missing answer reports every failed read missing.
    virtual KeyAckAnswer ReadAckAnswer(uint16_t keyId) {
        return ReadAck(keyId) ? KeyAckAnswer::Accepted : KeyAckAnswer::Missing;
    }
    // The write awaiting its acknowledgement (Write with ack true), told as an answer: refused when
    // the printer echoed the key with a refusing status. A port that cannot tell a refusal from a
    // missing answer reports every failure missing.
    virtual KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) {
        return Write(item, value, true) ? KeyAckAnswer::Accepted : KeyAckAnswer::Missing;
    }
    // The write and its acknowledgement, read on its own: missing when the write did not go out.
    virtual KeyAckAnswer WriteAnswer(const KeyItem& item, const KeyWireValue& value) {
        return Write(item, value, false) ? ReadAckAnswer(item.Id) : KeyAckAnswer::Missing;
    }
    // A key after whose answer the printer may send a second one (the rules' second
    // acknowledgement). Bytes in front of the key's answer that are no answer of it (a late answer
    // of an earlier key) are read past. WriteAckedBeforeAnother and WriteAnswerBeforeAnother are
    // WriteAcked and WriteAnswer, except that the key is judged by its first whole answer alone:
    // what follows it (a second answer with any status, a stray byte) is left for the look after it
    // instead of making the answer none or a refusal. secondRead: the port read a second whole
    // answer of the key together with the first (no look is needed; the ports of comm/key_ports.h
    // leave it for the look).
    // ReadAnotherAck is the look after it, as `look` says: once the key's answer came, the printer
    // may send no other, and the look takes only the collecting read's retries (Another) or only
    // what is already there (Pending); where it did not, the look is the key's own answer read late
    // (Answer), with a read's first-byte deadline. Its answer: what it took of the key's (a port
    // that cannot look so reads as ReadAckAnswer).
    virtual KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) {
        secondRead = false;
        return WriteAcked(item, value);
    }
    virtual KeyAckAnswer WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) {
        secondRead = false;
        return WriteAnswer(item, value);
    }
    virtual KeyAckAnswer ReadAnotherAck(uint16_t keyId, AckLook look) {
        (void)look;
        return ReadAckAnswer(keyId);
    }
    // What the printer sent unasked (the answers of keys written without awaiting them): waits up
    // to the acknowledgement's pause for it to begin, drains it and hands back the bytes (a port
    // that cannot keep them drains and hands back nothing). While fewer than owedBytes have come
    // (the answers the printer still owes: a slow line, a printer that serves one command at a
    // time and answers each late), it goes on draining while bytes keep coming within the read's
    // first-byte deadline of the last ones, so that no late answer or refusal is missed; a printer
    // that sends nothing more costs one deadline.
    virtual std::vector<uint8_t> DrainKept(size_t owedBytes = 0) {
        (void)owedBytes;
        Drain();
        return {};
    }
    virtual bool ReadStatusByte() = 0;
    virtual bool Do(const std::string& action) = 0;
    virtual void Pause(int ms) = 0;
    // Every byte the port's reads have brought so far (nullopt: a port that does not count them):
    // an exchange that leaves it unchanged heard nothing at all from the printer.
    virtual std::optional<uint64_t> BytesHeard() const { return std::nullopt; }
};

// No byte at all came for the key within its whole bound: a printer that lacks the key (or one
// that stopped, which PrinterSilenceRule tells).
bool SilentRead(const KeyReadResult& r);
// A read that brought no value although it was not silent: the request did not go out, the
// connection dropped, or the answer was short or wrong. A key the printer lacks is no failure.
bool KeyReadFailed(const KeyReadResult& r);

// ---- read plan ----
enum class KeyItemOutcome { Shown, Unshown, Nothing, Failed, Skipped };
struct KeyReadReport {
    bool Opened = false;
    bool Ended = false;   // ended early by an item
    int EndedAt = -1;     // key id of that item
    bool Stopped = false; // the printer stopped answering (see the contract): a failed read
    std::vector<std::string> StatusLines;  // one per item that was asked
};
// show: puts the decoded state into the item's control. after (may be empty): runs after each
// item with its outcome (window handlers that must run in between); returning false ends the
// read there.
KeyReadReport RunKeyRead(IKeyPort& port, const std::vector<const KeyItem*>& items,
                         const std::function<void(const KeyItem&, const KeyField&)>& show,
                         const std::function<bool(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after = {},
                         bool drainFirst = true);

// ---- write session ----
struct KeyWriteStep {
    const KeyItem* Item = nullptr;
    KeyWireValue Value;
};
// The first Text step that KeyTextBytes refuses (steps.size() when there is none), with the
// character it refuses in bad (empty: too long for its key): the check before a write, so that a
// refused text sends nothing.
size_t FindUnsendableText(const std::vector<KeyWriteStep>& steps, const std::string& ansiCodePage, std::string& bad);
struct KeyEncodeResult {
    bool Ok = true;
    std::vector<KeyWriteStep> Steps;
    std::string Message;  // the first error
    std::string Control;  // its control
};
// field: the control state of an item (the frame reads its control).
KeyEncodeResult EncodeKeyItems(const std::vector<const KeyItem*>& items,
                               const std::function<KeyField(const KeyItem&)>& field);

// What ran after a step (KeyWriteRules::AfterStep) did on its own: the keys it wrote, whose
// later steps the session skips (the value the user gave last is the one the printer keeps), and
// whether it failed, which ends the session there, unsaved, as a refusal does.
struct KeyAfterStep {
    std::vector<uint16_t> Written;
    bool Failed = false;
};

struct KeyWriteRules {
    bool Unlock = false;          // do "unlock_para" after opening (capability and factory mode)
    bool SecondAck = false;       // one more acknowledgement after each awaited write (RfidModelSelA 2):
                                  // each awaited key is judged by its own answer, the first whole
                                  // one, and the second changes nothing once that came (then the look
                                  // takes only the retries, and once a key's retries passed without
                                  // one before any came in the session, only what is already
                                  // there); where that is missing, an accepting one is the key's
                                  // answer, late, with its whole wait
    bool Save = true;             // drain, do "save_param_zone"
    bool StatusAfterSave = false; // one status byte after saving (RfidModelSelB 2)
    bool SaveThenDrain = false;   // then do "save_param_zone" and drain (a model's own save, also
                                  // after the save above)
    int PauseMs = 1000;           // after saving
    bool Reset = true;            // drain, do "reset_printer"
    bool FinishOnFailure = false; // save and reset even when a key was not acknowledged (never after
                                  // a refusal, nor where the printer answered other keys)
    bool DrainBeforeKeys = false; // drain pending input after the unlock, before the first key
    bool StopOnWriteFailure = false;  // any failed write (also of a key without acknowledgement)
                                      // fails the session and ends the steps there
    // The answers owed for the keys sent without awaiting them are read after each such key,
    // before the next one goes out: a refusal among them (the key's own, or a late one of an
    // earlier key) ends the session before another key is sent. An answer that has not come is
    // still owed at the next look, and once more after the last key. A look goes on while bytes
    // come that do not hold the answers owed (an earlier exchange's answer in front of them), and
    // only an answer of a key of this session tells that the printer answered.
    bool AnswerEachKey = false;
    // Runs after each step that went out, on the open port, with whether it was taken (a window
    // that opens another window in the middle of its write). An exception thrown here ends the
    // session: the port is closed and the exception goes on to the caller.
    std::function<KeyAfterStep(const KeyWriteStep&, bool ok)> AfterStep;
    // The steps after which AfterStep runs (every one when empty). Before it runs, the answers
    // the printer owes for keys sent without awaiting them are read and examined: what runs then
    // on the same port would otherwise take them, and a refusal among them would be lost.
    std::function<bool(const KeyWriteStep&, bool ok)> AfterStepWhen;
};
struct KeyWriteResult {
    enum class Kind { Ok, NotOpened, KeyFailed, ActionFailed };
    Kind What = Kind::Ok;
    int FailedKey = -1;
    std::string FailedControl;
    bool Refused = false;      // KeyFailed: the printer answered the key with a refusing status
    bool Unanswered = false;   // KeyFailed: the printer answered none of the session's keys
    bool Unclear = false;      // KeyFailed: what the printer answered may be a refusal of the key
    bool Unconfirmed = false;  // KeyFailed: the printer answered keys of the session, but not this
                               // one with its own whole accepting answer
    std::string FailedAction;  // ActionFailed: the do action that did not go out
    std::vector<std::string> StatusLines;
    bool ok() const { return What == Kind::Ok; }
    // A failure that a window reports even where its rules let a missing answer pass: a refusal,
    // an answer that may be one, a printer that answered none of the keys or not one of them, or
    // an action that did not go out.
    bool MustReport() const {
        return Refused || Unclear || Unanswered || Unconfirmed || What == Kind::ActionFailed;
    }
};
// A key's answer: its id, low byte first, and the status byte.
inline constexpr size_t kKeyAnswerBytes = 3;
KeyWriteResult RunKeyWrite(IKeyPort& port, const std::vector<KeyWriteStep>& steps, const KeyWriteRules& rules);
// What a failure message names: the failed key's id in decimal, or the action that did not go out.
std::string KeyWriteFailureName(const KeyWriteResult& r);
// The answers of the keys written without awaiting them: comm/key_answers.h.
