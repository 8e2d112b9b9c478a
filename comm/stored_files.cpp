/*
 * Chooses the command language for a printer's stored files and builds or reads the bytes of that
 * language. The model and the reported "ppl" text select the language, the name is checked against
 * it, and then a builder joins the name and data into a command. For listings, an AnswerEnd tells
 * when the answer is whole, and a parser then turns it into names. Nothing is sent or remembered
 * here. The builders do not check names themselves, so IsSafeFileCommandName has to run before
 * them.
 */
#include "comm/stored_files.h"

#include <algorithm>
#include <cctype>

#include "comm/safe_command_name.h"
#include "comm/zpl_graphics.h"
#include "core/general.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Writes the low byte first: 62 in 4 bytes becomes 3E 00 00 00. The buffer must already reach at +
// bytes, and higher bits of v that do not fit are dropped.
void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A text of n characters or fewer gives "", which also keeps the unsigned subtraction from
// wrapping.
std::string DropLast(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, s.size() - n) : std::string(); }

// The answer less its last 2 characters, split at CR; the LF of lines joined by CR LF is no part of
// the next line.
std::vector<std::string> TsplEntries(const std::string& answer) {
    std::vector<std::string> entries = SplitText(DropLast(answer, TsplListingTailBytes), "\r");
    // Starts at 1 because the first entry follows no CR. "A.BMP" CR LF "B.BAS" CR LF loses its
    // final CR LF, splits into "A.BMP" and LF "B.BAS", and the second then loses its LF.
    for (size_t i = 1; i < entries.size(); ++i)
        if (!entries[i].empty() && entries[i][0] == '\n') entries[i].erase(0, 1);
    return entries;
}

std::string ReplaceExtension(const std::string& name, const std::string& ext) {
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

}  // namespace

bool InCommaModelList(const std::string& model, const char* list) {
    // The commas on both sides stop partial matches: "DNB55" is not found through "DNB557". An
    // empty model searches for ",,", which the three lists contain.
    return std::string(list).find("," + model + ",") != std::string::npos;
}

// The ZPL list is wider than PplModels: "QUORB" gets ZPL with "zpl" but stays V1 with "tsc" or
// "dpl".
FileLanguage PictureLanguageOf(const std::string& model, const std::string& ppl) {
    if (InCommaModelList(model, PplModels) && ppl == "tsc") return FileLanguage::Tspl;
    if (InCommaModelList(model, PplModels) && ppl == "dpl") return FileLanguage::Dpl;
    if (InCommaModelList(model, PplModelsZpl) && ppl == "zpl") return FileLanguage::Zpl;
    return FileLanguage::V1;
}

// The template list is narrower than the picture list, so "QZ577" with "tsc" has its pictures in
// TSPL but its templates in V1.
FileLanguage TemplateLanguageOf(const std::string& model, const std::string& ppl) {
    return InCommaModelList(model, PplTemplateModels) && ppl == "tsc" ? FileLanguage::Tspl : FileLanguage::V1;
}

DplControlBytes DplControlBytesOf(const std::string& controlCodes) {
    if (controlCodes == "standard") return {0x02, 0x0D, 0x01};
    if (controlCodes == "alternate") return {0x7E, 0x0D, 0x5E};
    if (controlCodes == "alternate-2") return {0x7E, 0x7C, 0x5E};
    return {};
}

bool IsSafeFileCommandName(FileLanguage language, const DplControlBytes& dpl, const std::string& name) {
    if (!IsSafeCommandName(name)) return false;
    if (language == FileLanguage::Zpl) return name.find_first_of(",^~") == std::string::npos;
    // The standard control bytes are below 0x20 and were refused above, but the alternate sets use
    // "~", "^" and "|", which are ordinary characters to IsSafeCommandName.
    if (language == FileLanguage::Dpl)
        return std::none_of(name.begin(), name.end(), [&](char c) {
            const auto b = static_cast<uint8_t>(c);
            return b == dpl.prefix || b == dpl.terminator || b == dpl.start;
        });
    return true;
}

// "25" becomes "0025". DplPicturePrint relies on the empty result to tell that a field does not
// fit.
std::string MakeUp0(const std::string& text) {
    if (text.empty() || text.size() > 4) return {};
    return std::string(4 - text.size(), '0') + text;
}

// The 62 bytes are a 14-byte file header, a 40-byte info header and two 4-byte colours. With a =
// 800 the file size field holds 862. Fields not set here stay 0, colour 0 (black) among them.
std::vector<uint8_t> BMPHeaderbyte(uint32_t a, int32_t w, int32_t h) {
    std::vector<uint8_t> out(62, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLe(out, 2, a + 62, 4);
    PutLe(out, 10, 62, 4);
    PutLe(out, 14, 40, 4);
    PutLe(out, 18, static_cast<uint32_t>(w), 4);
    PutLe(out, 22, static_cast<uint32_t>(h), 4);
    PutLe(out, 26, 1, 2);
    PutLe(out, 28, 1, 2);
    PutLe(out, 34, a, 4);
    out[58] = out[59] = out[60] = 0xFF;
    return out;
}

std::vector<uint8_t> V1PictureImage(const MonoRows& rows) {
    const size_t n = static_cast<size_t>(rows.bytesPerRow);
    const size_t bands = static_cast<size_t>((rows.height + 7) / 8);
    // Sized for whole bands: 20 rows give 27 / 8 = 3 bands, so 24 rows, the last 4 left at 0. The
    // copy below needs rows.bytes to be no longer than that.
    std::vector<uint8_t> out(4 + n * 8 * bands, 0);
    PutLe(out, 0, static_cast<uint32_t>(n), 2);
    PutLe(out, 2, static_cast<uint32_t>(bands), 2);
    std::copy(rows.bytes.begin(), rows.bytes.end(), out.begin() + 4);
    return out;
}

std::vector<uint8_t> TsplPictureFile(const MonoRows& rows) {
    std::vector<uint8_t> out = BMPHeaderbyte(static_cast<uint32_t>(rows.bytes.size()), rows.width, rows.height);
    out.reserve(out.size() + rows.bytes.size());
    for (uint8_t b : rows.bytes) out.push_back(static_cast<uint8_t>(~b));
    return out;
}

std::vector<uint8_t> TsplPictureDownload(const std::string& name, const MonoRows& rows) {
    const std::vector<uint8_t> file = TsplPictureFile(rows);
    // The length counts the header too, so it is taken from the finished file: 800 data bytes are
    // announced as 862.
    const std::string head = "DOWNLOAD E,\"" + name + "\"," + std::to_string(file.size()) + ",";
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

std::string ZplPictureDownload(const std::string& name, const MonoRows& rows) {
    std::string out = "~DGE:" + name + "," + std::to_string(rows.bytes.size()) + "," +
                      std::to_string(rows.bytesPerRow) + ",";
    BytesToHexN(rows.bytes, static_cast<int>(rows.bytes.size()), out);
    return out;
}

std::vector<uint8_t> DplPictureDownload(const DplControlBytes& dpl, const std::string& name,
                                        const std::vector<uint8_t>& bmpFile) {
    std::vector<uint8_t> out;
    // The 7 are the six bytes before the name and the terminator after it.
    out.reserve(7 + name.size() + bmpFile.size());
    for (uint8_t b : {dpl.start, uint8_t('D'), dpl.prefix, uint8_t('I'), uint8_t('E'), uint8_t('B')}) out.push_back(b);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(dpl.terminator);
    out.insert(out.end(), bmpFile.begin(), bmpFile.end());
    return out;
}

std::string DownloadTargetName(int fileType, const std::string& model, const std::string& ppl,
                               const std::string& fileName, const std::string& commandSet) {
    const FileLanguage language = PictureLanguageOf(model, ppl);
    // Templates assume a three-letter extension: DropLast keeps the dot, so "a.prn" becomes
    // "a.BAS". Pictures cut at the last dot instead, and for DPL they lose the extension
    // altogether.
    if (fileType != 0) {
        if (language == FileLanguage::Tspl) return DropLast(fileName, 3) + "BAS";
        return DropLast(fileName, 3) + Lower(commandSet) + ".prn";
    }
    if (language == FileLanguage::Tspl) return ReplaceExtension(fileName, ".BMP");
    if (language == FileLanguage::Dpl) return ReplaceExtension(fileName, "");
    return ReplaceExtension(fileName, ".GRF");
}

AnswerEnd TsplFileListingEnd() {
    return [](std::span<const uint8_t> sofar) { return LineEndedIfQuiet(sofar, TsplListingTailBytes); };
}

AnswerEnd DplListingEnd(const DplControlBytes& dpl) {
    // The terminator is captured by value because the returned function may run after dpl is gone.
    return [t = dpl.terminator](std::span<const uint8_t> sofar) -> AnswerLength {
        static constexpr uint8_t kAvail[] = {'A', 'V', 'A', 'I', 'L'};
        // Terminators also separate the names, so one counts as the end only after "AVAIL". Until
        // that text has come the answer is unfinished.
        const auto avail = std::search(sofar.begin(), sofar.end(), std::begin(kAvail), std::end(kAvail));
        if (avail == sofar.end()) return {};
        const auto end = std::find(avail + sizeof kAvail, sofar.end(), t);
        if (end != sofar.end()) return static_cast<size_t>(end - sofar.begin()) + 1;
        // The free-space line closed by a line's end instead of the terminator.
        const std::span<const uint8_t> freeLine(avail + sizeof kAvail, sofar.end());
        // Only the part after "AVAIL" is tested for a line's end, but the length reported covers
        // the whole answer so far.
        return LineEndedIfQuiet(freeLine, 0).length > 0 ? WholeIfQuiet(sofar.size()) : AnswerLength{};
    };
}

std::vector<std::string> TsplPictureNamesOfListing(const std::string& answer) {
    std::vector<std::string> out;
    for (const std::string& e : TsplEntries(answer))
        if (Lower(e).find(".bmp") != std::string::npos) out.push_back(e);
    return out;
}

std::vector<std::string> TsplTemplateNamesOfListing(const std::string& answer) {
    std::vector<std::string> out;
    for (const std::string& e : TsplEntries(answer))
        if (e.find(".BAS") != std::string::npos) out.push_back(e);
    return out;
}

std::string TsplAutoTemplateLine(const std::string& answer) {
    std::string line;
    for (const std::string& e : TsplTemplateNamesOfListing(answer)) line += (line.empty() ? "" : ",") + e;
    return line;
}

std::vector<std::string> DplPictureNamesOfListing(const std::string& answer, uint8_t terminator) {
    std::vector<std::string> out;
    // Without "AVAIL" the whole answer less its last character is split. With CR as terminator,
    // "X" CR "A" CR "B" CR "AVAIL" gives "A.BMP" and "B.BMP". An answer with no terminator gives
    // no names.
    const size_t avail = answer.find("AVAIL");
    const std::string head = DropLast(answer.substr(0, avail), 1);
    const std::vector<std::string> pieces = SplitText(head, std::string(1, static_cast<char>(terminator)));
    for (size_t i = 1; i < pieces.size(); ++i) out.push_back(pieces[i] + ".BMP");
    return out;
}

std::string TsplPicturePrint(const std::string& w, const std::string& h, const std::string& x,
                             const std::string& y, const std::string& name) {
    return "SIZE " + w + "mm," + h + "mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP " + x + "," + y + ",\"" + name +
           "\"\r\nPRINT 1,1\r\n";
}

std::optional<std::string> DplPicturePrint(const DplControlBytes& dpl, const std::string& w, const std::string& h,
                                           const std::string& x, const std::string& y, const std::string& name) {
    // Width and height go out in tenths of a millimetre: "50" becomes "0500", while "1000" becomes
    // "10000", too long for MakeUp0, and the print is refused. Six digits at most keep stoll
    // within range. The fields x and y are checked for length only.
    auto tenfold = [](const std::string& v) {
        if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos) return std::string();
        return std::to_string(std::stoll(v) * 10);
    };
    const std::string fw = MakeUp0(tenfold(w)), fh = MakeUp0(tenfold(h)), fx = MakeUp0(x), fy = MakeUp0(y);
    if (fw.empty() || fh.empty() || fx.empty() || fy.empty()) return std::nullopt;
    const std::string p(1, static_cast<char>(dpl.prefix)), t(1, static_cast<char>(dpl.terminator));
    return p + "m\r\n" + p + "KcLW" + fw + ";CL" + fh + "\r\n" + p + "L\r\n" + "1Y11000" + fx + fy +
           DropLast(name, 4) + "\r\nE" + t + "\r\n";
}

// Size and position are fixed at 600 by 480 dots and 100,100, so no typed fields are taken.
std::string ZplPicturePrint(const std::string& name) { return "^XA^PW600^LL480^POI^FO100,100^XGE:" + name + "^FS^XZ"; }

std::string TsplKillFile(const std::string& name) { return "KILL E,\"" + name + "\""; }

std::string TsplRunFile(const std::string& name) { return "RUN \"" + name + "\"\r\n"; }

// Takes the name as DplPictureNamesOfListing returns it and removes the ".BMP" added there. A name
// without that ending would lose four characters of its own.
std::string DplDeletePicture(const DplControlBytes& dpl, const std::string& name) {
    return std::string(1, static_cast<char>(dpl.prefix)) + "xEG" + DropLast(name, 4) +
           std::string(1, static_cast<char>(dpl.terminator));
}

std::string DplListPictures(const DplControlBytes& dpl) { return std::string(1, static_cast<char>(dpl.prefix)) + "WG"; }
