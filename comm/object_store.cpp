/*
 * Lists, measures and deletes the objects in a printer's RAM or flash store, and prepares
 * downloads to it. A listing is requested by kind, read to the end that StoredObjectListingEnd
 * tells, cut to its text and split into entries; a failed read stays nullopt, apart from an empty
 * list. Downloads are not run here: the caller gets a TransferJob holding the data source, the
 * start step and the acknowledgement waits.
 */
#include "comm/object_store.h"

#include <algorithm>
#include <charconv>

#include "comm/download_block.h"
#include "comm/listing_answer.h"
#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"

std::string StorePrefix(ObjectStore store) { return store == ObjectStore::Ram ? RamStorePrefix : FlashStorePrefix; }

// Every index but 0 means flash, a negative one included.
ObjectStore StoreOfChooserIndex(int index) { return index == 0 ? ObjectStore::Ram : ObjectStore::Flash; }

bool StoredObjectEntry::Safe() const { return HasStore && IsSafeCommandName(Target()); }

std::vector<StoredObjectEntry> ParseStoredObjectList(const std::string& reply) {
    std::vector<StoredObjectEntry> out;
    if (reply.empty()) return out;
    for (const std::string& piece : SplitText(reply, ",")) {
        StoredObjectEntry e;
        if (piece.rfind(RamStorePrefix, 0) == 0 || piece.rfind(FlashStorePrefix, 0) == 0) {
            // The first character alone picks the store, so the two prefixes must differ there;
            // the cut below also relies on both being two characters long.
            e.Store = piece[0] == RamStorePrefix[0] ? ObjectStore::Ram : ObjectStore::Flash;
            e.Name = piece.substr(2);
        } else {
            // A piece with neither prefix is kept under its full text, but Safe() is false for it
            // whatever its name.
            e.HasStore = false;
            e.Name = piece;
        }
        out.push_back(std::move(e));
    }
    return out;
}

AnswerEnd StoredObjectListingEnd() {
    return [](std::span<const uint8_t> sofar) -> AnswerLength {
        const auto zero = std::find(sofar.begin(), sofar.end(), uint8_t{0});
        // The length counts the zero byte itself: three characters and a zero give 4. Only while
        // no zero byte has come does LineEndedIfQuiet decide.
        if (zero != sofar.end()) return static_cast<size_t>(zero - sofar.begin()) + 1;
        return LineEndedIfQuiet(sofar, 0);
    };
}

std::string StoredObjectListingText(std::span<const uint8_t> listing) {
    // The text stops before the first zero byte, or at the end of the bytes without one. Line ends
    // are stripped only at the tail: "a,b" with CR LF and a zero gives "a,b".
    auto end = std::find(listing.begin(), listing.end(), uint8_t{0});
    while (end != listing.begin() && (*(end - 1) == '\r' || *(end - 1) == '\n')) --end;
    return std::string(listing.begin(), end);
}

std::optional<std::string> ReadStoredObjectListing(Context& ctx, const std::string& kind) {
    const std::vector<uint8_t> request = BuildGetValCommand(ctx, kind);
    // An empty command means the kind was refused; nothing is sent then.
    if (request.empty()) return std::nullopt;
    const std::optional<std::vector<uint8_t>> listing =
        SendListingRequest(ctx, request, StoredObjectListingEnd(), ctx.Timing.GetValPauseMs);
    if (!listing) return std::nullopt;
    return StoredObjectListingText(*listing);
}

std::optional<std::vector<StoredObjectEntry>> ReadStoredObjects(Context& ctx, const std::string& kind) {
    const std::optional<std::string> reply = ReadStoredObjectListing(ctx, kind);
    if (!reply) return std::nullopt;
    return ParseStoredObjectList(*reply);
}

// space is written only once both answers have passed, so on false it keeps its former values. A
// missing first answer also saves the second request.
bool ReadStoreSpace(Context& ctx, ObjectStore store, StoreSpace& space) {
    const bool ram = store == ObjectStore::Ram;
    std::string used, remaining;
    GetVal(ctx, std::string(ram ? PCmdVal_use_capacity_ram : PCmdVal_use_capacity), used);
    if (used.empty()) return false;
    GetVal(ctx, std::string(ram ? PCmdVal_remain_capacity_ram : PCmdVal_remain_capacity), remaining);
    if (remaining.empty()) return false;
    const std::string number = TrimText(remaining);
    long long bytes = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), bytes);
    // The whole trimmed text must be a number: "2048" passes, while "2048 KB", a negative value or
    // one too large for long long fails.
    if (ec != std::errc() || end != number.data() + number.size() || bytes < 0) return false;
    space.Used = TrimText(used);
    space.Remaining = number;
    space.RemainingBytes = bytes;
    return true;
}

bool DeleteStoredObject(Context& ctx, const std::string& kind, const std::string& target) {
    if (!IsSafeCommandName(target)) return false;
    if (SendDoObjectCmd(ctx, std::string(PCmdAct_delete), kind, target) != 0) return false;
    // Each try pauses first, then collects what came. Only an exact "OK" confirms; any other reply
    // costs a try. False after the last try means that no confirmation came, not that the object
    // is still stored.
    for (int i = 0; i < DeletePollTries; ++i) {
        WaitDispatcherReply(ctx, ctx.Timing.DeletePollPauseMs);
        std::string reply;
        CollectVal(ctx, reply);
        if (reply == "OK") return true;
    }
    return false;
}

TransferJob ObjectDownloadJob(Context& ctx, TransferIo io, const std::string& kind, const std::string& storePrefix,
                              const std::string& fileName, std::vector<uint8_t> image, ObjectDownloadWaits waits) {
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(std::move(image), DownloadPayload1K, DownloadFillZero);
    job.Io = std::move(io);
    Context* c = &ctx;
    // The job may run after this call returns, so the strings and the Io are captured by value.
    // The Io is copied from job.Io because io has been moved from. The context is held by pointer
    // and must outlive the job.
    job.Start = [c, io = job.Io, kind, storePrefix, fileName](int& lastResult) {
        return ObjectDownloadStart(*c, io, kind, storePrefix, fileName, lastResult);
    };
    job.AckWaitMs = waits.AckWaitMs;
    job.AckTryWaitMs = ctx.Timing.ReadFirstByteMs;
    job.AckRetryPauseMs = waits.AckRetryPauseMs;
    job.AckTries = waits.AckTries;
    job.EndPauseMs = ctx.Timing.DownloadEndPauseMs;
    return job;
}

ObjectDownloadWaits FontListDownloadWaits(const Context& ctx) {
    // Both conditions must hold: a listed model and a port string containing "NET"
    // (case-sensitive, anywhere). Such a printer gets two tries with no waits; every other case
    // takes the configured times.
    if (IsModelInTailList(ctx.CurPrinterModel, FontListQuickAckModels) &&
        ctx.CurPortString.find("NET") != std::string::npos)
        return {0, 0, 2};
    return {ctx.Timing.DownloadAckWaitMs, ctx.Timing.DownloadAckRetryPauseMs, DownloadAckTries};
}

TransferJob FontListDownloadJob(Context& ctx, std::vector<uint8_t> image, const std::string& storePrefix,
                                const std::string& fileName) {
    return ObjectDownloadJob(ctx, DispatcherTransferIo(ctx), std::string(PCmdObj_fonts), storePrefix, fileName,
                             std::move(image), FontListDownloadWaits(ctx));
}
