#pragma once
// ZPL stored graphics in the printer's flash storage E: (the commands; names are bytes, as the
// printer listed them or a chosen name in the ANSI code page, and the window sends the commands
// as they are):
//
//   download  "~DGE:" name "," total bytes "," bytes per row "," data, no line end; the data is
//             each byte of the raster rows (comm/mono_bitmap.h) as two upper-case hexadecimal
//             digits and one blank, the last byte too
//   listing   "^XA" CR LF "^HWE:*.GRF" CR LF "^XZ"
//   print     "^XA^PW1000^LL480^POI^FO100,100^XGE:" name "^FS^XZ" and four CR LF
//   delete    "^XA" CR LF "^IDE:" name CR LF "^XZ"; for several names one "^IDE:" line each
//
// The commands have no quoting: a name travels as it is, so a name with a comma (the field
// separator of ~DG), a caret or a tilde (the command prefixes) or a character that
// IsSafeCommandName refuses would end the field early or start another command. Such a name is
// refused before anything is sent (IsSafeZplGraphicName, on the bytes that are sent: CP932 "×" is
// 81 7E, a tilde).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/download_listing.h"
#include "comm/mono_bitmap.h"
#include "comm/whole_answer.h"

struct Context;

// The download command goes out in pieces of this many bytes.
inline constexpr size_t ZplPieceSize = 4096;

// The file name with its extension (from the last dot on) replaced by ".GRF", or ".GRF" added
// when there is none; the rest keeps its case. "logo.bmp" -> "logo.GRF".
std::string ZplGraphicNameOf(const std::string& fileName);

// False for an empty name, a name IsSafeCommandName refuses and a name holding ",", "^" or "~".
bool IsSafeZplGraphicName(const std::string& name);
// The message for a refused graphic name: the text of "_Err_UnsafeGraphicName" and the name's
// bytes shown in the ANSI code page.
std::string UnsafeZplGraphicNameText(Context& ctx, const std::string& name);

std::string ZplDownloadGraphicCommand(const std::string& name, const MonoRows& rows);
std::string ZplListGraphicsRequest();
std::string ZplPrintGraphicRequest(const std::string& name);
std::string ZplDeleteGraphicRequest(const std::string& name);
std::string ZplDeleteGraphicsRequest(const std::vector<std::string>& names);

// The graphic names of a listing answer: the answer split at CR LF; when it has more than four
// lines, of each line from the third to the third-last the text after its first colon up to and
// including its ".GRF" extension, the first ".GRF" after that colon (a name of its own that
// begins with "GRF", "E:GRFA.GRF", is "GRFA.GRF"); a line without ".GRF" up to and including
// the first "GRF" after the colon. With ignoreCase also ".grf", "Grf" ... Lines without them
// give no name.
std::vector<std::string> ZplGraphicNamesOfListing(const std::string& answer, bool ignoreCase = false);
// The graphics of a listing answer as ZplGraphicNamesOfListing names them, each with the size its
// line gives after the name ("* E:LOGO.GRF 2500": blanks, then decimal digits up to a blank or
// the line's end); bytes is nullopt for a line that gives none.
using ZplListedGraphic = ListedItem;
std::vector<ZplListedGraphic> ZplGraphicsOfListing(const std::string& answer, bool ignoreCase = false);

// The listing answer is whole with its ETX byte, the first one: what follows it (the CR LF that
// ends its line, or nothing) is dropped. Its CR LF, or the rest of it, is waited for within the
// idle bound (comm/whole_answer.h) so that it is not left for the next answer; any other byte
// after the ETX ends it at once. The lines up to the ETX give the same names as the answer with
// its CR LF.
AnswerEnd ZplListingEnd();
// The listing request on the dispatcher's port, what is pending dropped first, and its answer read
// whole as every listing is (comm/listing_answer.h, the printer beginning to answer within
// waitMs): the graphics it lists (ZplGraphicsOfListing). nullopt when no whole listing came
// (nothing, an answer whose ETX did not come within the bound, a stop of the exchange): a
// listing cut short is no listing, never an empty store.
std::optional<std::vector<ZplListedGraphic>> ReadZplGraphics(Context& ctx, int waitMs, bool ignoreCase);

// Pieces of ZplPieceSize for a command of length bytes (rounded up).
size_t ZplPieceCount(size_t length);
