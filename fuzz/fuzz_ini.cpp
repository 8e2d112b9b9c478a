// The INI engine on any file (ANSI, UTF-8, UTF-16LE with and without byte-order mark): reads
// never fail, a written value reads back as it was written, also one the ANSI code page cannot
// hold, and a write changes no other key's value.
#include <iterator>
#include <map>

#include "core/ini.h"
#include "fuzz/fuzz_input.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every key as the engine answers it (the first of each name).
Values AllValues(IniStore& ini, const std::string& path) {
    Values v;
    for (const std::string& s : ini.Sections(path))
        for (const std::string& k : ini.Keys(path, s)) v[{s, k}] = ini.Read(path, s, k);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static const char* const kCodePages[] = {"CP1252", "CP1251", "CP936", "CP1258", "CP932"};
    std::string cp = kCodePages[in.Byte() % std::size(kCodePages)];
    const uint8_t action = in.Byte();
    const uint8_t pick = in.Byte();
    const std::string file = in.Rest();
    IniStore ini(&cp);
    const std::string path = FuzzWriteFile("fuzz.ini", file);
    Values before = AllValues(ini, path);

    // A write to an existing key or a new one, with a plain value: only that key may change.
    std::pair<std::string, std::string> target{"FuzzSection", "fuzzkey"};
    if (!before.empty() && (action & 1)) target = std::next(before.begin(), action / 2 % before.size())->first;
    // A name with a CR inside is read as it stands but written with a blank in its place; a blank
    // name is refused.
    const char* blanks = " \t\r\v\f";
    if ((target.first + target.second).find('\r') != std::string::npos ||
        target.first.find_first_not_of(blanks) == std::string::npos ||
        target.second.find_first_not_of(blanks) == std::string::npos)
        return 0;
    // Values in and out of each code page: a character the file's code page lacks must not turn
    // into "?".
    static const char* const kValues[] = {"v", "\xC3\xA9", "\xE4\xB8\xAD", "\xD0\xB6", "\xCE\xA9", "\xEF\xBB\xBFx",
                                          "\xC2\x81", "\xF0\x9F\x98\x80", "\xE1\xBB\x87"};
    const std::string value = kValues[pick % std::size(kValues)] + std::to_string(action);
    FUZZ_CHECK(ini.Write(path, target.first, target.second, value));
    FUZZ_CHECK(ini.Read(path, target.first, target.second) == value);
    Values after = AllValues(ini, path);
    before.erase(target);
    after.erase(target);
    for (const auto& [key, v] : before) {
        auto it = after.find(key);
        FUZZ_CHECK(it != after.end());
        FUZZ_CHECK(it->second == v);
    }
    return 0;
}
