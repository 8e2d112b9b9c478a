// The key engine without a printer: the converters' values for typical, boundary and refused
// input, the wire bytes of numbers, the read plan's order and stops, and the write session's
// exact order of port calls for each combination of rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "comm/key_engine.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// ---- converters ----

struct EncodeCase {
    const char* what;
    KeyConverter conv;
    KeyField in;
    KeyEncode::Kind kind;
    int64_t number;  // for Value
};

TEST(KeyConverters, EncodeTable) {
    const std::vector<std::pair<std::string, std::string>> pair = {{"0", "Off"}, {"1", "On"}};
    const std::vector<std::string> rows = {"0=CPCL", "1=ESC", "2=TSPL"};
    const std::vector<EncodeCase> cases = {
        {"pair: caption", ValueCaptionConverter(pair, KeyMissing::Zero), {"On", 1}, KeyEncode::Kind::Value, 1},
        {"pair: unknown caption as 0", ValueCaptionConverter(pair, KeyMissing::Zero), {"?", 0},
         KeyEncode::Kind::Value, 0},
        {"pair: unknown caption skipped", ValueCaptionConverter(pair, KeyMissing::Skip), {"?", 0},
         KeyEncode::Kind::Skip, 0},
        {"pair: unknown caption refused", ValueCaptionConverter(pair, KeyMissing::Error, "bad"), {"?", 0},
         KeyEncode::Kind::Error, 0},
        {"pair: nothing selected", ValueCaptionConverter(pair, KeyMissing::Zero), {"", -1}, KeyEncode::Kind::Skip, 0},
        {"rows: last row", OptionListConverter(rows, KeyMissing::Skip), {"TSPL", 2}, KeyEncode::Kind::Value, 2},
        {"rows: not a row", OptionListConverter(rows, KeyMissing::Skip), {"ZPL", 3}, KeyEncode::Kind::Skip, 0},
        {"index", IndexConverter(), {"x", 3}, KeyEncode::Kind::Value, 3},
        {"index with offset", IndexConverter(2), {"x", 0}, KeyEncode::Kind::Value, 2},
        {"index: none", IndexConverter(), {"", -1}, KeyEncode::Kind::Skip, 0},
        {"mm to dots", NumberConverter(8, 1, -5, 10, "r"), {" 10 ", -1}, KeyEncode::Kind::Value, 80},
        {"mm to dots: lowest", NumberConverter(8, 1, -5, 10, "r"), {"-5", -1}, KeyEncode::Kind::Value, -40},
        {"mm: above range", NumberConverter(8, 1, -5, 10, "r"), {"11", -1}, KeyEncode::Kind::Error, 0},
        {"mm: below range", NumberConverter(8, 1, -5, 10, "r"), {"-6", -1}, KeyEncode::Kind::Error, 0},
        {"mm: not a number", NumberConverter(8, 1, -5, 10, "r"), {"x", -1}, KeyEncode::Kind::Error, 0},
        {"mm: decimal", NumberConverter(8, 1, -5, 10, "r"), {"1.5", -1}, KeyEncode::Kind::Error, 0},
        {"mm: empty", NumberConverter(8, 1, -5, 10, "r"), {"", -1}, KeyEncode::Kind::Error, 0},
        {"minutes to seconds", NumberConverter(60, 1, 0, 999, "r"), {"3", -1}, KeyEncode::Kind::Value, 180},
        {"tenths", NumberConverter(1, 10, 0, 1000, "r"), {"250", -1}, KeyEncode::Kind::Value, 25},
        {"number text: top", NumberTextConverter(0, 999, "r"), {"999", -1}, KeyEncode::Kind::Value, 999},
        {"number text: over", NumberTextConverter(0, 999, "r"), {"1000", -1}, KeyEncode::Kind::Error, 0},
        {"on/off exact: on", OnOffConverter(OnOffMode::Exact, "E", "D"), {"E", 0}, KeyEncode::Kind::Value, 1},
        {"on/off exact: anything else off", OnOffConverter(OnOffMode::Exact, "E", "D"), {"", -1},
         KeyEncode::Kind::Value, 0},
        {"on/off inverted: on", OnOffConverter(OnOffMode::Inverted, "E", "D"), {"E", 0}, KeyEncode::Kind::Value, 0},
        {"on/off inverted: off", OnOffConverter(OnOffMode::Inverted, "E", "D"), {"D", 1}, KeyEncode::Kind::Value, 1},
    };
    for (const EncodeCase& c : cases) {
        KeyEncode e = c.conv.Encode(c.in);
        EXPECT_EQ(static_cast<int>(e.What), static_cast<int>(c.kind)) << c.what;
        if (c.kind == KeyEncode::Kind::Value) {
            EXPECT_EQ(e.Value.Number, c.number) << c.what;
        }
        if (c.kind == KeyEncode::Kind::Error) {
            EXPECT_FALSE(e.Message.empty()) << c.what;
        }
    }
}

TEST(KeyConverters, DecodeTable) {
    const std::vector<std::pair<std::string, std::string>> pair = {{"0", "Off"}, {"1", "On"}};
    struct Case {
        const char* what;
        KeyConverter conv;
        int64_t number;
        bool shown;
        std::string text;
        int index;
    };
    const std::vector<Case> cases = {
        {"pair", ValueCaptionConverter(pair, KeyMissing::Zero), 1, true, "On", -1},
        {"pair: no caption", ValueCaptionConverter(pair, KeyMissing::Zero), 7, false, "", -1},
        {"index", IndexConverter(0, 4), 3, true, "", 3},
        {"index: beyond the items", IndexConverter(0, 4), 4, false, "", -1},
        {"index with offset: below", IndexConverter(1), 0, false, "", -1},
        {"index with offset", IndexConverter(1), 1, true, "", 0},
        {"dots to mm", NumberConverter(8, 1, -5, 10, "r"), 80, true, "10", -1},
        {"dots to mm, toward zero", NumberConverter(8, 1, -5, 10, "r"), -41, true, "-5", -1},
        {"dots to mm, remainder dropped", NumberConverter(8, 1, -5, 10, "r"), 15, true, "1", -1},
        {"seconds to minutes", NumberConverter(60, 1, 0, 999, "r"), 180, true, "3", -1},
        {"exact: 1", OnOffConverter(OnOffMode::Exact, "E", "D"), 1, true, "E", -1},
        {"exact: 2 not shown", OnOffConverter(OnOffMode::Exact, "E", "D"), 2, false, "", -1},
        {"any non-zero: 2", OnOffConverter(OnOffMode::AnyNonZero, "E", "D"), 2, true, "E", -1},
        {"any non-zero: 0", OnOffConverter(OnOffMode::AnyNonZero, "E", "D"), 0, true, "D", -1},
        {"inverted: 0", OnOffConverter(OnOffMode::Inverted, "E", "D"), 0, true, "E", -1},
        {"inverted: 5", OnOffConverter(OnOffMode::Inverted, "E", "D"), 5, true, "D", -1},
    };
    for (const Case& c : cases) {
        KeyWireValue v;
        v.Number = c.number;
        std::optional<KeyField> f = c.conv.Decode(v);
        ASSERT_EQ(f.has_value(), c.shown) << c.what;
        if (!f) continue;
        EXPECT_EQ(f->Text, c.text) << c.what;
        EXPECT_EQ(f->Index, c.index) << c.what;
    }
}

TEST(KeyConverters, TextAndAddress) {
    KeyConverter name = TextConverter(11, true, "name");
    EXPECT_EQ(name.Encode({"PRN-01", -1}).Value.Text, "PRN-01");
    EXPECT_EQ(name.Encode({"12345678901", -1}).What, KeyEncode::Kind::Value);
    EXPECT_EQ(name.Encode({"123456789012", -1}).What, KeyEncode::Kind::Error);
    EXPECT_EQ(name.Encode({"tab\there", -1}).What, KeyEncode::Kind::Error);
    EXPECT_EQ(name.Encode({"\xC3\xA9", -1}).What, KeyEncode::Kind::Error);  // é: not ASCII
    EXPECT_EQ(TextConverter(2, false, "n").Encode({"\xC3\xA9\xC3\xA9", -1}).What, KeyEncode::Kind::Value);

    KeyConverter ip = IpAddressConverter(IpByteOrder::AFirst, "ip");
    EXPECT_EQ(ip.Encode({"192.168.0.33", -1}).Value.Raw, (Bytes{192, 168, 0, 33}));
    EXPECT_EQ(IpAddressConverter(IpByteOrder::DFirst, "ip").Encode({"192.168.0.33", -1}).Value.Raw,
              (Bytes{33, 0, 168, 192}));
    EXPECT_EQ(ip.Encode({"0.0.0.0", -1}).Value.Raw, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(ip.Encode({"255.255.255.255", -1}).Value.Raw, (Bytes{255, 255, 255, 255}));
    for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..3.4", "a.b.c.d", "-1.2.3.4", "", "1.2.3.4 x"})
        EXPECT_EQ(ip.Encode({bad, -1}).What, KeyEncode::Kind::Error) << bad;
    KeyWireValue v;
    v.Raw = {33, 0, 168, 192};
    EXPECT_EQ(IpAddressConverter(IpByteOrder::DFirst, "ip").Decode(v)->Text, "192.168.0.33");
    v.Raw = {1, 2, 3};
    EXPECT_FALSE(ip.Decode(v).has_value());
}

TEST(KeyConverters, WireBytesOfNumbers) {
    struct Case {
        KeyWire wire;
        int64_t number;
        Bytes bytes;
        int64_t back;
    };
    const std::vector<Case> cases = {
        {KeyWire::U8, 0, {0x00}, 0},
        {KeyWire::U8, 255, {0xFF}, 255},
        {KeyWire::S16, -40, {0xD8, 0xFF}, -40},
        {KeyWire::S16, 80, {0x50, 0x00}, 80},
        {KeyWire::U16, 0xFFD8, {0xD8, 0xFF}, 0xFFD8},
        {KeyWire::U16, 576, {0x40, 0x02}, 576},
        {KeyWire::U32, 999, {0xE7, 0x03, 0x00, 0x00}, 999},
        {KeyWire::U32, 0x12345678, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyNumberBytes(c.wire, c.number), c.bytes) << c.number;
        int64_t n = 0;
        ASSERT_TRUE(KeyNumberOfBytes(c.wire, c.bytes, n));
        EXPECT_EQ(n, c.back);
    }
    int64_t n = 0;
    EXPECT_FALSE(KeyNumberOfBytes(KeyWire::U16, {1}, n));
    EXPECT_TRUE(KeyNumberBytes(KeyWire::Text, 5).empty());
}

// ---- a port that records what the engine asks of it ----

struct FakePort : IKeyPort {
    std::vector<std::string> calls;
    bool opens = true;
    std::set<int> refused;                  // writes that are not acknowledged
    std::map<int, KeyReadResult> answers;   // reads; missing: nothing came
    Bytes pending;                          // what a drain that keeps its bytes reads
    std::deque<Bytes> later;                // what the drains after it read, one each, in order
    std::set<std::string> failingDo;        // actions whose command does not go out
    std::set<size_t> lost;                  // writes (from 0, in order) whose frame does not go out
    size_t writes = 0;
    bool Open() override {
        calls.push_back("open");
        return opens;
    }
    void Close() override { calls.push_back("close"); }
    void Drain() override { calls.push_back("drain"); }
    std::vector<uint8_t> DrainKept(size_t = 0) override {
        calls.push_back("drain");
        if (pending.empty() && !later.empty()) {
            pending = later.front();
            later.pop_front();
        }
        return std::exchange(pending, {});
    }
    KeyReadResult Read(const KeyItem& item) override {
        calls.push_back("get " + std::to_string(item.Id));
        auto it = answers.find(item.Id);
        return it == answers.end() ? KeyReadResult{} : it->second;
    }
    bool Write(const KeyItem& item, const KeyWireValue& v, bool ack) override {
        calls.push_back("set " + std::to_string(item.Id) + "=" + KeyValueTraceText(item, v) + (ack ? " ack" : ""));
        return !lost.count(writes++) && !refused.count(item.Id);
    }
    bool ReadAck(uint16_t id) override {
        calls.push_back("ack " + std::to_string(id));
        return false;
    }
    bool ReadStatusByte() override {
        calls.push_back("status");
        return false;
    }
    bool Do(const std::string& a) override {
        calls.push_back("do " + a);
        return !failingDo.count(a);
    }
    void Pause(int ms) override { calls.push_back("pause " + std::to_string(ms)); }
};

KeyItem U8(uint16_t id, KeyAckMode ack = KeyAckMode::Counted, bool secondAck = true) {
    KeyItem k;
    k.Control = "c" + std::to_string(id);
    k.Id = id;
    k.Conv = NumberTextConverter(0, 255, "range");
    k.Ack = ack;
    k.SecondAck = secondAck;
    return k;
}

std::vector<KeyWriteStep> Steps(const std::vector<const KeyItem*>& items) {
    KeyEncodeResult e = EncodeKeyItems(items, [](const KeyItem& k) { return KeyField{std::to_string(k.Id % 100), -1}; });
    EXPECT_TRUE(e.Ok);
    return e.Steps;
}

TEST(KeyWriteSession, OrderOfFramesForEachRuleCombination) {
    KeyItem a = U8(138, KeyAckMode::Ignored, false), b = U8(104), c = U8(206), d = U8(301, KeyAckMode::Ignored, false);
    const std::vector<const KeyItem*> items = {&a, &b, &c, &d};
    struct Case {
        const char* what;
        KeyWriteRules rules;
        std::vector<std::string> calls;
    };
    KeyWriteRules plain;
    KeyWriteRules all;
    all.Unlock = all.SecondAck = all.StatusAfterSave = true;
    KeyWriteRules bare;
    bare.Save = bare.Reset = false;
    bare.PauseMs = 0;
    KeyWriteRules ownSave = bare;
    ownSave.SaveThenDrain = ownSave.Reset = true;
    KeyWriteRules twoSaves = all;
    twoSaves.Unlock = twoSaves.SecondAck = false;
    twoSaves.SaveThenDrain = true;
    // An ignored key is written plain and its answer read on its own: a refusal must be told from
    // a missing answer.
    const std::vector<Case> cases = {
        {"default",
         plain,
         {"open", "set 138=38", "ack 138", "set 104=4 ack", "set 206=6 ack", "set 301=1", "ack 301", "drain",
          "do \"save_param_zone\"", "pause 1000", "drain", "do \"reset_printer\"", "close"}},
        {"unlock, second acknowledgement, status byte",
         all,
         {"open", "do \"unlock_para\"", "set 138=38", "ack 138", "set 104=4 ack", "ack 104", "set 206=6 ack", "ack 206",
          "set 301=1", "ack 301", "drain", "do \"save_param_zone\"", "status", "pause 1000", "drain",
          "do \"reset_printer\"", "close"}},
        {"no save, no reset",
         bare,
         {"open", "set 138=38", "ack 138", "set 104=4 ack", "set 206=6 ack", "set 301=1", "ack 301", "close"}},
        {"the model's own save alone",
         ownSave,
         {"open", "set 138=38", "ack 138", "set 104=4 ack", "set 206=6 ack", "set 301=1", "ack 301",
          "do \"save_param_zone\"", "drain", "drain", "do \"reset_printer\"", "close"}},
        {"both saves",
         twoSaves,
         {"open", "set 138=38", "ack 138", "set 104=4 ack", "set 206=6 ack", "set 301=1", "ack 301", "drain",
          "do \"save_param_zone\"", "status", "do \"save_param_zone\"", "drain", "pause 1000", "drain",
          "do \"reset_printer\"", "close"}},
    };
    // A printer that answers each key: the ignored keys' answers, read on their own, accept.
    struct AcceptingPort : FakePort {
        bool ReadAck(uint16_t id) override {
            calls.push_back("ack " + std::to_string(id));
            return true;
        }
    };
    for (const Case& tc : cases) {
        AcceptingPort port;
        KeyWriteResult r = RunKeyWrite(port, Steps(items), tc.rules);
        EXPECT_TRUE(r.ok()) << tc.what;
        EXPECT_EQ(port.calls, tc.calls) << tc.what;
    }
}

TEST(KeyWriteSession, ACountedFailureSkipsLaterCountedStepsAndNeitherSavesNorResets) {
    KeyItem a = U8(138, KeyAckMode::Ignored, false), b = U8(104), c = U8(206), d = U8(301, KeyAckMode::Ignored, false),
            e = U8(203), f = U8(403, KeyAckMode::None);
    FakePort port;
    port.refused = {138, 206};  // 138 does not count; 206 does
    KeyWriteRules rules;
    rules.SecondAck = true;
    KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c, &d, &e, &f}), rules);
    EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
    EXPECT_EQ(r.FailedKey, 206);
    EXPECT_EQ(r.FailedControl, "c206");
    EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 138=38", "set 104=4 ack", "ack 104",
                                                    "set 206=6 ack", "ack 206", "set 301=1", "ack 301", "set 403=3",
                                                    "close"}));
}

// Finishing on a failure: a counted key whose acknowledgement is missing, where the printer never
// answers that key, still lets the session save and reset; where the printer answers the other
// key, the missing answer ends it unsaved, naming the key; a key the printer refuses ends it
// unsaved.
TEST(KeyWriteSession, FinishOnFailureSavesAfterAMissingAnswerNeverAfterARefusal) {
    KeyItem a = U8(301), b = U8(203, KeyAckMode::Ignored, false);
    KeyWriteRules rules;
    rules.FinishOnFailure = true;
    rules.PauseMs = 0;
    struct SecondAnsweredPort : FakePort {  // no acknowledgement comes for the first key
        KeyAckAnswer ReadAckAnswer(uint16_t id) override {
            calls.push_back("answer " + std::to_string(id));
            return id == 203 ? KeyAckAnswer::Accepted : KeyAckAnswer::Missing;
        }
    };
    for (const bool answersFirst : {false, true}) {
        SCOPED_TRACE(answersFirst ? "a key the printer answers" : "a key the printer never answers");
        KeyItem first = a;
        first.Answered = answersFirst;
        SecondAnsweredPort port;
        KeyWriteResult r = RunKeyWrite(port, Steps({&first, &b}), rules);
        EXPECT_EQ(r.FailedKey, 301);
        EXPECT_FALSE(r.Refused);
        EXPECT_EQ(r.Unconfirmed, answersFirst);
        EXPECT_EQ(r.MustReport(), answersFirst);
        if (answersFirst) {
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 301=1", "answer 301", "set 203=3",
                                                            "answer 203", "close"}));
        } else {
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 301=1", "answer 301", "set 203=3",
                                                            "answer 203", "drain", "do \"save_param_zone\"", "drain",
                                                            "do \"reset_printer\"", "close"}));
        }
    }
    {
        struct RefusingPort : FakePort {
            KeyAckAnswer ReadAckAnswer(uint16_t id) override {
                calls.push_back("answer " + std::to_string(id));
                return id == 301 ? KeyAckAnswer::Refused : KeyAckAnswer::Accepted;
            }
        } port;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b}), rules);
        EXPECT_EQ(r.FailedKey, 301);
        EXPECT_TRUE(r.Refused);
        EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 301=1", "answer 301", "close"}));
    }
}

TEST(KeyWriteSession, APortThatDoesNotOpenSendsNothing) {
    KeyItem a = U8(301);
    FakePort port;
    port.opens = false;
    KeyWriteResult r = RunKeyWrite(port, Steps({&a}), {});
    EXPECT_EQ(r.What, KeyWriteResult::Kind::NotOpened);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"open"}));
}

// A port whose acknowledgement reads answer per key (missing unless listed).
struct AnsweringPort : FakePort {
    std::map<int, KeyAckAnswer> acks;
    KeyAckAnswer ReadAckAnswer(uint16_t id) override {
        calls.push_back("answer " + std::to_string(id));
        auto it = acks.find(id);
        return it == acks.end() ? KeyAckAnswer::Missing : it->second;
    }
};

// The rules' second acknowledgement: once a key's answer came, the look for another takes only the
// retries (the port is told so); where the answer is missing, the look is for the key's answer, and
// an accepting one confirms the key: finishing on a failure, the write is saved as with the answer
// in time, and without it nothing is saved, naming the key.
TEST(KeyWriteSession, ASecondAcknowledgementConfirmsAKeyWhoseAnswerIsMissing) {
    struct SecondLookPort : AnsweringPort {
        std::map<int, bool> another;  // what the look after the key's answer takes (missing: nothing)
        KeyAckAnswer ReadAnotherAck(uint16_t id, AckLook look) override {
            calls.push_back("another " + std::to_string(id) + (look == AckLook::Answer ? " late" : ""));
            auto it = another.find(id);
            return it != another.end() && it->second ? KeyAckAnswer::Accepted : KeyAckAnswer::Missing;
        }
    };
    // A counted key after it is written only when the late answer confirmed it.
    KeyItem cp = U8(301), speed = U8(206, KeyAckMode::Counted, false), density = U8(203, KeyAckMode::Ignored, false);
    struct Case {
        const char* what;
        KeyAckAnswer first;
        bool second;
        int failed;  // -1: saved
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"the answer missing, the second accepting", KeyAckAnswer::Missing, true, -1,
         {"open", "set 301=1", "answer 301", "another 301 late", "set 206=6", "answer 206", "set 203=3", "answer 203",
          "drain", "do \"save_param_zone\"", "close"}},
        {"the answer missing, no second", KeyAckAnswer::Missing, false, 301,
         {"open", "set 301=1", "answer 301", "another 301 late", "set 203=3", "answer 203", "close"}},
        {"the answer in time, no second", KeyAckAnswer::Accepted, false, -1,
         {"open", "set 301=1", "answer 301", "another 301", "set 206=6", "answer 206", "set 203=3", "answer 203",
          "drain", "do \"save_param_zone\"", "close"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        SecondLookPort port;
        port.acks = {{301, tc.first}, {206, KeyAckAnswer::Accepted}, {203, KeyAckAnswer::Accepted}};
        port.another[301] = tc.second;
        KeyWriteRules rules;
        rules.SecondAck = rules.FinishOnFailure = true;
        rules.PauseMs = 0;
        rules.Reset = false;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&cp, &speed, &density}), rules);
        EXPECT_EQ(port.calls, tc.calls);
        EXPECT_EQ(r.MustReport(), tc.failed >= 0);
        EXPECT_EQ(r.Unconfirmed, tc.failed >= 0);
        if (tc.failed >= 0) {
            EXPECT_EQ(r.FailedKey, tc.failed);
        }
    }
    // Awaiting the answer without finishing on a failure: what follows it is left for the look.
    struct LeavingPort : SecondLookPort {
        KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& v, bool& secondRead) override {
            calls.push_back("set " + std::to_string(item.Id) + "=" + KeyValueTraceText(item, v) + " ack, leaving");
            secondRead = false;
            return KeyAckAnswer::Accepted;
        }
    } port;
    KeyWriteRules rules;
    rules.SecondAck = true;
    rules.PauseMs = 0;
    rules.Save = rules.Reset = false;
    EXPECT_TRUE(RunKeyWrite(port, Steps({&cp}), rules).ok());
    EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 301=1 ack, leaving", "another 301", "close"}));
}

// The looks for the second acknowledgement over one session: each key's look waits the retries
// until one key's retries passed with none; from then on (no second answer having come) the looks
// take only what is already there; once a second answer came (taken by a look, or read with the
// key's answer, when no look follows) every later look waits the retries again. A key whose answer
// is missing is looked for with its whole wait whatever came before, and an accepting late answer
// confirms it. What the session saves is the same in every row.
TEST(KeyWriteSession, TheLooksForASecondAnswerFollowWhatThePrinterSent) {
    struct Printer : FakePort {
        std::set<int> missing;     // keys whose answer does not come in time
        std::set<int> withFirst;   // keys whose second answer the answer's read takes with it
        std::set<int> second;      // keys whose second answer a look takes
        bool Write(const KeyItem& item, const KeyWireValue& v, bool ack) override {
            return FakePort::Write(item, v, ack) && ack;  // 138's answer comes in time
        }
        KeyAckAnswer Answer(const KeyItem& item, const KeyWireValue& v, bool& secondRead, const char* how) {
            calls.push_back("set " + std::to_string(item.Id) + "=" + KeyValueTraceText(item, v) + how);
            secondRead = withFirst.count(item.Id) > 0;
            return missing.count(item.Id) ? KeyAckAnswer::Missing : KeyAckAnswer::Accepted;
        }
        KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& v, bool& secondRead) override {
            return Answer(item, v, secondRead, " ack");
        }
        KeyAckAnswer WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& v, bool& secondRead) override {
            return Answer(item, v, secondRead, " answer");
        }
        KeyAckAnswer ReadAnotherAck(uint16_t id, AckLook look) override {
            const char* how = look == AckLook::Answer ? " late" : look == AckLook::Pending ? " pending" : " retries";
            calls.push_back("another " + std::to_string(id) + how);
            return second.count(id) ? KeyAckAnswer::Accepted : KeyAckAnswer::Missing;
        }
    };
    // The order of the session: 138 (no second answer), 106, 104, 403, 208; 106 and 403 are keys
    // whose missing answer fails nothing where a late one comes.
    KeyItem e = U8(138, KeyAckMode::Counted, false), b = U8(106, KeyAckMode::Ignored), a = U8(104),
            c = U8(403, KeyAckMode::Ignored), d = U8(208);
    struct Case {
        const char* what;
        std::set<int> missing, withFirst, second;
        std::vector<std::string> looks;
    };
    const std::vector<Case> cases = {
        {"one answer per key", {}, {}, {},
         {"another 106 retries", "another 104 pending", "another 403 pending", "another 208 pending"}},
        {"a second for every key", {}, {}, {106, 104, 403, 208},
         {"another 106 retries", "another 104 retries", "another 403 retries", "another 208 retries"}},
        {"a second for the later keys only", {}, {}, {104, 403, 208},
         {"another 106 retries", "another 104 pending", "another 403 retries", "another 208 retries"}},
        {"a second read with the answer", {}, {403}, {},
         {"another 106 retries", "another 104 pending", "another 208 retries"}},
        {"a second read with the first key's answer", {}, {106}, {},
         {"another 104 retries", "another 403 retries", "another 208 retries"}},
        {"a missing answer confirmed late", {403}, {}, {403},
         {"another 106 retries", "another 104 pending", "another 403 late", "another 208 pending"}},
        {"a missing answer before any look", {106}, {}, {106},
         {"another 106 late", "another 104 retries", "another 403 pending", "another 208 pending"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        Printer port;
        port.missing = tc.missing;
        port.withFirst = tc.withFirst;
        port.second = tc.second;
        KeyWriteRules rules;
        rules.SecondAck = true;
        rules.PauseMs = 0;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&e, &b, &a, &c, &d}), rules);
        EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
        std::vector<std::string> looks, writes;
        for (const std::string& call : port.calls)
            (call.rfind("another ", 0) == 0 ? looks : writes).push_back(call);
        EXPECT_EQ(looks, tc.looks);
        EXPECT_EQ(writes, (std::vector<std::string>{"open", "set 138=38 ack", "set 106=6 answer", "set 104=4 ack",
                                                    "set 403=3 answer", "set 208=8 ack", "drain",
                                                    "do \"save_param_zone\"", "drain", "do \"reset_printer\"",
                                                    "close"}));
    }
}

TEST(KeyWriteSession, AcknowledgementsReadAfterAPlainWrite) {
    KeyItem a = U8(206, KeyAckMode::AfterRefusal), b = U8(203, KeyAckMode::AfterRefusal),
            c = U8(215, KeyAckMode::AfterRefusal), d = U8(400, KeyAckMode::None);
    struct Case {
        const char* what;
        std::map<int, KeyAckAnswer> acks;
        std::set<int> writeFails;
        bool stop;
        int failed;
        std::vector<std::string> calls;
        bool unconfirmed = false;  // failed: answered keys of the write, not this one
    };
    const std::map<int, KeyAckAnswer> each = {
        {206, KeyAckAnswer::Accepted}, {203, KeyAckAnswer::Accepted}, {215, KeyAckAnswer::Accepted}};
    const std::vector<std::string> all = {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203",
                                          "set 215=15", "answer 215", "set 400=0", "drain", "do \"save_param_zone\"",
                                          "drain", "do \"reset_printer\"", "close"};
    const std::vector<Case> cases = {
        {"every key answered", each, {}, true, -1, all},
        // A printer that answers the keys answers each: one without its answer may not have been
        // taken.
        {"a missing answer among answers ends the write unsaved",
         {{206, KeyAckAnswer::Accepted}, {215, KeyAckAnswer::Accepted}},
         {},
         false,
         203,
         {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203", "set 215=15", "answer 215",
          "set 400=0", "drain", "close"},
         true},
        {"a refusal of the second key stops at once",
         {{203, KeyAckAnswer::Refused}},
         {},
         false,
         203,
         {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203", "close"}},
        {"a refusal stops at once",
         {{206, KeyAckAnswer::Accepted}, {215, KeyAckAnswer::Refused}},
         {},
         true,
         215,
         {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203", "set 215=15", "answer 215", "close"}},
        {"a failed plain write stops at once",
         {},
         {400},
         true,
         400,
         {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203", "set 215=15", "answer 215",
          "set 400=0", "close"}},
        {"a failed plain write does not count without the rule",
         each,
         {400},
         false,
         -1,
         {"open", "drain", "set 206=6", "answer 206", "set 203=3", "answer 203", "set 215=15", "answer 215",
          "set 400=0", "drain", "do \"save_param_zone\"", "drain", "do \"reset_printer\"", "close"}},
    };
    for (const Case& tc : cases) {
        AnsweringPort port;
        port.acks = tc.acks;
        port.refused = tc.writeFails;
        port.pending = {0x90, 0x01, 0x00};  // 400's answer, read once the keys are out
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.DrainBeforeKeys = true;
        rules.SecondAck = true;  // no second acknowledgement after a plain write
        rules.StopOnWriteFailure = tc.stop;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c, &d}), rules);
        EXPECT_EQ(r.FailedKey, tc.failed) << tc.what;
        EXPECT_EQ(r.ok(), tc.failed < 0) << tc.what;
        EXPECT_EQ(r.Unconfirmed, tc.unconfirmed) << tc.what;
        EXPECT_EQ(port.calls, tc.calls) << tc.what;
    }
}

// A printer answers keys written without awaiting it all the same: what came before the save is
// read, and a refusal among it fails the write before anything is saved; no answer is no refusal,
// but a key without its own whole answer among the answers of the others (none, or one cut short)
// may not have been taken: nothing is saved either.
TEST(KeyWriteSession, RefusalsAmongTheAnswersOfUnawaitedKeysFailBeforeTheSave) {
    KeyItem a = U8(107, KeyAckMode::Unacknowledged), b = U8(206, KeyAckMode::None),
            c = U8(401, KeyAckMode::Unacknowledged);
    struct Case {
        const char* what;
        Bytes pending;
        bool finishOnFailure;
        int failed;  // -1: saved
        bool refused = true;
    };
    const std::vector<Case> cases = {
        {"every key accepted (0 and 4)", {107, 0, 0, 206, 0, 4, 0x91, 0x01, 0}, false, -1},
        {"the second key refused", {107, 0, 0, 206, 0, 1, 0x91, 0x01, 0}, false, 206},
        {"the last key refused after a stray byte", {0x55, 107, 0, 0, 0x91, 0x01, 2}, false, 401},
        {"a refusal is never finished", {206, 0, 1}, true, 206},
        {"the answer of a key not written changes nothing", {203, 0, 1, 107, 0, 0, 206, 0, 0, 0x91, 0x01, 0}, false, -1},
        {"an answer cut after its echo", {0x91, 0x01, 0, 206, 0, 0, 107, 0}, false, 107, false},
        {"an answer cut after its low byte", {0x91, 0x01, 0, 107, 0, 0, 206}, false, 206, false},
        {"an answer cut short, finishing on a failure", {0x91, 0x01, 0, 206, 0, 0, 107, 0}, true, 107, false},
        {"a key without an answer", {0x91, 0x01, 0, 107, 0, 0}, false, 206, false},
    };
    const std::vector<std::string> head = {"open", "set 107=7", "set 206=6", "set 401=1", "drain"};
    for (const Case& tc : cases) {
        FakePort port;
        port.pending = tc.pending;
        KeyWriteRules rules;
        rules.FinishOnFailure = tc.finishOnFailure;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        std::vector<std::string> calls = head;
        if (tc.failed < 0) {
            EXPECT_TRUE(r.ok()) << tc.what;
            for (const char* more : {"do \"save_param_zone\"", "pause 1000", "drain", "do \"reset_printer\""})
                calls.push_back(more);
        } else {
            EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed) << tc.what;
            EXPECT_EQ(r.Refused, tc.refused) << tc.what;
            EXPECT_EQ(r.Unconfirmed, !tc.refused) << tc.what;
            EXPECT_TRUE(r.MustReport()) << tc.what;
            EXPECT_EQ(r.FailedKey, tc.failed) << tc.what;
            EXPECT_EQ(r.FailedControl, "c" + std::to_string(tc.failed)) << tc.what;
        }
        calls.push_back("close");
        EXPECT_EQ(port.calls, calls) << tc.what;
    }
}

// An awaited answer that follows keys written without awaiting theirs: what came for those is read
// first, so that neither is taken for the other.
TEST(KeyWriteSession, AnswersOfUnawaitedKeysAreReadBeforeAnAwaitedOne) {
    KeyItem a = U8(206, KeyAckMode::None), b = U8(304, KeyAckMode::AfterRefusal), c = U8(203, KeyAckMode::None);
    for (const bool refusesFirst : {false, true}) {
        AnsweringPort port;
        port.pending = {206, 0, static_cast<uint8_t>(refusesFirst ? 1 : 0)};
        port.later = {{203, 0, 0}};
        port.acks[304] = KeyAckAnswer::Accepted;
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        if (refusesFirst) {
            EXPECT_EQ(r.FailedKey, 206);
            EXPECT_TRUE(r.Refused);
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 206=6", "drain", "close"}));
        } else {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 206=6", "drain", "set 304=4", "answer 304",
                                                            "set 203=3", "drain", "do \"save_param_zone\"", "close"}));
        }
    }
}

// An acknowledgement that does not count still fails the write when it is a refusal, at once; a
// missing one, where the printer answers the other key, lets the keys after it go out and then
// ends the write unsaved, naming it.
TEST(KeyWriteSession, AnIgnoredKeyFailsOnARefusalAndNotOnAMissingAnswer) {
    KeyItem a = U8(138, KeyAckMode::Ignored, false), b = U8(206);
    for (const auto& [answer, fails] : {std::pair{KeyAckAnswer::Missing, true}, std::pair{KeyAckAnswer::Accepted, false},
                                        std::pair{KeyAckAnswer::Refused, true}}) {
        AnsweringPort port;
        port.acks[138] = answer;
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b}), rules);
        EXPECT_EQ(r.ok(), !fails);
        if (answer == KeyAckAnswer::Missing) {
            EXPECT_FALSE(r.Refused);
            EXPECT_TRUE(r.Unconfirmed);
            EXPECT_EQ(r.FailedKey, 138);
            EXPECT_EQ(port.calls,
                      (std::vector<std::string>{"open", "set 138=38", "answer 138", "set 206=6 ack", "close"}));
        } else if (fails) {
            EXPECT_TRUE(r.Refused);
            EXPECT_EQ(r.FailedKey, 138);
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 138=38", "answer 138", "close"}));
        } else {
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 138=38", "answer 138", "set 206=6 ack", "drain",
                                                            "do \"save_param_zone\"", "close"}));
        }
    }
}

// A do action that does not go out: an unlock ends the write before the first key, a save before
// the pause and the reset, a reset at its end; each is the session's failure, named.
// What runs after a step (another window on the same port) hands back the keys it wrote, whose
// later steps are skipped, and whether it failed, which ends the write there unsaved. The answers
// owed so far are read before it runs: a refusal among them ends the write there, and what would
// have run after the step does not.
TEST(KeyWriteSession, WhatRunsAfterAStepKeepsItsKeysAndItsFailureEndsTheWriteUnsaved) {
    KeyItem a = U8(159, KeyAckMode::None), b = U8(161, KeyAckMode::None), c = U8(130, KeyAckMode::None);
    struct Case {
        const char* what;
        KeyAfterStep after159;
        std::vector<uint8_t> pending;  // what the printer has answered when the step is done
        std::vector<std::string> calls;
        bool ok;
        bool ran = true;  // what runs after 159 ran
    };
    const std::vector<uint8_t> took159 = {159, 0, 0};  // the printer took the first key: it answers
    const Case cases[] = {
        {"nothing written there", {}, took159,
         {"open", "set 159=59", "drain", "set 161=61", "set 130=30", "drain", "do \"save_param_zone\"", "close"}, true},
        {"161 written there", {{161}, false}, took159,
         {"open", "set 159=59", "drain", "set 130=30", "drain", "do \"save_param_zone\"", "close"}, true},
        {"failed there", {{}, true}, took159, {"open", "set 159=59", "drain", "close"}, false},
        {"159 refused before it", {{161}, false}, {159, 0, 5}, {"open", "set 159=59", "drain", "close"}, false,
         false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        FakePort port;
        port.pending = tc.pending;
        port.later = {{0xA1, 0, 0, 0x82, 0, 0}};  // 161 and 130 answered once out
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        bool ran = false;
        rules.AfterStepWhen = [](const KeyWriteStep& step, bool) { return step.Item->Id == 159; };
        rules.AfterStep = [&](const KeyWriteStep& step, bool) {
            EXPECT_EQ(step.Item->Id, 159);
            ran = true;
            return tc.after159;
        };
        const KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        EXPECT_EQ(port.calls, tc.calls);
        EXPECT_EQ(r.ok(), tc.ok);
        EXPECT_EQ(ran, tc.ran);
        if (!tc.ok) {
            EXPECT_EQ(r.FailedKey, 159);
        }
    }
}

TEST(KeyWriteSession, ActionsThatDoNotGoOutFailTheWrite) {
    KeyItem a = U8(206);
    struct Case {
        std::string failing;
        bool ownSave;
        std::vector<std::string> calls;
    };
    const std::string unlock = "\"unlock_para\"", save = "\"save_param_zone\"", reset = "\"reset_printer\"";
    const std::vector<Case> cases = {
        {unlock, false, {"open", "do " + unlock, "close"}},
        {save, false, {"open", "do " + unlock, "set 206=6 ack", "drain", "do " + save, "close"}},
        {save, true, {"open", "do " + unlock, "set 206=6 ack", "do " + save, "close"}},
        {reset,
         false,
         {"open", "do " + unlock, "set 206=6 ack", "drain", "do " + save, "status", "pause 5", "drain", "do " + reset,
          "close"}},
    };
    for (const Case& tc : cases) {
        FakePort port;
        port.failingDo = {tc.failing};
        KeyWriteRules rules;
        rules.Unlock = rules.StatusAfterSave = true;
        rules.Save = !tc.ownSave;
        rules.SaveThenDrain = tc.ownSave;
        rules.PauseMs = 5;
        KeyWriteResult r = RunKeyWrite(port, Steps({&a}), rules);
        EXPECT_EQ(r.What, KeyWriteResult::Kind::ActionFailed) << tc.failing;
        EXPECT_EQ(r.FailedAction, tc.failing);
        EXPECT_EQ(port.calls, tc.calls) << tc.failing;
    }
}

TEST(KeyWriteSession, RefusedKeyInAnswersReadsThreeByteAnswers) {
    struct Case {
        Bytes bytes;
        std::vector<uint16_t> ids;
        int refused;
    };
    const std::vector<Case> cases = {
        {{}, {105}, -1},
        {{0x91, 0x01, 0x01}, {401}, 401},              // 401 low byte first
        {{0x01, 0x91, 0x01}, {401}, -1},               // not 401 the other way round
        {{0x91, 0x01, 0x00, 0x91, 0x01, 0x04}, {401}, -1},
        {{0x69, 0x00, 0x00, 0xCE, 0x00, 0xFF}, {105, 206}, 206},
        {{0x69, 0x00, 0x05, 0xCE, 0x00, 0x01}, {105, 206}, 105},  // the first refusal
        {{0xCE, 0x00}, {206}, -1},
        // An answer cut after its echo: the next key's answer begins where its status would be.
        {{0x00, 0x01, 0x00, 0x02, 0x01, 0x00, 0x03, 0x00}, {256, 512, 768}, 512},
        {{0x6A, 0x00, 0x71, 0x00, 0x00}, {106, 113}, -1},
        {{0x6A, 0x00, 0x71, 0x00, 0x07}, {106, 113}, 113},
        // A status that only looks like an earlier key's echo is a status.
        {{0x71, 0x00, 0x6A, 0x00, 0x00}, {106, 113}, 113},
        // A whole acceptance whose status and the next byte look like a later key's echo: read as
        // a cut answer, the bytes after it leave a byte that begins nothing.
        {{0x68, 0x00, 0x00, 0x05, 0x00, 0x01}, {104, 1280, 5}, 5},
        // The same answers when 5 went out first: a key answered after a later one.
        {{0x68, 0x00, 0x00, 0x05, 0x00, 0x01}, {5, 104, 1280}, 5},
        {{0x71, 0x00, 0x00, 0x6A, 0x00, 0x07}, {106, 113}, 106},
        {{0x68, 0x00, 0x00, 0x05, 0x00}, {104, 1281, 5}, -1},
        {{0x68, 0x00, 0xCF}, {104}, 104},
        // What follows shows the answer cut: the byte is where the next key's answer begins.
        {{0x68, 0x00, 0xCF, 0x00, 0x04}, {104, 207}, -1},
        {{0x68, 0x00, 0xCF, 0x00, 0x09}, {104, 207}, 207},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusedKeyInAnswers(c.bytes, c.ids), c.refused)
            << testing::PrintToString(c.bytes) << " " << testing::PrintToString(c.ids);
}

// Bytes that read whole as a refusal and as a cut answer alike: neither a refusal nor an
// acceptance, and the key named is the one that may have refused.
TEST(KeyWriteSession, AnswersThatReadBothWaysAreUnclear) {
    struct Case {
        Bytes bytes;
        std::vector<uint16_t> ids;
        int refused, unclear;
    };
    const std::vector<Case> cases = {
        // 104 refused and the end cuts 5's echo, or 104 cut before 1281's acceptance.
        {{0x68, 0x00, 0x01, 0x05, 0x00}, {104, 1281, 5}, -1, 104},
        {{0x68, 0x00, 0x01, 0x05}, {104, 1281, 5}, -1, 104},
        // An echo and one byte at the end: 104 refused, or 104 cut and the end cuts 207's echo.
        {{0x68, 0x00, 0xCF}, {104, 207}, -1, 104},
        // 27136 accepted, then 256 refused and one byte, or 256 cut and 2's echo.
        {{0x00, 0x6A, 0x00, 0x00, 0x01, 0x02, 0x00}, {256, 27136, 2}, -1, 256},
        // Clear ones.
        {{0x68, 0x00, 0xCF}, {104}, 104, -1},
        {{0x68, 0x00, 0x00, 0x05, 0x00, 0x01}, {104, 1280, 5}, 5, -1},
        {{0x68, 0x00, 0x00, 0x05, 0x00}, {104, 1281, 5}, -1, -1},
    };
    for (const Case& c : cases) {
        const KeyAnswersRead read = ReadKeyAnswers(c.bytes, c.ids);
        EXPECT_EQ(read.Refused, c.refused) << testing::PrintToString(c.bytes) << " " << testing::PrintToString(c.ids);
        EXPECT_EQ(read.Unclear, c.unclear) << testing::PrintToString(c.bytes) << " " << testing::PrintToString(c.ids);
    }
}

TEST(KeyWriteSession, KeyAnsweredInNeedsTheWholeAnswer) {
    struct Case {
        Bytes bytes;
        bool answered;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{0x68}, false},
        {{0x68, 0x00}, false},
        {{0x68, 0x00, 0x00}, true},
        {{0x68, 0x00, 0xCF}, true},
        {{0x55, 0x68, 0x00, 0x04, 0x68}, true},
        {{0x00, 0x68, 0x68}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyAnsweredIn(c.bytes, {104}, 104), c.answered) << testing::PrintToString(c.bytes);
}

// Each key's whole answer counts once for each time it went out (a repeated answer is skipped
// bytes), a refusal names the key whatever sending it answers, and an echo is both its bytes.
TEST(KeyWriteSession, EachKeysAnswerCountsOnceAndARefusalNamesTheKey) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<uint16_t> ids;
        int refused, unclear;
    };
    const std::vector<Case> cases = {
        {"160 refused, 300 answered twice", {0xA0, 0x00, 0x2C, 0x01, 0x00, 0x2C, 0x01, 0x00}, {160, 300}, 160, -1},
        {"300 answered twice, nothing refused", {0x2C, 0x01, 0x00, 0x2C, 0x01, 0x00}, {300}, -1, -1},
        {"121 sent twice, refused", {0x79, 0x00, 0x05}, {121, 122, 121}, 121, -1},
        {"121 sent twice, both answered, the second refused", {0x79, 0x00, 0x00, 0x79, 0x00, 0x07}, {121, 122, 121},
         121, -1},
        // Ids that differ only in the high byte: the echo's high byte tells them apart.
        {"360's refusal is not 104's", {0x68, 0x01, 0x07}, {104, 360}, 360, -1},
        {"a leftover byte equal to 104's low byte", {0x68, 0x01, 0x07}, {104}, -1, -1},
        // 106's echo, then its whole answer: the echo and the next byte are its answer (refused),
        // never skipped for the answer after it.
        {"an echo of a key sent, then its answer", {0x6A, 0x00, 0x6A, 0x00, 0x00}, {106}, 106, -1},
    };
    for (const Case& c : cases) {
        const KeyAnswersRead read = ReadKeyAnswers(c.bytes, c.ids);
        EXPECT_EQ(read.Refused, c.refused) << c.what;
        EXPECT_EQ(read.Unclear, c.unclear) << c.what;
    }
}

// Whether a key was answered is read with every key of the write: bytes that are one key's whole
// answer alone may be its cut answer before another key's echo.
TEST(KeyWriteSession, AKeyIsAnsweredOnlyByAWholeAnswerReadWithTheWritesKeys) {
    struct Case {
        Bytes bytes;
        std::vector<uint16_t> ids;
        uint16_t id;
        bool answered;
    };
    const std::vector<Case> cases = {
        {{0x7B, 0x00, 0x05, 0x9E, 0x00, 0x7B, 0x00}, {158}, 158, true},
        {{0x7B, 0x00, 0x05, 0x9E, 0x00, 0x7B, 0x00}, {158, 123, 130, 104}, 158, false},
        {{0x7B, 0x00, 0x05, 0x9E, 0x00, 0x7B, 0x00}, {158, 123, 130, 104}, 123, true},
        {{0x00}, {158, 123, 130, 104}, 158, false},
        {{0x68, 0x01, 0x00}, {104, 360}, 104, false},
        {{0x68, 0x01, 0x00}, {104, 360}, 360, true},
        {{0x68, 0x05, 0x00}, {104}, 104, false},
        // A key sent twice: each sending its own answer.
        {{0x79, 0x00, 0x00, 0x7A, 0x00, 0x00}, {121, 122, 121}, 121, false},
        {{0x79, 0x00, 0x00, 0x7A, 0x00, 0x00, 0x79, 0x00, 0x00}, {121, 122, 121}, 121, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyAnsweredIn(c.bytes, c.ids, c.id), c.answered)
            << testing::PrintToString(c.bytes) << " " << testing::PrintToString(c.ids) << " " << c.id;
}

// The reading goes on as bytes come: an answer split over two drains is one answer, and the same
// bytes fed at once or in pieces read alike.
TEST(KeyWriteSession, AnswersReadAsTheyComeReadAsAllAtOnce) {
    const Bytes bytes = {0x55, 0xA0, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x7D, 0x00, 0x09, 0x68};
    const std::vector<uint16_t> ids = {160, 300, 125, 104};
    const KeyAnswersRead whole = ReadKeyAnswers(bytes, ids);
    EXPECT_EQ(whole.Refused, 125);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        KeyAnswerReader reader;
        for (uint16_t id : ids) reader.AddKey(id);
        reader.Feed(std::span(bytes).first(cut));
        reader.Feed(std::span(bytes).subspan(cut));
        EXPECT_EQ(reader.Read().Refused, whole.Refused) << cut;
        EXPECT_TRUE(reader.Answered(160) && reader.Answered(300) && reader.Answered(125)) << cut;
        EXPECT_FALSE(reader.Answered(104)) << cut;
    }
}

// Each sending has its own answer: an answer taken by the first sending of a key leaves a later one
// of it without, and a sending whose answer was read on its own (outside the bytes) has it, so the
// bytes' answer is the other sending's, and a repeat of it is skipped bytes.
TEST(KeyWriteSession, EachSendingIsAnsweredByItsOwnAnswer) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, bool>> sent;  // key, answered on its own
        Bytes bytes;
        int refused;
        std::vector<bool> answered;  // by sending
    };
    const std::vector<Case> cases = {
        {"121 twice, one answer", {{121, false}, {122, false}, {121, false}}, {0x79, 0x00, 0x00}, -1,
         {true, false, false}},
        {"121 twice, one refusal", {{121, false}, {122, false}, {121, false}}, {0x79, 0x00, 0x05}, 121,
         {true, false, false}},
        {"121 answered on its own, then sent again", {{121, true}, {122, false}, {121, false}}, {0x79, 0x00, 0x00},
         -1, {true, false, true}},
        {"a repeat of an answer read on its own", {{121, true}}, {0x79, 0x00, 0x05}, -1, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyAnswerReader reader;
        for (size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(reader.AddKey(c.sent[i].first, c.sent[i].second), i);
        reader.Feed(c.bytes);
        EXPECT_EQ(reader.Read().Refused, c.refused);
        EXPECT_EQ(reader.Read().Unclear, -1);
        for (size_t i = 0; i < c.answered.size(); ++i) EXPECT_EQ(reader.SendingAnswered(i), c.answered[i]) << i;
    }
}

// An answer comes after its key went out: a key's echo that came before it (left over from an
// earlier exchange, noise) is skipped bytes, whatever comes after it, and no key counts as
// answered for it.
TEST(KeyWriteSession, AnEchoBeforeItsKeyWentOutIsNoAnswerOfIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::vector<uint16_t>, Bytes>> steps;  // keys that go out, then bytes fed
        int refused;
        std::vector<uint16_t> answered, unanswered;
    };
    const std::vector<Case> cases = {
        {"115's echo before it, then its acceptance", {{{402}, {0x73, 0x00}}, {{115}, {0x73, 0x00, 0x00}}}, -1, {115}, {402}},
        {"115's echo before it, then its refusal", {{{402}, {0x73, 0x00}}, {{115}, {0x73, 0x00, 0x05}}}, 115, {115}, {402}},
        {"115's low byte before it", {{{402}, {0x73}}, {{115}, {0x00, 0x00, 0x73, 0x00, 0x00}}}, -1, {115}, {402}},
        {"160 answered, 125's echo before it, then its refusal",
         {{{160}, {0xA0, 0x00, 0x00, 0x7D, 0x00}}, {{125}, {0x7D, 0x00, 0x05}}}, 125, {160, 125}, {}},
        {"an echo before the key's second sending, then one answer",
         {{{115}, {0x73, 0x00, 0x00, 0x73, 0x00}}, {{115}, {0x00, 0x73, 0x00, 0x07}}}, 115, {115}, {}},
        {"nothing after the echo", {{{402}, {0x73, 0x00}}, {{115}, {}}}, -1, {}, {402, 115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyAnswerReader reader;
        for (const auto& [ids, bytes] : c.steps) {
            for (const uint16_t id : ids) reader.AddKey(id);
            reader.Feed(bytes);
        }
        EXPECT_FALSE(reader.Overwhelmed());
        EXPECT_EQ(reader.Read().Refused, c.refused);
        EXPECT_EQ(reader.Read().Unclear, -1);
        EXPECT_EQ(reader.AnyAnswered(), !c.answered.empty());
        for (const uint16_t id : c.answered) EXPECT_TRUE(reader.Answered(id)) << id;
        for (const uint16_t id : c.unanswered) EXPECT_FALSE(reader.Answered(id)) << id;
    }
}

// A byte that begins no answer, right before a key's whole answer, is skipped: the answer after it
// reads as the printer sent it, an acceptance as one and a refusal as one (never unclear), on the
// first byte of the bytes read, after an answer, after a cut one and among answers that read more
// than one way.
TEST(KeyWriteSession, AByteSkippedRightBeforeAWholeAnswerLeavesTheAnswer) {
    KeyItem k203 = U8(203, KeyAckMode::None), k106 = U8(106, KeyAckMode::None), k1281 = U8(1281, KeyAckMode::None);
    struct Case {
        const char* what;
        Bytes bytes;  // what the printer sent for 203, 106 and 1281, in that order
        int refused;  // -1: every key accepted, the write saved
    };
    const std::vector<Case> cases = {
        {"first", {0x55, 0xCB, 0x00, 0x00, 0x6A, 0x00, 0x00, 0x01, 0x05, 0x00}, -1},
        {"first, refused", {0x55, 0xCB, 0x00, 0x09, 0x6A, 0x00, 0x00, 0x01, 0x05, 0x00}, 203},
        {"after an answer", {0xCB, 0x00, 0x00, 0x55, 0x6A, 0x00, 0x00, 0x01, 0x05, 0x00}, -1},
        {"after an answer, refused", {0xCB, 0x00, 0x00, 0x55, 0x6A, 0x00, 0x09, 0x01, 0x05, 0x00}, 106},
        {"one low byte of a key", {0xCB, 0x00, 0x00, 0x6A, 0x01, 0x05, 0x00, 0x6A, 0x00, 0x00}, -1},
        {"one low byte of a key, refused", {0xCB, 0x00, 0x00, 0x6A, 0x01, 0x05, 0x09, 0x6A, 0x00, 0x00}, 1281},
        {"two stray bytes", {0xCB, 0x00, 0x00, 0x55, 0x66, 0x6A, 0x00, 0x04, 0x01, 0x05, 0x00}, -1},
        {"two stray bytes, refused", {0xCB, 0x00, 0x00, 0x55, 0x66, 0x6A, 0x00, 0x09, 0x01, 0x05, 0x00}, 106},
        {"after a cut answer", {0x6A, 0x00, 0x01, 0x05, 0x00, 0x55, 0xCB, 0x00, 0x00, 0x6A, 0x00, 0x00}, -1},
        {"after a cut answer, refused", {0x6A, 0x00, 0x01, 0x05, 0x00, 0x55, 0xCB, 0x00, 0x09, 0x6A, 0x00, 0x00}, 203},
    };
    const std::vector<uint16_t> ids = {203, 106, 1281};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyAnswersRead read = ReadKeyAnswers(c.bytes, ids);
        EXPECT_EQ(read.Refused, c.refused);
        EXPECT_EQ(read.Unclear, -1);
        for (const uint16_t id : ids) EXPECT_TRUE(KeyAnsweredIn(c.bytes, ids, id)) << id;
        for (const bool eachKey : {false, true}) {
            FakePort port;
            // All of it read once the keys are out (looking after each key: at the last look).
            if (eachKey) port.later = {{}, {}};
            port.later.push_back(c.bytes);
            KeyWriteRules rules;
            rules.PauseMs = 0;
            rules.Reset = false;
            rules.AnswerEachKey = eachKey;
            const KeyWriteResult r = RunKeyWrite(port, Steps({&k203, &k106, &k1281}), rules);
            const bool saved =
                std::find(port.calls.begin(), port.calls.end(), "do \"save_param_zone\"") != port.calls.end();
            EXPECT_EQ(saved, c.refused < 0) << eachKey;
            EXPECT_EQ(r.FailedKey, c.refused) << eachKey;
            EXPECT_FALSE(r.Unclear) << eachKey;
            EXPECT_EQ(r.Refused, c.refused >= 0) << eachKey;
        }
    }
}

// Past the reader's bound (a printer repeating many answers) the answers are unclear: the write
// fails naming its first key, also where an awaited key before them was answered, and nothing is
// saved.
TEST(KeyWriteSession, AnswersPastTheReadersBoundFailTheWriteNamingItsFirstKey) {
    std::vector<KeyItem> items;
    items.push_back(U8(300, KeyAckMode::AfterRefusal));
    for (uint16_t id = 104; id < 120; ++id) items.push_back(U8(id, KeyAckMode::None));
    std::vector<const KeyItem*> sent;
    for (const KeyItem& k : items) sent.push_back(&k);
    // Each unawaited key's echo twice over, and a refusal of the last.
    Bytes bytes;
    for (int twice = 0; twice < 2; ++twice)
        for (uint16_t id = 104; id < 120; ++id) bytes.insert(bytes.end(), {static_cast<uint8_t>(id), 0x00});
    bytes.insert(bytes.end(), {0x77, 0x00, 0x05});
    {
        KeyAnswerReader reader;
        for (const KeyItem* k : sent) reader.AddKey(k->Id);
        reader.Feed(bytes);
        ASSERT_TRUE(reader.Overwhelmed());
        EXPECT_EQ(reader.Read().Unclear, 300);
        EXPECT_EQ(reader.Read().Refused, -1);
    }
    for (const bool eachKey : {false, true}) {
        SCOPED_TRACE(eachKey);
        AnsweringPort port;
        port.acks[300] = KeyAckAnswer::Accepted;
        // Read once the keys are out (looking after each key: at the last look).
        if (eachKey) port.later.resize(15);
        port.later.push_back(bytes);
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.AnswerEachKey = eachKey;
        const KeyWriteResult r = RunKeyWrite(port, Steps(sent), rules);
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
        EXPECT_EQ(r.FailedKey, 300);
        EXPECT_TRUE(r.Unclear);
        EXPECT_FALSE(r.Refused);
        EXPECT_TRUE(r.MustReport());
        EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "do \"save_param_zone\""), 0);
    }
}

// What an awaited key's own read took lies between the bytes read before it and those read after:
// an answer begun before it is cut there, never joined with what comes after into an answer the
// printer did not send (an acceptance or a refusal).
TEST(KeyWriteSession, BytesAroundAnAwaitedKeysReadAreNotJoined) {
    KeyItem a = U8(106, KeyAckMode::None), b = U8(304, KeyAckMode::AfterRefusal), c = U8(203, KeyAckMode::None);
    for (const uint8_t status : {uint8_t{0x00}, uint8_t{0x05}}) {
        SCOPED_TRACE(status);
        AnsweringPort port;
        port.pending = {0x6A};  // 106's answer cut after its first byte, read before 304 goes out
        port.acks[304] = KeyAckAnswer::Accepted;
        port.later = {{0x00, status, 0xCB, 0x00, 0x00}};  // read once the keys are out
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 106=6", "drain", "set 304=4", "answer 304",
                                                        "set 203=3", "drain", "close"}));
        EXPECT_EQ(r.FailedKey, 106);
        EXPECT_TRUE(r.Unconfirmed);
        EXPECT_FALSE(r.Refused);
        EXPECT_FALSE(r.Unclear);
    }
}

// A write whose keys go out without awaiting their answers, to a printer that takes none and
// sends one stray byte (a status byte, line noise): no key was answered, nothing is saved.
TEST(KeyWriteSession, AStrayByteIsNoAnswerOfTheKeys) {
    KeyItem a = U8(202, KeyAckMode::Unacknowledged), b = U8(203, KeyAckMode::Unacknowledged),
            c = U8(301, KeyAckMode::None);
    for (const Bytes& stray : {Bytes{0x00}, Bytes{0xCA}, Bytes{0xCA, 0x00}, Bytes{0x04, 0x00, 0xCB}}) {
        SCOPED_TRACE(testing::PrintToString(stray));
        for (const bool eachKey : {false, true}) {
            FakePort port;
            port.pending = stray;
            KeyWriteRules rules;
            rules.PauseMs = 0;
            rules.AnswerEachKey = eachKey;
            const KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
            EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed) << eachKey;
            EXPECT_EQ(r.FailedKey, 202) << eachKey;
            EXPECT_TRUE(r.Unanswered) << eachKey;
            EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "do \"save_param_zone\""), 0) << eachKey;
            EXPECT_EQ(port.calls.back(), "close") << eachKey;
        }
    }
}

// A counted key that the printer refuses ends the write there, also where the rules neither stop
// on a failed write nor finish on one: no key after it goes out, ignored ones neither.
TEST(KeyWriteSession, ARefusedCountedKeyEndsTheWrite) {
    struct RefusingPort : AnsweringPort {
        KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& v) override {
            if (Write(item, v, true)) return KeyAckAnswer::Accepted;
            auto it = acks.find(item.Id);
            return it == acks.end() ? KeyAckAnswer::Missing : it->second;
        }
    };
    KeyItem a = U8(202), b = U8(203), c = U8(301, KeyAckMode::Ignored, false);
    for (const KeyAckAnswer answer : {KeyAckAnswer::Refused, KeyAckAnswer::Missing}) {
        RefusingPort port;
        port.refused = {202};  // its acknowledged write fails
        port.acks[202] = answer;
        port.acks[301] = KeyAckAnswer::Accepted;
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
        EXPECT_EQ(r.FailedKey, 202);
        if (answer == KeyAckAnswer::Refused) {
            EXPECT_TRUE(r.Refused);
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 202=2 ack", "close"}));
        } else {  // a missing answer skips the counted keys only, as it always did
            EXPECT_FALSE(r.Refused);
            EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 202=2 ack", "set 301=1", "answer 301", "close"}));
        }
    }
}

// Each sending of a key that went out needs its own whole answer, and only a sending that went out
// has one: a key written twice is taken only with two answers, an answer of a key whose write did
// not go out is no answer (neither a refusal nor an acceptance), and a refusal of the sending that
// went out is a refusal. A sending whose answer the port read on its own has it.
TEST(KeyWriteSession, EachSendingThatWentOutNeedsItsOwnAnswer) {
    KeyItem auth = U8(121, KeyAckMode::None), pair = U8(121, KeyAckMode::None), ssid = U8(122, KeyAckMode::None),
            port1 = U8(300, KeyAckMode::None), port2 = U8(300, KeyAckMode::None), name = U8(104, KeyAckMode::None),
            dhcp = U8(130, KeyAckMode::None), counted = U8(104, KeyAckMode::Unacknowledged),
            authRead = U8(121, KeyAckMode::AfterRefusal);
    pair.Control = "pair";
    port2.Control = "port2";
    struct Case {
        const char* what;
        std::vector<const KeyItem*> items;
        std::set<size_t> lost;  // writes whose frame does not go out
        Bytes pending;          // what the printer sent, read once the keys are out
        bool finishOnFailure;
        int failed;  // -1: saved
        bool refused, unconfirmed;
    };
    const std::vector<Case> cases = {
        {"121 written twice, one answer", {&auth, &ssid, &pair}, {}, {0x79, 0x00, 0x00, 0x7A, 0x00, 0x00}, false, 121,
         false, true},
        {"121 written twice, both answered", {&auth, &ssid, &pair}, {}, {0x79, 0x00, 0x00, 0x7A, 0x00, 0x00, 0x79, 0x00,
                                                                           0x00},
         false, -1, false, false},
        {"the second write of 300 lost, the first refused", {&port1, &port2}, {1}, {0x2C, 0x01, 0x2C}, false, 300,
         true, false},
        {"the second write of 300 lost, the first accepted", {&port1, &port2}, {1}, {0x2C, 0x01, 0x00}, false, -1,
         false, false},
        {"104 lost, 104's echo and a status, then 130 accepted", {&name, &dhcp}, {0}, {0x68, 0x00, 0x05, 0x82, 0x00,
                                                                                        0x00},
         false, -1, false, false},
        {"104 lost and counted, finishing on a failure", {&counted, &dhcp}, {0}, {0x68, 0x00, 0x05, 0x82, 0x00, 0x00},
         true, 104, false, false},
        {"121 answered on its own, then written again and answered", {&authRead, &pair}, {}, {0x79, 0x00, 0x00},
         false, -1, false, false},
        {"121 answered on its own, then written again without an answer", {&authRead, &pair}, {}, {}, false, 121,
         false, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        AnsweringPort port;
        port.acks[121] = KeyAckAnswer::Accepted;
        port.lost = tc.lost;
        port.pending = tc.pending;
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.Reset = false;
        rules.FinishOnFailure = tc.finishOnFailure;
        const KeyWriteResult r = RunKeyWrite(port, Steps(tc.items), rules);
        const bool saved = std::find(port.calls.begin(), port.calls.end(), "do \"save_param_zone\"") != port.calls.end();
        EXPECT_EQ(r.FailedKey, tc.failed);
        EXPECT_EQ(r.Refused, tc.refused);
        EXPECT_EQ(r.Unconfirmed, tc.unconfirmed);
        EXPECT_FALSE(r.Unclear);
        // A failure finished on (the counted write that did not go out) is saved all the same.
        EXPECT_EQ(saved, tc.failed < 0 || (tc.finishOnFailure && !tc.refused && !tc.unconfirmed));
    }
}

TEST(KeyEncode, TheFirstErrorOrExceptionStopsEverythingAndConditionsSkip) {
    KeyItem a = U8(1), b = U8(2), c = U8(3);
    bool writeB = false;
    b.WriteWhen = [&] { return writeB; };
    auto field = [](const KeyItem& k) { return KeyField{k.Id == 3 ? "x" : "7", -1}; };
    KeyEncodeResult r = EncodeKeyItems({&a, &b}, field);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Steps.size(), 1u);  // b's condition is false
    EXPECT_EQ(r.Steps[0].Item->Id, 1);

    r = EncodeKeyItems({&a, &c}, field);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "range");
    EXPECT_EQ(r.Control, "c3");
    EXPECT_TRUE(r.Steps.empty());

    KeyItem thrower = U8(9);
    thrower.Conv.Encode = [](const KeyField&) -> KeyEncode { throw std::runtime_error("broken check"); };
    r = EncodeKeyItems({&a, &thrower}, field);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "broken check");
    EXPECT_TRUE(r.Steps.empty());
    writeB = true;
    b.WriteWhen = [&]() -> bool { throw std::runtime_error("broken condition"); };
    r = EncodeKeyItems({&a, &b}, field);
    EXPECT_FALSE(r.Ok);
}

TEST(KeyTrace, SecretValuesNeverAppearInStatusLines) {
    KeyItem pin;
    pin.Control = "txtBTPWD";
    pin.Id = 105;
    pin.Wire = KeyWire::Text;
    pin.Length = 31;
    pin.Conv = TextConverter(4, false, "len");
    pin.Secret = true;
    FakePort port;
    port.answers[105] = {KeyReadStatus::Got, {0, "4321", {}}};
    std::string shown;
    KeyReadReport rr = RunKeyRead(port, {&pin}, [&](const KeyItem&, const KeyField& f) { shown = f.Text; });
    EXPECT_EQ(shown, "4321");
    KeyWriteRules rules;
    rules.Save = rules.Reset = false;
    KeyEncodeResult e = EncodeKeyItems({&pin}, [](const KeyItem&) { return KeyField{"1234", -1}; });
    KeyWriteResult wr = RunKeyWrite(port, e.Steps, rules);
    std::vector<std::string> lines = rr.StatusLines;
    lines.insert(lines.end(), wr.StatusLines.begin(), wr.StatusLines.end());
    lines.insert(lines.end(), port.calls.begin(), port.calls.end());
    ASSERT_FALSE(rr.StatusLines.empty());
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("4321"), std::string::npos) << l;
        EXPECT_EQ(l.find("1234"), std::string::npos) << l;
    }
}

TEST(KeyReadPlan, ConditionsSeeEarlierValuesAndItemsMayEndTheRead) {
    KeyItem state = U8(138), name = U8(104), paper = U8(206), density = U8(203);
    state.Conv = OnOffConverter(OnOffMode::AnyNonZero, "on", "off");
    std::string shownState;
    name.ReadWhen = [&] { return shownState == "on"; };
    paper.Conv = ValueCaptionConverter({{"0", "receipt"}, {"2", "label"}}, KeyMissing::Zero);
    paper.StopReadOnUnshown = true;

    auto run = [&](uint8_t stateByte, int64_t paperValue, std::vector<std::string>& shown) {
        FakePort port;
        port.answers[138] = {KeyReadStatus::Got, {stateByte, {}, {}}};
        port.answers[206] = {KeyReadStatus::Got, {paperValue, {}, {}}};
        port.answers[203] = {KeyReadStatus::Failed, {}};
        shownState.clear();
        KeyReadReport r = RunKeyRead(port, {&state, &name, &paper, &density}, [&](const KeyItem& k, const KeyField& f) {
            if (k.Id == 138) shownState = f.Text;
            shown.push_back(std::to_string(k.Id) + ":" + f.Text);
        });
        EXPECT_TRUE(r.Opened);
        port.calls.push_back(r.Ended ? "ended at " + std::to_string(r.EndedAt) : "complete");
        return port.calls;
    };
    std::vector<std::string> shown;
    EXPECT_EQ(run(2, 2, shown), (std::vector<std::string>{"open", "drain", "get 138", "get 104", "get 206", "get 203",
                                                          "close", "complete"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"138:on", "206:label"}));  // 104 brought nothing, 203 failed
    shown.clear();
    EXPECT_EQ(run(0, 7, shown),
              (std::vector<std::string>{"open", "drain", "get 138", "get 206", "close", "ended at 206"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"138:off"}));
}

// Keys whose echoes and statuses can be read more than one way: the session fails on the refusal
// the answers hold, whatever order they come in and wherever the bytes end.
TEST(KeyWriteSession, RefusalsAmongAnswersThatCouldReadOtherwiseFailTheWrite) {
    KeyItem k5 = U8(5, KeyAckMode::Unacknowledged), k104 = U8(104, KeyAckMode::Unacknowledged),
            k1280 = U8(1280, KeyAckMode::Unacknowledged), k1281 = U8(1281, KeyAckMode::Unacknowledged);
    struct Case {
        const char* what;
        Bytes pending;
        int failed;    // -1: saved
        bool unclear;  // the answers may be a refusal of the failed key
        bool refused = true;
    };
    const std::vector<Case> cases = {
        {"104 accepted, then the earlier 5 refused", {0x68, 0x00, 0x00, 0x05, 0x00, 0x02}, 5, false},
        {"104 refused or cut before 1281's answer", {0x68, 0x00, 0x01, 0x05, 0x00}, 104, true},
        // 5 cut short, 1280 and 1281 without an answer: none of them taken for sure.
        {"104 accepted, the bytes end after 5's echo", {0x68, 0x00, 0x00, 0x05, 0x00}, 5, false, false},
        {"every key accepted in another order", {0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x68, 0x00, 0x04, 0x01, 0x05, 0x00},
         -1, false},
        // The last three bytes read as 5's acceptance, or as 5 cut before the first byte of 1280's
        // echo: 5 may not have been taken.
        {"every key accepted, the last answer may be cut", {0x00, 0x05, 0x00, 0x68, 0x00, 0x04, 0x01, 0x05, 0x00, 0x05,
                                                            0x00, 0x00},
         5, false, false},
    };
    for (const Case& tc : cases) {
        FakePort port;
        port.pending = tc.pending;
        KeyWriteRules rules;
        rules.PauseMs = 0;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&k5, &k104, &k1280, &k1281}), rules);
        const bool saved = std::find(port.calls.begin(), port.calls.end(), "do \"save_param_zone\"") != port.calls.end();
        if (tc.failed < 0) {
            EXPECT_TRUE(r.ok()) << tc.what;
            EXPECT_TRUE(saved) << tc.what;
            continue;
        }
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed) << tc.what;
        EXPECT_EQ(r.FailedKey, tc.failed) << tc.what;
        EXPECT_EQ(r.Refused, tc.refused && !tc.unclear) << tc.what;
        EXPECT_EQ(r.Unclear, tc.unclear) << tc.what;
        EXPECT_EQ(r.Unconfirmed, !tc.refused) << tc.what;
        EXPECT_TRUE(r.MustReport()) << tc.what;
        EXPECT_FALSE(saved) << tc.what;
    }
}

TEST(KeyWriteSession, UnacknowledgedWritesAwaitNothingButAFailedOneFailsTheWrite) {
    KeyItem a = U8(107, KeyAckMode::Unacknowledged), b = U8(106, KeyAckMode::Unacknowledged),
            c = U8(206, KeyAckMode::Unacknowledged);
    KeyWriteRules rules;
    rules.SecondAck = true;  // applies only to awaited writes
    rules.Save = false;
    {
        FakePort port;
        port.pending = {107, 0, 0, 106, 0, 0, 206, 0, 0};
        EXPECT_TRUE(RunKeyWrite(port, Steps({&a, &b, &c}), rules).ok());
        // Without a save, what the printer answered is read once the keys are out.
        EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 107=7", "set 106=6", "set 206=6", "drain",
                                                        "pause 1000", "drain", "do \"reset_printer\"", "close"}));
    }
    FakePort port;
    port.refused = {106};  // the frame did not go out
    KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
    EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
    EXPECT_EQ(r.FailedKey, 106);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"open", "set 107=7", "set 106=6", "close"}));
}

// The protocol has the printer answer each key, awaited or not: a printer that answered none of
// them took none, and the session fails before anything is saved, also where the rules finish on
// a failure. One answer, even a late one among the unawaited keys, is a printer that listens, and
// then each key it answers needs its own answer; a key the printer never answers asks for none.
TEST(KeyWriteSession, APrinterThatAnswersNoKeyFailsTheWriteBeforeTheSave) {
    KeyItem plain1 = U8(107, KeyAckMode::None), plain2 = U8(206, KeyAckMode::Unacknowledged),
            after1 = U8(301, KeyAckMode::AfterRefusal), after2 = U8(203, KeyAckMode::AfterRefusal),
            never = U8(159, KeyAckMode::None);
    never.Answered = false;
    struct Case {
        const char* what;
        std::vector<const KeyItem*> items;
        Bytes pending;
        std::map<int, KeyAckAnswer> acks;
        bool finishOnFailure;
        int failed;  // -1: saved
        bool unconfirmed = false;  // failed: the printer answered another key
    };
    const std::vector<Case> cases = {
        {"unawaited keys, nothing came", {&plain1, &plain2}, {}, {}, false, 107},
        {"unawaited keys, one answer came", {&plain1, &plain2}, {206, 0, 0}, {}, false, 107, true},
        {"unawaited keys, each answered", {&plain1, &plain2}, {206, 0, 0, 107, 0, 0}, {}, false, -1},
        {"awaited keys, none answered", {&after1, &after2}, {}, {}, false, 301},
        {"awaited keys, none answered, finishing on a failure", {&after1, &after2}, {}, {}, true, 301},
        {"awaited keys, the second answered", {&after1, &after2}, {}, {{203, KeyAckAnswer::Accepted}}, false, 301, true},
        {"awaited keys, the second answered, finishing on a failure",
         {&after1, &after2}, {}, {{203, KeyAckAnswer::Accepted}}, true, 301, true},
        {"awaited keys, each answered",
         {&after1, &after2}, {}, {{301, KeyAckAnswer::Accepted}, {203, KeyAckAnswer::Accepted}}, false, -1},
        {"a key never answered alone", {&never}, {}, {}, false, -1},
        {"a key never answered, then one that is not", {&never, &plain1}, {}, {}, false, 107},
        {"a key never answered, then one answered", {&never, &plain1}, {107, 0, 0}, {}, false, -1},
    };
    for (const Case& tc : cases) {
        AnsweringPort port;
        port.pending = tc.pending;
        port.acks = tc.acks;
        KeyWriteRules rules;
        rules.FinishOnFailure = tc.finishOnFailure;
        rules.PauseMs = 0;
        const KeyWriteResult r = RunKeyWrite(port, Steps(tc.items), rules);
        const bool saved = std::find(port.calls.begin(), port.calls.end(), "do \"save_param_zone\"") != port.calls.end();
        const bool reset = std::find(port.calls.begin(), port.calls.end(), "do \"reset_printer\"") != port.calls.end();
        EXPECT_EQ(port.calls.back(), "close") << tc.what;
        if (tc.failed < 0) {
            EXPECT_TRUE(r.ok()) << tc.what;
            EXPECT_TRUE(saved && reset) << tc.what;
            continue;
        }
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed) << tc.what;
        EXPECT_EQ(r.FailedKey, tc.failed) << tc.what;
        EXPECT_EQ(r.Unanswered, !tc.unconfirmed) << tc.what;
        EXPECT_EQ(r.Unconfirmed, tc.unconfirmed) << tc.what;
        EXPECT_FALSE(r.Refused) << tc.what;
        EXPECT_TRUE(r.MustReport()) << tc.what;
        EXPECT_FALSE(saved || reset) << tc.what;
    }
}

// A session that looks at the answers after each key: each look is a drain, and what a look
// finds is the bytes the printer sent by then (the printer's answers are 3 bytes: the key id low
// byte first, then the status, 0 for taken). A refusal, its own or a late one of an earlier key,
// ends the session before the next key goes out; an answer that has not come is waited for again
// at the next look and once more after the last key; a printer that answered nothing took nothing.
TEST(KeyWriteSession, LookingAfterEachKeyCatchesLateRefusalsBeforeTheNextKey) {
    struct QueuedPort : FakePort {
        std::vector<Bytes> looks;  // what each drain finds, in order
        std::vector<size_t> owed;  // the bytes each drain was told were owed
        std::vector<uint8_t> DrainKept(size_t owedBytes) override {
            calls.push_back("drain");
            owed.push_back(owedBytes);
            if (looks.empty()) return {};
            Bytes b = looks.front();
            looks.erase(looks.begin());
            return b;
        }
    };
    KeyItem a = U8(160, KeyAckMode::None), b = U8(125, KeyAckMode::None), c = U8(161, KeyAckMode::None);
    struct Case {
        const char* what;
        std::vector<Bytes> looks;
        std::vector<std::string> calls;
        std::vector<size_t> owed;
        int failed;  // -1: written
        bool refused;
    };
    const std::vector<Case> cases = {
        {"each answered at once",
         {{0xA0, 0, 0}, {0x7D, 0, 0}, {0xA1, 0, 0}},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "set 161=61", "drain", "close"},
         {3, 3, 3}, -1, false},
        {"the first refused at once",
         {{0xA0, 0, 5}},
         {"open", "set 160=****", "drain", "close"}, {3}, 160, true},
        {"the first refused late, behind nothing: found at the next look",
         {{}, {0xA0, 0, 5, 0x7D, 0, 0}},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "close"}, {3, 6}, 160, true},
        {"the second refused late: found once the keys are out",
         {{0xA0, 0, 0}, {}, {}, {0x7D, 0, 5, 0xA1, 0, 0}},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "set 161=61", "drain", "drain", "close"},
         {3, 3, 6, 6}, 125, true},
        {"answers late but taken",
         {{}, {}, {0xA0, 0, 0, 0x7D, 0, 0}, {0xA1, 0, 0}},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "set 161=61", "drain", "drain", "close"},
         {3, 6, 9, 3}, -1, false},
        // 125's echo left over (or noise) before 125 went out, then its own refusal.
        {"125's echo before it went out, then its refusal",
         {{0xA0, 0, 0, 0x7D, 0}, {0x7D, 0, 5}},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "close"}, {3, 3}, 125, true},
        {"nothing answered",
         {},
         {"open", "set 160=****", "drain", "set 125=****", "drain", "set 161=61", "drain", "drain", "close"},
         {3, 6, 9, 9}, 160, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        QueuedPort port;
        port.looks = tc.looks;
        KeyWriteRules rules;
        rules.Save = rules.Reset = false;
        rules.PauseMs = 0;
        rules.StopOnWriteFailure = true;
        rules.AnswerEachKey = true;
        const KeyWriteResult r = RunKeyWrite(port, Steps({&a, &b, &c}), rules);
        EXPECT_EQ(port.calls, tc.calls);
        EXPECT_EQ(port.owed, tc.owed);
        if (tc.failed < 0) {
            EXPECT_TRUE(r.ok());
            continue;
        }
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
        EXPECT_EQ(r.FailedKey, tc.failed);
        EXPECT_EQ(r.Refused, tc.refused);
        EXPECT_EQ(r.Unanswered, !tc.refused);
    }
}

TEST(KeyTrace, PinAndPasswordKeysAreMaskedWhateverTheRowSays) {
    for (uint16_t id : {105, 123, 125, 160}) {
        KeyItem k = U8(id, KeyAckMode::None);
        k.Wire = KeyWire::Text;
        EXPECT_EQ(KeyValueTraceText(k, KeyWireValue{0, "hunter2", {}}), "****") << id;
    }
    KeyItem plain = U8(124, KeyAckMode::None);
    plain.Wire = KeyWire::Text;
    EXPECT_EQ(KeyValueTraceText(plain, KeyWireValue{0, "office", {}}), "\"office\"");
}

TEST(KeyConverters, AListByReferenceSeesTheRowsOfEachUse) {
    std::vector<std::string> rows = {"0=Receipt", "2=Label"};
    KeyConverter c = OptionListRefConverter(&rows, KeyMissing::Skip);
    EXPECT_EQ(c.Encode({"Label", 1}).Value.Number, 2);
    rows = {"3=Dark", "0=Light"};
    EXPECT_EQ(c.Encode({"Dark", 0}).Value.Number, 3);
    EXPECT_EQ(c.Encode({"Label", 1}).What, KeyEncode::Kind::Skip);
    EXPECT_EQ(c.Encode({{}, -1}).What, KeyEncode::Kind::Skip);
    ASSERT_TRUE(c.Decode(KeyWireValue{0, {}, {}}));
    EXPECT_EQ(c.Decode(KeyWireValue{0, {}, {}})->Text, "Light");
    EXPECT_FALSE(c.Decode(KeyWireValue{2, {}, {}}));
    int64_t n = 0;
    EXPECT_TRUE(KeyWholeNumber(" -10 ", n));
    EXPECT_EQ(n, -10);
    EXPECT_FALSE(KeyWholeNumber("-", n));
    EXPECT_FALSE(KeyWholeNumber("", n));
}

}  // namespace
