#include "comm/key_engine.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>

#include "comm/key_frame.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/ipv4_text.h"

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A whole decimal number, the whole text ("+" and "-" allowed in front).
bool ParseWhole(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
}

std::string StatusLine(const KeyItem& item, const std::string& what) {
    return "key " + std::to_string(item.Id) + " (" + item.Control + "): " + what;
}

}  // namespace

KeyConverter ValueCaptionConverter(std::vector<std::pair<std::string, std::string>> pairs, KeyMissing missing,
                                   std::string errorMessage) {
    KeyConverter c;
    c.Encode = [pairs, missing, errorMessage](const KeyField& f) {
        if (f.Text.empty() && f.Index < 0) return KeyEncode::Skip();
        for (const auto& [value, caption] : pairs) {
            if (caption != f.Text) continue;
            int64_t n = 0;
            if (ParseWhole(value, n)) return KeyEncode::Number(n);
            break;
        }
        switch (missing) {
            case KeyMissing::Zero: return KeyEncode::Number(0);
            case KeyMissing::Error: return KeyEncode::Error(errorMessage);
            case KeyMissing::Skip: break;
        }
        return KeyEncode::Skip();
    };
    c.Decode = [pairs](const KeyWireValue& v) -> std::optional<KeyField> {
        const std::string text = std::to_string(v.Number);
        for (const auto& [value, caption] : pairs)
            if (value == text) return KeyField{caption, -1};
        return std::nullopt;
    };
    return c;
}

KeyConverter OptionListConverter(const std::vector<std::string>& rows, KeyMissing missing, std::string errorMessage) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& row : rows) {
        size_t eq = row.find('=');
        if (eq == std::string::npos) continue;
        pairs.emplace_back(row.substr(0, eq), row.substr(eq + 1));
    }
    return ValueCaptionConverter(std::move(pairs), missing, std::move(errorMessage));
}

KeyConverter OptionListRefConverter(const std::vector<std::string>* rows, KeyMissing missing,
                                    std::string errorMessage) {
    KeyConverter c;
    c.Encode = [rows, missing, errorMessage](const KeyField& f) {
        return OptionListConverter(*rows, missing, errorMessage).Encode(f);
    };
    c.Decode = [rows, missing](const KeyWireValue& v) { return OptionListConverter(*rows, missing).Decode(v); };
    return c;
}

bool KeyWholeNumber(const std::string& text, int64_t& out) { return ParseWhole(Trim(text), out); }

KeyConverter IndexConverter(int offset, int count) {
    KeyConverter c;
    c.Encode = [offset](const KeyField& f) {
        if (f.Index < 0) return KeyEncode::Skip();
        return KeyEncode::Number(static_cast<int64_t>(f.Index) + offset);
    };
    c.Decode = [offset, count](const KeyWireValue& v) -> std::optional<KeyField> {
        int64_t index = v.Number - offset;
        if (index < 0 || (count > 0 && index >= count)) return std::nullopt;
        return KeyField{{}, static_cast<int>(index)};
    };
    return c;
}

KeyConverter NumberConverter(int64_t mul, int64_t div, int64_t min, int64_t max, std::string errorMessage) {
    if (mul == 0) mul = 1;
    if (div == 0) div = 1;
    KeyConverter c;
    c.Encode = [mul, div, min, max, errorMessage](const KeyField& f) {
        int64_t n = 0;
        if (!ParseWhole(Trim(f.Text), n) || n < min || n > max) return KeyEncode::Error(errorMessage);
        return KeyEncode::Number(n * mul / div);
    };
    c.Decode = [mul, div](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{std::to_string(v.Number * div / mul), -1};
    };
    return c;
}

KeyConverter OnOffConverter(OnOffMode mode, std::string onText, std::string offText) {
    KeyConverter c;
    const int64_t on = mode == OnOffMode::Inverted ? 0 : 1;
    const int64_t off = mode == OnOffMode::Inverted ? 1 : 0;
    c.Encode = [onText, on, off](const KeyField& f) { return KeyEncode::Number(f.Text == onText ? on : off); };
    c.Decode = [mode, onText, offText](const KeyWireValue& v) -> std::optional<KeyField> {
        switch (mode) {
            case OnOffMode::Exact:
                if (v.Number == 1) return KeyField{onText, -1};
                if (v.Number == 0) return KeyField{offText, -1};
                return std::nullopt;
            case OnOffMode::AnyNonZero: return KeyField{v.Number != 0 ? onText : offText, -1};
            case OnOffMode::Inverted: return KeyField{v.Number == 0 ? onText : offText, -1};
        }
        return std::nullopt;
    };
    return c;
}

KeyConverter TextConverter(size_t maxChars, bool asciiOnly, std::string errorMessage) {
    KeyConverter c;
    c.Encode = [maxChars, asciiOnly, errorMessage](const KeyField& f) {
        if (maxChars > 0 && Utf8ToCodePoints(f.Text).size() > maxChars) return KeyEncode::Error(errorMessage);
        if (asciiOnly)
            for (unsigned char ch : f.Text)
                if (ch < 32 || ch > 126) return KeyEncode::Error(errorMessage);
        return KeyEncode::Text(f.Text);
    };
    c.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    return c;
}

KeyConverter IpAddressConverter(IpByteOrder order, std::string errorMessage) {
    KeyConverter c;
    c.Encode = [order, errorMessage](const KeyField& f) {
        const std::optional<uint32_t> address = ParseIpv4Text(Trim(f.Text));
        if (!address) return KeyEncode::Error(errorMessage);
        std::vector<uint8_t> bytes;
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(*address >> shift));
        if (order == IpByteOrder::DFirst) std::reverse(bytes.begin(), bytes.end());
        return KeyEncode::Bytes(std::move(bytes));
    };
    c.Decode = [order](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Raw.size() != 4) return std::nullopt;
        std::vector<uint8_t> b = v.Raw;
        if (order == IpByteOrder::DFirst) std::reverse(b.begin(), b.end());
        return KeyField{std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                            std::to_string(b[3]),
                        -1};
    };
    return c;
}

std::vector<uint8_t> KeyNumberBytes(KeyWire wire, int64_t number) {
    size_t n = 0;
    switch (wire) {
        case KeyWire::U8: n = 1; break;
        case KeyWire::S16:
        case KeyWire::U16: n = 2; break;
        case KeyWire::U32: n = 4; break;
        case KeyWire::Text:
        case KeyWire::Bytes: return {};
    }
    const auto u = static_cast<uint64_t>(number);
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
    return out;
}

bool KeyNumberOfBytes(KeyWire wire, const std::vector<uint8_t>& bytes, int64_t& number) {
    size_t n = KeyNumberBytes(wire, 0).size();
    if (n == 0 || bytes.size() != n) return false;
    uint64_t u = 0;
    for (size_t i = 0; i < n; ++i) u |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    number = wire == KeyWire::S16 ? static_cast<int64_t>(static_cast<int16_t>(u)) : static_cast<int64_t>(u);
    return true;
}

bool KeyTextBytes(const KeyItem& item, const KeyWireValue& value, const std::string& ansiCodePage,
                  std::vector<uint8_t>& bytes, std::string& bad) {
    const size_t n = static_cast<size_t>(std::max(item.Length, 0));
    bad.clear();
    if (!value.Raw.empty()) {
        if (value.Raw.size() > n) {  // never cut
            bytes.clear();
            return false;
        }
        bytes = value.Raw;
        return true;
    }
    if (item.Utf8) return Utf8KeyTextBytes(value.Text, false, n, bytes);
    return AnsiKeyTextBytes(ansiCodePage, value.Text, false, n, bytes, bad);
}

KeyWireValue KeyTextEditedFrom(const KeyItem& item, const KeyWireValue& edited, const KeyWireValue& read,
                               const std::string& ansiCodePage) {
    KeyWireValue out = edited;
    if (!edited.Raw.empty() || read.Raw.empty()) return out;
    std::vector<uint8_t> bytes;
    std::string bad;
    if (EncodeTextKeepingReadWithin(edited.Text, read.Raw, item.Utf8 ? std::string("UTF-8") : ansiCodePage,
                                    static_cast<size_t>(std::max(item.Length, 0)), bytes, bad) &&
        !bytes.empty())
        out.Raw = std::move(bytes);
    return out;
}

size_t FindUnsendableText(const std::vector<KeyWriteStep>& steps, const std::string& ansiCodePage, std::string& bad) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].Item->Wire == KeyWire::Text && !KeyTextBytes(*steps[i].Item, steps[i].Value, ansiCodePage, bytes, bad))
            return i;
    bad.clear();
    return steps.size();
}

bool IsSecretKeyId(uint16_t id) { return id == 105 || id == 123 || id == 125 || id == 160; }

std::string KeyValueTraceText(const KeyItem& item, const KeyWireValue& value) {
    if (item.Secret || IsSecretKeyId(item.Id)) return "****";
    switch (item.Wire) {
        case KeyWire::Text: return "\"" + value.Text + "\"";
        case KeyWire::Bytes: {
            static const char* hex = "0123456789ABCDEF";
            std::string s;
            for (uint8_t b : value.Raw) {
                if (!s.empty()) s += ' ';
                s += hex[b >> 4];
                s += hex[b & 15];
            }
            return s;
        }
        default: return std::to_string(value.Number);
    }
}

bool SilentRead(const KeyReadResult& r) { return r.Silent && r.Status != KeyReadStatus::Got; }

bool KeyReadFailed(const KeyReadResult& r) { return r.Status != KeyReadStatus::Got && !SilentRead(r); }

KeyReadReport RunKeyRead(IKeyPort& port, const std::vector<const KeyItem*>& items,
                         const std::function<void(const KeyItem&, const KeyField&)>& show,
                         const std::function<bool(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after,
                         bool drainFirst) {
    KeyReadReport report;
    if (!port.Open()) return report;
    report.Opened = true;
    struct Closer {
        IKeyPort& p;
        ~Closer() { p.Close(); }
    } closer{port};
    if (drainFirst) port.Drain();
    PrinterSilenceRule silence;
    // The key the printer answered, asked once more: whether a byte came.
    auto askAgain = [&](size_t index) {
        const KeyItem& again = *items[index];
        const bool heard = !SilentRead(port.Read(again));
        report.StatusLines.push_back(StatusLine(again, heard ? "asked again: answered" : "asked again: no answer"));
        return heard;
    };
    for (size_t index = 0; index < items.size(); ++index) {
        const KeyItem* item = items[index];
        if (!item->Read) continue;
        KeyReadResult r;
        KeyItemOutcome outcome = KeyItemOutcome::Skipped;
        if (item->ReadWhen && !item->ReadWhen()) {
            if (after && !after(*item, outcome, r)) {
                report.Ended = true;
                report.EndedAt = item->Id;
                break;
            }
            continue;
        }
        r = port.Read(*item);
        if (r.Status != KeyReadStatus::Got && item->AgainArea >= 0) {
            report.StatusLines.push_back(StatusLine(*item, "no value: asked again"));
            if (silence.Stopped(!SilentRead(r), index, askAgain)) {
                report.Ended = report.Stopped = true;
                report.EndedAt = item->Id;
                break;
            }
            if (item->BeforeAgain) item->BeforeAgain();
            KeyItem again = *item;
            again.Area = item->AgainArea;
            r = port.Read(again);
        }
        if (r.Status == KeyReadStatus::Got) {
            std::optional<KeyField> f;
            try {
                if (item->Conv.Decode) f = item->Conv.Decode(r.Value);
            } catch (const std::exception&) {
                f.reset();
            }
            if (f) {
                show(*item, *f);
                outcome = KeyItemOutcome::Shown;
                report.StatusLines.push_back(StatusLine(*item, KeyValueTraceText(*item, r.Value)));
            } else {
                outcome = KeyItemOutcome::Unshown;
                report.StatusLines.push_back(StatusLine(*item, KeyValueTraceText(*item, r.Value) + " not shown"));
            }
        } else {
            outcome = r.Status == KeyReadStatus::Failed ? KeyItemOutcome::Failed : KeyItemOutcome::Nothing;
            report.StatusLines.push_back(
                StatusLine(*item, r.Status == KeyReadStatus::Failed ? "read failed" : "no answer"));
        }
        bool stop = (item->StopReadOnFailed && KeyReadFailed(r)) ||
                    (item->StopReadOnUnshown && outcome == KeyItemOutcome::Unshown);
        if (after && !after(*item, outcome, r)) stop = true;
        // The window's rules first: a read they end asks nothing more.
        if (!stop && silence.Stopped(!SilentRead(r), index, askAgain)) stop = report.Stopped = true;
        if (stop) {
            report.Ended = true;
            report.EndedAt = item->Id;
            break;
        }
    }
    return report;
}

KeyEncodeResult EncodeKeyItems(const std::vector<const KeyItem*>& items,
                               const std::function<KeyField(const KeyItem&)>& field) {
    KeyEncodeResult out;
    for (const KeyItem* item : items) {
        if (!item->Written) continue;
        KeyEncode e;
        try {
            if (item->WriteWhen && !item->WriteWhen()) continue;
            if (!item->Conv.Encode) continue;
            e = item->Conv.Encode(field(*item));
        } catch (const std::exception& ex) {
            e = KeyEncode::Error(ex.what());
        } catch (...) {
            e = KeyEncode::Error("?");
        }
        if (e.What == KeyEncode::Kind::Skip) continue;
        if (e.What == KeyEncode::Kind::Error) {
            out.Ok = false;
            out.Message = e.Message;
            out.Control = item->Control;
            out.Steps.clear();
            return out;
        }
        out.Steps.push_back({item, std::move(e.Value)});
    }
    return out;
}

KeyWriteResult RunKeyWrite(IKeyPort& port, const std::vector<KeyWriteStep>& steps, const KeyWriteRules& rules) {
    KeyWriteResult result;
    if (!port.Open()) {
        result.What = KeyWriteResult::Kind::NotOpened;
        return result;
    }
    struct Closer {
        IKeyPort& p;
        ~Closer() { p.Close(); }
    } closer{port};
    // A do action whose command did not go out ends the session.
    auto act = [&](std::string_view action) {
        if (port.Do(std::string(action))) return true;
        result.What = KeyWriteResult::Kind::ActionFailed;
        result.FailedAction = std::string(action);
        result.StatusLines.push_back("do " + result.FailedAction + ": not sent");
        return false;
    };
    auto fail = [&](const KeyItem& item, bool refused) {
        result.What = KeyWriteResult::Kind::KeyFailed;
        result.FailedKey = item.Id;
        result.FailedControl = item.Control;
        result.Refused = refused;
    };
    if (rules.Unlock && !act(PCmdAct_unlock_para)) return result;
    if (rules.DrainBeforeKeys) port.Drain();
    bool failed = false, refused = false;
    bool unawaited = false;  // keys went out without awaiting their answers since the last look
    std::vector<uint16_t> sent;
    // Whether the printer answered anything to the keys of this session, and the first key that
    // went out whose write the printer answers.
    bool heard = false;
    const KeyItem* firstAnswered = nullptr;
    // The keys the printer answers whose writes went out, in order, whether the port read the
    // key's own whole accepting answer and the sending's number in the reading (the keys read
    // among what came unasked are looked up at the end: each sending by its own answer).
    struct Owed {
        const KeyItem* Item;
        bool Confirmed;
        size_t Sending;
    };
    std::vector<Owed> owing;
    // What the printer answered to the keys sent without awaiting it: a refusal among it fails
    // the session. Read before an answer that is awaited (which would otherwise take one of
    // those) and before the save. The reading goes on over the session's looks, each byte read
    // once; only a whole answer of a key of this session tells that the printer answered.
    KeyAnswerReader answers;
    bool readBetween = false;  // the port read something of its own since the last look
    // The sendings of keys written without awaiting them whose answers have not come yet: a session
    // that looks after each key owes them at the next look too; any other owes them until the end
    // of the look.
    std::vector<size_t> unanswered;
    // A printer that stopped answering is told as the reads tell it (PrinterSilenceRule): each key
    // whose answer the session looks for before it goes on is a request of the series, heard when
    // a byte came from its write to the end of that look (a key awaited: its own answer; keys sent
    // without awaiting them: the look that follows them). Once it has stopped, nothing more is sent
    // and nothing saved: the session fails naming the first key of the silent run. A port that
    // does not count the bytes it hears cannot tell, and the session runs as the rules say.
    PrinterSilenceRule silence;
    bool quiet = false;                  // the printer stopped answering
    std::optional<size_t> silentFrom;    // the step that began the silent run
    std::vector<size_t> lookFor;         // steps sent without awaiting them, not yet looked for
    auto askAgain = [&](size_t index) {
        const KeyItem& again = *steps[index].Item;
        readBetween = true;
        const bool heard = !SilentRead(port.Read(again));
        result.StatusLines.push_back(StatusLine(again, heard ? "asked again: answered" : "asked again: no answer"));
        if (heard) silentFrom.reset();
        return heard;
    };
    auto hear = [&](bool got, size_t index) {
        if (got) silentFrom.reset();
        else if (!silentFrom) silentFrom = index;
        quiet = silence.Stopped(got, index, askAgain);
        return quiet;
    };
    auto collect = [&] {
        if (std::exchange(readBetween, false)) answers.EndRun();
        if (!rules.AnswerEachKey && unanswered.empty()) {
            answers.Feed(port.DrainKept(0));
            if (answers.AnyAnswered()) heard = true;
            return;
        }
        // The look goes on while answers are owed and the printer keeps sending: a drain hands back
        // fewer bytes than the answers owed only once nothing more came within a deadline of the
        // last bytes (a printer that serves one command at a time answers one after another).
        // Bytes that do not hold the answers owed (an earlier exchange's answer in front of them, an
        // answer of a key it was not expected to answer) do not end it either (at most once per key
        // sent, and once more).
        for (size_t n = 0; n <= sent.size() && !unanswered.empty(); ++n) {
            const size_t asked = kKeyAnswerBytes * unanswered.size();
            const std::vector<uint8_t> more = port.DrainKept(asked);
            answers.Feed(more);
            for (auto sending = unanswered.begin(); sending != unanswered.end();) {
                if (!answers.SendingAnswered(*sending)) {
                    ++sending;
                    continue;
                }
                heard = true;
                sending = unanswered.erase(sending);
            }
            if (more.size() < asked) break;
            const KeyAnswersRead read = answers.Read();
            if (read.Refused >= 0 || read.Unclear >= 0) break;
        }
        if (!rules.AnswerEachKey) {
            if (answers.AnyAnswered()) heard = true;
            unanswered.clear();
        }
    };
    // The look for the answers owed; tell: the keys it looked for are requests of the series.
    auto look = [&](bool tell) {
        const std::optional<uint64_t> before = port.BytesHeard();
        collect();
        if (!tell || !before || lookFor.empty()) return;
        const std::vector<size_t> keys = std::exchange(lookFor, {});
        if (port.BytesHeard() == before) {
            for (const size_t i : keys)
                if (hear(false, i)) return;
            return;
        }
        size_t last = keys.back();  // the last one answered, else the last one looked for
        for (const size_t i : keys)
            if (answers.Answered(steps[i].Item->Id)) last = i;
        hear(true, last);
    };
    auto examine = [&](bool tell = true) {
        unawaited = false;
        look(tell);
        const KeyAnswersRead read = answers.Read();
        const bool unclear = read.Unclear >= 0;
        const int key = unclear ? read.Unclear : read.Refused;
        if (key < 0) return false;
        // An answer that may be a refusal ends the session as a refusal does, without naming it one.
        failed = refused = true;
        for (const KeyWriteStep& step : steps)
            if (step.Item->Id == key) {
                fail(*step.Item, !unclear);
                result.Unclear = unclear;
                result.StatusLines.push_back(StatusLine(*step.Item, unclear ? "answer unclear" : "refused"));
                break;
            }
        return true;
    };
    // What the session has seen of the rules' second acknowledgement: once one came, each key's look
    // for it takes the retries; once a key's retries passed without one before any came, the printer
    // sends none, and the later looks take only what is already there (a second answer that comes
    // later is read past as no answer of the next key).
    enum class Seconds { Unknown, Sent, None } seconds = Seconds::Unknown;
    bool drained = false;
    bool stopped = false;              // what ran after a step failed
    std::vector<uint16_t> setBetween;  // keys what ran after a step wrote itself
    for (size_t index = 0; index < steps.size(); ++index) {
        const KeyWriteStep& step = steps[index];
        const KeyItem& item = *step.Item;
        if (std::find(setBetween.begin(), setBetween.end(), item.Id) != setBetween.end()) {
            result.StatusLines.push_back(StatusLine(item, "kept as set during the write"));
            continue;
        }
        const bool after = item.Ack == KeyAckMode::AfterRefusal;
        const bool awaited = item.Ack == KeyAckMode::Counted || item.Ack == KeyAckMode::Ignored;
        const bool counts = item.Ack == KeyAckMode::Counted || item.Ack == KeyAckMode::Unacknowledged ||
                            item.Ack == KeyAckMode::AfterRefusal || rules.StopOnWriteFailure;
        if (failed && counts) {
            result.StatusLines.push_back(StatusLine(item, "skipped"));
            continue;
        }
        if (unawaited && (awaited || after) && (examine() || quiet)) break;
        const std::optional<uint64_t> heardBefore = port.BytesHeard();
        // Ignored keys need the answer itself: a missing one skips no later key, a refusal fails.
        // So do counted keys of a session that finishes on a failure: a missing answer lets it go
        // on, a refusal ends it unsaved.
        // A counted key that the printer refuses ends the session there, as every refusal does.
        KeyAckAnswer answer = KeyAckAnswer::Missing;
        bool ok = false;
        // With the rules' second acknowledgement the printer may answer a key more than once: the
        // key is judged by its own answer, the first whole one, and what follows it (a second answer
        // with any status, a stray byte) is the look's where the key has one, and otherwise read
        // past as no answer of the next key.
        const bool firstAnswer = awaited && rules.SecondAck;
        const bool another = firstAnswer && item.SecondAck;
        bool secondRead = false;
        if (item.Ack == KeyAckMode::Ignored || (item.Ack == KeyAckMode::Counted && rules.FinishOnFailure)) {
            answer = firstAnswer ? port.WriteAnswerBeforeAnother(item, step.Value, secondRead)
                                 : port.WriteAnswer(item, step.Value);
            ok = answer == KeyAckAnswer::Accepted;
        } else if (item.Ack == KeyAckMode::Counted) {
            answer = firstAnswer ? port.WriteAckedBeforeAnother(item, step.Value, secondRead)
                                 : port.WriteAcked(item, step.Value);
            ok = answer == KeyAckAnswer::Accepted;
        } else {
            ok = port.Write(item, step.Value, awaited);
            if (ok && after) answer = port.ReadAckAnswer(item.Id);
        }
        if (awaited || after) readBetween = true;
        bool confirmed = answer == KeyAckAnswer::Accepted || (ok && awaited);
        if (answer != KeyAckAnswer::Missing || (ok && awaited)) heard = true;
        // The second acknowledgement changes nothing once the key's answer came; where that did not
        // come, an accepting one is the key's answer, late.
        const bool answered = answer != KeyAckAnswer::Missing;
        if (another && answered && secondRead) {
            seconds = Seconds::Sent;
        } else if (another) {
            const AckLook look = !answered                    ? AckLook::Answer
                                 : seconds == Seconds::None ? AckLook::Pending
                                                            : AckLook::Another;
            const KeyAckAnswer second = port.ReadAnotherAck(item.Id, look);
            if (second == KeyAckAnswer::Accepted) heard = confirmed = true;
            // An accepting answer where the key's own did not come is that answer, late: the key
            // was taken, and what follows it goes on as after any accepted key.
            if (second == KeyAckAnswer::Accepted && !answered) ok = true;
            if (answered && second != KeyAckAnswer::Missing) seconds = Seconds::Sent;
            else if (look == AckLook::Another && seconds == Seconds::Unknown) seconds = Seconds::None;
        }
        const bool refusedNow = answer == KeyAckAnswer::Refused;
        // Only a write that went out is a sending (an awaited one without an answer may have gone
        // out); a sending whose answer the port read has it.
        const bool out = ok || awaited || refusedNow;
        if (refusedNow) ok = false;
        sent.push_back(item.Id);
        const size_t sending = out ? answers.AddKey(item.Id, answer != KeyAckAnswer::Missing || confirmed) : 0;
        if (!firstAnswered && item.Answered) firstAnswered = &item;
        // A key whose write did not go out owes no answer.
        if (item.Answered && out) owing.push_back({&item, confirmed, sending});
        if (ok && !awaited && !after) {
            unawaited = true;
            if (item.Answered) {
                unanswered.push_back(sending);
                lookFor.push_back(index);
            }
        }
        result.StatusLines.push_back(StatusLine(
            item, KeyValueTraceText(item, step.Value) + (refusedNow ? " refused" : ok ? " written" : " not accepted")));
        if (refusedNow || (!ok && counts)) {
            failed = true;
            refused = refusedNow;
            fail(item, refusedNow);
            if (refusedNow || rules.StopOnWriteFailure) break;
        }
        if ((awaited || after) && item.Answered && heardBefore && hear(port.BytesHeard() != heardBefore, index)) break;
        if (rules.AnswerEachKey && unawaited && (examine() || quiet)) break;
        if (rules.AfterStep && (!rules.AfterStepWhen || rules.AfterStepWhen(step, ok))) {
            if (unawaited && (examine() || quiet)) break;
            const KeyAfterStep after = rules.AfterStep(step, ok);
            readBetween = true;
            setBetween.insert(setBetween.end(), after.Written.begin(), after.Written.end());
            if (after.Failed) {
                failed = stopped = true;
                fail(item, false);
                result.StatusLines.push_back(StatusLine(item, "ended by what ran after it"));
                break;
            }
        }
    }
    if (quiet && !refused) {
        fail(*steps[silentFrom.value_or(0)].Item, false);
        (silence.AnyAnswered() ? result.Unconfirmed : result.Unanswered) = true;
        result.StatusLines.push_back("the printer stopped answering: nothing saved");
        return result;
    }
    // The drain before the save reads the last answers (a session without a save reads them once
    // the keys are out).
    if (!refused && !stopped && (unawaited || (rules.AnswerEachKey && !unanswered.empty())) &&
        (!failed || rules.FinishOnFailure)) {
        drained = true;
        examine(false);  // nothing follows that a stop could spare
    }
    if (refused || stopped || (failed && !rules.FinishOnFailure)) return result;
    // A printer that answered none of the keys it answers took none of them: nothing is saved.
    if (firstAnswered && !heard) {
        if (!failed) fail(*firstAnswered, false);
        result.Unanswered = true;
        result.StatusLines.push_back("no key answered: nothing saved");
        return result;
    }
    // A printer that answers the keys answers each: a key without its own whole accepting answer
    // (none, one cut short, another key's) may not have been taken, and nothing is saved.
    for (const auto& [item, confirmed, sending] : owing) {
        const bool unawaited = item->Ack == KeyAckMode::None || item->Ack == KeyAckMode::Unacknowledged;
        if (confirmed || (unawaited && answers.SendingAnswered(sending))) continue;
        fail(*item, false);
        result.Unconfirmed = true;
        result.StatusLines.push_back(StatusLine(*item, "no whole answer: nothing saved"));
        return result;
    }
    if (rules.Save) {
        if (!drained) port.Drain();
        if (!act(PCmdAct_save_param_zone)) return result;
        if (rules.StatusAfterSave) port.ReadStatusByte();
    }
    if (rules.SaveThenDrain) {
        if (!act(PCmdAct_save_param_zone)) return result;
        port.Drain();
    }
    if (rules.PauseMs > 0) port.Pause(rules.PauseMs);
    if (rules.Reset) {
        port.Drain();
        if (!act(PCmdAct_reset_printer)) return result;
    }
    return result;
}

std::string KeyWriteFailureName(const KeyWriteResult& r) {
    return r.What == KeyWriteResult::Kind::ActionFailed ? r.FailedAction : std::to_string(r.FailedKey);
}

// ---- the answers of keys written without awaiting them ----

namespace {
uint8_t LowByte(uint16_t id) { return static_cast<uint8_t>(id & 0xFF); }
uint8_t HighByte(uint16_t id) { return static_cast<uint8_t>(id >> 8); }
}  // namespace

int KeyAnswerReader::KeyIndex(uint16_t id) const {
    for (const int q : byLow_[LowByte(id)])
        if (keys_[static_cast<size_t>(q)].Id == id) return q;
    return -1;
}

size_t KeyAnswerReader::AddKey(uint16_t id, bool answered) {
    int q = KeyIndex(id);
    if (q < 0) {
        q = static_cast<int>(keys_.size());
        keys_.push_back({id, {}});
        byLow_[LowByte(id)].push_back(q);
    }
    const size_t place = sent_++;
    keys_[static_cast<size_t>(q)].Places.push_back(place);
    sentAt_.push_back(fed_);
    if (answered && place < kMaxPlaces)
        for (State& s : states_) s.Taken[place / 64] |= uint64_t{1} << (place % 64);
    return place;
}

// The first sending of the key that went out before the byte at start and whose answer a reading
// in state s has not taken (a sending past the places followed is never taken); -1: none.
long KeyAnswerReader::Untaken(const State& s, size_t key, size_t start) const {
    for (const size_t p : keys_[key].Places) {
        if (sentAt_[p] > start) break;
        if (p >= kMaxPlaces || !(s.Taken[p / 64] >> (p % 64) & 1)) return static_cast<long>(p);
    }
    return -1;
}

void KeyAnswerReader::Put(std::vector<State>& states, const State& s) {
    for (State& t : states)
        if (t.SameReading(s)) {
            t.Skipped = std::min(t.Skipped, s.Skipped);
            return;
        }
    states.push_back(s);
}

void KeyAnswerReader::Feed(std::span<const uint8_t> bytes) {
    if (overwhelmed_) return;
    std::vector<State> next;
    // Many states (a printer repeating answers): found through a map instead of one by one.
    struct Hash {
        size_t operator()(const State& s) const {
            size_t h = s.Phase | (size_t{s.Skips} << 2) | (size_t{s.Key} << 4) | (size_t{s.Refused} << 20);
            h ^= s.Taken[0] * 0x9E3779B97F4A7C15ull;
            h ^= (s.Taken[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
            return h;
        }
    };
    struct Same {
        bool operator()(const State& a, const State& b) const { return a.SameReading(b); }
    };
    std::unordered_map<State, size_t, Hash, Same> index;
    auto put = [&](const State& s) {
        if (next.size() < 16) {
            Put(next, s);
            return;
        }
        if (index.empty())
            for (size_t i = 0; i < next.size(); ++i) index.emplace(next[i], i);
        auto [at, added] = index.emplace(s, next.size());
        if (added) next.push_back(s);
        else next[at->second].Skipped = std::min(next[at->second].Skipped, s.Skipped);
    };
    for (const uint8_t b : bytes) {
        // The key whose whole answer b ends, when it began two bytes back (after the key went out).
        const size_t at = fed_++;
        int ending = -1;
        if (run_ >= 2)
            for (const int q : byLow_[last_[1]])
                if (HighByte(keys_[static_cast<size_t>(q)].Id) == last_[0] &&
                    sentAt_[keys_[static_cast<size_t>(q)].Places.front()] <= at - 2)
                    ending = q;
        last_[1] = last_[0];
        last_[0] = b;
        ++run_;
        // One reading between answers, at a byte that begins none: it skips the byte (the bytes of
        // a printer that answers nothing).
        if (states_.size() == 1 && states_[0].Phase == 0 && byLow_[b].empty() && ending < 0) {
            State& s = states_[0];
            s.Skips = static_cast<uint8_t>(((s.Skips << 1) | 1) & 3);
            ++s.Skipped;
            continue;
        }
        next.clear();
        index.clear();
        for (State s : states_) {
            // A reading that skipped the first byte of a whole answer it could take is none.
            if ((s.Skips & 2) && ending >= 0 && Untaken(s, static_cast<size_t>(ending), at - 2) >= 0) continue;
            s.Skips = static_cast<uint8_t>((s.Skips << 1) & 3);
            if (s.Phase == 0) {
                State skip = s;
                skip.Skips |= 1;
                ++skip.Skipped;
                put(skip);
                for (const int q : byLow_[b]) {
                    State begun = s;
                    begun.Phase = 1;
                    begun.Key = static_cast<uint16_t>(q);
                    put(begun);
                }
                continue;
            }
            const Key& key = keys_[s.Key];
            if (s.Phase == 1) {
                if (b != HighByte(key.Id)) continue;
                State echo = s;
                echo.Phase = 2;
                put(echo);
                continue;
            }
            // After a whole echo: the status, or the answer was cut and b begins the answer of a
            // key that went out after it.
            if (const long place = Untaken(s, s.Key, at - 2); place >= 0) {
                State whole = s;
                whole.Phase = 0;
                if (const auto p = static_cast<size_t>(place); p < kMaxPlaces)
                    whole.Taken[p / 64] |= uint64_t{1} << (p % 64);
                if (whole.Refused == 0 && !IsKeyAckStatusOk(b)) whole.Refused = static_cast<uint16_t>(s.Key + 1);
                put(whole);
            }
            for (const int q : byLow_[b]) {
                if (keys_[static_cast<size_t>(q)].Places.back() <= key.Places.front()) continue;
                State begun = s;
                begun.Phase = 1;
                begun.Key = static_cast<uint16_t>(q);
                put(begun);
            }
        }
        states_.swap(next);
        if (states_.size() > kMaxStates) {
            overwhelmed_ = true;
            states_.assign(1, State{});
            return;
        }
    }
}

void KeyAnswerReader::EndRun() {
    std::vector<State> ended;
    for (State s : states_) {
        s.Phase = 0;
        s.Skips = 0;
        s.Key = 0;
        Put(ended, s);
    }
    states_.swap(ended);
    run_ = 0;
}

template <class Visit>
void KeyAnswerReader::EachCounting(Visit visit) const {
    size_t fewest = SIZE_MAX;
    for (const State& s : states_) fewest = std::min(fewest, s.Skipped);
    for (const State& s : states_)
        if (s.Skipped == fewest) visit(s);
}

KeyAnswersRead KeyAnswerReader::Read() const {
    KeyAnswersRead read;
    if (overwhelmed_) {
        if (!keys_.empty()) read.Unclear = keys_.front().Id;
        return read;
    }
    bool none = false;
    size_t first = SIZE_MAX;  // the first refusing outcome (index in keys_ + 1)
    std::vector<bool> refusing(keys_.size() + 1);
    EachCounting([&](const State& s) {
        refusing[s.Refused] = true;
        if (s.Refused == 0) none = true;
        else first = std::min<size_t>(first, s.Refused);
    });
    const auto outcomes = std::count(refusing.begin(), refusing.end(), true);
    if (outcomes == 1) {
        if (!none) read.Refused = keys_[first - 1].Id;
    } else if (outcomes > 1) {
        read.Unclear = keys_[first - 1].Id;
    }
    return read;
}

bool KeyAnswerReader::SendingAnswered(size_t sending) const {
    if (overwhelmed_ || sending >= std::min(sent_, kMaxPlaces)) return false;
    bool all = true;
    EachCounting([&](const State& s) { all = all && (s.Taken[sending / 64] >> (sending % 64) & 1); });
    return all;
}

bool KeyAnswerReader::Answered(uint16_t id) const {
    const int q = KeyIndex(id);
    if (q < 0) return false;
    const std::vector<size_t>& places = keys_[static_cast<size_t>(q)].Places;
    return std::all_of(places.begin(), places.end(), [this](size_t p) { return SendingAnswered(p); });
}

bool KeyAnswerReader::AnyAnswered() const {
    if (overwhelmed_) return false;
    bool all = true;
    EachCounting([&](const State& s) { all = all && (s.Taken[0] != 0 || s.Taken[1] != 0); });
    return all;
}

namespace {
KeyAnswerReader ReaderOf(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids) {
    KeyAnswerReader reader;
    for (const uint16_t id : ids) reader.AddKey(id);
    reader.Feed(bytes);
    return reader;
}
}  // namespace

KeyAnswersRead ReadKeyAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids) {
    return ReaderOf(bytes, ids).Read();
}

int RefusedKeyInAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids) {
    const KeyAnswersRead read = ReadKeyAnswers(bytes, ids);
    return read.Refused >= 0 ? read.Refused : read.Unclear;
}

bool KeyAnsweredIn(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids, uint16_t id) {
    return ReaderOf(bytes, ids).Answered(id);
}
