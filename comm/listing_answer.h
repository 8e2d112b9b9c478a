#pragma once
// A printer's listing of what it stores (files, fonts, pictures, key codes) read as one whole
// answer (comm/whole_answer.h), however it is cut and however long: its end (the listing's own
// end marker) must come within a bound that gives the printer the wait before it begins to
// answer, a first-byte deadline and as long again for the rest, and within ListingMaxBytes. A
// listing that does not end within them is no listing: never an empty store, never one without
// the entries that did not come.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comm/whole_answer.h"

struct Context;
struct TimingProfile;

// The most a listing's answer may hold; a printer that sends more without the listing's end is
// read no further.
inline constexpr size_t ListingMaxBytes = 64 * 1024;

// The bound of a listing that the printer begins to answer within waitMs: waitMs, then twice the
// first-byte deadline (Timing.ReadFirstByteMs).
int ListingBoundMs(const TimingProfile& timing, int waitMs);

// The time a listing's bound runs in: the port's own (the steady clock its waits' deadlines keep),
// so that a printer that never stops sending ends the read whatever clock the context keeps.
uint32_t ListingTicks();

// ReadWholeAnswer of the listing through io, ended by its end within boundMs; once
// ListingMaxBytes have come without it, or at stopped, the read ends at once with no whole
// listing.
WholeAnswer ReadListingAnswer(const ReplyReader& io, const AnswerEnd& end, int boundMs,
                              const std::function<bool()>& stopped);

// On the dispatcher's port: drops what is pending, writes the request (LastResult := the write's
// code, then the last read's) and reads the listing (ReadListingAnswer within ListingBoundMs of
// waitMs, a stop of the exchange ending it). The listing's bytes, its end included; nullopt when
// the request was not written or no whole listing came.
std::optional<std::vector<uint8_t>> SendListingRequest(Context& ctx, const std::vector<uint8_t>& request,
                                                       const AnswerEnd& end, int waitMs);
// The same with a line: its bytes as they are, then CR LF; the listing's bytes as a byte string.
std::optional<std::string> SendLineReadListing(Context& ctx, const std::string& lineBytes, const AnswerEnd& end,
                                               int waitMs);
