#pragma once
// Loader of optional shared libraries. A library is opened only by its absolute path (never a
// bare name, never a search path), with every symbol resolved at load time and none exported to
// later loads (RTLD_NOW | RTLD_LOCAL). Before loading, the file and its folder are checked: both
// must belong to the current user or to root and must not be writable by group or others, so
// that no other account can place code that this program would run.
#include <memory>
#include <string>
#include <utility>

class DynLib {
public:
    ~DynLib();
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // Opens the library at path. nullptr on failure, with the reason in *error when given.
    static std::unique_ptr<DynLib> Open(const std::string& path, std::string* error = nullptr);

    // Address of an exported symbol, nullptr when the library has none of that name.
    void* Symbol(const char* name) const;
    // Sets fn to the exported function of that name (nullptr when there is none); true when found.
    template <class Fn>
    bool Bind(Fn& fn, const char* name) const {
        fn = reinterpret_cast<Fn>(Symbol(name));
        return fn != nullptr;
    }
    const std::string& Path() const { return path_; }

private:
    DynLib(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

// The ownership and permission test that Open applies: true when the file at path (after
// resolving links) is a regular file and both it and its folder belong to the current user or
// root and are not writable by group or others; *resolvedPath then receives the resolved path.
// Otherwise false with the reason in *why.
bool IsTrustedLibraryFile(const std::string& path, std::string* why = nullptr,
                          std::string* resolvedPath = nullptr);
