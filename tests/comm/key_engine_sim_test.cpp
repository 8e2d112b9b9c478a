// The key engine's unlock, save and reset as a printer receives them, through both key ports
// (the printer connection and the key command module), against the strict printer simulator over a
// network port and over a USB printer: the bytes of each text command as the protocol writes them,
// and the key that the write stored.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_frame.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/zorvvar.h"
#include "support/emulated_usb.h"
#include "support/protocol_bytes.h"
#include "support/sim_command_log.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;

// ESC FS "& V1 " (1B 1C 26 20 56 31 20), "do ", the action with its double quotes, CR LF.
const Bytes kUnlock = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 'd', 'o', ' ', '"', 'u', 'n', 'l', 'o',
                       'c',  'k',  '_',  'p',  'a',  'r',  'a',  '"', 0x0D, 0x0A};
const Bytes kSave = TextToBytes("\x1B\x1C& V1 do \"save_param_zone\"\r\n");
const Bytes kReset = TextToBytes("\x1B\x1C& V1 do \"reset_printer\"\r\n");

class KeyEngineSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ctx.MakePrinterConnection = MakeDevNewPrt;
        ctx.ConstVar = std::make_unique<TConstVar>();
        CreateZorvVar(ctx);
        ctx.CurPrinterModel = "QV-R846PRO";
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = SimPortString(*sim);
        const bool overUsb = std::string(GetParam()) == "USB";
        if (overUsb) {
            usb = std::make_unique<EmulatedUsbBus>();
            PlugSimPrinter(*usb, ctx, sim->TcpPort(), 8);  // key replies in transfers of 8 bytes
            ctx.CurPortString = "USB";
        }
        ASSERT_EQ(PrtPrinterCreator(ctx, ctx.CurPrinterModel), 0);
        dev = DevPrtOf(ctx);
        ASSERT_NE(dev, nullptr);
        dev->PortTypeText = GetParam();
        dev->PortType = overUsb ? PortTypeUsb : PortTypeNet;
        dev->CreatePort(CmdFamilyEsc);
        dev->PortString = ctx.CurPortString;
        dev->Port->SetHandle(PrtGetHandle(ctx));
        key.Control = "cmbDensity";
        key.Id = 203;
        key.Ack = KeyAckMode::None;
    }
    void TearDown() override {
        if (dev) dev->ClosePort();
        PrtPortClose(ctx);
        ctx.EscLib.reset();  // what the libraries hold on the bus goes before the bus
        ctx.CpclLib.reset();
        ctx.TsplLib.reset();
    }
    // What the printer took once the port is closed for good.
    std::vector<LogEntry> Commands() {
        sim->WaitUntilQuiet(30, 3000);
        return sim->Commands();
    }
    // Of that: the number of setkeys and the bytes of every other command, none of them refused.
    std::pair<size_t, std::vector<Bytes>> SetKeysAndTexts() {
        std::pair<size_t, std::vector<Bytes>> taken;
        for (const LogEntry& e : Commands()) {
            EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
            if (e.kind == CmdKind::SetKey) ++taken.first;
            else taken.second.push_back(e.raw);
        }
        return taken;
    }

    // The write of every item with the value, the rules' second acknowledgement on, through the
    // printer connection (which 0) or the key command module.
    KeyWriteResult WriteWithSecondAck(int which, const std::vector<KeyItem>& items, int64_t value) {
        DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
        CmdKeyPort viaModule(ctx, 1, 1);
        IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
        std::vector<KeyWriteStep> steps;
        for (const KeyItem& k : items) steps.push_back({&k, KeyWireValue{value, {}, {}}});
        KeyWriteRules rules;
        rules.SecondAck = true;
        rules.PauseMs = 0;
        return RunKeyWrite(port, steps, rules);
    }

    // Byte keys with these acknowledgement modes, each with a control of its own.
    std::vector<KeyItem> KeysAwaited(const std::vector<std::pair<uint16_t, KeyAckMode>>& keys) const {
        std::vector<KeyItem> items;
        for (const auto& [id, ack] : keys) {
            KeyItem k = key;
            k.Id = id;
            k.Control = "c" + std::to_string(id);
            k.Ack = ack;
            items.push_back(k);
        }
        return items;
    }

    std::unique_ptr<printer_sim::PrinterSim> sim = MakeTcpOnlySim("esc");
    TestContext t;
    Context& ctx = t.ctx;
    TDevNewPrt* dev = nullptr;
    KeyItem key;
    std::unique_ptr<EmulatedUsbBus> usb;
};
INSTANTIATE_TEST_SUITE_P(Ports, KeyEngineSimTest, ::testing::Values("NET", "USB"));

TEST_P(KeyEngineSimTest, UnlockSaveAndResetReachThePrinterThroughBothPorts) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // the key answered, as the protocol has it
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "printer connection" : "key command module");
        sim->WaitUntilQuiet(30, 3000);
        sim->ClearLog();
        DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
        CmdKeyPort viaModule(ctx, 1, 1);
        IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
        KeyWriteRules rules;
        rules.Unlock = true;
        rules.PauseMs = 0;
        const std::vector<KeyWriteStep> steps = {{&key, KeyWireValue{3 + which, {}, {}}}};
        EXPECT_TRUE(RunKeyWrite(port, steps, rules).ok());
        std::vector<Bytes> texts;
        for (const LogEntry& e : Commands()) {
            EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
            if (e.kind != CmdKind::SetKey) texts.push_back(e.raw);
        }
        EXPECT_EQ(texts, (std::vector<Bytes>{kUnlock, kSave, kReset}));
        EXPECT_EQ(sim->Key(1, 203), (Bytes{static_cast<uint8_t>(3 + which)}));
    }
}

// A refusal behind a stray byte (a byte of an earlier exchange still pending when the printer
// answers the key with 3 bytes: the key id low byte first, then a refusing status) is a refusal
// in both acknowledgement modes that read the answer itself, through both ports: the session
// ends unsaved and names the key.
TEST_P(KeyEngineSimTest, ARefusalBehindAStrayByteIsARefusal) {
    for (int which = 0; which < 2; ++which) {
        for (KeyAckMode mode : {KeyAckMode::Ignored, KeyAckMode::AfterRefusal}) {
            for (uint16_t id : {100, 113, 208, 215, 403, 405}) {
                SCOPED_TRACE((which == 0 ? "printer connection, key " : "key command module, key ") +
                             std::to_string(id) + (mode == KeyAckMode::Ignored ? ", ignored" : ", after"));
                sim->WaitUntilQuiet(30, 3000);
                sim->ClearLog();
                sim->RefuseKeyWrite(id, 5);
                DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
                CmdKeyPort viaModule(ctx, 1, 1);
                IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
                ASSERT_TRUE(port.Open());
                ASSERT_TRUE(sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Connect; }, 5000));
                sim->PushToConnections({0x00});  // pending before the key goes out
                KeyItem item = key;
                item.Id = id;
                item.Ack = mode;
                KeyWriteRules rules;
                rules.PauseMs = 0;
                const KeyWriteResult r = RunKeyWrite(port, {{&item, KeyWireValue{1, {}, {}}}}, rules);
                EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
                EXPECT_TRUE(r.Refused);
                EXPECT_EQ(r.FailedKey, id);
                for (const LogEntry& e : Commands()) EXPECT_NE(e.raw, kSave) << "saved after a refusal";
                sim->RefuseNoWrites();
            }
        }
    }
}

// A busy printer answers the keys written without awaiting them one by one, each answer further
// apart than a drain's quiet time: the drain before the save goes on while answers are owed,
// however long each of its waits is, and the last key's refusal is among what it read, through
// both ports.
TEST_P(KeyEngineSimTest, AnswersThatComeApartAreAllReadBeforeTheSave) {
    ctx.Timing.KeyAckWaitMs = 500;  // one wait of the drain: longer than the answers' gaps
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    std::vector<KeyItem> items;
    for (uint16_t id : {201, 202, 203, 204, 205}) {
        KeyItem k = key;
        k.Id = id;
        items.push_back(k);
    }
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "printer connection" : "key command module");
        sim->WaitUntilQuiet(30, 3000);
        sim->ClearLog();
        sim->SetFault("setkey", Fault::Delay(ctx.Timing.DrainMs * 2));
        sim->RefuseKeyWrite(205, 5);
        DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
        CmdKeyPort viaModule(ctx, 1, 1);
        IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
        std::vector<KeyWriteStep> steps;
        for (const KeyItem& k : items) steps.push_back({&k, KeyWireValue{7, {}, {}}});
        KeyWriteRules rules;
        rules.PauseMs = 0;
        const KeyWriteResult r = RunKeyWrite(port, steps, rules);
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
        EXPECT_TRUE(r.Refused);
        EXPECT_EQ(r.FailedKey, 205);
        for (const LogEntry& e : Commands()) EXPECT_NE(e.raw, kSave) << "saved after a refusal";
        sim->RefuseNoWrites();
        sim->ClearFaults();
    }
}

// A slow printer is a working printer: one that serves a command at a time and answers each key
// written without awaiting it late (past the acknowledgement's pause, within the first look of a
// collecting read) sends the answers of a series one after another, the last of them long after
// the first-byte deadline of the look that waits for them. Each answer is awaited on its own: the
// write is saved. The same printer leaving one key unanswered ends the write unsaved, naming that
// key. Through both ports.
TEST_P(KeyEngineSimTest, LateAnswersOfKeysWrittenInARowAreEachAwaitedAndAMissingOneIsNamed) {
    const int late = ctx.Timing.KeyAckWaitMs + ctx.Timing.CollectRetryPauseMs;
    std::vector<KeyItem> items;
    std::set<int> answering;
    for (uint16_t id : {201, 202, 203, 204, 205, 206}) {
        KeyItem k = key;
        k.Id = id;
        items.push_back(k);
        answering.insert(id);
    }
    // The series' answers end well past one first-byte deadline after the last key went out.
    ASSERT_GT(static_cast<int>(items.size()) * late, 2 * ctx.Timing.ReadFirstByteMs);
    for (const int missing : {0, 204}) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE((which == 0 ? std::string("printer connection") : std::string("key command module")) +
                         (missing ? ", 204 unanswered" : ", every key answered"));
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            std::set<int> keys = answering;
            keys.erase(missing);
            sim->SetAckPolicy(printer_sim::AckPolicy::PerKey, keys);
            sim->SetFault("setkey", Fault::Delay(late));
            DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
            CmdKeyPort viaModule(ctx, 1, 1);
            IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
            std::vector<KeyWriteStep> steps;
            for (const KeyItem& k : items) steps.push_back({&k, KeyWireValue{9 + which, {}, {}}});
            KeyWriteRules rules;
            rules.PauseMs = 0;
            const KeyWriteResult r = RunKeyWrite(port, steps, rules);
            const auto [setkeys, texts] = SetKeysAndTexts();
            EXPECT_EQ(setkeys, items.size());
            if (missing == 0) {
                EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
                EXPECT_EQ(texts, (std::vector<Bytes>{kSave, kReset}));
            } else {
                EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
                EXPECT_TRUE(r.Unconfirmed);
                EXPECT_FALSE(r.Refused);
                EXPECT_EQ(r.FailedKey, missing);
                EXPECT_EQ(texts, std::vector<Bytes>{}) << "saved or reset without the key's answer";
            }
            sim->ClearFaults();
        }
    }
}

// An acknowledgement read on its own (after a plain write, or awaited by a key whose missing answer
// is let pass) that begins after the collecting read's tries of pauses, but within a read's
// first-byte deadline, is the printer's answer: the key is taken and the write saved, through both
// ports.
TEST_P(KeyEngineSimTest, AnAcknowledgementThatBeginsLateWithinTheFirstByteDeadlineIsTaken) {
    ctx.Timing.ReadFirstByteMs = 1500;  // far from the answer's time on a loaded machine
    const int late = CollectTries * ctx.Timing.CollectRetryPauseMs + 250;
    ASSERT_LT(late + 500, ctx.Timing.ReadFirstByteMs);
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    for (KeyAckMode mode : {KeyAckMode::AfterRefusal, KeyAckMode::Ignored}) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE((which == 0 ? std::string("printer connection") : std::string("key command module")) +
                         (mode == KeyAckMode::Ignored ? ", ignored" : ", after"));
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            sim->SetFault("setkey", Fault::Delay(late));
            DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
            CmdKeyPort viaModule(ctx, 1, 1);
            IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
            KeyItem item = key;
            item.Ack = mode;
            KeyWriteRules rules;
            rules.PauseMs = 0;
            const KeyWriteResult r = RunKeyWrite(port, {{&item, KeyWireValue{5 + which, {}, {}}}}, rules);
            EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
            std::vector<Bytes> texts;
            for (const LogEntry& e : Commands())
                if (e.kind != CmdKind::SetKey) texts.push_back(e.raw);
            EXPECT_EQ(texts, (std::vector<Bytes>{kSave, kReset}));
            sim->ClearFaults();
        }
    }
}

// A key whose answer is longer than the key asked for is a bad answer: nothing is shown for it,
// and the surplus is no answer of the next key. Each row reads its keys in order on one open port
// and shows what each key's read gave.
TEST_P(KeyEngineSimTest, EachKeyReadTakesItsOwnAnswer) {
    struct Row {
        const char* what;
        std::vector<std::pair<uint16_t, Bytes>> answers;  // key and the bytes it is answered with
        std::vector<std::pair<uint16_t, std::string>> shown;
    };
    const Row rows[] = {
        {"a byte key answered with two bytes, then a byte key",
         {{120, {0x05, 0x07}}, {121, {0x09}}},
         {{121, "9"}}},
        {"a byte key answered with two bytes, then a text key",
         {{120, {0x05, 0x07}}, {116, {'Z', 'P', '-', '1', 0x00}}},
         {{116, "ZP-1"}}},
        {"a 16-bit key answered with four bytes, then a byte key",
         {{204, {0x40, 0x02, 0x11, 0x22}}, {121, {0x03}}},
         {{121, "3"}}},
        {"a byte key answered with its byte, then a 16-bit key with its two",
         {{120, {0x05}}, {204, {0x40, 0x02}}},
         {{120, "5"}, {204, "576"}}},
    };
    KeyConverter number;
    number.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{std::to_string(v.Number), -1};
    };
    KeyConverter text;
    text.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    for (int which = 0; which < 2; ++which) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection: " : "key command module: ") + row.what);
            sim->ClearFaults();
            std::vector<KeyItem> items;
            for (const auto& [id, answer] : row.answers) {
                Fault f;
                f.replaceReply = answer;
                sim->SetFault("getkey:" + std::to_string(id), f);
                KeyItem k;
                k.Control = "key" + std::to_string(id);
                k.Id = id;
                k.Wire = id == 116 ? KeyWire::Text : id == 204 ? KeyWire::U16 : KeyWire::U8;
                k.Length = id == 116 ? 32 : 1;
                k.Conv = id == 116 ? text : number;
                items.push_back(k);
            }
            std::vector<const KeyItem*> plan;
            for (const KeyItem& k : items) plan.push_back(&k);
            DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
            CmdKeyPort viaModule(ctx, 1, 1);
            IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
            std::vector<std::pair<uint16_t, std::string>> shown;
            RunKeyRead(port, plan, [&](const KeyItem& k, const KeyField& f) { shown.emplace_back(k.Id, f.Text); });
            EXPECT_EQ(shown, row.shown);
        }
    }
}

// A write through the printer connection tells a printer that stopped answering as a read does:
// each key whose answer it looks for before it goes on (an awaited key's own answer, the look for
// the answers of keys sent without awaiting them before the next awaited key) is a request; after
// two that bring no byte the key answered last is asked again (a getkey), and no byte for it
// either ends the session there, unsaved, naming the first silent key; with none answered, three
// silent requests do. A printer that only lacks two keys answers the key asked again, and every
// later key is written (the two then fail the session, named, as keys without their answer do).
// The requests counted are those the printer logs once it goes on again.
TEST_P(KeyEngineSimTest, AWriteToAPrinterThatStopsIsToldAfterThreeSilentRequests) {
    const KeyAckMode after = KeyAckMode::AfterRefusal, none = KeyAckMode::None;
    struct Case {
        const char* what;
        std::vector<KeyAckMode> modes;  // of the keys 203, 206, 215, 301, 304
        int freezeAfter;                // commands answered before it stops (-1: never)
        std::vector<int> lacking;       // setkeys it does not answer
        std::vector<int> written;
        std::vector<int> asked;  // getkeys
        int failedKey;
        bool unanswered;  // none answered
    };
    const std::vector<KeyAckMode> awaited(5, after);
    const Case cases[] = {
        {"stops after the first key", awaited, 1, {}, {203, 206, 215}, {203}, 206, false},
        {"stopped from the start", awaited, 0, {}, {203, 206, 215}, {}, 203, true},
        {"keys sent unawaited, then one awaited", {after, none, none, after, after}, 1, {}, {203, 206, 215}, {203}, 206, false},
        {"lacks two keys in a row", awaited, -1, {206, 215}, {203, 206, 215, 301, 304}, {203}, 206, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->WaitUntilQuiet(30, 3000);
        sim->ClearLog();
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);
        std::vector<KeyItem> items(5, key);
        std::vector<KeyWriteStep> steps;
        const int ids[] = {203, 206, 215, 301, 304};
        for (size_t i = 0; i < items.size(); ++i) {
            sim->SetKey(1, ids[i], {0});
            items[i].Id = static_cast<uint16_t>(ids[i]);
            items[i].Ack = c.modes[i];
        }
        for (const KeyItem& item : items) steps.push_back({&item, KeyWireValue{1, {}, {}}});
        for (int id : c.lacking) sim->SetFault("setkey:" + std::to_string(id), Fault::NoReply());
        if (c.freezeAfter >= 0) sim->Freeze(printer_sim::FreezePoint::AfterCommands(static_cast<size_t>(c.freezeAfter)));
        DevNewPrtKeyPort port(ctx, *dev, 1);
        KeyWriteRules rules;
        rules.PauseMs = 0;
        const KeyWriteResult r = RunKeyWrite(port, steps, rules);
        sim->Thaw();
        EXPECT_EQ(r.What, KeyWriteResult::Kind::KeyFailed);
        EXPECT_EQ(r.FailedKey, c.failedKey);
        EXPECT_EQ(r.Unanswered, c.unanswered);
        EXPECT_EQ(r.Unconfirmed, !c.unanswered);
        EXPECT_FALSE(r.Refused);
        const std::vector<LogEntry> log = Commands();
        std::vector<int> written;
        for (const LogEntry& e : EntriesOf(log, CmdKind::SetKey)) written.push_back(e.keyId);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(KeyReadsOf(log), c.asked);
        for (const LogEntry& e : log) EXPECT_NE(e.raw, kSave) << "saved";
        sim->ClearFaults();
    }
}

// A key port whose writes listed (from 0, in order) do not go out: the frame is not sent.
class LosingPort final : public IKeyPort {
public:
    LosingPort(IKeyPort& inner, std::set<size_t> lost) : inner_(inner), lost_(std::move(lost)) {}
    bool Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    void Drain() override { inner_.Drain(); }
    std::vector<uint8_t> DrainKept(size_t owedBytes) override { return inner_.DrainKept(owedBytes); }
    KeyReadResult Read(const KeyItem& item) override { return inner_.Read(item); }
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override {
        return !lost_.count(writes_++) && inner_.Write(item, value, ack);
    }
    bool ReadAck(uint16_t keyId) override { return inner_.ReadAck(keyId); }
    bool ReadStatusByte() override { return inner_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return inner_.Do(action); }
    void Pause(int ms) override { inner_.Pause(ms); }

private:
    IKeyPort& inner_;
    std::set<size_t> lost_;
    size_t writes_ = 0;
};

// Each sending of a key that went out needs its own answer (3 bytes: the key id low byte first,
// then the status): a key written twice and answered once is not saved, naming it; where its
// second write did not go out, the printer's refusal of the first ("2C 01 2C" for 300) is a
// refusal. Through both ports.
TEST_P(KeyEngineSimTest, EachSendingOfAKeyHasItsOwnAnswer) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    KeyItem first = key, other = key, second = key;
    struct Case {
        const char* what;
        std::vector<uint16_t> ids;  // first, other, second (0: not written)
        std::set<size_t> lost;
        bool once;                  // the printer leaves the first write unanswered
        int failed;
        bool refused;
        size_t setkeys;
    };
    const Case cases[] = {
        {"121 twice, the first write unanswered", {121, 122, 121}, {}, true, 121, false, 3},
        {"121 twice, each answered", {121, 122, 121}, {}, false, -1, false, 3},
        {"300 refused, its second write not sent", {300, 0, 300}, {1}, false, 300, true, 1},
    };
    for (int which = 0; which < 2; ++which) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection: " : "key command module: ") + c.what);
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            if (c.once) {
                Fault unanswered = Fault::NoReply();
                unanswered.times = 1;
                sim->SetFault("setkey:" + std::to_string(c.ids[0]), unanswered);
            }
            if (c.refused) sim->RefuseKeyWrite(c.failed, 0x2C);
            first.Id = c.ids[0];
            other.Id = c.ids[1];
            second.Id = c.ids[2];
            second.Control = "second";
            std::vector<KeyWriteStep> steps = {{&first, KeyWireValue{8, {}, {}}}};
            if (other.Id) steps.push_back({&other, KeyWireValue{1, {}, {}}});
            steps.push_back({&second, KeyWireValue{0, {}, {}}});
            DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
            CmdKeyPort viaModule(ctx, 1, 1);
            LosingPort port(which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule, c.lost);
            KeyWriteRules rules;
            rules.PauseMs = 0;
            const KeyWriteResult r = RunKeyWrite(port, steps, rules);
            const auto [setkeys, texts] = SetKeysAndTexts();
            EXPECT_EQ(setkeys, c.setkeys);
            EXPECT_EQ(r.FailedKey, c.failed);
            EXPECT_EQ(r.Refused, c.refused);
            EXPECT_EQ(r.Unconfirmed, c.failed >= 0 && !c.refused);
            EXPECT_EQ(texts, (c.failed < 0 ? std::vector<Bytes>{kSave, kReset} : std::vector<Bytes>{}));
            sim->RefuseNoWrites();
            sim->ClearFaults();
        }
    }
}

// The rules' second acknowledgement after each awaited key: a printer that sends one answer per
// key (3 bytes: the key id low byte first, then the status), one that sends a second one right
// behind it, and one whose second comes apart are the same working printer: every key is taken
// and the write saved. Through both ports.
TEST_P(KeyEngineSimTest, ASecondAnswerOrNoneChangesNothing) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    std::vector<KeyItem> items;
    for (uint16_t id : {203, 215, 208, 401}) {
        KeyItem k = key;
        k.Id = id;
        k.Ack = KeyAckMode::Counted;
        items.push_back(k);
    }
    enum class Second { None, Behind, Apart };
    for (const Second second : {Second::None, Second::Behind, Second::Apart}) {
        for (int which = 0; which < 2; ++which) {
            const char* answers =
                second == Second::None ? "one answer" : second == Second::Behind ? "two at once" : "two apart";
            SCOPED_TRACE(std::string(which == 0 ? "printer connection, " : "key command module, ") + answers);
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            for (const KeyItem& k : items) {
                Fault twice;
                twice.appendBytes = {static_cast<uint8_t>(k.Id & 0xFF), static_cast<uint8_t>(k.Id >> 8), 0x00};
                if (second == Second::Apart) twice.splitSizes = {3};
                twice.splitGapMs = ctx.Timing.CollectRetryPauseMs / 2;
                if (second != Second::None) sim->SetFault("setkey:" + std::to_string(k.Id), twice);
            }
            const KeyWriteResult r = WriteWithSecondAck(which, items, 4 + which);
            EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
            const auto [setkeys, texts] = SetKeysAndTexts();
            EXPECT_EQ(setkeys, items.size());
            EXPECT_EQ(texts, (std::vector<Bytes>{kSave, kReset}));
            for (const KeyItem& k : items) EXPECT_EQ(sim->Key(1, k.Id), KeyNumberBytes(KeyWire::U8, 4 + which)) << k.Id;
            sim->ClearFaults();
        }
    }
}

// The second acknowledgement against printers that send it for some keys only, late or never, over
// a session that stops waiting the retries once a key's retries passed without one: each is saved
// as a printer sending one answer per key is, with the same setkey frames and the same status lines,
// through both ports. A second answer that comes after the look's retries reaches the port while
// the next key is asked (the printer answers one command at a time): it is no answer of that key.
// A key whose answer does not come within its read but comes within the late look (its whole wait)
// is confirmed, after keys whose retries passed.
TEST_P(KeyEngineSimTest, ALateOrMissingSecondAnswerIsNoOtherKeysAnswer) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    ctx.Timing.ReadFirstByteMs = 1500;  // far from the late answers' times on a loaded machine
    const int retries = CollectTries * ctx.Timing.CollectRetryPauseMs;
    const int afterRetries = retries + 200;
    // A read of the answer that brings nothing ends within the first-byte deadline and the retries.
    const int beyondRead = ctx.Timing.ReadFirstByteMs + retries + 550;
    const std::vector<KeyItem> items = KeysAwaited({{203, KeyAckMode::Counted},
                                                    {215, KeyAckMode::Ignored},
                                                    {208, KeyAckMode::Counted},
                                                    {401, KeyAckMode::Counted},
                                                    {206, KeyAckMode::Counted}});
    struct Case {
        const char* what;
        std::vector<uint16_t> late;    // keys whose second answer comes after the look's retries
        std::vector<uint16_t> behind;  // keys whose second answer comes right behind the first
        uint16_t missing = 0;          // a key whose only answer comes after its read's bound
    };
    const std::vector<Case> cases = {
        {"one answer per key", {}, {}},
        {"second answers after the retries for some keys", {215, 206}, {}},
        {"second answers for the later keys only", {}, {208, 401, 206}},
        {"the answer of a key missing, its late one coming", {}, {}, 215},
    };
    for (int which = 0; which < 2; ++which) {
        std::vector<std::string> prompt;  // the status lines of the printer sending one answer per key
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection, " : "key command module, ") + c.what);
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            for (const uint16_t id : c.late) {
                Fault twice;
                twice.appendBytes = ProtocolKeyAnswer(id, 0);
                twice.splitSizes = {3};
                twice.splitGapMs = afterRetries;
                sim->SetFault("setkey:" + std::to_string(id), twice);
            }
            for (const uint16_t id : c.behind) {
                Fault twice;
                twice.appendBytes = ProtocolKeyAnswer(id, 0);
                sim->SetFault("setkey:" + std::to_string(id), twice);
            }
            if (c.missing) sim->SetFault("setkey:" + std::to_string(c.missing), Fault::Delay(beyondRead));
            const KeyWriteResult r = WriteWithSecondAck(which, items, 6 + which);
            EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
            std::vector<Bytes> setkeys, texts;
            for (const LogEntry& e : Commands()) {
                EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
                (e.kind == CmdKind::SetKey ? setkeys : texts).push_back(e.raw);
            }
            std::vector<Bytes> frames;
            for (const KeyItem& k : items) frames.push_back(ProtocolSetKeyFrame(1, k.Id, {static_cast<uint8_t>(6 + which)}));
            EXPECT_EQ(setkeys, frames);
            EXPECT_EQ(texts, (std::vector<Bytes>{kSave, kReset}));
            for (const KeyItem& k : items) EXPECT_EQ(sim->Key(1, k.Id), (Bytes{static_cast<uint8_t>(6 + which)})) << k.Id;
            if (prompt.empty()) {
                prompt = r.StatusLines;
            } else if (!c.missing) {
                EXPECT_EQ(r.StatusLines, prompt);
            }
            sim->ClearFaults();
        }
    }
}

// A key port that hands every call on and notes what each key's own answer and each look for a
// second answer after it gave: "answer 203: accepted", "look 203 (retries): refused".
class AnswerNotingPort final : public IKeyPort {
public:
    explicit AnswerNotingPort(IKeyPort& inner) : inner_(inner) {}
    std::vector<std::string> notes;

    bool Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    void Drain() override { inner_.Drain(); }
    std::vector<uint8_t> DrainKept(size_t owedBytes) override { return inner_.DrainKept(owedBytes); }
    KeyReadResult Read(const KeyItem& item) override { return inner_.Read(item); }
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override { return inner_.Write(item, value, ack); }
    bool ReadAck(uint16_t keyId) override { return inner_.ReadAck(keyId); }
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override { return inner_.ReadAckAnswer(keyId); }
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override {
        return Own(item.Id, inner_.WriteAcked(item, value));
    }
    KeyAckAnswer WriteAnswer(const KeyItem& item, const KeyWireValue& value) override {
        return Own(item.Id, inner_.WriteAnswer(item, value));
    }
    KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override {
        return Own(item.Id, inner_.WriteAckedBeforeAnother(item, value, secondRead));
    }
    KeyAckAnswer WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override {
        return Own(item.Id, inner_.WriteAnswerBeforeAnother(item, value, secondRead));
    }
    KeyAckAnswer ReadAnotherAck(uint16_t keyId, AckLook look) override {
        const KeyAckAnswer a = inner_.ReadAnotherAck(keyId, look);
        const char* how = look == AckLook::Answer ? "late" : look == AckLook::Pending ? "pending" : "retries";
        notes.push_back("look " + std::to_string(keyId) + " (" + how + "): " + Name(a));
        return a;
    }
    bool ReadStatusByte() override { return inner_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return inner_.Do(action); }
    void Pause(int ms) override { inner_.Pause(ms); }
    std::optional<uint64_t> BytesHeard() const override { return inner_.BytesHeard(); }

private:
    static std::string Name(KeyAckAnswer a) {
        return a == KeyAckAnswer::Accepted ? "accepted" : a == KeyAckAnswer::Refused ? "refused" : "missing";
    }
    KeyAckAnswer Own(uint16_t id, KeyAckAnswer a) {
        notes.push_back("answer " + std::to_string(id) + ": " + Name(a));
        return a;
    }
    IKeyPort& inner_;
};

// With the rules' second acknowledgement each key is judged by its own answer (3 bytes: the key id
// low byte first, then the status), the first whole one that comes: a second answer 50 ms later
// is looked for (the look waits the collecting read's retries and takes it) and, where the key has
// no look (138), read past by the next key's answer; a second answer with another status or a
// stray byte right behind the answer changes nothing. None of them is ever taken for the next
// key's answer, and a key whose own answer refuses stays refused. Through both ports, with the
// program's own waits for the answers.
TEST_P(KeyEngineSimTest, AKeyIsJudgedByItsOwnAnswerWhateverFollowsIt) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    std::vector<KeyItem> items = KeysAwaited({{138, KeyAckMode::Ignored},
                                              {203, KeyAckMode::Counted},
                                              {403, KeyAckMode::Ignored},
                                              {404, KeyAckMode::Ignored},
                                              {215, KeyAckMode::Counted}});
    items[0].SecondAck = false;  // a key after whose answer no second one is looked for
    const auto answer = ProtocolKeyAnswer;
    const auto follows = Fault::AnswerFollowedBy;
    const std::vector<std::string> ownAccepted = {"answer 138: accepted", "answer 203: accepted",
                                                  "answer 403: accepted", "answer 404: accepted",
                                                  "answer 215: accepted"};
    // The notes in order: each key's own answer, then its look.
    auto withLooks = [&](const std::vector<std::string>& looks) {
        std::vector<std::string> notes = {ownAccepted[0]};
        for (size_t i = 1; i < ownAccepted.size(); ++i) {
            notes.push_back(ownAccepted[i]);
            notes.push_back(looks[i - 1]);
        }
        return notes;
    };
    struct Case {
        const char* what;
        std::function<Fault(uint16_t)> fault;  // after each key's answer
        std::vector<std::string> notes;
        int refused = -1;  // the key that fails, refused
    };
    const std::vector<Case> cases = {
        {"a second answer 50 ms after each key's",
         [&](uint16_t id) { return follows(answer(id, 0), 50); },
         withLooks({"look 203 (retries): accepted", "look 403 (retries): accepted", "look 404 (retries): accepted",
                    "look 215 (retries): accepted"})},
        {"a refusing second answer 50 ms after each key's",
         [&](uint16_t id) { return follows(answer(id, 5), 50); },
         withLooks({"look 203 (retries): refused", "look 403 (retries): refused", "look 404 (retries): refused",
                    "look 215 (retries): refused"})},
        {"a refusing second answer at once behind each key's",
         [&](uint16_t id) { return follows(answer(id, 5), 0); },
         withLooks({"look 203 (retries): refused", "look 403 (retries): refused", "look 404 (retries): refused",
                    "look 215 (retries): refused"})},
        {"a stray byte at once behind each key's answer", [&](uint16_t) { return follows({0x55}, 0); },
         withLooks({"look 203 (retries): missing", "look 403 (pending): missing", "look 404 (pending): missing",
                    "look 215 (pending): missing"})},
        {"403 refused, an accepting answer at once behind it",
         [&](uint16_t id) {
             Fault f = follows(answer(id, 0), 0);
             if (id == 403) f.replaceReply = answer(id, 1);
             else f = Fault::Delay(0);
             return f;
         },
         {"answer 138: accepted", "answer 203: accepted", "look 203 (retries): missing", "answer 403: refused",
          "look 403 (pending): accepted"},
         403},
    };
    for (int which = 0; which < 2; ++which) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection, " : "key command module, ") + c.what);
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            for (const KeyItem& k : items) sim->SetFault("setkey:" + std::to_string(k.Id), c.fault(k.Id));
            DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
            CmdKeyPort viaModule(ctx, 1, 1);
            AnswerNotingPort port(which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule);
            const auto value = static_cast<uint8_t>(2 + which + (c.refused >= 0 ? 4 : 0));
            std::vector<KeyWriteStep> steps;
            for (const KeyItem& k : items) steps.push_back({&k, KeyWireValue{value, {}, {}}});
            KeyWriteRules rules;
            rules.SecondAck = true;
            rules.PauseMs = 0;
            const KeyWriteResult r = RunKeyWrite(port, steps, rules);
            EXPECT_EQ(port.notes, c.notes);
            const auto [setkeys, texts] = SetKeysAndTexts();
            if (c.refused < 0) {
                EXPECT_TRUE(r.ok()) << KeyWriteFailureName(r);
                EXPECT_EQ(setkeys, items.size());
                EXPECT_EQ(texts, (std::vector<Bytes>{kSave, kReset}));
                for (const KeyItem& k : items) EXPECT_EQ(sim->Key(1, k.Id), (Bytes{value})) << k.Id;
            } else {
                EXPECT_EQ(r.FailedKey, c.refused);
                EXPECT_TRUE(r.Refused);
                EXPECT_EQ(setkeys, 3u);  // nothing after the refused key
                EXPECT_EQ(texts, std::vector<Bytes>{});
            }
            sim->ClearFaults();
        }
    }
}

}  // namespace ZORV_UNITY_ID

namespace ZORV_UNITY_ID {

// A plan of byte keys, two 16-bit keys and a text key, as the printer holds them; the values
// differ, so that a value taken for the wrong key shows.
struct SlowPlan {
    std::vector<KeyItem> items;
    std::vector<std::pair<uint16_t, std::string>> all;  // each key and what it shows when read
    std::vector<const KeyItem*> Plan() const {
        std::vector<const KeyItem*> plan;
        for (const KeyItem& k : items) plan.push_back(&k);
        return plan;
    }
};
SlowPlan SeedSlowPlan(printer_sim::PrinterSim& sim) {
    KeyConverter number;
    number.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{std::to_string(v.Number), -1}; };
    KeyConverter text;
    text.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    struct Seed {
        uint16_t id;
        KeyWire wire;
        Bytes held;
        std::string shown;
    };
    const Seed seeds[] = {{202, KeyWire::U8, {3}, "3"},          {203, KeyWire::U8, {7}, "7"},
                          {206, KeyWire::U8, {1}, "1"},          {118, KeyWire::U8, {2}, "2"},
                          {230, KeyWire::U8, {9}, "9"},          {234, KeyWire::U8, {4}, "4"},
                          {204, KeyWire::U16, {0x40, 0x02}, "576"}, {215, KeyWire::U8, {6}, "6"},
                          {116, KeyWire::Text, {'Z', 'P', '-', '1'}, "ZP-1"}, {207, KeyWire::U16, {0x10, 0}, "16"}};
    SlowPlan p;
    for (const Seed& s : seeds) {
        sim.SetKey(1, s.id, s.held);
        KeyItem k;
        k.Control = "key" + std::to_string(s.id);
        k.Id = s.id;
        k.Wire = s.wire;
        k.Length = s.wire == KeyWire::Text ? 32 : 1;
        k.Conv = s.wire == KeyWire::Text ? text : number;
        p.items.push_back(k);
        p.all.emplace_back(s.id, s.shown);
    }
    return p;
}

using Shown = std::vector<std::pair<uint16_t, std::string>>;
// The plan read through one port (0 the printer connection, 1 the key command module), with what
// each key showed.
KeyReadReport ReadPlanThrough(Context& ctx, TDevNewPrt& dev, int which, const SlowPlan& p, Shown& shown) {
    DevNewPrtKeyPort viaConnection(ctx, dev, 1);
    CmdKeyPort viaModule(ctx, 1, 1);
    IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
    shown.clear();
    return RunKeyRead(port, p.Plan(), [&](const KeyItem& k, const KeyField& f) { shown.emplace_back(k.Id, f.Text); });
}

// A working printer that lacks one key (118, asked fourth) and answers every other key late: each
// key waits its whole bound (its pause, then the first-byte deadline), so every other key shows
// its own value, through both ports, at 150 ms and near the bound; nothing ends the read. The
// first-byte deadline is longer than the fast profile's here, so that "near the bound" keeps a
// margin a loaded machine does not eat.
TEST_P(KeyEngineSimTest, APrinterLackingAKeyAndAnsweringLateGivesEveryOtherKeyItsOwnValue) {
    ctx.Timing.ReadFirstByteMs = 600;
    SlowPlan p = SeedSlowPlan(*sim);
    printer_sim::SimState st = sim->State();
    st.keys[1].erase(118);  // not held: asked, it answers nothing
    sim->SetState(st);
    Shown expected;
    for (const auto& shown : p.all)
        if (shown.first != 118) expected.push_back(shown);
    const int nearBound = ctx.Timing.KeyReadWaitMs + ctx.Timing.ReadFirstByteMs - 200;
    for (int which = 0; which < 2; ++which) {
        for (int delay : {150, nearBound}) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection" : "key command module") + ", answers after " +
                         std::to_string(delay) + " ms");
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            sim->SetFault("getkey", Fault::Delay(delay));
            Shown shown;
            const KeyReadReport r = ReadPlanThrough(ctx, *dev, which, p, shown);
            EXPECT_EQ(shown, expected);
            EXPECT_FALSE(r.Ended);
            EXPECT_FALSE(r.Stopped);
            // Every key asked once: one silent key is no sign of a stopped printer.
            EXPECT_EQ(KeyReadsOf(Commands()), (std::vector<int>{202, 203, 206, 118, 230, 234, 204, 215, 116, 207}));
            sim->ClearFaults();
        }
    }
}

// A printer that lacks several keys in a row is asked once more for a key it answered; it
// answers, so the read goes on and every key it has shows its own value.
TEST_P(KeyEngineSimTest, APrinterLackingKeysInARowIsAskedAgainAndReadOn) {
    SlowPlan p = SeedSlowPlan(*sim);
    printer_sim::SimState st = sim->State();
    for (int id : {118, 230, 234}) st.keys[1].erase(id);
    sim->SetState(st);
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "printer connection" : "key command module");
        sim->WaitUntilQuiet(30, 3000);
        sim->ClearLog();
        sim->SetFault("getkey", Fault::Delay(150));
        Shown shown;
        const KeyReadReport r = ReadPlanThrough(ctx, *dev, which, p, shown);
        EXPECT_EQ(shown, (Shown{{202, "3"}, {203, "7"}, {206, "1"}, {204, "576"}, {215, "6"}, {116, "ZP-1"}, {207, "16"}}));
        EXPECT_FALSE(r.Stopped);
        // After 118 and 230 the last key answered (206) is asked again.
        EXPECT_EQ(KeyReadsOf(Commands()), (std::vector<int>{202, 203, 206, 118, 230, 206, 234, 204, 215, 116, 207}));
        sim->ClearFaults();
    }
}

// A printer that stops answering: after two keys with no byte at all, the last key it answered is
// asked again, and its silence ends the read as a failed one; one that answers nothing from the
// start is told after three keys. The requests counted are the ones the printer received.
TEST_P(KeyEngineSimTest, APrinterThatStopsIsToldAfterAFewKeysNotOnePerKey) {
    SlowPlan p = SeedSlowPlan(*sim);
    struct Case {
        const char* what;
        std::vector<int> answered;  // the keys answered (once each) before it stops
        std::vector<int> asked;
    };
    const Case cases[] = {
        {"stops after two keys", {202, 203}, {202, 203, 206, 118, 203}},
        {"answers nothing", {}, {202, 203, 206}},
    };
    for (int which = 0; which < 2; ++which) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which == 0 ? "printer connection: " : "key command module: ") + c.what);
            sim->WaitUntilQuiet(30, 3000);
            sim->ClearLog();
            sim->SetFault("getkey", Fault::NoReply());
            for (int id : c.answered) {
                Fault once = Fault::Delay(0);
                once.times = 1;
                sim->SetFault("getkey:" + std::to_string(id), once);
            }
            Shown shown;
            const KeyReadReport r = ReadPlanThrough(ctx, *dev, which, p, shown);
            EXPECT_TRUE(r.Opened);
            EXPECT_TRUE(r.Stopped);
            EXPECT_TRUE(r.Ended);
            std::vector<int> shownKeys;
            for (const auto& k : shown) shownKeys.push_back(k.first);
            EXPECT_EQ(shownKeys, c.answered);
            EXPECT_EQ(KeyReadsOf(Commands()), c.asked);
            sim->ClearFaults();
        }
    }
}

}  // namespace ZORV_UNITY_ID
