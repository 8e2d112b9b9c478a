#include "core/ini.h"
// placeholder: the engine is being written
struct IniStore::Impl {};
IniStore::IniStore() : impl_(std::make_unique<Impl>()) {}
IniStore::~IniStore() = default;
std::string IniStore::Read(const std::string&, const std::string&, const std::string&, const std::string& d) { return d; }
bool IniStore::Write(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
bool IniStore::KeyExistsExact(const std::string&, const std::string&, const std::string&) { return false; }
bool IniStore::KeyExists(const std::string&, const std::string&, const std::string&) { return false; }
std::vector<std::string> IniStore::Sections(const std::string&) { return {}; }
std::vector<std::string> IniStore::Keys(const std::string&, const std::string&) { return {}; }
bool IniStore::FileExists(const std::string&) { return false; }
void IniStore::Forget(const std::string&) {}
