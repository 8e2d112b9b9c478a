/*
 * Moves whole strings to and from binary files, keeping written ones in a folder created on first
 * use.
 */
#include "fuzz/fuzz_input.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zorv-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl then holds the real name.
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& FuzzTempDir() {
    static TempFolder folder;
    return folder.path;
}

std::string FuzzWriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = FuzzTempDir() + name;
    // The temporary stream closes at this semicolon, flushing the bytes before the path is
    // returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string FuzzReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
