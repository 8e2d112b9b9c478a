#include "core/codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when malformed.
size_t DecodeUtf8At(std::string_view text, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts in; on an input it cannot convert it stops and returns false with in advanced past
    // what the converter consumed and LastError() telling why (EILSEQ: no such character or byte,
    // EINVAL: the input ends inside a character). What it consumed may include the offending
    // bytes: glibc's CP949 takes in the whole pair A2 E8 before it reports it (see DecodeWith).
    // Either way what the converter still holds (a character that waits for a combining mark, as
    // in CP1255 and CP1258) is written out first.
    bool Convert(const char*& in, size_t& inLeft, std::string& out) {
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            char* i = const_cast<char*>(in);
            size_t r = iconv(cd_, &i, &inLeft, &o, &oLeft);
            out.append(buf, o - buf);
            in = i;
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                lastError_ = errno;
                Flush(out);
                return false;
            }
        }
        Flush(out);
        return true;
    }
    int LastError() const { return lastError_; }

private:
    // Writes out a held character and returns the converter to its initial state.
    void Flush(std::string& out) {
        char buf[64];
        char* o = buf;
        size_t oLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &o, &oLeft);
        out.append(buf, o - buf);
    }

    iconv_t cd_;
    int lastError_ = 0;
};

bool IsUtf8Name(const std::string& cp) {
    std::string u;
    for (char c : cp)
        if (c != '-' && c != '_') u += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return u == "UTF8" || u == "CP65001";
}

// The bytes alone, from the converter's initial state, into out; true when they convert whole.
bool ConvertsWhole(Iconv& cv, std::string_view bytes, std::string& out) {
    out.clear();
    const char* in = bytes.data();
    size_t left = bytes.size();
    return cv.Convert(in, left, out);
}

// The byte ranges of the double-byte code pages, as the code pages define them: a lead byte
// followed by a trail byte is one character (or one that the page leaves unassigned); any other
// byte stands alone.
struct ByteRange {
    uint8_t Low, High;
};
struct DoubleBytePage {
    const char* Name;
    std::vector<ByteRange> Lead, Trail;
    static bool In(const std::vector<ByteRange>& ranges, uint8_t b) {
        return std::any_of(ranges.begin(), ranges.end(), [b](const ByteRange& r) { return b >= r.Low && b <= r.High; });
    }
    bool IsLead(uint8_t b) const { return In(Lead, b); }
    bool IsTrail(uint8_t b) const { return In(Trail, b); }
};
const DoubleBytePage kDoubleBytePages[] = {
    {"CP932", {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}},              // Shift JIS
    {"CP936", {{0x81, 0xFE}}, {{0x40, 0x7E}, {0x80, 0xFE}}},                             // GBK
    {"CP949", {{0x81, 0xFE}}, {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}}},               // Unified Hangul Code
    {"CP950", {{0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}}},                             // Big5
};

const DoubleBytePage* DoubleBytePageOf(const std::string& codePage) {
    std::string u;
    for (char c : codePage) u += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const DoubleBytePage& p : kDoubleBytePages)
        if (u == p.Name) return &p;
    return nullptr;
}

// The longest character of any code page iconv is asked for here.
constexpr size_t kMaxCharBytes = 4;

// Code-page bytes to UTF-8; a byte the code page gives no character (or that starts a character
// the input does not finish) becomes the character of the same code, and a sequence of more than
// one byte that the converter takes in whole before it reports it illegal becomes one U+FFFD.
//
// Where the converter stopped is trusted no further than what it consumed: the consumed bytes
// are converted again on their own. When they convert whole, the offending byte is the one where
// the converter stopped (the common case). When they do not, the converter has taken in the
// offending sequence with them: it is what follows the longest prefix that converts whole, and
// decoding goes on after it, so the character that follows an illegal pair is read whole and the
// end of the input is never passed. With no such prefix within the longest character, the first
// consumed byte stands in and decoding goes on at the next.
std::string DecodeDoubleByte(Iconv& cv, std::string_view bytes, const DoubleBytePage& page);

std::string DecodeWith(Iconv& cv, std::string_view bytes, const DoubleBytePage* page) {
    if (page) return DecodeDoubleByte(cv, bytes, *page);
    std::string out, part;
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data());
    size_t at = 0;
    while (at < bytes.size()) {
        const char* in = bytes.data() + at;
        size_t left = bytes.size() - at;
        part.clear();
        if (cv.Convert(in, left, part)) {
            out += part;
            break;
        }
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(in);
        const size_t stop = p < base + at ? at : std::min<std::uintptr_t>(p - base, bytes.size());
        const std::string_view consumed = bytes.substr(at, stop - at);
        if (ConvertsWhole(cv, consumed, part)) {
            out += part;
            if (stop == bytes.size()) break;
            AppendUtf8(out, static_cast<unsigned char>(bytes[stop]));
            at = stop + 1;
            continue;
        }
        size_t good = consumed.size();
        for (size_t k = 1; k <= std::min(kMaxCharBytes, consumed.size()); ++k) {
            if (ConvertsWhole(cv, consumed.substr(0, consumed.size() - k), part)) {
                good = consumed.size() - k;
                break;
            }
        }
        if (good == consumed.size()) {
            AppendUtf8(out, static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        out += part;
        if (stop - (at + good) == 1) AppendUtf8(out, static_cast<unsigned char>(bytes[at + good]));
        else AppendUtf8(out, 0xFFFD);
        at = stop;
    }
    return out;
}

// A double-byte code page, read by its own lead and trail ranges: a lead byte with a trail byte
// after it is one character, or one U+FFFD when the converter has no character for the pair; any
// other byte is the character the converter makes of it alone, or its stand-in (DoubleByteStandIn)
// when it makes none. So a pair the converter does not know costs one stand-in and the text after
// it reads right, and a lone byte never reads as a character of another page. Input that converts
// whole in one go needs none of this.
std::string DecodeDoubleByte(Iconv& cv, std::string_view bytes, const DoubleBytePage& page) {
    std::string out, part;
    if (ConvertsWhole(cv, bytes, part)) return part;
    auto oneCharacter = [](const std::string& utf8) {
        char32_t cp;
        return !utf8.empty() && DecodeUtf8At(utf8, 0, cp) == utf8.size();
    };
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (page.IsLead(b) && i + 1 < bytes.size() && page.IsTrail(static_cast<uint8_t>(bytes[i + 1]))) {
            if (ConvertsWhole(cv, bytes.substr(i, 2), part) && oneCharacter(part)) out += part;
            else AppendUtf8(out, 0xFFFD);
            i += 2;
            continue;
        }
        if (ConvertsWhole(cv, bytes.substr(i, 1), part) && oneCharacter(part)) out += part;
        else AppendUtf8(out, DoubleByteStandIn(b));
        ++i;
    }
    return out;
}

// What a code page holds, character by character. A character is encodable when the code page
// holds it as a whole character: its bytes decode, on their own, back to that very character (so
// no one-way mapping, no character that iconv drops, no part of a double-byte character). In a
// single-byte code page a character U+0080..U+00FF is also encodable as the byte of the same value
// when the code page leaves that byte undefined: such a byte decodes as that character, so text
// read and written again keeps every byte.
class CodePageEncoder {
public:
    explicit CodePageEncoder(const std::string& codePage)
        : enc_(codePage, "UTF-8"), dec_("UTF-8", codePage), page_(DoubleBytePageOf(codePage)) {}
    bool ok() const { return enc_.ok() && dec_.ok(); }

    // The whole well-formed text in one go; true when every character came out encodable. The
    // common case; when it fails, the text is taken character by character.
    bool EncodeWhole(std::string_view utf8, std::string& out) {
        out.clear();
        const char* in = utf8.data();
        size_t left = utf8.size();
        return enc_.Convert(in, left, out) && DecodeWith(dec_, out, page_) == utf8;
    }

    // The bytes of one character; false when it is not encodable.
    bool EncodeChar(char32_t cp, std::string& out) {
        std::string utf8;
        AppendUtf8(utf8, cp);
        out.clear();
        // The stand-in of a byte a double-byte page read alone is that byte again.
        if (page_ && cp >= DoubleByteStandIn(0) && cp <= DoubleByteStandIn(0xFF)) {
            out.assign(1, static_cast<char>(cp - DoubleByteStandIn(0)));
            return DecodeWith(dec_, out, page_) == utf8;
        }
        const char* in = utf8.data();
        size_t left = utf8.size();
        if (enc_.Convert(in, left, out)) return !out.empty() && DecodeWith(dec_, out, page_) == utf8;
        if (cp < 0x80 || cp > 0xFF || !ByteUndefined(static_cast<uint8_t>(cp))) return false;
        out.assign(1, static_cast<char>(cp));
        return true;
    }

    // True when the bytes decode back to the text, in a double-byte code page (in any other the
    // characters' bytes are taken as they are: CP1255 and CP1258 may read them back composed).
    bool ReadsBack(const std::string& bytes, std::string_view utf8) {
        return !page_ || DecodeWith(dec_, bytes, page_) == utf8;
    }

private:
    // True when the byte alone is no character and no first byte of one, in a single-byte code
    // page. A lead byte of a double-byte code page alone gives "input incomplete" (EINVAL), not
    // "no such byte": sent alone it would take the next byte with it. And in a double-byte code
    // page no byte counts as undefined: what iconv leaves out there (CP950 81..A0 and FA..FE,
    // CP949 C9 and FE) still starts a user-defined character in the Windows code page.
    bool ByteUndefined(uint8_t b) {
        if (!doubleByte_) {
            doubleByte_ = false;
            for (int v = 0x80; v <= 0xFF && !*doubleByte_; ++v)
                doubleByte_ = DecodeError(static_cast<uint8_t>(v)) == EINVAL;
        }
        return !*doubleByte_ && DecodeError(b) == EILSEQ;
    }
    // The decoder's error for the byte alone (0 when it is a character).
    int DecodeError(uint8_t b) {
        const char c = static_cast<char>(b);
        const char* in = &c;
        size_t left = 1;
        std::string out;
        return dec_.Convert(in, left, out) ? 0 : dec_.LastError();
    }

    Iconv enc_, dec_;
    const DoubleBytePage* page_;
    std::optional<bool> doubleByte_;
};

}  // namespace

std::string CodePageName(int codePage) {
    switch (codePage) {
        case 0: return "CP1252";
        case 65001: return "UTF-8";
        case 1200: return "UTF-16LE";
        default: return "CP" + std::to_string(codePage);
    }
}

bool IsValidUtf8(std::string_view text) {
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // plain ASCII needs no decoding
            ++i;
            continue;
        }
        size_t n = DecodeUtf8At(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
    std::u32string out;
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = DecodeUtf8At(utf8, i, cp);
        if (n == 0) {
            out += static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
            ++i;
        } else {
            out += cp;
            i += n;
        }
    }
    return out;
}

std::string CodePointsToUtf8(std::u32string_view cps) {
    std::string out;
    for (char32_t c : cps) AppendUtf8(out, c);
    return out;
}

std::string Latin1ToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    for (uint8_t b : bytes) AppendUtf8(out, b);
    return out;
}

std::vector<uint8_t> Utf8ToLowBytes(std::string_view utf8) {
    std::vector<uint8_t> out;
    for (char32_t c : Utf8ToCodePoints(utf8)) out.push_back(static_cast<uint8_t>(c & 0xFF));
    return out;
}

std::vector<uint8_t> EncodeText(std::string_view utf8, const std::string& codePage) {
    if (IsUtf8Name(codePage)) return {utf8.begin(), utf8.end()};
    CodePageEncoder enc(codePage);
    if (!enc.ok()) return {utf8.begin(), utf8.end()};
    std::string out;
    if (IsValidUtf8(utf8) && enc.EncodeWhole(utf8, out)) return {out.begin(), out.end()};
    out.clear();
    std::string one;
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = DecodeUtf8At(utf8, i, cp);
        // A character with no form of its own (or a malformed byte) becomes "?".
        out += n > 0 && enc.EncodeChar(cp, one) ? one : std::string("?");
        i += n == 0 ? 1 : n;
    }
    return {out.begin(), out.end()};
}

bool EncodeTextExact(std::string_view utf8, const std::string& codePage, std::vector<uint8_t>& out,
                     std::string& bad) {
    out.clear();
    bad.clear();
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = DecodeUtf8At(utf8, i, cp);
        if (n == 0) {
            bad.assign(1, utf8[i]);
            return false;
        }
        i += n;
    }
    if (IsUtf8Name(codePage)) {
        out.assign(utf8.begin(), utf8.end());
        return true;
    }
    CodePageEncoder enc(codePage);
    if (!enc.ok()) return false;
    std::string converted;
    if (!enc.EncodeWhole(utf8, converted)) {
        // Character by character: the first one the code page does not hold is the answer. When
        // every one is held (a base letter and a combining mark that CP1255 or CP1258 read back
        // composed), the text goes out as the bytes of its characters.
        converted.clear();
        std::string one;
        for (size_t i = 0; i < utf8.size();) {
            const size_t n = DecodeUtf8At(utf8, i, cp);
            if (!enc.EncodeChar(cp, one)) {
                bad.assign(utf8.substr(i, n));
                return false;
            }
            converted += one;
            i += n;
        }
        // In a double-byte code page the byte of a stand-in may pair with the bytes after it (a
        // lone lead byte with a letter typed behind it): that text would reach the printer as
        // another character, so it is refused, naming the stand-in.
        if (!enc.ReadsBack(converted, utf8)) {
            for (size_t i = 0; i < utf8.size();) {
                const size_t n = DecodeUtf8At(utf8, i, cp);
                if (cp >= DoubleByteStandIn(0) && cp <= DoubleByteStandIn(0xFF)) {
                    bad.assign(utf8.substr(i, n));
                    break;
                }
                i += n;
            }
            if (bad.empty()) bad.assign(utf8);
            return false;
        }
    }
    out.assign(converted.begin(), converted.end());
    return true;
}

bool EncodeTextKeepingRead(std::string_view utf8, std::span<const uint8_t> read, const std::string& codePage,
                           std::vector<uint8_t>& out, std::string& bad) {
    out.clear();
    bad.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(read.data()), read.size());
    const std::string whole = DecodeText(read, codePage);
    if (whole == utf8) {
        out.assign(read.begin(), read.end());
        return true;
    }
    // The bytes read, cut where the code page's characters begin, each piece with its text.
    struct Piece {
        std::string_view Bytes;
        std::string Text;
    };
    std::vector<Piece> pieces;
    const DoubleBytePage* page = DoubleBytePageOf(codePage);
    const bool utf8Page = IsUtf8Name(codePage);
    Iconv cv("UTF-8", utf8Page ? std::string("UTF-8") : codePage);
    auto decode = [&](std::string_view piece) {
        return utf8Page || !cv.ok() ? DecodeText(piece, codePage) : DecodeWith(cv, piece, page);
    };
    for (size_t i = 0; i < bytes.size();) {
        size_t n = 1;
        char32_t cp;
        if (page && page->IsLead(static_cast<uint8_t>(bytes[i])) && i + 1 < bytes.size() &&
            page->IsTrail(static_cast<uint8_t>(bytes[i + 1])))
            n = 2;
        else if (utf8Page)
            n = std::max<size_t>(DecodeUtf8At(bytes, i, cp), 1);
        pieces.push_back({bytes.substr(i, n), decode(bytes.substr(i, n))});
        i += n;
    }
    std::string joined;
    for (const Piece& p : pieces) joined += p.Text;
    if (joined != whole) pieces.clear();  // characters composed on reading: only the whole text counts
    // The text's characters, and the longest common run of them with the pieces read, in order.
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t n = std::max<size_t>(DecodeUtf8At(utf8, i, cp), 1);
        chars.push_back(utf8.substr(i, n));
        i += n;
    }
    // What is alike at the start and at the end is kept as it is; between them, the longest common
    // series (not sought where that would cost more than a text field's worth of work).
    size_t head = 0, tail = 0;
    while (head < pieces.size() && head < chars.size() && pieces[head].Text == chars[head]) ++head;
    while (tail < pieces.size() - head && tail < chars.size() - head &&
           pieces[pieces.size() - 1 - tail].Text == chars[chars.size() - 1 - tail])
        ++tail;
    const size_t np = pieces.size() - head - tail, nc = chars.size() - head - tail;
    const bool seek = np * nc <= (size_t{1} << 20);
    std::vector<uint32_t> common(seek ? (np + 1) * (nc + 1) : 0, 0);  // of pieces [i..) and chars [j..)
    auto at = [&](size_t i, size_t j) -> uint32_t& { return common[i * (nc + 1) + j]; };
    if (seek)
        for (size_t i = np; i-- > 0;)
            for (size_t j = nc; j-- > 0;)
                at(i, j) = pieces[head + i].Text == chars[head + j] ? at(i + 1, j + 1) + 1
                                                                    : std::max(at(i + 1, j), at(i, j + 1));
    // Characters kept send their bytes read; a run of others is encoded.
    std::string run;
    auto flush = [&] {
        std::vector<uint8_t> encoded;
        if (!run.empty() && !EncodeTextExact(run, codePage, encoded, bad)) return false;
        out.insert(out.end(), encoded.begin(), encoded.end());
        run.clear();
        return true;
    };
    auto keep = [&](const Piece& p) { out.insert(out.end(), p.Bytes.begin(), p.Bytes.end()); };
    for (size_t k = 0; k < head; ++k) keep(pieces[k]);
    size_t i = 0, j = 0;
    bool ok = true;
    while (ok && j < nc) {
        if (seek && i < np && pieces[head + i].Text == chars[head + j] && at(i, j) == at(i + 1, j + 1) + 1) {
            ok = flush();
            keep(pieces[head + i]);
            ++i, ++j;
        } else if (seek && i < np && at(i + 1, j) >= at(i, j + 1)) {
            ++i;  // a character read that the user removed
        } else {
            run += chars[head + j++];
        }
    }
    ok = ok && flush();
    for (size_t k = pieces.size() - tail; ok && k < pieces.size(); ++k) keep(pieces[k]);
    // Bytes that read as their characters one by one may read as others side by side: a kept lead
    // byte takes the byte after it as its trail (CP932 82 before 41), kept UTF-8 pieces join (C3
    // before A9). Such a text goes out as its plain exact encoding, or is refused as that refuses
    // it; so is one whose edited part does not encode.
    if (ok && DecodeText(std::span<const uint8_t>(out), codePage) == utf8) return true;
    return EncodeTextExact(utf8, codePage, out, bad);
}

bool EncodeTextKeepingReadWithin(std::string_view utf8, std::span<const uint8_t> read, const std::string& codePage,
                                 size_t maxBytes, std::vector<uint8_t>& out, std::string& bad) {
    if (EncodeTextKeepingRead(utf8, read, codePage, out, bad) && out.size() <= maxBytes) return true;
    return EncodeTextWithin(utf8, codePage, maxBytes, out, bad);
}

bool EncodeTextWithin(std::string_view utf8, const std::string& codePage, size_t maxBytes, std::vector<uint8_t>& out,
                      std::string& bad) {
    if (!EncodeTextExact(utf8, codePage, out, bad)) {
        if (bad.empty()) bad = std::string(utf8);
        return false;
    }
    if (out.size() <= maxBytes) return true;
    out.clear();
    return false;
}

bool TextFitsCodePage(std::string_view utf8, const std::string& codePage) {
    if (IsUtf8Name(codePage)) return IsValidUtf8(utf8);
    if (!IsKnownCodePage(codePage)) return true;
    std::vector<uint8_t> out;
    std::string bad;
    return EncodeTextExact(utf8, codePage, out, bad);
}

size_t TextByteCount(std::string_view utf8, const std::string& codePage) {
    if (IsUtf8Name(codePage)) return utf8.size();
    CodePageEncoder enc(codePage);
    if (!enc.ok()) return utf8.size();
    std::string out;
    if (IsValidUtf8(utf8) && enc.EncodeWhole(utf8, out)) return out.size();
    size_t count = 0;
    char32_t cp;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = DecodeUtf8At(utf8, i, cp);
        count += n > 0 && enc.EncodeChar(cp, out) ? out.size() : 1;
        i += n == 0 ? 1 : n;
    }
    return count;
}

bool IsKnownCodePage(const std::string& codePage) {
    if (IsUtf8Name(codePage)) return true;
    return Iconv(codePage, "UTF-8").ok();
}

std::string DecodeText(std::span<const uint8_t> bytes, const std::string& codePage) {
    std::string_view sv(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (IsUtf8Name(codePage)) {
        if (IsValidUtf8(sv)) return std::string(sv);
        return CodePointsToUtf8(Utf8ToCodePoints(sv));
    }
    Iconv cv("UTF-8", codePage);
    if (!cv.ok()) return Latin1ToUtf8(bytes);
    return DecodeWith(cv, sv, DoubleBytePageOf(codePage));
}

std::string DecodeText(std::string_view bytes, const std::string& codePage) {
    return DecodeText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      codePage);
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        char32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char32_t l = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (l >= 0xDC00 && l <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view utf8) {
    std::vector<uint8_t> out;
    auto put = [&](char32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (char32_t c : Utf8ToCodePoints(utf8)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return TextEncoding::Utf16Le;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8Bom;
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

size_t BomLength(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le: return 2;
        case TextEncoding::Utf8Bom: return 3;
        default: return 0;
    }
}

std::string DecodeFileText(std::string_view bytes, const std::string& ansiCodePage) {
    const TextEncoding enc = DetectTextEncoding(bytes);
    return DecodeFileTextAs(bytes.substr(BomLength(enc)), enc, ansiCodePage);
}

std::string DecodeFileTextAs(std::string_view body, TextEncoding encoding, const std::string& ansiCodePage) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return Utf16LeToUtf8({reinterpret_cast<const uint8_t*>(body.data()), body.size()});
        case TextEncoding::Ansi: return DecodeText(body, ansiCodePage);
        // A byte-order mark does not make the rest well-formed: a malformed byte shows as the
        // character of its code, as with any UTF-8 text.
        case TextEncoding::Utf8Bom: return DecodeText(body, "UTF-8");
        default: return std::string(body);
    }
}

std::string EncodeFileText(std::string_view text, const std::string& ansiCodePage) {
    const std::vector<uint8_t> ansi = EncodeText(text, ansiCodePage);
    std::string bytes(ansi.begin(), ansi.end());
    if (DecodeFileText(bytes, ansiCodePage) == text) return bytes;
    if (DecodeFileText(text, ansiCodePage) == text) return std::string(text);
    return "\xEF\xBB\xBF" + std::string(text);
}

std::string KeepFileTextReadable(std::string bytes, std::string_view text, const std::string& ansiCodePage) {
    if (DecodeFileText(bytes, ansiCodePage) == text) return bytes;
    return EncodeFileText(text, ansiCodePage);
}
