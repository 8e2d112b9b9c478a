/*
 * Turns lines of text into printer command strings: whole labels for CPCL, ZPL and EPL, and single
 * SIZE and TEXT commands for TSPL. The text is first split into lines, then each label builder
 * places one line per row, moving y down by a fixed step. ZPL, EPL and TSPL text goes through an
 * escaping helper of its own language, while CPCL text is inserted as it is. Nothing is sent here;
 * the strings are returned to the caller.
 */
#include "comm/print_text_cmd.h"

#include "core/general.h"

namespace {

constexpr char kCrLf[] = "\r\n";
// The EPL label uses this step too, so a change moves its rows as well.
constexpr int kZplRowStep = 54;

std::string Num(int n) { return std::to_string(n); }

}  // namespace

std::vector<std::string> PrintTextLines(const std::string& text) {
    // A lone CR would end a command line on the printer: it counts as a line end too.
    std::string unified;
    unified.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            // Skips the LF of a CR LF pair so that it counts as one line end: "a", CR LF, "b", CR,
            // "c" gives three lines.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            unified += text[i];
        }
    }
    return SplitLines(unified);
}

// The height comes from the layout and not from the number of lines. The caller must make it large
// enough for the last row, which starts at 40 + (n - 1) * RowStep.
std::string BuildCpclTextLabel(const std::vector<std::string>& lines, const CpclTextLabelLayout& layout) {
    std::string out = "! 0 200 200 " + Num(layout.Height) + " 1" + kCrLf;
    int y = 40;
    for (const std::string& line : lines) {
        out += "TEXT 5 0 78 " + Num(y) + " " + line + kCrLf;
        y += layout.RowStep;
    }
    out += std::string("FORM") + kCrLf + "PRINT" + kCrLf;
    return out;
}

// Three lines give 3 * 54 + 100 = 262 dots.
int ZplLabelLength(size_t lineCount) { return static_cast<int>(lineCount) * kZplRowStep + 100; }

// ^FH makes the underscore start a hex code, so once it is used a plain underscore must be coded
// too. "a_b" stays "^FDa_b", but "a_b^" becomes "^FH^FDa_5Fb_5E".
std::string ZplFieldData(const std::string& line) {
    if (line.find_first_of("^~") == std::string::npos) return "^FD" + line;
    std::string out = "^FH^FD";
    for (char c : line) {
        switch (c) {
            case '^': out += "_5E"; break;
            case '~': out += "_7E"; break;
            case '_': out += "_5F"; break;
            default: out += c;
        }
    }
    return out;
}

std::string BuildZplTrueTypeLabel(const std::vector<std::string>& lines) {
    std::string out = "^XA\r\n^LL" + Num(ZplLabelLength(lines.size()));
    int y = 10;
    for (const std::string& line : lines) {
        out += "^FO0," + Num(y) + "^A@N,50,50,E:SIMSUN.TTF" + ZplFieldData(line) + "^FS" + kCrLf;
        y += kZplRowStep;
    }
    return out + "^XZ" + kCrLf;
}

// The label length does not take firstY into account. The last row starts at firstY + (n - 1) *
// 54, so its 24 dots fit only while firstY is at most 130.
std::string BuildZplCi14Label(const std::vector<std::string>& lines, int x, int firstY) {
    std::string out = "^XA\r\n^LL" + Num(ZplLabelLength(lines.size())) + kCrLf + "^LH0,0" + kCrLf;
    int y = firstY;
    for (const std::string& line : lines) {
        out += "^FO" + Num(x) + "," + Num(y) + "^CI14^A@N,24,24,E:SIMSUN.TTF" + ZplFieldData(line) + "^FS" + kCrLf;
        y += kZplRowStep;
    }
    return out + "^XZ" + kCrLf;
}

std::string BuildZplCi28Label(const std::vector<std::string>& lines) {
    // The length is fixed at 500 dots: the ninth row starts at 15 + 8 * 54 = 447, and a tenth
    // would start at 501.
    std::string out = "^XA\r\n^CI28\r\n^LL500\r\n";
    int y = 15;
    for (const std::string& line : lines) {
        out += "^FO0," + Num(y) + kCrLf + "^A@N,30,30,E:tt0003m_" + ZplFieldData(line) + "^FS" + kCrLf;
        y += kZplRowStep;
    }
    return out + "^XZ" + kCrLf;
}

// Selects font Z by letter, where the other ZPL builders name a font file on drive E.
std::string BuildZplCi32Label(const std::vector<std::string>& lines) {
    std::string out = "^XA\r\n^CI32\r\n^LL" + Num(ZplLabelLength(lines.size())) + kCrLf + "^LH0,0" + kCrLf;
    int y = 10;
    for (const std::string& line : lines) {
        out += "^FO0," + Num(y) + "^AZN,24,12" + ZplFieldData(line) + "^FS" + kCrLf;
        y += kZplRowStep;
    }
    return out + "^XZ" + kCrLf;
}

std::string EplQuotedData(const std::string& line) {
    std::string out = "\"";
    for (char c : line) {
        // The backslash is the escape sign, so it is doubled as well; otherwise one at the end of
        // the line would swallow the closing quote.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string BuildEplTextLabel(const std::vector<std::string>& lines) {
    // N clears the image buffer, so nothing from an earlier label is printed with this one.
    std::string out = std::string("N") + kCrLf;
    int y = 10;
    for (const std::string& line : lines) {
        out += "A10," + Num(y) + ",0,1,2,2,N," + EplQuotedData(line) + kCrLf;
        y += kZplRowStep;
    }
    return out + "P1" + kCrLf;
}

// A double quote becomes \["], which keeps it from ending the string; other characters, the
// backslash included, pass unchanged.
std::string TsplQuotedText(const std::string& line) {
    std::string out = "\"";
    for (char c : line) {
        if (c == '"') out += "\\[\"]";
        else out += c;
    }
    return out + "\"";
}

// Both sizes are inserted as given, so the caller formats the numbers.
std::string BuildTsplSize(const std::string& widthMm, const std::string& heightMm) {
    return "SIZE " + widthMm + " mm," + heightMm + " mm" + kCrLf;
}

// One multiplier serves both width and height. Only line is escaped, so font must not contain a
// double quote.
std::string BuildTsplText(int x, int y, const std::string& font, int multiplier, const std::string& line) {
    return "TEXT " + Num(x) + "," + Num(y) + ",\"" + font + "\",0," + Num(multiplier) + "," + Num(multiplier) + "," +
           TsplQuotedText(line) + kCrLf;
}
