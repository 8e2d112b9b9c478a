#pragma once
// The one reader of a whole answer. A printer sends an answer in as many pieces as its link cuts
// it into, with pauses between them, and a long one (a listing of many entries) in more than one
// read: the answer is whole only when its own end has come (its end marker, its length, its
// closing line), and a read that ends at the first pause or after one read's bytes is no answer.
//
// ReadWholeAnswer reads piece after piece, waiting for each next one, until the answer's end says
// it is whole or its bound is up. Nothing of the answer is left in the port: bytes beyond the end,
// and bytes that come at once after it (the drain's quiet time), belong to no one and are dropped. An answer whose end does
// not come within the bound is not whole (what came is handed back for the caller to judge: it is
// no answer). A stop of the exchange on the GUI thread (Context::ExchangeStopped, a close or
// Escape inside the window's way out) ends the read at once, the answer not whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/key_frame.h"

struct Context;

// The length of the whole answer once the bytes so far hold it; 0 while more is needed.
using AnswerEnd = std::function<size_t(std::span<const uint8_t> sofar)>;

// An answer of exactly n bytes (n of 0 never ends).
AnswerEnd AnswerOfLength(size_t n);
// An answer that ends with the first occurrence of the marker, the marker included (an empty
// marker never ends).
AnswerEnd AnswerEndingWith(std::vector<uint8_t> marker);

struct WholeAnswer {
    std::vector<uint8_t> bytes;  // the answer: whole, or what came within the bound
    bool whole = false;          // its end came within the bound
    bool anyByte = false;        // any byte came
    // The last read's code (0, or the library's: ReadTimeout when nothing came); -1 when the
    // request was not written (SendReadWhole: nothing read).
    int code = 0;
};

// The bytes per read: an answer longer than this comes in several reads.
inline constexpr int WholeAnswerReadSize = 512;
// The most an answer may hold (a listing of a full store is far less): a printer that sends more
// without the answer's end is read no further, and that is no answer.
inline constexpr size_t WholeAnswerMaxBytes = 64 * 1024;

// The port's own time in milliseconds (the steady clock the deadlines of its waits keep): a bound
// kept in it ends a read from a printer that never stops sending, whatever clock the context keeps.
uint32_t PortTicks();

// Reads through io until end says the answer is whole or boundMs (from the call) are up; stopped
// (when set) is looked at between the reads and ends the read at once. A read that fails, or
// that brings nothing though input was pending, ends it too, and so do WholeAnswerMaxBytes without
// the end (no whole answer). An exception inside a read counts as no byte.
WholeAnswer ReadWholeAnswer(const ReplyReader& io, const AnswerEnd& end, int boundMs,
                            const std::function<bool()>& stopped = {});

// The collecting reads on the port of the command-family dispatcher (the port the text commands
// of comm/printer_cmd.h use): its reads, waits (which keep the window alive and end at a stop of
// the exchange), drain and clock.
ReplyReader DispatcherReplyIo(Context& ctx);

// Drops what is pending, writes the request's bytes as they are, then reads the whole answer on
// the dispatcher's port within boundMs (from the write, in PortTicks), a stop of the exchange
// (ExchangeStopped) ending it. LastResult := the write's code, then the read's. A write that
// fails reads nothing (code -1).
WholeAnswer SendReadWhole(Context& ctx, const std::vector<uint8_t>& request, const AnswerEnd& end, int boundMs);
