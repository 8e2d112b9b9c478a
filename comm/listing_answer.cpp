/*
 * Turns a wait time into the read limits of a listing and sends the request under them through
 * SendReadWhole. The line form appends CR LF and hands over to the byte form, so both share one
 * rule: an answer not marked whole is dropped with its bytes, and the caller gets nullopt.
 */
#include "comm/listing_answer.h"

#include <algorithm>

#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/timing.h"

int ListingBoundMs(const TimingProfile& timing, int waitMs) {
    // Negative times count as 0. A wait of 500 with a first-byte deadline of 1000 gives 2500.
    return std::max(waitMs, 0) + 2 * std::max(timing.ReadFirstByteMs, 0);
}

AnswerBounds ListingBounds(const TimingProfile& timing, int waitMs) {
    return {ListingBoundMs(timing, waitMs), std::max(timing.ReadFirstByteMs, 0)};
}

std::optional<std::vector<uint8_t>> SendListingRequest(Context& ctx, const std::vector<uint8_t>& request,
                                                       const AnswerEnd& end, int waitMs) {
    WholeAnswer answer = SendReadWhole(ctx, request, end, ListingBounds(ctx.Timing, waitMs));
    if (!answer.whole) return std::nullopt;
    return std::move(answer.bytes);
}

std::optional<std::string> SendLineReadListing(Context& ctx, const std::string& lineBytes, const AnswerEnd& end,
                                               int waitMs) {
    std::vector<uint8_t> request(lineBytes.begin(), lineBytes.end());
    request.insert(request.end(), PCmdCrLf.begin(), PCmdCrLf.end());
    const std::optional<std::vector<uint8_t>> listing = SendListingRequest(ctx, request, end, waitMs);
    if (!listing) return std::nullopt;
    return std::string(listing->begin(), listing->end());
}
