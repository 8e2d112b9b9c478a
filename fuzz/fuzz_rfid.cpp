// The RFID windows' replies and typed values: the judgements of the tag replies agree with the
// reply forms (a write taken as done came with "ok"; a read-back that succeeded gave the data
// written), and the numbers and tag data typed agree with a parse by the standard library.
#include <charconv>
#include <climits>

#include "comm/rfid_tag.h"
#include "core/general.h"
#include "fuzz/fuzz_input.h"

namespace {

std::optional<long long> StandardInteger(const std::string& text) {
    std::string t = TrimText(text);
    if (!t.empty() && t[0] == '+') {
        t.erase(0, 1);
        if (!t.empty() && t[0] == '-') return std::nullopt;
    }
    long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return v;
}

bool StartsOk(const std::string& r) { return r.size() >= 2 && SameTextNoCase(r.substr(0, 2), "ok"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t which = in.Byte();
    const uint8_t stepByte = in.Byte();
    const long long step = static_cast<long long>((static_cast<uint64_t>(stepByte) << (in.Byte() % 64)) >> 1);
    const std::string written = in.Take(in.Byte() % 32);
    const std::string text = in.Rest();

    (void)IsRfidReadFailure(text);
    bool shortOk = false;
    const RfidOutcome write = RfidWriteReplyOutcome(text.substr(0, 6), shortOk);
    if (write == RfidOutcome::WriteOk) FUZZ_CHECK(StartsOk(text));
    if (shortOk) FUZZ_CHECK(write == RfidOutcome::WriteOk && text.size() >= 2 && text.size() <= 5);
    // Only a whole success answer counts: "ok" NUL "ok" NUL (any case) or one "ok" alone.
    if (write == RfidOutcome::WriteOk) {
        const std::string r = text.substr(0, 6);
        FUZZ_CHECK(r.size() == 6 || r == "ok" || r == std::string("ok\0", 3));
        if (r.size() == 6) FUZZ_CHECK(r[2] == '\0' && r[5] == '\0' && SameTextNoCase(r.substr(3, 2), "ok"));
    }
    std::string readBack;
    const RfidOutcome back = RfidReadBackOutcome(text, written, readBack);
    FUZZ_CHECK(readBack.find('\0') == std::string::npos);
    if (back == RfidOutcome::WriteOk) FUZZ_CHECK(SameTextNoCase(readBack, written) && !text.empty());
    if (back == RfidOutcome::WriteRefused) FUZZ_CHECK(readBack.empty());
    if (back == RfidOutcome::ReadBackDiffers) FUZZ_CHECK(!SameTextNoCase(readBack, written));

    if (which & 1) {
        FUZZ_CHECK(RfidIntegerText(text) == StandardInteger(text));
        const std::optional<int> length = RfidReadLength(text);
        if (length) FUZZ_CHECK(*length >= 1 && *length <= RfidMaxReadLength);
        const std::optional<std::string> address = FixRfidAddressText(text);
        if (address) FUZZ_CHECK(*address == "2" || StandardInteger(*address));
    }
    if (IsRfidWriteData(text)) {
        FUZZ_CHECK(text.size() >= 2 && text.size() <= 2 * RfidMaxWriteBytes && text.size() % 2 == 0);
    }
    const std::optional<std::string> next = ApplyAutoNumberText(text, step);
    if (next) {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9') digits.push_back(c);
        unsigned long long before = 0, after = 0;
        FUZZ_CHECK(std::from_chars(digits.data(), digits.data() + digits.size(), before).ec == std::errc());
        FUZZ_CHECK(std::from_chars(next->data(), next->data() + next->size(), after).ptr == next->data() + next->size());
        FUZZ_CHECK(step > 0 && after == before + static_cast<unsigned long long>(step));
        FUZZ_CHECK(next->size() >= text.size());
    }
    return 0;
}
