/*
 * Loads a shared library after checking who owns, and who may write to, the resolved file and its
 * folder, then looks up symbols in it. Open passes the path through the check, loads the resolved
 * file it gets back and wraps the handle in an object whose destructor closes it. Addresses from
 * Symbol must therefore not be used once that object is gone.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

void SetReason(std::string* out, const std::string& text) {
    if (out) *out = text;
}

// Owner is us or root, and no write bit for group or others.
bool IsSafeEntry(const struct stat& st, const std::string& what, std::string* why) {
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        SetReason(why, what + " is owned by another user");
        return false;
    }
    // Either bit is enough to refuse: mode 0775 fails on the group bit, 0755 passes.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        SetReason(why, what + " is writable by group or others");
        return false;
    }
    return true;
}

}  // namespace

bool IsTrustedLibraryFile(const std::string& path, std::string* why, std::string* resolvedPath) {
    if (path.empty() || path[0] != '/') {
        SetReason(why, "not an absolute path: " + path);
        return false;
    }
    char resolved[PATH_MAX];
    // Links are resolved first, so the owner, mode and folder tested below are those of the link's
    // target.
    if (!realpath(path.c_str(), resolved)) {
        SetReason(why, "cannot resolve " + path);
        return false;
    }
    std::string file = resolved;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetReason(why, file + " is not a regular file");
        return false;
    }
    if (!IsSafeEntry(st, "file " + file, why)) return false;
    size_t slash = file.find_last_of('/');
    // For a file directly under the root, such as "/a.so", the slash is at 0 and the substring
    // would be empty.
    std::string folder = slash == 0 ? std::string("/") : file.substr(0, slash);
    if (stat(folder.c_str(), &st) != 0) {
        SetReason(why, "cannot read folder " + folder);
        return false;
    }
    if (!IsSafeEntry(st, "folder " + folder, why)) return false;
    if (resolvedPath) *resolvedPath = file;
    return true;
}

std::unique_ptr<DynLib> DynLib::Open(const std::string& path, std::string* error) {
    std::string why, file;
    if (!IsTrustedLibraryFile(path, &why, &file)) {
        SetReason(error, why);
        return nullptr;
    }
    dlerror();
    // The checked file itself is loaded, not the name given.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* e = dlerror();
        SetReason(error, e ? e : ("cannot load " + path));
        return nullptr;
    }
    return std::unique_ptr<DynLib>(new DynLib(h, path));
}

DynLib::~DynLib() {
    if (handle_) dlclose(handle_);
}

void* DynLib::Symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}
