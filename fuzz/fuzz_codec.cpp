// Text codecs: decoding never gives malformed UTF-8; a single-byte code page gives its bytes back
// after a decode and an encode; UTF-16LE text survives a trip through UTF-8; a file's text is
// always well-formed.
#include "core/codec.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kRoundTrip[] = {"CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                                             "CP1256", "CP1257", "CP437",  "CP850",  "CP866"};
    static const char* const kOther[] = {"CP1255", "CP1258", "CP936", "CP950", "UTF-8"};
    FuzzInput in(data, size);
    const uint8_t pick = in.Byte();
    const std::string bytes = in.Rest();
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const size_t nRound = std::size(kRoundTrip);
    const size_t idx = pick % (nRound + std::size(kOther));
    const std::string cp = idx < nRound ? kRoundTrip[idx] : kOther[idx - nRound];

    const std::string text = DecodeText(span, cp);
    FUZZ_CHECK(IsValidUtf8(text));
    const std::vector<uint8_t> back = EncodeText(text, cp);
    if (idx < nRound) FUZZ_CHECK(back == std::vector<uint8_t>(span.begin(), span.end()));
    std::vector<uint8_t> exact;
    std::string bad;
    if (EncodeTextExact(text, cp, exact, bad)) FUZZ_CHECK(exact == back);

    // Any bytes as UTF-8 text: the encoders must cope with malformed input.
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
