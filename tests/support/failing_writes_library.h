#pragma once
// A printer library that passes every call on to another one, except the writes that hold one of
// the given byte strings: those do not go out (nothing passed on, a write failure answered). It
// stands in for a port that breaks on one command, say the save after the keys, while the
// printer behind it is the simulator. Install it over the context's instances with FailWrites.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pass_through_library.h"

class FailingWritesLibrary final : public PassThroughLibrary {
public:
    FailingWritesLibrary(std::shared_ptr<IPrinterLibrary> inner, std::vector<std::string> failing)
        : PassThroughLibrary(std::move(inner)), failing_(std::move(failing)) {}

    int failed = 0;  // writes refused so far
    std::atomic<size_t> passed{0};  // bytes of the writes passed on that the inner library took
    std::atomic<size_t> read{0};    // bytes the reads brought

    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        if (Refused(data, count)) return prtcode::WriteFailed;
        const int r = inner_->WriteData(handle, data, count);
        if (r == 0) passed += static_cast<size_t>(std::max(count, 0));
        return r;
    }
    // The watched calls as the plain ones of this library (the refusal, the figures).
    int PortOpenWatched(PrtHandle handle, const std::string& portString, const PortCallWatch&) override {
        return PortOpen(handle, portString);
    }
    int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch&) override {
        return WriteData(handle, data, count);
    }
    int ReadDataWatched(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count,
                        const PortCallWatch& watch) override {
        return IPrinterLibrary::ReadDataWatched(handle, buffer, size, endByte, count, watch);
    }
    int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) override {
        const int r = inner_->ReadData(handle, buffer, size, count);
        if (count) read += static_cast<size_t>(std::max(*count, 0));
        return r;
    }
    int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
                    int* count) override {
        const int r = inner_->ReadDataEOF(handle, buffer, zero1, wanted, zero2, endByte, count);
        if (count) read += static_cast<size_t>(std::max(*count, 0));
        return r;
    }

private:
    bool Refused(const uint8_t* data, int count) {
        const std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max(count, 0)));
        for (const std::string& f : failing_)
            if (bytes.find(f) != std::string::npos) {
                ++failed;
                return true;
            }
        return false;
    }
    std::vector<std::string> failing_;
};

// Every library instance of the context (created first where none is yet) behind a
// FailingWritesLibrary for the byte strings; the wrappers, to count what they refused.
inline std::vector<std::shared_ptr<FailingWritesLibrary>> FailWrites(Context& ctx, const std::vector<std::string>& failing) {
    return WrapLibraries<FailingWritesLibrary>(ctx, failing);
}
