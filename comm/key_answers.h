#pragma once
// The printer's answers to the keys of one write, read from what it sent unasked (the answers of
// keys written without awaiting them). No Qt.
//
// An answer is the key's echo (its id, low byte first) and a status byte (0 and 4 accept). The
// answers come in any order, and between them may come:
//   - a byte that begins no answer (left over from an earlier exchange, line noise): skipped;
//   - an answer cut after its echo, which then stands right before the answer of a key that went
//     out after it (a sending after the cut key's first sending, and before that answer);
//   - at the end of the bytes, an answer that the end cuts (inside its echo or after it).
// An answer comes after its key went out: it begins at a byte fed after a sending of the key (added
// before it), and a whole answer takes a sending that went out before its first byte; bytes fed
// before then (the key's echo left over from an earlier exchange, noise) are no answer of it.
// A key's whole answer counts once for each time the key went out (each sending has its own): a
// repeated whole answer is skipped bytes. Only a write that went out is a sending; a sending whose
// answer was read on its own (outside these bytes) has its answer already. A whole answer that
// may take a sending whose answer the reading has yet to take is never skipped (the reading takes
// it or reads it cut). A cut answer takes no key's answer. A reading of the bytes is one way of
// taking them so; the readings that skip the fewest bytes count. A reading's refusal is the key of
// its first whole answer (in the order of the bytes) whose status refuses.
//
// KeyAnswerReader (comm/key_engine.cpp) keeps the reading state as bytes come: each byte is read once, whatever comes
// after it, so that a write that looks after each key reads every drain's new bytes only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// When the readings that count agree on the first key refused, Refused is that key (-1: they
// refuse none); else the answers are unclear: Refused is -1 and Unclear is a key one of them
// refuses first (of those, the one that went out first).
struct KeyAnswersRead {
    int Refused = -1;
    int Unclear = -1;
};

class KeyAnswerReader {
public:
    // A sending: a key that went out (a key that goes out twice is added twice); answered when its
    // answer was read on its own. Hands back the sending's number (for SendingAnswered).
    size_t AddKey(uint16_t id, bool answered = false);
    // Bytes as they came, after those fed before.
    void Feed(std::span<const uint8_t> bytes);
    // What came before ends here: an answer that had begun is cut (the bytes after it were read by
    // something else).
    void EndRun();
    // The readings of every byte fed so far.
    KeyAnswersRead Read() const;
    // Whether every reading that counts holds the sending's own whole answer (or it was answered on
    // its own).
    bool SendingAnswered(size_t sending) const;
    // Whether every sending of the key has its own whole answer so.
    bool Answered(uint16_t id) const;
    // Whether every reading that counts holds a whole answer of one of the keys.
    bool AnyAnswered() const;
    // The bytes allow more readings than the reader follows (a printer repeating many answers):
    // they then read as unclear, naming the first key, and answer no key.
    bool Overwhelmed() const { return overwhelmed_; }

private:
    // A state of a reading: between answers (Phase 0), after the low byte of key Key's echo (1) or
    // after the whole echo (2); the reading's first refused key (index in keys_ + 1, else 0); the
    // sendings of keys whose whole answers it took (bits by place in sent_); whether it skipped the
    // last byte (bit 0) and the one before it (bit 1); the bytes it skipped.
    struct State {
        uint8_t Phase = 0;
        uint8_t Skips = 0;
        uint16_t Key = 0;
        uint16_t Refused = 0;
        uint64_t Taken[2] = {0, 0};
        size_t Skipped = 0;
        bool SameReading(const State& o) const {
            return Phase == o.Phase && Skips == o.Skips && Key == o.Key && Refused == o.Refused &&
                   Taken[0] == o.Taken[0] && Taken[1] == o.Taken[1];
        }
    };
    struct Key {
        uint16_t Id = 0;
        std::vector<size_t> Places;  // where in sent_ it went out
    };
    static constexpr size_t kMaxPlaces = 128;
    static constexpr size_t kMaxStates = size_t{1} << 14;
    int KeyIndex(uint16_t id) const;
    long Untaken(const State& s, size_t key, size_t start) const;
    static void Put(std::vector<State>& states, const State& s);
    template <class Visit>
    void EachCounting(Visit visit) const;

    std::vector<Key> keys_;       // distinct ids, in the order they first went out
    std::vector<int> byLow_[256]; // keys by the low byte of their id
    size_t sent_ = 0;
    std::vector<size_t> sentAt_;  // by place in sent_: the bytes fed before it went out
    size_t fed_ = 0;              // bytes fed in all
    uint8_t last_[2] = {0, 0};  // the last byte fed and the one before it
    size_t run_ = 0;            // bytes fed since the run began
    std::vector<State> states_{State{}};
    bool overwhelmed_ = false;
};

// The bytes read with the keys of ids (as KeyAnswerReader reads them, every key added first).
KeyAnswersRead ReadKeyAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids);
// The key a refusal in bytes may be of, as ReadKeyAnswers reads them: the refused key, else the
// unclear one; -1 when no reading refuses a key.
int RefusedKeyInAnswers(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids);
// Whether bytes hold a whole answer of each sending of key id, read with the keys of the write (ids).
bool KeyAnsweredIn(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& ids, uint16_t id);
