#pragma once
// The file management window's view of a label printer's stored files: pictures, label templates
// and auto templates, in the private V1 protocol (comm/object_store.h) or, for the label printers
// of three model lists, in the printer's own language as it reports it with getval "ppl":
// TSPL ("tsc"), DPL ("dpl") or ZPL ("zpl").
//
//   TSPL  list "~!F" (names split at CR, the last 2 characters dropped), download E, print PUTBMP
//         or RUN, delete KILL E,"name"
//   DPL   commands start with the prefix byte and end with the terminator byte; list <p>"WG", delete
//         <p>"xEG"<name><t>, download <start>"D"<p>"IEB"<name><t><BMP file>, print a label format
//   ZPL   list "^HWE:*.GRF", download "~DGE:" (hexadecimal without blanks), print "^XGE:", delete
//         "^IDE:"
//
// The commands have no quoting: every name embedded in one passes IsSafeFileCommandName first
// (IsSafeCommandName, and for ZPL no "^", "~" or ","; for DPL none of the three control bytes),
// judged on the bytes that are sent. Names are bytes: a listed name as the printer listed it
// (shown decoded in the ANSI code page), a chosen name in the ANSI code page. The builders here
// only build the commands' bytes (the caller gives typed fields in the ANSI code page); the
// window sends them as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/mono_bitmap.h"
#include "comm/whole_answer.h"

// The model lists (tested with a comma, the name and a comma).
inline constexpr char PplModels[] =
    ",UW-2,,QZ677,QUON VB653-2 USE,Vubri Code 300,QZ677 Pro,QZ577,VN577,QZ667,KJ-BJ667,DNB577,DNB557H,DNB657,"
    "DNB657H,,DNB557,DNB677,";
inline constexpr char PplModelsZpl[] =
    ",UW-2,,QZ677,QUON VB653-2 USE,Vubri Code 300,QZ677 Pro,QV-R5 PRO,QUORB,QZ577,VN577,QZ667,KJ-BJ667,DNB577,"
    "DNB557H,DNB657,DNB657H,,DNB557,DNB677,";
inline constexpr char PplTemplateModels[] =
    ",UW-2,,QZ677,QUON VB653-2 USE,Vubri Code 300,QZ677 Pro,,DNB577,DNB557H,DNB657,DNB657H,,DNB557,DNB677,";
// True when "," + model + "," occurs in the list.
bool InCommaModelList(const std::string& model, const char* list);

enum class FileLanguage { V1, Tspl, Dpl, Zpl };
// The language of a picture operation: TSPL or DPL for a model of PplModels whose language is
// "tsc" or "dpl", ZPL for a model of PplModelsZpl with "zpl", V1 otherwise.
FileLanguage PictureLanguageOf(const std::string& model, const std::string& ppl);
// Templates and auto templates: TSPL for a model of PplTemplateModels with "tsc", V1 otherwise.
FileLanguage TemplateLanguageOf(const std::string& model, const std::string& ppl);

// The DPL control bytes from the getval "control_codes" answer; an unknown answer leaves all 0.
struct DplControlBytes {
    uint8_t prefix = 0, terminator = 0, start = 0;
};
DplControlBytes DplControlBytesOf(const std::string& controlCodes);

// Whether the name may travel in a command of the language.
bool IsSafeFileCommandName(FileLanguage language, const DplControlBytes& dpl, const std::string& name);

// "7" -> "0007"; a text of 4 characters unchanged; any other length gives "".
std::string MakeUp0(const std::string& text);

// The 62-byte header of a 1-bit BMP: data length a, width w, height h, colour 0 black, 1 white.
std::vector<uint8_t> BMPHeaderbyte(uint32_t a, int32_t w, int32_t h);
// The V1 picture image: row bytes n (u16 LE), band count b = (h + 7) / 8 (u16 LE), the rows from
// the top, then rows up to 8b filled with 0.
std::vector<uint8_t> V1PictureImage(const MonoRows& rows);
// The TSPL picture file: BMPHeaderbyte(n * h, w, h), then the rows from the top complemented (a
// set bit white, the bits beyond the width 1).
std::vector<uint8_t> TsplPictureFile(const MonoRows& rows);
// "DOWNLOAD E,\"name\"," n*h+62 "," and the TSPL picture file.
std::vector<uint8_t> TsplPictureDownload(const std::string& name, const MonoRows& rows);
// "~DGE:" name "," n*h "," n "," and the row bytes as upper-case hexadecimal without blanks.
std::string ZplPictureDownload(const std::string& name, const MonoRows& rows);
// <start>"D"<prefix>"IEB"<name><terminator> and the BMP file's bytes.
std::vector<uint8_t> DplPictureDownload(const DplControlBytes& dpl, const std::string& name,
                                        const std::vector<uint8_t>& bmpFile);

// The names a download sends: fileType 0 picture, 1 template, 2 auto template; the names follow
// the picture languages (PictureLanguageOf) for every file type: a template for a model of
// PplModels with "tsc" is named "....BAS" also where it goes out in V1 (a model outside
// PplTemplateModels); commandSet the chosen command set of a template ("ZPL" gives "a.prn" ->
// "a.zpl.prn").
std::string DownloadTargetName(int fileType, const std::string& model, const std::string& ppl,
                               const std::string& fileName, const std::string& commandSet);

// The ends of the listings' answers. TSPL "~!F": its lines joined by CR or CR LF, the last
// TsplListingTailBytes characters dropped unread whatever they are; it has no closing byte of its
// own, so it is whole when a line's end followed by at most that tail is not followed by more
// within the idle bound (comm/whole_answer.h). DPL "WG": the terminator after its closing "AVAIL"
// text (the free space), or a line's end after that text with nothing more coming.
inline constexpr size_t TsplListingTailBytes = 2;
AnswerEnd TsplFileListingEnd();
AnswerEnd DplListingEnd(const DplControlBytes& dpl);

// The listings. TSPL: the answer less its last 2 characters, split at CR (the LF of lines joined
// by CR LF dropped from the line it begins), the entries holding
// `marker` (".bmp" compared in lower case for pictures, ".BAS" as it stands for templates).
std::vector<std::string> TsplPictureNamesOfListing(const std::string& answer);
std::vector<std::string> TsplTemplateNamesOfListing(const std::string& answer);
// The auto templates' one line: the template names joined by commas.
std::string TsplAutoTemplateLine(const std::string& answer);
// DPL: the text before "AVAIL" less its last character, split at the terminator byte, every piece
// but the first with ".BMP" added.
std::vector<std::string> DplPictureNamesOfListing(const std::string& answer, uint8_t terminator);

// Picture prints (w, h, x, y as typed). TSPL: SIZE, DIRECTION, CLS, PUTBMP, PRINT. DPL: nullopt
// when a field does not fit its 4 digits (a width or height of 1000 mm or more).
std::string TsplPicturePrint(const std::string& w, const std::string& h, const std::string& x,
                             const std::string& y, const std::string& name);
std::optional<std::string> DplPicturePrint(const DplControlBytes& dpl, const std::string& w, const std::string& h,
                                           const std::string& x, const std::string& y, const std::string& name);
std::string ZplPicturePrint(const std::string& name);
// TSPL: KILL E,"name"; RUN "name" CR LF.
std::string TsplKillFile(const std::string& name);
std::string TsplRunFile(const std::string& name);
// DPL: <prefix>"xEG"<name less its last 4 characters><terminator>.
std::string DplDeletePicture(const DplControlBytes& dpl, const std::string& name);
// DPL: <prefix>"WG".
std::string DplListPictures(const DplControlBytes& dpl);
