#pragma once
// A printer's listing of what it stores (files, fonts, pictures, key codes) read as one whole
// answer (comm/whole_answer.h), however it is cut and however long: its end (the listing's own
// end marker) must come within a bound that gives the printer the wait before it begins to
// answer, a first-byte deadline and as long again for the rest, and within WholeAnswerMaxBytes. A
// listing that does not end within them is no listing: never an empty store, never one without
// the entries that did not come.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/whole_answer.h"

struct Context;
struct TimingProfile;

// The bound of a listing that the printer begins to answer within waitMs: waitMs, then twice the
// first-byte deadline (Timing.ReadFirstByteMs).
int ListingBoundMs(const TimingProfile& timing, int waitMs);

// On the dispatcher's port: SendReadWhole of the request within ListingBoundMs of waitMs (a stop
// of the exchange ending it). The listing's bytes, its end included; nullopt when the request was
// not written or no whole listing came.
std::optional<std::vector<uint8_t>> SendListingRequest(Context& ctx, const std::vector<uint8_t>& request,
                                                       const AnswerEnd& end, int waitMs);
// The same with a line: its bytes as they are, then CR LF; the listing's bytes as a byte string.
std::optional<std::string> SendLineReadListing(Context& ctx, const std::string& lineBytes, const AnswerEnd& end,
                                               int waitMs);
