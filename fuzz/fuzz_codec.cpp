// Text codecs: decoding never gives malformed UTF-8 and never reads beyond its input; a
// single-byte code page gives its bytes back after a decode and an encode; whatever the exact
// encoder gives reads back as the text, in every code page the program may take (CP1255 and
// CP1258 may read a base letter and a combining mark back composed: there the bytes read and
// encoded again are the same bytes), and the plain encoder agrees with it; a text edited from the
// one read (a letter put in front, a character removed or replaced) goes out through the keep-read
// encoder as bytes that read back as the edited text, or is refused only where the exact encoder
// refuses it; UTF-16LE text survives
// a trip through UTF-8; a file's text is always well-formed.
#include "core/codec.h"
#include "fuzz/fuzz_input.h"

namespace {

// The exact encoder's promise for one text.
void CheckExact(const std::string& text, const std::string& cp, bool composing) {
    std::vector<uint8_t> exact;
    std::string bad;
    if (!EncodeTextExact(text, cp, exact, bad)) {
        FUZZ_CHECK(exact.empty() && !TextFitsCodePage(text, cp));
        FUZZ_CHECK(!bad.empty() && text.find(bad) != std::string::npos);
        return;
    }
    FUZZ_CHECK(TextFitsCodePage(text, cp));
    FUZZ_CHECK(EncodeText(text, cp) == exact);
    const std::string back = DecodeText(std::span<const uint8_t>(exact), cp);
    if (!composing) {
        FUZZ_CHECK(back == text);
        return;
    }
    std::vector<uint8_t> again;
    FUZZ_CHECK(EncodeTextExact(back, cp, again, bad) && again == exact);
}

// The keep-read encoder's promise for a text edited from the one read: what it gives reads back
// as the edited text (where the code page composes on reading, it is the plain exact encoding),
// and it refuses only what the exact encoder refuses.
void CheckKeeping(const std::string& edited, std::span<const uint8_t> read, const std::string& cp, bool composing) {
    std::vector<uint8_t> kept, exact;
    std::string bad, exactBad;
    const bool exactOk = EncodeTextExact(edited, cp, exact, exactBad);
    if (!EncodeTextKeepingRead(edited, read, cp, kept, bad)) {
        FUZZ_CHECK(!exactOk && kept.empty());
        return;
    }
    if (DecodeText(std::span<const uint8_t>(kept), cp) == edited) return;
    FUZZ_CHECK(composing && exactOk && kept == exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kSingleByte[] = {"CP874", "CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                                              "CP1256", "CP1257", "CP437", "CP850", "CP866"};
    static const char* const kComposing[] = {"CP1255", "CP1258"};
    static const char* const kMultiByte[] = {"CP932", "CP936", "CP949", "CP950", "UTF-8"};
    FuzzInput in(data, size);
    const uint8_t pick = in.Byte();
    const std::string bytes = in.Rest();
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const size_t nSingle = std::size(kSingleByte), nComposing = std::size(kComposing);
    const size_t idx = pick % (nSingle + nComposing + std::size(kMultiByte));
    const bool singleByte = idx < nSingle;
    const bool composing = !singleByte && idx < nSingle + nComposing;
    const std::string cp = singleByte  ? kSingleByte[idx]
                           : composing ? kComposing[idx - nSingle]
                                       : kMultiByte[idx - nSingle - nComposing];

    const std::string text = DecodeText(span, cp);
    FUZZ_CHECK(IsValidUtf8(text));
    // A digit after the bytes reads as itself: no character of the bytes reaches beyond them.
    std::vector<uint8_t> more(span.begin(), span.end());
    more.push_back('0');
    FUZZ_CHECK(DecodeText(std::span<const uint8_t>(more), cp) == text + "0");
    const std::vector<uint8_t> back = EncodeText(text, cp);
    if (singleByte) FUZZ_CHECK(back == std::vector<uint8_t>(span.begin(), span.end()));
    CheckExact(text, cp, composing);
    // The text written back as read keeps the bytes read; with a letter put in front, so do the
    // bytes after it.
    std::vector<uint8_t> kept;
    std::string keptBad;
    FUZZ_CHECK(EncodeTextKeepingRead(text, span, cp, kept, keptBad) && kept == std::vector<uint8_t>(span.begin(), span.end()));
    CheckKeeping("A" + text, span, cp, composing);
    // One character removed, and one replaced by a letter, where the choice byte's upper part
    // points (the neighbours of what is removed come side by side).
    const std::u32string chars = Utf8ToCodePoints(text);
    if (!chars.empty()) {
        const size_t at = pick / (nSingle + nComposing + std::size(kMultiByte)) % chars.size();
        std::u32string removed = chars, replaced = chars;
        removed.erase(at, 1);
        replaced[at] = U'A';
        CheckKeeping(CodePointsToUtf8(removed), span, cp, composing);
        CheckKeeping(CodePointsToUtf8(replaced), span, cp, composing);
    }
    // Text from elsewhere: the bytes as UTF-8 when they are, and as Latin-1 letters.
    if (IsValidUtf8(bytes)) CheckExact(bytes, cp, composing);
    CheckExact(DecodeText(span, "CP1252"), cp, composing);

    // Any bytes as UTF-8 text: the encoders must cope with malformed input.
    std::vector<uint8_t> exact;
    std::string bad;
    (void)EncodeText(bytes, cp);
    (void)EncodeTextExact(bytes, cp, exact, bad);
    FUZZ_CHECK(IsValidUtf8(CodePointsToUtf8(Utf8ToCodePoints(text))));

    const std::string u8 = Utf16LeToUtf8(span);
    FUZZ_CHECK(IsValidUtf8(u8));
    FUZZ_CHECK(Utf16LeToUtf8(Utf8ToUtf16Le(u8)) == u8);
    if (IsValidUtf8(bytes)) FUZZ_CHECK(Utf16LeToUtf8(Utf8ToUtf16Le(bytes)) == bytes);
    FUZZ_CHECK(IsValidUtf8(DecodeFileText(bytes, cp)));
    return 0;
}
