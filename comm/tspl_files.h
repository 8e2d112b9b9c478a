#pragma once
// The files a TSPL printer stores by name, in two storages (flash and RAM), through the TSPL
// module: the listing ("ZZZFILES F" / "ZZZFILES N"), the space query ("ZZZFILESSIZE"), RUN, KILL
// and the DOWNLOAD prefix. Every command line is single-byte text ended by CR LF.
//
// A file name goes into RUN or KILL between double quotes; the command language has no escaping,
// so the builders refuse a name whose bytes IsSafeCommandName rejects (std::nullopt, nothing to
// send). Names are the printer's own bytes: a name read from the listing is sent back unchanged
// (and shown decoded in the ANSI code page).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/whole_answer.h"

struct Context;

using TsplBytes = std::vector<uint8_t>;

// Storage indexes (the manager's storage selection).
inline constexpr int TsplStorageFlash = 0;
inline constexpr int TsplStorageRam = 1;

// The commands of one storage.
struct TsplStorage {
    const char* listCommand;     // "ZZZFILES F"
    const char* downloadPrefix;  // "DOWNLOAD F," (the file itself holds the rest of the command)
    const char* killPrefix;      // "KILL F," ; the quoted name or "*" follows
    int spaceOffset;             // first byte of this storage's group in the 16-byte space answer
};
// Index 0 flash, 1 RAM; any other index is taken as flash.
const TsplStorage& TsplStorageOf(int index);

// text + CR LF as bytes.
TsplBytes TsplCommandLine(const std::string& text);
// RUN "name" CR LF.
std::optional<TsplBytes> TsplRunCommand(const std::string& name);
// KILL F,"name" (flash) or KILL "name" (RAM), CR LF.
std::optional<TsplBytes> TsplKillCommand(int storage, const std::string& name);
// KILL F,"*" or KILL "*", CR LF.
TsplBytes TsplKillAllCommand(int storage);
// Both storages in one write, RAM first: KILL "*" CR LF KILL F,"*" CR LF.
TsplBytes TsplKillBothCommand();

// The listing answer: when more than one byte came, the bytes up to the first byte of value 32 or
// less, split at the commas; empty pieces are no names. Each name is its bytes as listed.
std::vector<std::string> ParseTsplFileList(std::span<const uint8_t> answer);

// One name of a listing.
struct TsplListedName {
    // The name's bytes as listed. A name the listing's text ends inside (a byte of 32 or less with
    // more of the entry after it) holds the entry up to its comma or the line's end (CR, LF, NUL).
    std::string bytes;
    // false: the text ended inside this entry, so the name parsed is not the name stored; it is
    // shown as such and never named in a command.
    bool whole = true;
};
// A listing as ParseTsplFileList reads it, judged whole. ended: a byte of 32 or less came, so the
// text is complete (without it the answer was cut, or nothing came). When bytes above 32 follow
// the text's end, the entry it ended in is a name that does not parse whole (whole false); the
// entries after it are not listed.
struct TsplFileListing {
    std::vector<TsplListedName> names;
    bool ended = false;
};
TsplFileListing ParseTsplFileListing(std::span<const uint8_t> answer);

// The name a download file stores itself under: the bytes between the double quotes it begins
// with (the file holds the rest of the DOWNLOAD command, its quoted name first); nullopt when it
// does not begin with a quoted name.
std::optional<std::string> TsplDownloadFileName(std::span<const uint8_t> file);

// One storage's group of the 16-byte space answer: two unsigned 32-bit little-endian numbers.
struct TsplSpace {
    uint32_t a = 0;  // bytes 0..3 of the group
    uint32_t b = 0;  // bytes 4..7
};
// nullopt unless exactly 16 bytes came.
std::optional<TsplSpace> ParseTsplSpace(std::span<const uint8_t> answer, int storage);
// The space text: "{0}" becomes b div 1024, "{1}" a div 1024 (both as signed 32-bit numbers,
// truncated toward zero).
std::string TsplSpaceText(const std::string& templ, const TsplSpace& space);

// ---- exchanges on the TSPL module's open port (results are library codes) ----

// Reads and drops what is still pending (a listing's LF after its CR end byte), so that the next
// answer starts with its own first byte.
void TsplDrainInput(Context& ctx);
// The end of a listing's answer: the text ends at its first byte of 32 or less. Its line's end (the
// first CR, LF or NUL) ends the answer at once (an LF that follows the CR at once is dropped with
// what else follows); a text ended by a blank or another control byte without one is whole when
// nothing more comes (what comes at once belongs to its line). A single NUL is an empty store.
AnswerEnd TsplListingEnd();
// Drops what is pending, writes the storage's listing command and reads the answer whole
// (comm/listing_answer.h: its end within ListingBounds of Timing.TsplFileReplyWaitMs and
// WholeAnswerMaxBytes, however it is cut); parsed as ParseTsplFileListing. The result of the write
// when it failed, else of the last read. A listing that did not come, or did not end, has ended
// false.
int TsplListFiles(Context& ctx, int storage, TsplFileListing& listing);
// Writes "ZZZFILESSIZE", waits for the answer and reads 16 bytes (two tries). space is set only
// when all 16 came. The result of the write when it failed, else of the read.
int TsplReadSpace(Context& ctx, int storage, std::optional<TsplSpace>& space);
