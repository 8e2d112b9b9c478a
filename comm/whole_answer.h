#pragma once
// The one reader of a whole answer. A printer sends an answer in as many pieces as its link cuts
// it into, with pauses between them, and a long one (a listing of many entries) in more than one
// read: the answer is whole only when its own end has come (its end marker, its length, its
// closing line), and a read that ends at the first pause or after one read's bytes is no answer.
//
// ReadWholeAnswer reads piece after piece, waiting for each next one, until the answer's end says
// it is whole. Its first byte must come within the first-byte bound; after that an answer whose
// bytes keep coming is read on: each next piece within the idle bound of the one before, the whole
// within the first-byte bound and the time its bytes so far take at the slowest line (ReadSpanMs,
// platform/prtlib/prtlib.h), WholeAnswerMaxBytes at most. An end may be one of its own (a closing
// byte, a length) or one that only holds when nothing more comes (a line's end with no closing byte
// after it): that answer is whole once the line has been quiet for the idle bound.
//
// Nothing of the answer is left in the port: bytes beyond the end, and bytes that come at once
// after it (the drain's quiet time), belong to no one and are dropped. An answer whose end does not
// come within the bounds is not whole (what came is handed back for the caller to judge: it is no
// answer). A stop of the exchange on the GUI thread (Context::ExchangeStopped, a close or Escape
// inside the window's way out) ends the read at once, the answer not whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/key_frame.h"

struct Context;

// Where an answer ends, as far as its bytes so far tell: a length of 0 while more is needed. A
// length n alone is whole at once (bytes beyond n are no part of it); with ifQuiet it is whole at n
// only when nothing more comes within the idle bound (what comes is looked at again with the rest).
struct AnswerLength {
    size_t length = 0;
    bool ifQuiet = false;
    constexpr AnswerLength() = default;
    constexpr AnswerLength(size_t n) : length(n) {}  // NOLINT: a plain length is an end of its own
    constexpr AnswerLength(size_t n, bool quiet) : length(n), ifQuiet(quiet) {}
    friend bool operator==(const AnswerLength&, const AnswerLength&) = default;
};
// Whole at n when nothing more comes within the idle bound.
constexpr AnswerLength WholeIfQuiet(size_t n) { return {n, true}; }

// The end of an answer, a function of its bytes so far.
using AnswerEnd = std::function<AnswerLength(std::span<const uint8_t> sofar)>;

// An answer of exactly n bytes (n of 0 never ends).
AnswerEnd AnswerOfLength(size_t n);
// An answer that ends with the first occurrence of the marker, the marker included (an empty
// marker never ends).
AnswerEnd AnswerEndingWith(std::vector<uint8_t> marker);
// An answer without a closing byte of its own that ends with a line: when the bytes so far hold a
// line's end (CR or LF) followed by at most maxTail bytes, whole at all of them if nothing more
// comes; otherwise 0.
AnswerLength LineEndedIfQuiet(std::span<const uint8_t> sofar, size_t maxTail);

struct WholeAnswer {
    std::vector<uint8_t> bytes;  // the answer: whole, or what came within the bound
    bool whole = false;          // its end came within the bound
    bool anyByte = false;        // any byte came
    // The last read's code (0, or the library's: ReadTimeout when nothing came); -1 when the
    // request was not written (SendReadWhole: nothing read).
    int code = 0;
};

// The bounds of a whole answer's read.
struct AnswerBounds {
    int firstByteMs = 0;  // its first byte within this, from the call; the whole within this and
                          // ReadSpanMs of its bytes so far
    int idleMs = 0;       // each next piece within this of the last byte; an end that holds when
                          // nothing more comes holds after this long without a byte
};

// The bytes per read: an answer longer than this comes in several reads.
inline constexpr int WholeAnswerReadSize = 512;
// The most an answer may hold (a listing of a full store is far less): a printer that sends more
// without the answer's end is read no further, and that is no answer.
inline constexpr size_t WholeAnswerMaxBytes = 64 * 1024;

// The port's own time in milliseconds (the steady clock the deadlines of its waits keep): a bound
// kept in it ends a read from a printer that never stops sending, whatever clock the context keeps.
uint32_t PortTicks();

// Reads through io until end says the answer is whole, within the bounds (from the call); stopped
// (when set) is looked at between the reads and ends the read at once. A read that fails, that
// brings nothing though input was pending, or that throws ends it too, the answer not whole
// (unless the bytes before it held an end of their own), and so do WholeAnswerMaxBytes without the
// end.
WholeAnswer ReadWholeAnswer(const ReplyReader& io, const AnswerEnd& end, const AnswerBounds& bounds,
                            const std::function<bool()>& stopped = {});

// The collecting reads on the port of the command-family dispatcher (the port the text commands
// of comm/printer_cmd.h use): its reads, waits (which keep the window alive and end at a stop of
// the exchange), drain and clock.
ReplyReader DispatcherReplyIo(Context& ctx);

// Drops what is pending, writes the request's bytes as they are, then reads the whole answer on
// the dispatcher's port within the bounds (from the write, in PortTicks), a stop of the exchange
// (ExchangeStopped) ending it. LastResult := the write's code, then the read's. A write that
// fails reads nothing (code -1).
WholeAnswer SendReadWhole(Context& ctx, const std::vector<uint8_t>& request, const AnswerEnd& end,
                          const AnswerBounds& bounds);
