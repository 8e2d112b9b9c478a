/*
 * Builds the command lines that list, run and delete a TSPL printer's stored files, and turns its
 * listing and space answers into values. What differs between flash and RAM sits in one table,
 * reached through TsplStorageOf. Both queries drain, write, read and parse in that order, since
 * bytes left from an earlier exchange would be taken for the start of the new answer. A listing
 * has no fixed length, so its end is judged from the bytes so far; the space answer is a fixed 16
 * bytes.
 */
#include "comm/tspl_files.h"

#include <algorithm>

#include "comm/input_drain.h"
#include "comm/lib_modules.h"
#include "comm/listing_answer.h"
#include "comm/safe_command_name.h"
#include "core/context.h"
#include "core/general.h"

namespace {

// The rows stand in the order of TsplStorageFlash (0) and TsplStorageRam (1). Each kill prefix
// carries its own separator, so the quoted name follows it directly.
constexpr TsplStorage kStorages[] = {
    {"ZZZFILES F", "DOWNLOAD F,", "KILL F,", 0},
    {"ZZZFILES N", "DOWNLOAD ", "KILL ", 8},
};

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The cast comes before the division: 1536 gives 1, while 0xFFFFF800 is -2048 as a signed number
// and gives -2.
int32_t Div1024(uint32_t v) { return static_cast<int32_t>(v) / 1024; }

// Reads four bytes with no range check, so the caller must ensure at + 3 is inside b. Bytes 00 04
// 00 00 give 1024.
uint32_t U32At(std::span<const uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Waits up to ms for the answer to begin, the window's messages handled meanwhile; returns as
// soon as a byte is in, and at once when the GUI thread's exchange is stopped.
void WaitAnswer(Context& ctx, int ms) { ModuleWaitReply(ctx, PrtLibFamily::Tspl, ms); }

// The byte that ends a listing's line: CR, LF, or the NUL that closes its text.
bool ClosesListingLine(uint8_t b) { return b == '\r' || b == '\n' || b == 0; }

}  // namespace

const TsplStorage& TsplStorageOf(int index) { return kStorages[index == TsplStorageRam ? 1 : 0]; }

TsplBytes TsplCommandLine(const std::string& text) {
    TsplBytes b(text.begin(), text.end());
    b.push_back('\r');
    b.push_back('\n');
    return b;
}

std::optional<TsplBytes> TsplRunCommand(const std::string& name) {
    if (!IsSafeCommandName(name)) return std::nullopt;
    return TsplCommandLine("RUN " + Quoted(name));
}

std::optional<TsplBytes> TsplKillCommand(int storage, const std::string& name) {
    if (!IsSafeCommandName(name)) return std::nullopt;
    return TsplCommandLine(TsplStorageOf(storage).killPrefix + Quoted(name));
}

TsplBytes TsplKillAllCommand(int storage) { return TsplCommandLine(TsplStorageOf(storage).killPrefix + Quoted("*")); }

TsplBytes TsplKillBothCommand() {
    TsplBytes b = TsplKillAllCommand(TsplStorageRam);
    const TsplBytes flash = TsplKillAllCommand(TsplStorageFlash);
    b.insert(b.end(), flash.begin(), flash.end());
    return b;
}

std::vector<std::string> ParseTsplFileList(std::span<const uint8_t> answer) {
    std::vector<std::string> names;
    if (answer.size() <= 1) return names;
    std::string bytes;
    for (uint8_t b : answer) {
        // Compared while still unsigned, so name bytes of 128 and above are kept; as a signed char
        // they would be negative and end the text.
        if (b <= 32) break;
        bytes += static_cast<char>(b);
    }
    SplitTextNoEmpty(bytes, ",", &names);
    return names;
}

TsplFileListing ParseTsplFileListing(std::span<const uint8_t> answer) {
    TsplFileListing listing;
    for (const std::string& n : ParseTsplFileList(answer)) listing.names.push_back({n, true});
    // Must use the same test as ParseTsplFileList, so that end is exactly where the names' text
    // stopped.
    const auto end = std::find_if(answer.begin(), answer.end(), [](uint8_t b) { return b <= 32; });
    listing.ended = end != answer.end();
    // Without an end the last name may be cut yet still be marked whole, so a caller must look at
    // ended first.
    if (!listing.ended || answer.size() <= 1) return listing;
    const auto lineEnd = std::find_if(end, answer.end(), ClosesListingLine);
    if (std::none_of(end, lineEnd, [](uint8_t b) { return b > 32; })) return listing;
    // The text ended inside an entry: from the entry's start to its comma or the line's end.
    auto start = end;
    while (start != answer.begin() && *(start - 1) != ',') --start;
    // For "A,MY FILE,C" and CR, the names so far are A and MY; start goes back to the M, and the
    // entry becomes "MY FILE", which replaces MY. For "A, B" the blank directly follows the comma,
    // so start equals end and " B" is added, leaving A in place.
    const auto entryEnd = std::find(end, lineEnd, uint8_t{','});
    const std::string entry(start, entryEnd);
    if (start != end && !listing.names.empty())
        listing.names.back() = {entry, false};
    else
        listing.names.push_back({entry, false});
    return listing;
}

std::optional<TsplSpace> ParseTsplSpace(std::span<const uint8_t> answer, int storage) {
    if (answer.size() != 16) return std::nullopt;
    // The offset is 0 or 8, so the two reads end at byte 7 or 15, within the 16 checked above.
    const size_t at = static_cast<size_t>(TsplStorageOf(storage).spaceOffset);
    return TsplSpace{U32At(answer, at), U32At(answer, at + 4)};
}

std::string TsplSpaceText(const std::string& templ, const TsplSpace& space) {
    std::string text = ReplaceTextFirst(templ, "{0}", std::to_string(Div1024(space.b)));
    return ReplaceTextFirst(text, "{1}", std::to_string(Div1024(space.a)));
}

void TsplDrainInput(Context& ctx) {
    DrainInput(
        ctx, [&ctx](int ms) { return ModuleWaitReply(ctx, PrtLibFamily::Tspl, ms); },
        [&ctx](uint8_t* buffer, int size, int& count) { return TsplReadData(ctx, buffer, size, count); },
        "TSPL stored files");
}

std::optional<std::string> TsplDownloadFileName(std::span<const uint8_t> file) {
    if (file.empty() || file[0] != '"') return std::nullopt;
    // The search starts past the opening quote, or that quote would match itself. Two quotes in a
    // row give an empty name, not nullopt.
    const auto end = std::find(file.begin() + 1, file.end(), uint8_t{'"'});
    if (end == file.end()) return std::nullopt;
    return std::string(file.begin() + 1, end);
}

AnswerEnd TsplListingEnd() {
    return [](std::span<const uint8_t> sofar) -> AnswerLength {
        // Looked for before the blank test, so a name with a blank in a closed line need not wait
        // out the idle time. "A,B" and CR give 4, the closing byte counted.
        const auto close = std::find_if(sofar.begin(), sofar.end(), ClosesListingLine);
        if (close != sofar.end()) return static_cast<size_t>(close - sofar.begin()) + 1;
        // A blank or another control byte ends the text too; the rest of its line, when more
        // comes at once, tells whether the text ended inside an entry.
        if (std::any_of(sofar.begin(), sofar.end(), [](uint8_t b) { return b <= 32; })) return WholeIfQuiet(sofar.size());
        return {};
    };
}

int TsplListFiles(Context& ctx, int storage, TsplFileListing& listing) {
    // Cleared first, so a failed write leaves no names from an earlier call.
    listing = {};
    TsplDrainInput(ctx);
    int r = TsplWriteData(ctx, TsplCommandLine(TsplStorageOf(storage).listCommand));
    if (r != 0) return r;
    ReplyReader io;
    io.read = [&ctx](uint8_t* buffer, int size, int& count) { return TsplReadData(ctx, buffer, size, count); };
    io.wait = [&ctx](int ms) { return ModuleWaitReply(ctx, PrtLibFamily::Tspl, ms); };
    io.drain = [&ctx] { TsplDrainInput(ctx); };
    io.now = PortTicks;
    const AnswerBounds bounds = ListingBounds(ctx.Timing, ctx.Timing.TsplFileReplyWaitMs);
    const WholeAnswer answer = ReadWholeAnswer(io, TsplListingEnd(), bounds, [&ctx] { return ExchangeStopped(ctx); });
    // A listing that did not come, or came without its line's end, has ended false.
    if (answer.whole) listing = ParseTsplFileListing(answer.bytes);
    // A code of 0 does not prove a listing came: reads may succeed and the line's end still be
    // missing. Only listing.ended tells.
    return answer.code;
}

int TsplReadSpace(Context& ctx, int storage, std::optional<TsplSpace>& space) {
    space.reset();
    TsplDrainInput(ctx);
    // One query answers for both storages; storage only picks the group when the answer is parsed.
    int r = TsplWriteData(ctx, TsplCommandLine("ZZZFILESSIZE"));
    if (r != 0) return r;
    WaitAnswer(ctx, ctx.Timing.TsplFileReplyWaitMs);
    std::vector<uint8_t> answer(16);
    int count = 0;
    r = TsplReadDataRetry(ctx, answer.data(), 16, count, ctx.Timing.TsplFileRetryPauseMs, 2);
    // Cut to the bytes that came, so a short answer, say 12 bytes, fails the size check instead of
    // being read with zeros as its tail.
    answer.resize(static_cast<size_t>(std::clamp(count, 0, 16)));
    space = ParseTsplSpace(answer, storage);
    return r;
}
