#pragma once
// Reading a fuzzer's input piece by piece: leading bytes choose how the rest is used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The next n bytes (fewer at the end).
    std::string Take(size_t n) {
        n = std::min(n, size_ - pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string Rest() { return Take(size_ - pos_); }
    std::span<const uint8_t> RestBytes() const { return {data_ + pos_, size_ - pos_}; }
    bool Empty() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A failed property: the input is reported as a crash.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

// One temporary folder for the whole fuzzing process, removed at exit.
const std::string& FuzzTempDir();
// Writes bytes to a file in FuzzTempDir and gives its path.
std::string FuzzWriteFile(const std::string& name, const std::string& bytes);
std::string FuzzReadFile(const std::string& path);
