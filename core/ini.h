#pragma once
// INI engine with the rules of the Windows profile functions: section and key names
// case-insensitive, first occurrence wins, blanks around a value dropped, one pair of matching
// quotes dropped, a missing file/section/key gives "", values cut at 2047 characters, UTF-16LE
// files with a byte-order mark read as UTF-16 (UTF-8 byte-order mark accepted), writing keeps every
// other line of the file. A file is parsed once and answered from memory; it is reloaded when its
// size or modification time changes and after our own writes.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IniStore {
public:
    IniStore();
    ~IniStore();
    std::string Read(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue = "");
    // Creates the file and section as needed; false when the file cannot be written.
    bool Write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);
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
