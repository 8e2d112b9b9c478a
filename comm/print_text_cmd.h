#pragma once
// The command texts of the test-text print in every printer language, as UTF-8 text; the sender
// (comm/print_text_jobs.h) encodes them. Lines are the typed text split at its line ends (CR LF,
// LF or a lone CR; a line end at the very end adds no empty line).
//
//   CPCL label   "! 0 200 200 <height> 1" CR LF, per line "TEXT 5 0 78 <y> <line>" CR LF with y
//                from 40, "FORM" CR LF "PRINT" CR LF
//   ZPL          "^XA" ... per line "^FO<x>,<y>" <font> "^FD" <line> "^FS" CR LF ... "^XZ" CR LF,
//                label length "^LL" lines x 54 + 100, lines 54 dots apart
//   EPL          "N" CR LF, per line A10,<y>,0,1,2,2,N,"<line>" CR LF, "P1" CR LF
//   TSPL         TEXT <x>,<y>,"<font>",0,<m>,<m>,"<line>" CR LF (with CLS, SIZE and PRINT 1)
//
// Typed text never ends a field or starts a command: in ZPL a field whose data holds "^" or "~"
// gets "^FH" and its "^", "~" and "_" go as "_5E", "_7E" and "_5F" (other fields stay as they
// are); in EPL a double quote goes as \" and a backslash as \\; in TSPL a double quote goes as
// \["]. CPCL TEXT data runs to the end of its line and needs nothing.
#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> PrintTextLines(const std::string& text);

// ---- CPCL ----
struct CpclTextLabelLayout {
    int Height = 500;  // the label height of the header line
    int RowStep = 40;  // y step between the lines
};
std::string BuildCpclTextLabel(const std::vector<std::string>& lines, const CpclTextLabelLayout& layout);

// ---- ZPL ----
int ZplLabelLength(size_t lineCount);  // lines x 54 + 100
// "^FD" + line, or "^FH^FD" + the escaped line when it holds "^" or "~".
std::string ZplFieldData(const std::string& line);
// The TrueType label: "^XA" CR LF "^LL<n>", per line "^FO0,<y>^A@N,50,50,E:SIMSUN.TTF" field, y
// from 10.
std::string BuildZplTrueTypeLabel(const std::vector<std::string>& lines);
// The double-byte label: "^XA", "^LL<n>", "^LH0,0" lines, per line
// "^FO<x>,<y>^CI14^A@N,24,24,E:SIMSUN.TTF" field, y from firstY.
std::string BuildZplCi14Label(const std::vector<std::string>& lines, int x, int firstY);
// The UTF-8 label: "^XA", "^CI28", "^LL500" lines, per line "^FO0,<y>" CR LF
// "^A@N,30,30,E:tt0003m_" field, y from 15.
std::string BuildZplCi28Label(const std::vector<std::string>& lines);
// The UTF-8 label of the scalable font: "^XA", "^CI32", "^LL<n>", "^LH0,0" lines, per line
// "^FO0,<y>^AZN,24,12" field, y from 10.
std::string BuildZplCi32Label(const std::vector<std::string>& lines);

// ---- EPL ----
std::string EplQuotedData(const std::string& line);  // between double quotes, escaped
std::string BuildEplTextLabel(const std::vector<std::string>& lines);

// ---- TSPL ----
std::string TsplQuotedText(const std::string& line);  // between double quotes, escaped
std::string BuildTsplSize(const std::string& widthMm, const std::string& heightMm);  // SIZE w mm,h mm
std::string BuildTsplText(int x, int y, const std::string& font, int multiplier, const std::string& line);
