/*
 * A collection of helpers for splitting and trimming text, hexadecimal conversion, checksums,
 * number formatting, waiting and file access. They keep no state of their own: clock, sleeper, INI
 * store and settings come from the Context passed in. Most of the buffer routines check their
 * range with RangeInside first and leave without touching the output when it does not fit.
 * Failures are reported in different ways, by an empty or zero result, by false or -1, or by an
 * exception, so each caller has to know which one applies.
 */
#include "core/general.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/ini.h"
#include "core/language.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

// The high half comes first, so 0x3F adds "3F". The text is appended and never cleared.
void AppendHexByte(std::string& out, uint8_t b) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
}

// Only A to Z change. The bytes of multi-byte UTF-8 characters pass through unchanged, whatever
// the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as at
// most 32, and be trimmed away.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// Cells of a hexadecimal text: two characters and one separator each.
std::vector<std::u32string> HexCells(const std::string& text) {
    // The third character of each cell is skipped without a look at it, so any separator will do.
    // "A1 B2 C" gives "A1", "B2" and "C".
    const std::u32string t = Utf8ToCodePoints(TrimText(text));
    std::vector<std::u32string> cells;
    size_t pos = 0;  // start of the remainder
    do {
        // The last cell takes whatever is left and may have two, one or no characters. Since the
        // loop body runs at least once, an empty text still gives one empty cell.
        if (t.size() - pos < 3) {
            cells.push_back(t.substr(pos));
            pos = t.size();
        } else {
            cells.push_back(t.substr(pos, 2));
            pos += 3;
        }
    } while (pos < t.size());
    return cells;
}

// Decimal integer in the way of the standard text-to-integer conversion: optional blanks before,
// an optional sign, digits, nothing after; 32-bit range.
bool ParseInt32(const std::string& text, int& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    if (i >= text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Stopping here keeps v far from overflow however long the text is. The limit is one above
        // the largest int so that -2147483648 can still be read; the positive form is refused
        // after the sign is applied.
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    value = static_cast<int>(v);
    return true;
}

// Rounds v to n decimals, halves away from zero, on its decimal digits taken at 15 significant
// digits, so that 2.675 counts as 2.675 and not as the 2.67499999... the binary value holds.
long double RoundDecimal(int n, long double v) {
    // Zero, infinities and NaN have no digits to round and go back unchanged.
    if (!std::isfinite(v) || v == 0) return v;
    n = std::clamp(n, -300, 300);
    constexpr int kDigits = 15;
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kDigits - 1);
    if (r.ec != std::errc()) return v;
    std::string s(buf, r.ptr);  // [-]d.ddddddddddddddde[+-]x
    const bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    const size_t e = s.find('e');
    const int exp = std::atoi(s.c_str() + e + 1);
    // For 2.675 and n = 2 the digits are 267500000000000 and exp is 0, so cut is 12. The three
    // digits kept are 267, the next one is 5, and 268e-2 gives 2.68.
    const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // v = digits x 10^(exp - 14)
    const int cut = -(exp - (kDigits - 1) + n);                      // digits below the n-th decimal
    // None of the 15 digits lies below the wanted decimal, so there is nothing to round.
    if (cut <= 0) return v;
    // The value is then less than a tenth of the last wanted place. At exactly 15 the first digit
    // still decides: 0.007 with n = 2 keeps "0", sees the 7 and becomes 0.01.
    if (cut > kDigits) return 0;
    std::string kept = digits.substr(0, static_cast<size_t>(kDigits - cut));
    if (kept.empty()) kept = "0";
    if (digits[static_cast<size_t>(kDigits - cut)] >= '5') {
        // Nines turn to zeros while the carry moves left. For 9.995 and n = 2, "999" becomes
        // "000", gets a 1 in front and gives 1000e-2, which is 10.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[static_cast<size_t>(i)];
    }
    const std::string text = kept + "e" + std::to_string(-n);
    long double out = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), out).ec != std::errc()) return v;
    // A negative value that rounds to nothing returns plain zero and not negative zero.
    if (out == 0) return 0;
    return neg ? -out : out;
}

}  // namespace

// ---- splitting and list texts ----

std::vector<std::string> SplitText(const std::string& text, const std::string& sep) {
    std::vector<std::string> list;
    SplitTextTo(text, sep, list);
    return list;
}

void SplitTextTo(const std::string& text, const std::string& sep, std::vector<std::string>& list) {
    // The list is emptied before text is read, so text must not be an element of that same list.
    list.clear();
    // An empty separator would be found at every position without moving forward, so the whole
    // text becomes the only piece.
    if (sep.empty()) {
        list.push_back(text);
        return;
    }
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(sep, pos);
        if (at == std::string::npos) break;
        list.push_back(text.substr(pos, at - pos));
        pos = at + sep.size();
    }
    // The rest is added even when it is empty: "a," gives "a" and "", and an empty text gives one
    // empty piece.
    list.push_back(text.substr(pos));
}

std::string JoinText(const std::vector<std::string>& pieces, const std::string& sep) {
    std::string out;
    // The separator goes only between pieces, so joining the result of SplitText with the same
    // non-empty separator restores the text.
    for (size_t i = 0; i < pieces.size(); ++i) out += (i == 0 ? "" : sep) + pieces[i];
    return out;
}

void SplitTextNoEmpty(const std::string& text, const std::string& sep, std::vector<std::string>* list) {
    if (!list) return;
    // Splitting into a separate vector first allows text to be an element of the list that is
    // about to be cleared.
    std::vector<std::string> all = SplitText(text, sep);
    list->clear();
    for (auto& piece : all)
        if (!piece.empty()) list->push_back(std::move(piece));
}

std::vector<std::string> SplitByLength(const std::string& text, int n) {
    std::vector<std::string> list;
    if (n <= 0) return list;
    // Lengths count code points and not bytes, so no character is cut in half. "abcde" with n = 2
    // gives "ab", "cd" and "e".
    std::u32string cps = Utf8ToCodePoints(text);
    for (size_t i = 0; i < cps.size(); i += static_cast<size_t>(n)) {
        std::u32string piece = cps.substr(i, static_cast<size_t>(n));
        // A piece that consists of a single NUL is dropped, while a NUL among other characters
        // stays.
        if (piece.empty() || piece == std::u32string(1, U'\0')) continue;
        list.push_back(CodePointsToUtf8(piece));
    }
    return list;
}

std::vector<std::string> LoadTextFileLines(const Context& ctx, const std::string& path) {
    std::vector<std::string> lines;
    std::string bytes;
    ReadFileBytes(path, bytes);  // a read error keeps what was read
    // Trimming only decides whether a line is blank. Lines that are kept retain their leading and
    // trailing blanks.
    for (std::string& line : SplitLines(DecodeFileText(bytes, ctx.AnsiCodePage)))
        if (!TrimText(line).empty()) lines.push_back(std::move(line));
    return lines;
}

int CountSubstring(const std::string& sub, const std::string& text) {
    if (sub.empty() || sub.size() > text.size()) return 0;
    int count = 0;
    // The start moves by one after a match too, so overlapping matches count: "aa" occurs three
    // times in "aaaa". ASCII case is ignored.
    for (size_t i = 0; i + sub.size() <= text.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < sub.size() && match; ++k) match = AsciiLower(text[i + k]) == AsciiLower(sub[k]);
        if (match) ++count;
    }
    return count;
}

// ---- hexadecimal text and bytes ----

bool AnsiToHexText(const Context& ctx, const std::string& text, std::string& out, std::string& bad) {
    std::vector<uint8_t> bytes;
    // On failure out keeps its previous text. On success the hexadecimal text is appended to it.
    if (!EncodeTextExact(text, ctx.AnsiCodePage, bytes, bad)) return false;
    BytesToHexSpaced(bytes, out);
    return true;
}

void BytesToHexSpaced(std::span<const uint8_t> bytes, std::string& out) {
    for (uint8_t b : bytes) {
        AppendHexByte(out, b);
        // Every byte is followed by a blank, the last one included: 0A and FF add "0A FF ".
        out += ' ';
    }
}

void BytesToHexSpacedN(std::span<const uint8_t> bytes, int n, std::string& out) {
    // An n that is negative or larger than the data adds nothing at all, not a shortened result.
    if (!RangeInside(bytes.size(), 0, n)) return;
    BytesToHexSpaced(bytes.first(static_cast<size_t>(n)), out);
}

void BufferToHexSpacedN(std::span<const uint16_t> words, int n, std::string& out) {
    // The limit is in bytes, two for each word, and n may be odd.
    if (!RangeInside(words.size() * 2, 0, n)) return;
    for (int i = 0; i < n; ++i) {
        uint16_t w = words[static_cast<size_t>(i / 2)];
        // The low byte of each word comes first, so 0x1234 adds "34 12 ".
        AppendHexByte(out, static_cast<uint8_t>(i % 2 == 0 ? (w & 0xFF) : (w >> 8)));
        out += ' ';
    }
}

void BytesToHexN(std::span<const uint8_t> bytes, int n, std::string& out) {
    if (!RangeInside(bytes.size(), 0, n)) return;
    for (int i = 0; i < n; ++i) AppendHexByte(out, bytes[static_cast<size_t>(i)]);
}

std::string BytesToHexRange(std::span<const uint8_t> bytes, int first, int last) {
    std::string out;
    // The byte at last is not included. The difference is taken in long long so that extreme int
    // values cannot overflow.
    if (last <= first || !RangeInside(bytes.size(), first, static_cast<long long>(last) - first)) return out;
    for (int i = first; i < last; ++i) {
        // Here the blank stands before each byte, so the result starts with one.
        out += ' ';
        AppendHexByte(out, bytes[static_cast<size_t>(i)]);
    }
    return out;
}

std::string IntToHex2(long long value) {
    // Negative values are reduced to 32 bits, so -1 gives "FFFFFFFF". Other values keep all their
    // digits.
    unsigned long long v = value < 0 ? static_cast<uint32_t>(value) : static_cast<unsigned long long>(value);
    std::string s;
    // The loop runs once even for 0, which gives "0" and then "00" after the padding.
    do {
        s.insert(s.begin(), kHex[v & 0x0F]);
        v >>= 4;
    } while (v);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

// Incomplete cells count as well, and an empty text gives 1.
int GetHexadecimalStrNum(const std::string& text) { return static_cast<int>(HexCells(text).size()); }

void HexadecimalStrToBytes(const std::string& text, int count, std::span<uint8_t> buffer, int index) {
    std::vector<std::u32string> cells = HexCells(text);
    size_t used = std::min<size_t>(cells.size(), count < 0 ? 0 : static_cast<size_t>(count));
    // The first pass only checks, so a bad digit or a buffer that is too small throws before any
    // byte has been written.
    for (size_t k = 0; k < used; ++k) {
        const std::u32string& c = cells[k];
        if (c.size() != 2) continue;
        if (!IsHexDigit(c[0]) || !IsHexDigit(c[1]))
            throw ConversionError("'" + CodePointsToUtf8(c) + "' is not a valid hexadecimal value");
        if (!RangeInside(buffer.size(), static_cast<long long>(index) + static_cast<long long>(k), 1))
            throw std::out_of_range("hexadecimal text does not fit the buffer");
    }
    for (size_t k = 0; k < used; ++k) {
        const std::u32string& c = cells[k];
        // A cell that is not two characters long is skipped, but its position is still used up.
        // "A1 B" with a count of 2 writes one byte and leaves the next as it was.
        if (c.size() != 2) continue;
        buffer[static_cast<size_t>(index) + k] = static_cast<uint8_t>(HexDigitValue(c[0]) * 16 + HexDigitValue(c[1]));
    }
}

// Anything else counts as 0, so a caller that must tell a bad character from the digit 0 has to
// ask IsHexDigit first.
int HexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return 0;
}

uint32_t HexTextToInt(const std::string& text) {
    uint32_t v = 0;
    // Characters that are not hexadecimal act as zeros, so "0x1F" gives 31. Beyond eight digits
    // the unsigned arithmetic wraps and only the last eight remain.
    for (char32_t c : Utf8ToCodePoints(TrimText(text))) v = v * 16u + static_cast<uint32_t>(HexDigitValue(c));
    return v;
}

void BytesToTextUntilBlank(std::span<const uint8_t> bytes, std::string& out) {
    for (uint8_t b : bytes) {
        // Any control character ends the text too, not only the blank.
        if (b <= 32) break;
        AppendUtf8(out, b);
    }
}

std::string BytesToTextSkipNul(std::span<const uint8_t> bytes, int start, int n) {
    std::string out;
    if (!RangeInside(bytes.size(), start, n)) return out;
    // Zero bytes are left out and reading goes on behind them, unlike in BytesToTextUntilNul.
    for (uint8_t b : bytes.subspan(static_cast<size_t>(start), static_cast<size_t>(n)))
        if (b != 0) AppendUtf8(out, b);
    return out;
}

std::string BytesToTextUntilNul(std::span<const uint8_t> bytes, int start, int n) {
    std::string out;
    if (!RangeInside(bytes.size(), start, n)) return out;
    for (uint8_t b : bytes.subspan(static_cast<size_t>(start), static_cast<size_t>(n))) {
        // The byte 0xFF ends the text in the same way as NUL.
        if (b == 0x00 || b == 0xFF) break;
        AppendUtf8(out, b);
    }
    return out;
}

bool TextToByteBuffer(const std::string& text, std::span<uint8_t> buffer) {
    std::vector<uint8_t> low = Utf8ToLowBytes(text);
    // An empty text counts as a failure. On success the bytes behind the copied ones keep their
    // old values.
    if (low.empty() || low.size() > buffer.size()) return false;
    std::copy(low.begin(), low.end(), buffer.begin());
    return true;
}

void TextToCodePageBytes(const std::string& text, int codePage, std::vector<uint8_t>& result) {
    // An empty text leaves result as it was and does not clear it.
    if (text.empty()) return;
    result = EncodeText(text, CodePageName(codePage));
}

int TextToUtf8Buffer(const std::string& text, std::span<uint8_t> buffer, int offset) {
    // No terminator is written. A return of 0 means an empty text, and -1 means that it does not
    // fit at this offset.
    if (!RangeInside(buffer.size(), offset, static_cast<long long>(text.size()))) return -1;
    std::memcpy(buffer.data() + offset, text.data(), text.size());
    return static_cast<int>(text.size());
}

int Utf8ByteCount(const std::string& text) { return static_cast<int>(text.size()); }

uint16_t GetUInt16At(std::span<const uint8_t> bytes, int offset) {
    if (!RangeInside(bytes.size(), offset, 2)) return 0;
    // The low byte comes first: 0x34 followed by 0x12 gives 0x1234. The 0 returned for a bad
    // offset looks the same as a stored 0.
    return static_cast<uint16_t>(bytes[static_cast<size_t>(offset)] + 256 * bytes[static_cast<size_t>(offset) + 1]);
}

bool CopyBytesAt(std::span<const uint8_t> source, std::span<uint8_t> destination, int index, int n) {
    if (!RangeInside(source.size(), 0, n) || !RangeInside(destination.size(), index, n)) return false;
    if (source.data() == destination.data()) return true;
    // The two ranges may overlap within one buffer, which memcpy would not allow.
    std::memmove(destination.data() + index, source.data(), static_cast<size_t>(n));
    return true;
}

// ---- checksums ----

uint32_t CalcCrc32(std::span<const uint8_t> bytes, int start, int n) {
    if (!RangeInside(bytes.size(), start, n)) return 0;
    // The table is computed at compile time, with one entry for each value of the low byte.
    static constexpr auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts at 0, whereas the common CRC-32 starts at all ones, so the results
    // differ from that one. With n = 0 the final inversion gives 0xFFFFFFFF.
    uint32_t crc = 0;
    for (uint8_t b : bytes.subspan(static_cast<size_t>(start), static_cast<size_t>(n)))
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint16_t CalcSum16(std::span<const uint8_t> bytes, int n) {
    if (!RangeInside(bytes.size(), 0, n)) return 0;
    uint32_t s = 0;
    // The sum wraps at 65536: 258 bytes of 0xFF add up to 65790 and give 254.
    for (int i = 0; i < n; ++i) s = (s + bytes[static_cast<size_t>(i)]) & 0xFFFF;
    return static_cast<uint16_t>(s);
}

// ---- numbers, times and waits ----

std::string NextNumberText(const std::string& numberText) {
    int v;
    // The largest int is refused because adding 1 to it would overflow.
    if (!ParseInt32(numberText, v) || v == std::numeric_limits<int>::max())
        throw ConversionError("'" + numberText + "' is not a valid integer value");
    int next = v + 1;
    std::string s = std::to_string(next);
    // Results of one digit get a leading zero: "7" gives "08", "9" gives "10" and "-1" gives "00".
    return (next >= 0 && next < 10) ? "0" + s : s;
}

long double TextToFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsTrimmed(text[i])) ++i;
    size_t e = text.size();
    while (e > i && IsTrimmed(text[e - 1])) --e;
    // std::from_chars does not accept a leading plus sign, so one is skipped by hand. A second one
    // makes the text invalid.
    if (i < e && text[i] == '+') ++i;
    if (i >= e || text[i] == '+') return 0;
    // Only plain decimal forms: no "inf", "nan" or hexadecimal floats.
    for (size_t k = i; k < e; ++k) {
        char c = text[k];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return 0;
    }
    long double v = 0;
    auto r = std::from_chars(text.data() + i, text.data() + e, v, std::chars_format::general);
    // The number has to reach the end of the text, so "1.5-2" gives 0. Values out of range give 0
    // too, and a caller cannot tell either from a real zero.
    if (r.ec != std::errc() || r.ptr != text.data() + e) return 0;
    return v;
}

long double RoundFloatExt(int n, long double value) { return RoundDecimal(n, value); }

double RoundFloat(int n, double value) { return static_cast<double>(RoundDecimal(n, value)); }

std::string FormatNumberText(const Context& ctx, const std::string& intText) {
    std::string t = TrimText(intText);
    size_t i = 0;
    std::string sign;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') sign = "-";
        ++i;
    }
    std::string digits = t.substr(i);
    // At most 19 digits are accepted, leading zeros included. Anything that is not a plain integer
    // gives an empty text.
    if (digits.empty() || digits.size() > 19) return "";
    for (char c : digits)
        if (c < '0' || c > '9') return "";
    // For a text of zeros the search finds nothing, and the minimum then leaves exactly one zero
    // standing.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits == "0") sign.clear();
    std::string out;
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t k = 0; k < digits.size(); ++k) {
        // For 1234567 lead is 1, so separators go in before k = 1 and k = 4. The subtraction has
        // to be signed: with lead = 2 and k = 1 an unsigned result would wrap to a multiple of 3
        // and put a separator after the first digit.
        if (k > 0 && (static_cast<int>(k) - lead) % 3 == 0) out += ctx.ThousandsSeparator;
        out += digits[k];
    }
    return sign + out;
}

// Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
uint32_t TickDiff(uint32_t start, uint32_t now) { return now - start; }

long long SecondsBetweenTimes(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) {
    // The order of the two times does not matter, and part of a second is dropped, so 1.9 seconds
    // give 1.
    auto d = a > b ? a - b : b - a;
    return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

std::chrono::system_clock::time_point GetNow(const Context& ctx) { return ctx.Clock->Now(); }

void SleepMs(const Context& ctx, int ms) {
    if (ms > 0) ctx.Sleeper->SleepMs(ms);
}

// Without a callback the exchange counts as not stopped.
bool ExchangeStopped(const Context& ctx) { return ctx.ExchangeStopped && ctx.ExchangeStopped(); }

void DelayWithMessages(const Context& ctx, int ms) {
    // A step of 0 would never reach ms, so at least 1 is used.
    const int step = std::max(1, ctx.Timing.DelayStepMs);
    // This adds up the requested steps and does not read the clock. The last step is not
    // shortened, so 25 ms in steps of 10 sleeps three times.
    for (int waited = 0; waited < ms && !ExchangeStopped(ctx); waited += step) {
        ctx.Sleeper->SleepMs(step);
        if (ctx.ProcessMessages) ctx.ProcessMessages();
    }
}

namespace {
bool WaitTicks(const Context& ctx, int ms, const std::atomic<bool>* stop) {
    auto stopped = [&ctx, stop] { return (stop && stop->load()) || ExchangeStopped(ctx); };
    // A negative time would become a huge value in the unsigned comparison below, so it ends here
    // without waiting.
    if (ms < 0) return !stopped();
    const uint32_t start = ctx.Clock->TickCount();
    const int step = std::max(1, ctx.Timing.MessageStepMs);
    while (TickDiff(start, ctx.Clock->TickCount()) <= static_cast<uint32_t>(ms)) {
        if (stopped()) return false;
        if (ctx.ProcessMessages) ctx.ProcessMessages();
        // The second test is needed because a handler run by ProcessMessages may be what requests
        // the stop. It saves one more sleep.
        if (stopped()) return false;
        ctx.Sleeper->SleepMs(step);
    }
    // A stop that arrives during the last sleep is still reported.
    return !stopped();
}
}  // namespace

// The wait still ends early when the exchange is stopped, but the caller is not told.
void WaitTicksProcessing(const Context& ctx, int ms) { WaitTicks(ctx, ms, nullptr); }

bool WaitTicksProcessingUnlessStopped(const Context& ctx, int ms, const std::atomic<bool>& stop) {
    return WaitTicks(ctx, ms, &stop);
}

// ---- files, folders and INI files ----

std::string GetExeDir(const Context& ctx) { return ctx.Env.ProgramDir; }

std::string GetPathDelim() { return "/"; }

std::string GetLocalAppData(const Context& ctx) {
    // Trailing slashes go, so that a path can be joined with one delimiter. The root "/" itself is
    // kept.
    std::string d = ctx.Env.UserDataRoot;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

long long GetFileSizeByName(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Directories give -1, the same as a file that cannot be opened.
    long long size = (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) ? static_cast<long long>(st.st_size) : -1;
    ::close(fd);
    return size;
}

namespace {

// Reads the whole file, in blocks of 1024 bytes, into what the sink provides.
template <class Sink>
void ReadWholeFile(const std::string& path, Sink&& sink) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileIoError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileIoError("Cannot open file \"" + path + "\". " + std::strerror(EISDIR));
    }
    // The sink may throw on a read error or when memory runs out, and the descriptor has to be
    // closed before the exception goes on.
    try {
        sink(fd, static_cast<size_t>(st.st_size));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

size_t ReadBlocks(int fd, const std::string& path, uint8_t* dst, size_t size) {
    size_t done = 0;
    while (done < size) {
        // A read may return less than was asked for, so the loop goes on from what has arrived.
        ssize_t n = ::read(fd, dst + done, std::min<size_t>(1024, size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileIoError("Read error on \"" + path + "\". " + std::strerror(errno));
        if (n == 0) break;  // the file became shorter
        done += static_cast<size_t>(n);
    }
    // The count may be below size, and the caller needs it to drop the unused end.
    return done;
}

}  // namespace

void LoadFileToBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    LoadFileToBytesUpTo(path, SIZE_MAX, bytes);
}

size_t LoadFileToBytesUpTo(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    size_t found = 0;
    ReadWholeFile(path, [&](int fd, size_t size) {
        // The size is recorded before the limit is tested. A return value above maxBytes tells the
        // caller that bytes was left alone: a file of 100 bytes with a limit of 64 returns 100.
        found = size;
        if (size > maxBytes) return;
        // The data is read into a separate vector, so a read error leaves the caller's bytes as
        // they were.
        std::vector<uint8_t> data(size);
        data.resize(ReadBlocks(fd, path, data.data(), size));
        bytes = std::move(data);
    });
    return found;
}

int LoadFileToBuffer(const std::string& path, std::span<uint8_t> buffer) {
    ReadWholeFile(path, [&](int fd, size_t size) {
        // The size is tested before the first read, so a file that is too large does not change
        // the buffer.
        if (size > buffer.size())
            throw FileIoError("File \"" + path + "\" is larger than the buffer (" + std::to_string(size) + " > " +
                              std::to_string(buffer.size()) + " bytes)");
        ReadBlocks(fd, path, buffer.data(), size);
    });
    // The result is 0 whenever the function returns, and failures arrive as FileIoError.
    return 0;
}

bool CreateEmptyFile(const std::string& path) {
    // O_EXCL makes creation fail when the name exists, so an existing file is never emptied.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat st;
    // A regular file that is already there counts as success, so true does not promise that the
    // file is empty.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteIniString(Context& ctx, const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    return ctx.Ini->Write(path, section, key, value);
}

bool IniKeyExists(Context& ctx, const std::string& path, const std::string& section, const std::string& key) {
    return ctx.Ini->KeyExistsExact(path, section, key);
}

// ---- key filters and small routines ----

bool IsAlnumKey(char32_t key) {
    // Code 8 is Backspace, which has to pass or the user could not delete what was typed.
    return key == 8 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

bool IsDigitKey(char32_t key) { return key == 8 || (key >= '0' && key <= '9'); }

bool UpperCaseKey(char32_t& key) {
    // The key is changed in place. The result is true for every key, so this converts and does not
    // filter.
    if (key >= 'a' && key <= 'z') key -= 32;
    return true;
}

bool FindValueByName(const std::string& name, const std::vector<std::string>* list, std::string& value) {
    value.clear();
    if (!list) return false;
    for (const std::string& line : *list) {
        size_t eq = line.find('=');
        // The whole text before the first equals sign must match, with case. The value may contain
        // further signs: "Size=10=20" gives "10=20" for "Size". The first matching line wins.
        if (eq != std::string::npos && line.compare(0, eq, name) == 0 && eq == name.size()) {
            value = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

bool FindNameByValue(const std::string& value, const std::vector<std::string>* list, std::string& name) {
    name.clear();
    if (!list) return false;
    for (const std::string& line : *list) {
        size_t eq = line.find('=');
        // Lines without an equals sign are passed over, even when the value searched for is empty.
        if (eq != std::string::npos && line.compare(eq + 1, std::string::npos, value) == 0) {
            name = line.substr(0, eq);
            return true;
        }
    }
    return false;
}

std::vector<std::string> ValuesOfNameValueList(const std::vector<std::string>& list) {
    std::vector<std::string> values;
    for (const std::string& line : list) {
        size_t eq = line.find('=');
        // A line without an equals sign gives an empty value instead of being skipped, so
        // positions in both lists stay in step.
        values.push_back(eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    return values;
}

std::string ReplaceTextEx(const std::string& text, const std::string& pattern, const std::string& replacement,
                          unsigned flags) {
    // An empty pattern would match everywhere without moving forward, and replacing all would
    // never end.
    if (pattern.empty()) return text;
    const bool all = flags & ReplaceAll;
    const bool noCase = flags & ReplaceIgnoreCase;
    auto matchAt = [&](size_t i) {
        if (i + pattern.size() > text.size()) return false;
        for (size_t k = 0; k < pattern.size(); ++k) {
            char a = text[i + k], b = pattern[k];
            if (noCase ? AsciiLower(a) != AsciiLower(b) : a != b) return false;
        }
        return true;
    };
    std::string out;
    size_t i = 0;
    bool done = false;
    while (i < text.size()) {
        if (!done && matchAt(i)) {
            out += replacement;
            // The search goes on behind the match in the source, so inserted text is not searched
            // again. Replacing all "aa" by "a" in "aaa" gives "aa".
            i += pattern.size();
            if (!all) done = true;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string ReplaceTextFirst(const std::string& text, const std::string& pattern, const std::string& replacement) {
    return ReplaceTextEx(text, pattern, replacement, 0);
}

bool SameTextNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string PCharToText(std::span<const char16_t> buffer) {
    // The text ends at the first NUL or at the end of the buffer, so a buffer without a terminator
    // is read no further than its size.
    size_t n = 0;
    while (n < buffer.size() && buffer[n] != 0) ++n;
    std::vector<uint8_t> le;
    for (size_t i = 0; i < n; ++i) {
        le.push_back(static_cast<uint8_t>(buffer[i] & 0xFF));
        le.push_back(static_cast<uint8_t>(buffer[i] >> 8));
    }
    return Utf16LeToUtf8(le);
}

bool CopyTextToPChar(const std::string& text, std::span<char16_t> buffer) {
    if (buffer.empty()) return false;
    std::vector<uint8_t> le = Utf8ToUtf16Le(text);
    size_t units = le.size() / 2;
    // One unit is kept back for the terminator.
    size_t n = std::min(units, buffer.size() - 1);
    // The test looks at the high byte of the last unit that would be kept, which is D8 to DB for
    // the first half of a pair. One such character in a buffer of two units is therefore left out
    // whole, and the result is false.
    if (n < units && n > 0 && (le[2 * (n - 1) + 1] & 0xFC) == 0xD8) --n;  // never half a pair
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char16_t>(le[2 * i] | (le[2 * i + 1] << 8));
    buffer[n] = 0;
    return n == units;
}

std::string BoolToText(bool value) { return value ? "true" : "false"; }

std::string CheckFileNameAscii(Context& ctx, const std::string& fileName) {
    // Characters up to 255 pass, so accented Latin letters are accepted although the message key
    // speaks of ASCII. A blank is refused.
    for (char32_t c : Utf8ToCodePoints(fileName))
        if (c == ' ' || c > 255) return ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, "msgASCIIFileName");
    return "";
}

std::string CheckFileNameLength(Context& ctx, const std::string& fileName, int maximum) {
    // The length counts code points and not bytes, and the characters are checked only once the
    // length is accepted.
    if (static_cast<long long>(Utf8ToCodePoints(fileName).size()) > maximum) {
        std::string text = ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, LangKey("_Err_FileNameLength", "%d"));
        // The message names the first length that is refused, so a maximum of 8 shows 9. The sum
        // is made in long long so that the largest int does not overflow.
        return ReplaceTextFirst(text, "%d", std::to_string(static_cast<long long>(maximum) + 1));
    }
    return CheckFileNameAscii(ctx, fileName);
}

std::string DecorateLangKey(const std::string& languageId, const std::string& key) {
    static constexpr std::pair<const char*, const char*> labels[] = {
        {"2052", "(简体中文)____________(未知)________________{LWR999} - "},
        {"1033", "(英语)________________(未知)________________{LWR999} - "},
        {"1028", "(繁体中文)____________(未知)________________{LWR999} - "},
        {"1041", "(日语)________________(未知)________________{LWR999} - "},
        {"1049", "(俄语)________________(未知)________________{LWR999} - "},
        {"1034", "(西班牙语)____________(未知)________________{LWR999} - "},
    };
    // An id that is not in the table returns the key without a label.
    for (const auto& [id, label] : labels)
        if (languageId == id) return label + key;
    return key;
}

bool IsFactoryMode(const Context& ctx) { return ctx.AreaFlag == 0; }

void SetToolType(Context& ctx, const std::string& toolType) { ctx.ToolType = toolType; }

void AssignText(std::string& variable, const std::string& value) { variable = value; }
void AssignAnsiText(std::string& variable, const std::string& value) { variable = value; }
void SetIntValue(int& variable, int value) { variable = value; }
void SetByteValue(uint8_t& variable, uint8_t value) { variable = value; }
void SetByteValue(bool& variable, bool value) { variable = value; }
void DebugTrace(const std::string&) {}
void DoNothing() {}

std::string TrimText(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && IsTrimmed(text[b])) ++b;
    while (e > b && IsTrimmed(text[e - 1])) --e;
    // A text of blanks only gives an empty result, because both ends meet.
    return text.substr(b, e - b);
}

std::string CaptionAsName(const std::string& caption) {
    std::string name = TrimText(caption);
    // This colon takes three bytes in UTF-8, so it is removed by length and not with pop_back.
    static const std::string fullWidthColon = "\xEF\xBC\x9A";  // U+FF1A
    if (name.ends_with(':')) name.pop_back();
    else if (name.ends_with(fullWidthColon)) name.resize(name.size() - fullWidthColon.size());
    // Trimming again removes blanks that stood before the colon: "Name :" gives "Name". Only one
    // colon is taken off.
    return TrimText(name);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    // A line break at the very end adds no empty line, unlike in SplitText: "a\n" gives one line
    // and "a\n\n" gives two. A carriage return is removed only at the end of a line and does not
    // split by itself.
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

bool IsHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool RangeInside(size_t size, long long start, long long n) {
    // Both values are known to be non-negative, so their unsigned sum cannot wrap. An empty range
    // right at the end counts as inside.
    return start >= 0 && n >= 0 && static_cast<unsigned long long>(start) + static_cast<unsigned long long>(n) <= size;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // What was read before the error stays in bytes, so a caller may still use it although the
        // result is false.
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool WriteAllToFd(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, since the loop might otherwise never end.
        // Part of the data may already be written then, and the descriptor stays open for the
        // caller.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
