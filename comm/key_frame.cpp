#include "comm/key_frame.h"

#include <algorithm>
#include <cwctype>
#include <locale>

#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"

std::vector<uint8_t> BuildKeyFrameHeader(KeyFrameKind kind, uint8_t area, uint16_t keyId, uint8_t length) {
    std::vector<uint8_t> f(KeyCmdPrefix.begin(), KeyCmdPrefix.end());
    const char* word = kind == KeyFrameKind::Get ? KeyWordGet : KeyWordSet;
    f.insert(f.end(), word, word + 6);
    f.push_back(0x0D);
    f.push_back(0x0A);
    f.push_back(area);
    f.push_back(static_cast<uint8_t>(keyId & 0xFF));
    f.push_back(static_cast<uint8_t>(keyId >> 8));
    f.push_back(length);
    return f;
}

std::vector<uint8_t> BuildGetKeyFrame(uint8_t area, uint16_t keyId, uint8_t length) {
    return BuildKeyFrameHeader(KeyFrameKind::Get, area, keyId, length);
}

std::vector<uint8_t> BuildSetKeyFrame(uint8_t area, uint16_t keyId, std::span<const uint8_t> value) {
    std::vector<uint8_t> f =
        BuildKeyFrameHeader(KeyFrameKind::Set, area, keyId, static_cast<uint8_t>(value.size() & 0xFF));
    f.insert(f.end(), value.begin(), value.end());
    return f;
}

std::vector<uint8_t> KeyValueU16(uint16_t value) {
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

std::vector<uint8_t> KeyValueU32(int64_t value) {
    auto v = static_cast<uint32_t>(value);  // two's complement for negative values
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> KeyValueFixed(std::span<const uint8_t> bytes, size_t n) {
    std::vector<uint8_t> v(n, 0);
    std::copy_n(bytes.begin(), std::min(n, bytes.size()), v.begin());
    return v;
}

std::string LowerCaseText(const std::string& text) {
    std::u32string cps = Utf8ToCodePoints(text);
    std::locale loc;
    try {
        loc = std::locale("C.UTF-8");
    } catch (const std::exception&) {
        // without a UTF-8 locale only A-Z change
    }
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
    for (char32_t& c : cps) {
        if (c >= 'A' && c <= 'Z') {
            c = c - 'A' + 'a';
        } else if (c >= 0x80) {
            c = static_cast<char32_t>(ct.tolower(static_cast<wchar_t>(c)));
        }
    }
    return CodePointsToUtf8(cps);
}

std::vector<uint8_t> KeyValueAnsiText(const Context& ctx, const std::string& text, bool lowerCase, size_t n) {
    std::vector<uint8_t> bytes = EncodeText(lowerCase ? LowerCaseText(text) : text, ctx.AnsiCodePage);
    return KeyValueFixed(bytes, n);
}

std::vector<uint8_t> KeyValueUtf8Text(const std::string& text, bool lowerCase, size_t n) {
    std::string t = lowerCase ? LowerCaseText(text) : text;
    return KeyValueFixed(std::span(reinterpret_cast<const uint8_t*>(t.data()), t.size()), n);
}

bool IsKeyAckStatusOk(int status) { return status == 0 || status == 4; }

bool CheckKeyAck(std::span<const uint8_t> answer, uint16_t keyId, uint8_t& status) {
    if (answer.size() != KeyAckSize) return false;
    if (static_cast<uint16_t>(answer[0] | (answer[1] << 8)) != keyId) return false;
    status = answer[2];
    return IsKeyAckStatusOk(status);
}

bool ParseMachineCode(std::span<const uint8_t> answer, std::string& text) {
    text.clear();
    if (answer.size() != MachineCodeAnswerSize) return false;
    text = BytesToTextUntilNul(answer, 0, static_cast<int>(answer.size()));
    return true;
}

void GetKeyCmdHexStr(uint8_t area, uint16_t keyId, std::string& text) {
    std::vector<uint8_t> f = BuildGetKeyFrame(area, keyId, 1);
    text = BytesToHexRange(f, 0, static_cast<int>(f.size()));
}
