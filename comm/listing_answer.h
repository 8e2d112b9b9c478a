#pragma once
// A printer's listing of what it stores (files, fonts, pictures, key codes) read as one whole
// answer (comm/whole_answer.h), however it is cut and however long: its first byte within a bound
// that gives the printer the wait before it begins to answer, a first-byte deadline and as long
// again; then each next piece within the first-byte deadline of the one before, the whole within
// that bound and the time its bytes take at the slowest line, and within WholeAnswerMaxBytes. A
// listing ends where its end says, in every form the listing's parse accepts. A listing that stops
// coming without its end, or is still coming when its bound is up, is no listing: never an empty
// store, never one without the entries that did not come.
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
// The bounds of that listing's read: its first byte within ListingBoundMs, each next piece within
// the first-byte deadline (Timing.ReadFirstByteMs).
AnswerBounds ListingBounds(const TimingProfile& timing, int waitMs);

// On the dispatcher's port: SendReadWhole of the request within ListingBounds of waitMs (a stop
// of the exchange ending it). The listing's bytes, its end included; nullopt when the request was
// not written or no whole listing came.
std::optional<std::vector<uint8_t>> SendListingRequest(Context& ctx, const std::vector<uint8_t>& request,
                                                       const AnswerEnd& end, int waitMs);
// The same with a line: its bytes as they are, then CR LF; the listing's bytes as a byte string.
std::optional<std::string> SendLineReadListing(Context& ctx, const std::string& lineBytes, const AnswerEnd& end,
                                               int waitMs);
