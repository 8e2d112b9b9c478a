#pragma once
// INI engine with the rules of the Windows profile functions: section and key names
// case-insensitive, first occurrence wins, blanks around a value dropped, one pair of matching
// quotes dropped, a missing file/section/key gives "", values cut at 2047 characters, UTF-16LE
// files with a byte-order mark read as UTF-16 (UTF-8 byte-order mark accepted), writing keeps every
// other line of the file. A file is parsed once and answered from memory; it is reloaded when its
// size or modification time changes and after our own writes.
//
// A file without a byte-order mark is read as UTF-8 when it is well-formed UTF-8, otherwise in the
// "ANSI" code page. A write keeps the file's encoding and line ends; a new file is UTF-8 with
// CR LF. An ANSI file that a write would leave with text its code page cannot hold (a value, key
// or section name it lacks a character for) or with bytes the reader takes for UTF-8 is written
// as UTF-8 instead, every line with the text it had: nothing becomes "?". CR and LF inside a
// written name or value become blanks (they would split the line).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class IniStore {
public:
    IniStore();
    // ansiCodePage (iconv name, e.g. "CP1252") is read on each load; it must outlive the store.
    explicit IniStore(const std::string* ansiCodePage);
    ~IniStore();
    std::string Read(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue = "");
    // Creates the file and section as needed; false when the file cannot be written.
    bool Write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);
    // Several keys of one section in one rewrite of the file, in order (a later value of the same
    // key replaces an earlier one); false when the file cannot be written or a key is blank.
    bool WriteMany(const std::string& path, const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& values);
    // Exact (case-sensitive) key-name test; false for a missing file or section.
    bool KeyExistsExact(const std::string& path, const std::string& section, const std::string& key);
    bool KeyExists(const std::string& path, const std::string& section, const std::string& key);
    std::vector<std::string> Sections(const std::string& path);
    std::vector<std::string> Keys(const std::string& path, const std::string& section);
    bool FileExists(const std::string& path);
    void Forget(const std::string& path);  // drop the cached copy

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
