#pragma once
// A scripted printer line with its own clock, for the reader of a whole answer (comm/
// whole_answer.h): pieces arrive at their times, a wait moves the clock to the next piece (or by
// its whole time when none comes within it), a read takes what is pending, and a drain drops what
// is pending and what comes within its quiet time. A slow line is pieces of one byte each at the
// time the line's rate gives, so a listing that takes seconds at 4800 baud is read at once.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/key_frame.h"
#include "platform/prtlib/prtlib.h"

struct TimedPiece {
    uint32_t atMs;
    std::string bytes;
};

// The bytes one by one from startMs on, each at the time a line of baud bits per second (10 bits
// a byte) has sent it.
inline std::vector<TimedPiece> PiecesAtBaud(const std::string& bytes, int baud, uint32_t startMs = 0) {
    std::vector<TimedPiece> pieces;
    for (size_t i = 0; i < bytes.size(); ++i)
        pieces.push_back({startMs + static_cast<uint32_t>((i + 1) * 10000 / static_cast<size_t>(baud)),
                          std::string(1, bytes[i])});
    return pieces;
}

// The bytes in pieces of `size`, gapMs apart from startMs on.
inline std::vector<TimedPiece> PiecesOf(const std::string& bytes, size_t size, uint32_t gapMs, uint32_t startMs = 0) {
    std::vector<TimedPiece> pieces;
    for (size_t at = 0, i = 0; at < bytes.size(); at += size, ++i)
        pieces.push_back({startMs + static_cast<uint32_t>(i) * gapMs, bytes.substr(at, size)});
    return pieces;
}

struct TimedLine {
    inline static constexpr uint32_t kDrainQuietMs = 30;

    std::vector<TimedPiece> pieces;
    // A printer that never stops sending: a piece of this text every streamGapMs once the script
    // has run out (empty: none).
    std::string stream;
    uint32_t streamGapMs = 20;
    uint32_t now = 0;
    size_t next = 0;
    std::vector<uint8_t> pending;
    int reads = 0;
    int drains = 0;
    size_t dropped = 0;
    // The stop looked at by the reader: set once this many reads were made (-1: never).
    int stopAfterReads = -1;
    // Read number badRead (from 1) misbehaves: it brings nothing though input is pending, or, with
    // badReadThrows, throws (0: none).
    int badRead = 0;
    bool badReadThrows = false;

    bool NextAt(uint32_t& at) const {
        if (next < pieces.size()) {
            at = pieces[next].atMs;
            return true;
        }
        if (stream.empty()) return false;
        const uint32_t last = pieces.empty() ? 0 : pieces.back().atMs;
        at = std::max(now, last) + streamGapMs;
        return true;
    }
    // Brings in the next piece if it comes by until.
    bool Arrive(uint32_t until) {
        uint32_t at = 0;
        if (!NextAt(at) || at > until) return false;
        now = std::max(now, at);
        const std::string& bytes = next < pieces.size() ? pieces[next].bytes : stream;
        if (next < pieces.size()) ++next;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        return true;
    }

    ReplyReader Reader() {
        ReplyReader io;
        io.now = [this] { return now; };
        io.wait = [this](int ms) {
            if (!pending.empty()) return true;
            if (Arrive(now + static_cast<uint32_t>(std::max(ms, 0)))) return true;
            now += static_cast<uint32_t>(std::max(ms, 0));
            return false;
        };
        io.read = [this](uint8_t* buffer, int size, int& got) {
            ++reads;
            got = 0;
            if (reads == badRead) {
                if (badReadThrows) throw std::runtime_error("read failed");
                return prtcode::ReadTimeout;
            }
            got = std::min<int>(size, static_cast<int>(pending.size()));
            std::copy_n(pending.begin(), got, buffer);
            pending.erase(pending.begin(), pending.begin() + got);
            return got > 0 ? prtcode::Ok : prtcode::ReadTimeout;
        };
        io.drain = [this] {
            ++drains;
            do {
                dropped += pending.size();
                pending.clear();
            } while (next < pieces.size() && Arrive(now + kDrainQuietMs));
        };
        return io;
    }
    std::function<bool()> Stop() {
        return [this] { return stopAfterReads >= 0 && reads >= stopAfterReads; };
    }
};
