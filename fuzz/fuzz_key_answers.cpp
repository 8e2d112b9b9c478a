// The printer's answers to key frames, as a printer sends them, with what may come around them: a
// stray byte of an earlier exchange, an answer cut short, an answer longer than its key. The input
// builds a scene (the keys, each one's answer and what surrounds it) and the checks hold the
// reading of it to what the scene says:
//   - acknowledgement read (looking for a key's answer or for another after it): a refusal is read
//     as a refusal, never as success or as no answer; an acceptance is success only when nothing
//     follows it;
//   - answers of keys written without awaiting them, in any order, cut or ended inside an answer:
//     the refused key found is the first key the scene refuses, and no other, unless the bytes
//     read as well another way;
//   - the same bytes, and bytes of answers repeated, cut, of keys sent twice or of ids that differ
//     only in their high byte, among stray bytes and echoes left over before their key goes out
//     (keys going out between the bytes): the reading of the engine (fed at once and in pieces)
//     is the one a brute-force walk through every reading of the bytes gives, each key's answer
//     taken at most once for each sending that went out before it, and each sending answered only
//     by its own answer (or read on its own before the bytes);
//   - key reads through both ports (the printer connection and the key command module): each
//     key's value comes from its own answer only, never from bytes left by another, and a
//     numeric key answered with more bytes than it has gets no value.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "core/context.h"
#include "core/timing.h"
#include "fuzz/fuzz_input.h"
#include "platform/prtlib/prtlib.h"
#include "tests/support/library_without_extras.h"
#include "tests/support/scripted_line.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t Id(FuzzInput& in) { return static_cast<uint16_t>(in.Byte() | (in.Byte() << 8)); }
uint8_t Low(uint16_t id) { return static_cast<uint8_t>(id & 0xFF); }
uint8_t High(uint16_t id) { return static_cast<uint8_t>(id >> 8); }

// ---- the acknowledgement read of one key ----

enum class Answer { Accepts, Refuses, Cut, None };

void AcknowledgementRead(FuzzInput& in) {
    const uint16_t id = Id(in);
    const auto kind = static_cast<Answer>(in.Byte() % 4);
    uint8_t status = in.Byte();
    if (kind == Answer::Accepts) status = (status & 1) ? 4 : 0;
    if (kind == Answer::Refuses && IsKeyAckStatusOk(status)) status = static_cast<uint8_t>(status + 1);
    // Stray bytes in front: none of them the key's low byte, so none starts an answer of the key.
    Bytes stray;
    for (int n = in.Byte() % 4; n > 0; --n) {
        uint8_t b = in.Byte();
        if (b == Low(id)) b = static_cast<uint8_t>(b + 1);
        stray.push_back(b);
    }
    Bytes answer;
    if (kind != Answer::None) answer = {Low(id), High(id)};
    if (kind == Answer::Accepts || kind == Answer::Refuses) answer.push_back(status);
    // Bytes after a whole answer, in the same arrival as its last byte (a cut answer ends what came).
    Bytes after;
    if (kind == Answer::Accepts || kind == Answer::Refuses)
        for (int n = in.Byte() % 3; n > 0; --n) after.push_back(in.Byte());
    // The arrivals: the stray bytes, then the answer split in one or two pieces with the bytes after.
    std::vector<Bytes> arrivals;
    if (!stray.empty()) arrivals.push_back(stray);
    Bytes tail = answer;
    tail.insert(tail.end(), after.begin(), after.end());
    const size_t cut = tail.empty() ? 0 : in.Byte() % tail.size();
    if (cut > 0) arrivals.emplace_back(tail.begin(), tail.begin() + static_cast<long>(cut));
    if (cut < tail.size()) arrivals.emplace_back(tail.begin() + static_cast<long>(cut), tail.end());

    // Looking for the key's answer or for another after it: the tries' waits differ, the
    // judgement does not.
    const AckLook look = (in.Byte() & 1) ? AckLook::Another : AckLook::Answer;
    ScriptedLine line;
    line.arrivals = arrivals;
    uint8_t seen = 0x5A;
    const KeyAckAnswer got = CollectKeyAck(id, line.Reader(), TimingProfile{}, seen, look);
    switch (kind) {
        case Answer::Refuses:
            FUZZ_CHECK(got == KeyAckAnswer::Refused);
            FUZZ_CHECK(seen == status);
            break;
        case Answer::Accepts:
            // Bytes after it may read as stray bytes in front of another answer: no check then.
            if (after.empty()) FUZZ_CHECK(got == KeyAckAnswer::Accepted && seen == status);
            break;
        case Answer::Cut:
        case Answer::None: FUZZ_CHECK(got == KeyAckAnswer::Missing && seen == 0x5A); break;
    }
}

// ---- the brute-force reading of the answers ----

// Every way of reading the bytes as answers of the keys sent (ids, in the order they went out, each
// sending after the number of bytes in at), as comm/key_answers.h defines a reading, walked one by
// one: at each byte a reading skips it (not where a whole answer begins that may take a sending it
// has yet to take) or begins there an answer of a key that went out before the byte, whose echo it
// starts; the answer is whole (echo and status: taken once for each sending of the key that went
// out before the answer) or cut after its echo (then the next answer, right there, is of a key sent
// after the cut key's first sending and before that answer), or the end of the bytes cuts it.
// Of the readings that skip the fewest bytes: the first key each refuses, and the keys each
// answered whole.
struct Brute {
    Brute(const Bytes& b, const std::vector<uint16_t>& i, const std::vector<size_t>& a) : bytes(b), ids(i), at(a) {}
    const Bytes& bytes;
    const std::vector<uint16_t>& ids;
    const std::vector<size_t>& at;
    size_t fewest = SIZE_MAX;
    struct Reading {
        int refused;
        std::vector<bool> answered;  // by sending
    };
    std::vector<Reading> counting;
    size_t steps = 0;
    bool tooMany = false;

    // Sendings of key id before the byte at i not taken in used (places in ids); the first such
    // place, or -1.
    int Untaken(uint16_t id, const std::vector<bool>& used, size_t i) const {
        for (size_t p = 0; p < ids.size(); ++p)
            if (ids[p] == id && !used[p] && at[p] <= i) return static_cast<int>(p);
        return -1;
    }
    bool SentBefore(uint16_t id, size_t i) const {
        for (size_t p = 0; p < ids.size(); ++p)
            if (ids[p] == id && at[p] <= i) return true;
        return false;
    }
    size_t FirstSending(uint16_t id) const {
        for (size_t p = 0; p < ids.size(); ++p)
            if (ids[p] == id) return p;
        return SIZE_MAX;
    }
    // Whether key id went out after the place after and before the byte at i.
    bool SentAfter(uint16_t id, size_t after, size_t i) const {
        for (size_t p = after + 1; p < ids.size(); ++p)
            if (ids[p] == id && at[p] <= i) return true;
        return false;
    }
    void End(size_t skipped, int refused, const std::vector<bool>& used) {
        if (skipped > fewest) return;
        if (skipped < fewest) counting.clear();
        fewest = skipped;
        counting.push_back(Reading{refused, used});
    }
    // i: where the reading is; afterCut: the key whose answer was just cut (-1: none).
    void Walk(size_t i, int afterCut, size_t skipped, int refused, std::vector<bool>& used) {
        if (++steps > 2000000) tooMany = true;
        if (tooMany || skipped > fewest) return;
        if (i == bytes.size()) {
            End(skipped, refused, used);
            return;
        }
        bool wholeHere = false;  // a whole answer of a key yet to be taken begins here
        for (const uint16_t id : ids)
            if (i + 2 < bytes.size() && bytes[i] == Low(id) && bytes[i + 1] == High(id) && Untaken(id, used, i) >= 0)
                wholeHere = true;
        if (afterCut < 0 && !wholeHere) Walk(i + 1, -1, skipped + 1, refused, used);
        std::vector<uint16_t> tried;
        for (const uint16_t id : ids) {
            if (std::find(tried.begin(), tried.end(), id) != tried.end()) continue;
            tried.push_back(id);
            if (afterCut >= 0 && !SentAfter(id, FirstSending(static_cast<uint16_t>(afterCut)), i)) continue;
            if (bytes[i] != Low(id) || !SentBefore(id, i)) continue;
            if (i + 1 == bytes.size()) {  // the end cuts the echo
                End(skipped, refused, used);
                continue;
            }
            if (bytes[i + 1] != High(id)) continue;
            if (i + 2 == bytes.size()) {  // the end cuts the answer after its echo
                End(skipped, refused, used);
                continue;
            }
            const int place = Untaken(id, used, i);
            if (place >= 0) {
                used[static_cast<size_t>(place)] = true;
                Walk(i + 3, -1, skipped, refused < 0 && !IsKeyAckStatusOk(bytes[i + 2]) ? id : refused, used);
                used[static_cast<size_t>(place)] = false;
            }
            Walk(i + 2, id, skipped, refused, used);
        }
    }
    // own: the sendings whose answers were read on their own (taken before the bytes).
    void Run(std::vector<bool> own) {
        own.resize(ids.size());
        Walk(0, -1, 0, -1, own);
    }
};

// The engine's reading of bytes with ids (sending p after the first at[p] bytes) against the
// brute-force one.
void CheckAgainstBruteForce(const Bytes& bytes, const std::vector<uint16_t>& ids, const std::vector<size_t>& at,
                            size_t piece, const std::vector<bool>& own = {}) {
    if (bytes.size() > 40) return;
    Brute brute(bytes, ids, at);
    brute.Run(own);
    if (brute.tooMany) return;
    // The keys go out between the bytes as at says; the bytes come in pieces cut there and at piece.
    KeyAnswerReader reader;
    piece = std::min(piece, bytes.size());
    size_t fed = 0;
    auto feedTo = [&](size_t end) {
        if (fed < piece && piece < end) {
            reader.Feed(std::span(bytes).subspan(fed, piece - fed));
            fed = piece;
        }
        reader.Feed(std::span(bytes).subspan(fed, end - fed));
        fed = end;
    };
    for (size_t p = 0; p < ids.size(); ++p) {
        feedTo(std::max(fed, std::min(at[p], bytes.size())));
        reader.AddKey(ids[p], p < own.size() && own[p]);
    }
    feedTo(bytes.size());
    const bool allFirst = std::all_of(at.begin(), at.end(), [](size_t a) { return a == 0; }) &&
                          std::find(own.begin(), own.end(), true) == own.end();
    if (reader.Overwhelmed()) {
        FUZZ_CHECK(reader.Read().Unclear == ids.front() && reader.Read().Refused < 0);
        return;
    }
    // The refusals of the readings that count: one, or unclear naming the first key sent of those
    // some reading refuses first.
    std::vector<int> refusals;
    for (const Brute::Reading& r : brute.counting)
        if (std::find(refusals.begin(), refusals.end(), r.refused) == refusals.end()) refusals.push_back(r.refused);
    FUZZ_CHECK(!refusals.empty());
    KeyAnswersRead expected;
    if (refusals.size() == 1) {
        expected.Refused = refusals[0];
    } else {
        for (const uint16_t id : ids)
            if (std::find(refusals.begin(), refusals.end(), id) != refusals.end()) {
                expected.Unclear = id;
                break;
            }
    }
    const KeyAnswersRead read = reader.Read();
    FUZZ_CHECK(read.Refused == expected.Refused);
    FUZZ_CHECK(read.Unclear == expected.Unclear);
    if (allFirst) {
        const KeyAnswersRead once = ReadKeyAnswers(bytes, ids);
        FUZZ_CHECK(once.Refused == read.Refused && once.Unclear == read.Unclear);
    }
    // Each sending: answered when every reading that counts holds its own whole answer; each key
    // when each of its sendings is.
    bool anyInEach = true;
    for (const Brute::Reading& r : brute.counting)
        anyInEach = anyInEach && std::find(r.answered.begin(), r.answered.end(), true) != r.answered.end();
    FUZZ_CHECK(reader.AnyAnswered() == anyInEach);
    std::vector<bool> sendingInEach(ids.size(), true);
    for (size_t p = 0; p < ids.size(); ++p) {
        for (const Brute::Reading& r : brute.counting) sendingInEach[p] = sendingInEach[p] && r.answered[p];
        FUZZ_CHECK(reader.SendingAnswered(p) == sendingInEach[p]);
    }
    for (const uint16_t id : ids) {
        bool inEach = true;
        for (size_t p = 0; p < ids.size(); ++p)
            if (ids[p] == id) inEach = inEach && sendingInEach[p];
        FUZZ_CHECK(reader.Answered(id) == inEach);
        if (allFirst) FUZZ_CHECK(KeyAnsweredIn(bytes, ids, id) == inEach);
    }
}

// Keys (some sent twice, some differing from another only in the high byte) and bytes made of
// their answers whole, cut and repeated, stray bytes and leftover low bytes. With keysBetween,
// the first keys go out before the bytes and the others between them, and the bytes hold as well,
// before a key goes out, its echo left over from an earlier exchange.
void AnswersAgainstBruteForce(FuzzInput& in, bool keysBetween) {
    std::vector<uint16_t> ids;
    std::vector<bool> own;  // sendings whose answers were read on their own
    for (int n = 1 + in.Byte() % 6; n > 0; --n) {
        const uint8_t how = in.Byte();
        own.push_back(how & 0x80);
        if (!ids.empty() && how % 4 == 1) {
            ids.push_back(ids[in.Byte() % ids.size()]);  // sent again
        } else if (!ids.empty() && how % 4 == 2) {
            const uint16_t other = ids[in.Byte() % ids.size()];
            ids.push_back(static_cast<uint16_t>((other & 0xFF) | ((High(other) + 1 + in.Byte() % 3) & 0xFF) << 8));
        } else {
            ids.push_back(Id(in));
        }
    }
    std::vector<size_t> at(ids.size(), 0);
    // The keys out before the first byte.
    size_t out = keysBetween ? ids.size() - in.Byte() % ids.size() : ids.size();
    const int kinds = keysBetween ? 6 : 5;
    Bytes bytes;
    for (int n = in.Byte() % 12; n > 0 && !in.Empty(); --n) {
        const uint8_t what = in.Byte();
        if (out < ids.size() && (what & 0x80)) at[out++] = bytes.size();  // the next key goes out
        const uint16_t id = ids[in.Byte() % ids.size()];
        switch (what % kinds) {
            case 0:
            case 1: {  // a whole answer: accepting, or another status
                bytes.push_back(Low(id));
                bytes.push_back(High(id));
                bytes.push_back(what % kinds == 0 ? static_cast<uint8_t>((in.Byte() & 1) * 4) : in.Byte());
                break;
            }
            case 2:  // an answer cut after its echo
                bytes.push_back(Low(id));
                bytes.push_back(High(id));
                break;
            case 3: bytes.push_back(Low(id)); break;  // a leftover low byte
            case 5: {  // the echo of the next key to go out, left over from an earlier exchange
                const uint16_t next = out < ids.size() ? ids[out] : id;
                bytes.push_back(Low(next));
                bytes.push_back(High(next));
                break;
            }
            default: bytes.push_back(in.Byte()); break;  // a stray byte
        }
    }
    for (; out < ids.size(); ++out) at[out] = bytes.size();
    CheckAgainstBruteForce(bytes, ids, at, in.Byte(), own);
}

// ---- the answers of keys written without awaiting them ----

void UnawaitedAnswers(FuzzInput& in) {
    std::vector<uint16_t> ids;
    for (int n = 1 + in.Byte() % 8; n > 0; --n) {
        const uint16_t id = Id(in);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    // A refusing status never equals a key's low byte: then no answer can begin at it. An
    // accepting status may (0 and 4 are low bytes of many keys).
    auto isLow = [&](uint8_t b) {
        return std::any_of(ids.begin(), ids.end(), [&](uint16_t id) { return Low(id) == b; });
    };
    // The keys answer in an order of their own: each answer goes to a place the input picks.
    std::vector<size_t> order;
    for (size_t k = 0; k < ids.size(); ++k) order.insert(order.begin() + static_cast<long>(in.Byte() % (k + 1)), k);
    struct Given {
        size_t place;
        Answer kind;
        uint8_t status;
    };
    std::vector<Given> given;
    for (size_t place : order) {
        Given g{place, static_cast<Answer>(in.Byte() % 4), in.Byte()};
        if (g.kind == Answer::None) continue;
        if (g.kind == Answer::Accepts) g.status = (g.status & 1) ? 4 : 0;
        if (g.kind == Answer::Refuses)
            while (isLow(g.status) || IsKeyAckStatusOk(g.status)) g.status = static_cast<uint8_t>(g.status + 1);
        given.push_back(g);
    }
    // An answer is cut after its echo only before the answer of a key that went out later, or at
    // the end; the end may also cut the last answer inside its echo.
    for (size_t g = 0; g + 1 < given.size(); ++g)
        if (given[g].kind == Answer::Cut && given[g + 1].place < given[g].place) {
            given[g].kind = Answer::Accepts;
            given[g].status = 0;
        }
    Bytes bytes;
    int firstRefused = -1;
    for (const Given& g : given) {
        const uint16_t id = ids[g.place];
        bytes.push_back(Low(id));
        bytes.push_back(High(id));
        if (g.kind == Answer::Cut) continue;
        bytes.push_back(g.status);
        if (g.kind == Answer::Refuses && firstRefused < 0) firstRefused = id;
    }
    if (in.Byte() & 1) {
        const size_t place = in.Byte() % ids.size();
        if (given.empty() || given.back().kind != Answer::Cut || place > given.back().place)
            bytes.push_back(Low(ids[place]));
    }
    // The scene is one reading of the bytes: where another that skips no byte either tells of
    // another refusal, the answers are unclear, and the key named is one a reading refuses.
    const KeyAnswersRead read = ReadKeyAnswers(bytes, ids);
    if (read.Unclear < 0) {
        FUZZ_CHECK(read.Refused == firstRefused);
    } else {
        FUZZ_CHECK(read.Refused < 0);
        FUZZ_CHECK(std::find(ids.begin(), ids.end(), read.Unclear) != ids.end());
    }
    FUZZ_CHECK(RefusedKeyInAnswers(bytes, ids) == (read.Unclear >= 0 ? read.Unclear : read.Refused));
    CheckAgainstBruteForce(bytes, ids, std::vector<size_t>(ids.size(), 0), in.Byte());
}

// ---- key reads ----

// A printer library whose printer answers each getkey with the scene's bytes for that key.
class AnsweringLibrary final : public PrinterLibraryWithoutExtras {
public:
    std::deque<uint8_t> pending;
    std::vector<std::pair<uint16_t, Bytes>> answers;  // key -> its answer

    int PrinterCreator(PrtHandle* handle, const std::string&) override {
        *handle = 0x100;
        return prtcode::Ok;
    }
    int PrinterDestroy(PrtHandle*) override { return prtcode::Ok; }
    int PortOpen(PrtHandle, const std::string&) override { return prtcode::Ok; }
    int PortClose(PrtHandle) override { return prtcode::Ok; }
    int WriteData(PrtHandle, const uint8_t* data, int count) override {
        if (count == static_cast<int>(KeyFrameHeaderSize) && std::memcmp(data + 7, KeyWordGet, 6) == 0) {
            const auto id = static_cast<uint16_t>(data[16] | (data[17] << 8));
            for (const auto& [key, answer] : answers)
                if (key == id) pending.insert(pending.end(), answer.begin(), answer.end());
        }
        return prtcode::Ok;
    }
    int ReadData(PrtHandle, uint8_t* buffer, int size, int* count) override { return Serve(buffer, size, count); }
    int ReadDataEOF(PrtHandle, uint8_t* buffer, int, int wanted, uint8_t, uint8_t, int* count) override {
        return Serve(buffer, wanted, count);
    }
    bool WaitInput(PrtHandle, int) override { return !pending.empty(); }

private:
    int Serve(uint8_t* buffer, int size, int* count) {
        *count = 0;
        while (*count < size && !pending.empty()) {
            buffer[(*count)++] = pending.front();
            pending.pop_front();
        }
        return *count > 0 ? prtcode::Ok : prtcode::ReadTimeout;
    }
};

struct Scene {
    Context ctx;
    std::shared_ptr<AnsweringLibrary> lib = std::make_shared<AnsweringLibrary>();
    TDevNewPrt dev{ctx};
    Scene() {
        ctx.Timing = TimingProfile::Fast();
        ctx.EscLib = ctx.CpclLib = ctx.TsplLib = lib;
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = "NET,127.0.0.1,9100";
        EscPrinterCreator(ctx, "QV-K715");
        dev.CreatePort(CmdFamilyEsc);
        dev.Port->SetHandle(EscGetHandle(ctx));
        dev.PortString = ctx.CurPortString;
        dev.OpenPort();
    }
};

// The value a numeric read of size bytes takes from answer: its first bytes, low byte first.
uint32_t NumberOf(const Bytes& answer, int size) {
    uint32_t v = 0;
    for (int i = std::min<int>(size, static_cast<int>(answer.size())) - 1; i >= 0; --i)
        v = (v << 8) | answer[static_cast<size_t>(i)];
    return v;
}

void KeyReads(FuzzInput& in) {
    static Scene scene;
    AnsweringLibrary& lib = *scene.lib;
    lib.pending.clear();
    lib.answers.clear();
    struct Read {
        uint16_t id;
        int wire;  // 0 U8, 1 U16, 2 U32, 3 text
        Bytes answer;
        Bytes strayBefore;
    };
    std::vector<Read> reads;
    for (int n = 1 + in.Byte() % 6; n > 0 && !in.Empty(); --n) {
        Read r;
        r.id = static_cast<uint16_t>(100 + reads.size());  // each key its own id
        r.wire = in.Byte() % 4;
        for (int k = in.Byte() % (r.wire == 3 ? 12 : 7); k > 0; --k) r.answer.push_back(in.Byte());
        for (int k = in.Byte() % 3; k > 0; --k) r.strayBefore.push_back(in.Byte());
        lib.answers.emplace_back(r.id, r.answer);
        reads.push_back(std::move(r));
    }
    const bool viaModule = in.Byte() & 1;
    for (const Read& r : reads) {
        lib.pending.insert(lib.pending.end(), r.strayBefore.begin(), r.strayBefore.end());
        const size_t had = r.answer.size();
        if (r.wire == 3) {
            Bytes text;
            int got = 0;
            if (viaModule) {
                got = ReadKeyTextBytes(scene.ctx, 1, r.id, 8, text);
            } else {
                int status = 0;
                scene.dev.GetKeyTextBytes(1, r.id, 8, status, 0, text);
                got = status;
            }
            // Its own answer's bytes: up to the first NUL (the connection), or as they came (the
            // module, which reads at most 128): without the NULs that pad them, and where the text
            // ends within the key's 8 bytes, without what comes after those.
            Bytes own;
            if (viaModule) {
                own = r.answer;
                if (std::find(own.begin(), own.end(), uint8_t{0}) - own.begin() <= 8 && own.size() > 8) own.resize(8);
                while (!own.empty() && own.back() == 0) own.pop_back();
            } else {
                own.assign(r.answer.begin(), std::find(r.answer.begin(), r.answer.end(), uint8_t{0}));
            }
            FUZZ_CHECK(text == own);
            FUZZ_CHECK((got > 0) == (had > 0));
            continue;
        }
        const int size = r.wire == 0 ? 1 : r.wire == 1 ? 2 : 4;
        uint32_t value = 0xA5A5A5A5u;
        int got = 0;
        if (viaModule) {
            if (r.wire == 0) {
                uint8_t v = 0xA5;
                got = ReadKeyU8(scene.ctx, 1, r.id, v);
                value = v;
            } else if (r.wire == 1) {
                int16_t v = 0;
                got = ReadKeyU16(scene.ctx, 1, r.id, v);
                value = static_cast<uint16_t>(v);
            } else {
                got = ReadKeyU32(scene.ctx, 1, r.id, value);
            }
        } else if (r.wire == 0) {
            uint8_t v = 0xA5;
            got = scene.dev.GetKeyU8(1, r.id, v, 0);
            value = v;
        } else if (r.wire == 1) {
            uint16_t v = 0;
            got = scene.dev.GetKeyU16(1, r.id, v);
            value = v;
        } else {
            got = scene.dev.GetKeyU32(1, r.id, value, -1);
        }
        // An answer longer than the key is a bad answer: no value.
        if (static_cast<int>(had) > size) {
            FUZZ_CHECK(got == -1);
            continue;
        }
        FUZZ_CHECK(got == static_cast<int>(had));
        if (got > 0) FUZZ_CHECK(value == NumberOf(r.answer, size));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    switch (in.Byte() % 5) {
        case 0: AcknowledgementRead(in); break;
        case 1: UnawaitedAnswers(in); break;
        case 2: KeyReads(in); break;
        case 3: AnswersAgainstBruteForce(in, false); break;
        default: AnswersAgainstBruteForce(in, true); break;
    }
    return 0;
}
