#include "comm/key_engine.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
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

KeyReadReport RunKeyRead(IKeyPort& port, const std::vector<const KeyItem*>& items,
                         const std::function<void(const KeyItem&, const KeyField&)>& show,
                         const std::function<bool(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after,
                         bool drainFirst) {
    KeyReadReport report;
    if (!port.Open()) return report;
    report.Opened = true;
    bool shortWaits = false;
    struct Closer {
        IKeyPort& p;
        const bool& shortWaits;
        ~Closer() {
            if (shortWaits) p.ShortWaits(false);
            p.Close();
        }
    } closer{port, shortWaits};
    if (drainFirst) port.Drain();
    for (const KeyItem* item : items) {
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
        // No byte at all: the printer may have stopped, and each key after this one would wait
        // its whole bound for nothing; short waits until one is answered again.
        const bool silent = r.Silent && r.Status != KeyReadStatus::Got;
        if (silent) ++report.Silent;
        if (silent != shortWaits) port.ShortWaits(shortWaits = silent);
        bool stop = (item->StopReadOnMissing && (outcome == KeyItemOutcome::Failed || outcome == KeyItemOutcome::Nothing)) ||
                    (item->StopReadOnUnshown && outcome == KeyItemOutcome::Unshown);
        if (after && !after(*item, outcome, r)) stop = true;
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
    // What the printer answered to the keys sent without awaiting it: a refusal among it fails
    // the session. Read before an answer that is awaited (which would otherwise take one of
    // those) and before the save.
    size_t owed = 0;  // keys written without awaiting them whose answers have not been drained
    // A session that looks after each key: the keys whose answers have not come yet, owed at the
    // next look too.
    std::vector<uint16_t> unanswered;
    auto look = [&] {
        if (!rules.AnswerEachKey) {
            std::vector<uint8_t> kept = port.DrainKept(kKeyAnswerBytes * std::exchange(owed, 0));
            if (!kept.empty()) heard = true;
            return kept;
        }
        // Bytes that do not hold the answers owed (an earlier exchange's answer in front of them)
        // do not end the look: it goes on while more comes (at most once per key sent, and once
        // more). Only an answer of a key of this session is one.
        std::vector<uint8_t> kept;
        for (size_t n = 0; n <= sent.size() && !unanswered.empty(); ++n) {
            const std::vector<uint8_t> more = port.DrainKept(kKeyAnswerBytes * unanswered.size());
            kept.insert(kept.end(), more.begin(), more.end());
            for (auto id = unanswered.begin(); id != unanswered.end();) {
                if (!KeyAnsweredIn(kept, *id)) {
                    ++id;
                    continue;
                }
                heard = true;
                id = unanswered.erase(id);
            }
            if (more.empty() || RefusedKeyInAnswers(kept, sent) >= 0) break;
        }
        owed = unanswered.size();
        return kept;
    };
    auto examine = [&] {
        unawaited = false;
        const std::vector<uint8_t> kept = look();
        const KeyAnswersRead read = ReadKeyAnswers(kept, sent);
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
    bool drained = false;
    bool stopped = false;              // what ran after a step failed
    std::vector<uint16_t> setBetween;  // keys what ran after a step wrote itself
    for (const KeyWriteStep& step : steps) {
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
        if (unawaited && (awaited || after) && examine()) break;
        // Ignored keys need the answer itself: a missing one changes nothing, a refusal fails. So
        // do counted keys of a session that finishes on a failure: a missing answer lets it finish,
        // a refusal ends it unsaved.
        KeyAckAnswer answer = KeyAckAnswer::Missing;
        bool ok = false;
        if (item.Ack == KeyAckMode::Ignored || (item.Ack == KeyAckMode::Counted && rules.FinishOnFailure)) {
            answer = port.WriteAnswer(item, step.Value);
            ok = answer == KeyAckAnswer::Accepted;
        } else {
            ok = port.Write(item, step.Value, awaited);
            if (ok && after) answer = port.ReadAckAnswer(item.Id);
        }
        if (answer != KeyAckAnswer::Missing || (ok && awaited)) heard = true;
        if (awaited && rules.SecondAck && item.SecondAck && port.ReadAck(item.Id)) heard = true;
        const bool refusedNow = answer == KeyAckAnswer::Refused;
        if (refusedNow) ok = false;
        sent.push_back(item.Id);
        if (!firstAnswered && item.Answered) firstAnswered = &item;
        if (ok && !awaited && !after) {
            unawaited = true;
            if (item.Answered) {
                ++owed;
                if (rules.AnswerEachKey) unanswered.push_back(item.Id);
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
        if (rules.AnswerEachKey && unawaited && examine()) break;
        if (rules.AfterStep && (!rules.AfterStepWhen || rules.AfterStepWhen(step, ok))) {
            if (unawaited && examine()) break;
            const KeyAfterStep after = rules.AfterStep(step, ok);
            setBetween.insert(setBetween.end(), after.Written.begin(), after.Written.end());
            if (after.Failed) {
                failed = stopped = true;
                fail(item, false);
                result.StatusLines.push_back(StatusLine(item, "ended by what ran after it"));
                break;
            }
        }
    }
    // The drain before the save reads the last answers (a session without a save reads them once
    // the keys are out).
    if (!refused && !stopped && (unawaited || (rules.AnswerEachKey && owed > 0)) &&
        (!failed || rules.FinishOnFailure)) {
        drained = true;
        examine();
    }
    if (refused || stopped || (failed && !rules.FinishOnFailure)) return result;
    // A printer that answered none of the keys it answers took none of them: nothing is saved.
    if (firstAnswered && !heard) {
        if (!failed) fail(*firstAnswered, false);
        result.Unanswered = true;
        result.StatusLines.push_back("no key answered: nothing saved");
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

namespace {
// Reads bytes as the answers of the keys of ids: each answer is the key's echo (low byte first)
// and its status byte, in any order. What else may come: a byte that begins no answer (left over
// from an earlier exchange), an answer cut after its echo, which then stands right before the
// answer of a key that went out after it, and an answer the end of the bytes cuts. The readings
// of all the bytes that skip the fewest of them count. Each reading has an outcome, from 0 to
// outcomes - 1: 0 before its first whole answer, and fold(outcome, place of the key in ids,
// status) after each. What comes back: for each outcome, whether a reading that counts ends in it.
template <class Fold>
std::vector<bool> KeyAnswerOutcomes(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids,
                                    size_t outcomes, Fold fold) {
    constexpr size_t kNever = SIZE_MAX;
    const size_t n = bytes.size(), k = ids.size();
    // A state: a place in bytes; whether an answer cut after its echo was just read (the place in
    // ids of its key + 1, else 0); an outcome. Its value: the fewest bytes skipped to reach it.
    const size_t cuts = k + 1;
    std::vector<size_t> skipped((n + 1) * cuts * outcomes, kNever);
    auto at = [&](size_t i, size_t cut, size_t o) -> size_t& { return skipped[(i * cuts + cut) * outcomes + o]; };
    auto reach = [&](size_t i, size_t cut, size_t o, size_t cost) {
        size_t& s = at(i, cut, o);
        s = std::min(s, cost);
    };
    at(0, 0, 0) = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t cut = 0; cut < cuts; ++cut)
            for (size_t o = 0; o < outcomes; ++o) {
                const size_t cost = at(i, cut, o);
                if (cost == kNever) continue;
                if (cut == 0) reach(i + 1, 0, o, cost + 1);
                for (size_t q = 0; q < k; ++q) {
                    if (cut != 0 && q < cut) continue;  // after a cut answer, a key that went out later
                    const uint16_t id = ids[q];
                    if (bytes[i] != (id & 0xFF)) continue;
                    if (i + 1 == n) {  // the end cuts the echo
                        reach(n, 0, o, cost);
                        continue;
                    }
                    if (bytes[i + 1] != (id >> 8)) continue;
                    if (i + 2 == n) {  // the end cuts the answer after its echo
                        reach(n, 0, o, cost);
                        continue;
                    }
                    reach(i + 3, 0, fold(o, q, bytes[i + 2]), cost);
                    reach(i + 2, q + 1, o, cost);
                }
            }
    size_t fewest = kNever;
    for (size_t o = 0; o < outcomes; ++o) fewest = std::min(fewest, at(n, 0, o));
    std::vector<bool> ends(outcomes);
    for (size_t o = 0; o < outcomes; ++o) ends[o] = at(n, 0, o) == fewest;
    return ends;
}
}  // namespace

KeyAnswersRead ReadKeyAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids) {
    // The outcome of a reading: the place in ids of the first key it refuses + 1, else 0.
    const std::vector<bool> ends =
        KeyAnswerOutcomes(bytes, ids, ids.size() + 1, [](size_t o, size_t place, uint8_t status) {
            return o == 0 && !IsKeyAckStatusOk(status) ? place + 1 : o;
        });
    std::vector<int> keys;  // the first refused key of each reading that counts (-1: none)
    for (size_t o = 0; o < ends.size(); ++o)
        if (ends[o]) keys.push_back(o == 0 ? -1 : ids[o - 1]);
    KeyAnswersRead read;
    if (keys.size() == 1) {
        read.Refused = keys[0];
    } else {
        read.Unclear = keys[keys[0] < 0 ? 1 : 0];
    }
    return read;
}

int RefusedKeyInAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids) {
    const KeyAnswersRead read = ReadKeyAnswers(bytes, ids);
    return read.Refused >= 0 ? read.Refused : read.Unclear;
}

bool KeyAnsweredIn(const std::vector<uint8_t>& bytes, uint16_t id) {
    // The outcome of a reading: 1 once it holds a whole answer.
    return KeyAnswerOutcomes(bytes, {id}, 2, [](size_t, size_t, uint8_t) { return size_t{1}; })[1];
}
