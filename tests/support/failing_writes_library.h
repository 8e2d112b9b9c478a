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

#include "core/context.h"
#include "platform/prtlib/prtlib.h"

class FailingWritesLibrary final : public IPrinterLibrary {
public:
    FailingWritesLibrary(std::shared_ptr<IPrinterLibrary> inner, std::vector<std::string> failing)
        : inner_(std::move(inner)), failing_(std::move(failing)) {}

    int failed = 0;  // writes refused so far
    std::atomic<size_t> passed{0};  // bytes of the writes passed on that the inner library took
    std::atomic<size_t> read{0};    // bytes the reads brought

    int PrinterCreator(PrtHandle* handle, const std::string& modelName) override {
        return inner_->PrinterCreator(handle, modelName);
    }
    int PrinterDestroy(PrtHandle* handle) override { return inner_->PrinterDestroy(handle); }
    int PrinterRelease(PrtHandle handle) override { return inner_->PrinterRelease(handle); }
    size_t ObjectCount() override { return inner_->ObjectCount(); }
    int PortOpen(PrtHandle handle, const std::string& portString) override { return inner_->PortOpen(handle, portString); }
    int PortClose(PrtHandle handle) override { return inner_->PortClose(handle); }
    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        const std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max(count, 0)));
        for (const std::string& f : failing_)
            if (bytes.find(f) != std::string::npos) {
                ++failed;
                return prtcode::WriteFailed;
            }
        const int r = inner_->WriteData(handle, data, count);
        if (r == 0) passed += bytes.size();
        return r;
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
    bool WaitInput(PrtHandle handle, int ms) override { return inner_->WaitInput(handle, ms); }
    int PrintTextS(PrtHandle handle, const std::string& text) override { return inner_->PrintTextS(handle, text); }
    int SetAlign(PrtHandle handle, int alignment) override { return inner_->SetAlign(handle, alignment); }
    int DefineNVImage(PrtHandle handle, const std::string& file, int32_t keyCode1, uint8_t keyCode2) override {
        return inner_->DefineNVImage(handle, file, keyCode1, keyCode2);
    }
    int PrintNVImage(PrtHandle handle, int32_t keyCode1, int32_t keyCode2, int32_t scaleX, int32_t scaleY) override {
        return inner_->PrintNVImage(handle, keyCode1, keyCode2, scaleX, scaleY);
    }
    int DefineNVImageCompatible(PrtHandle handle, const std::string* files, int32_t count) override {
        return inner_->DefineNVImageCompatible(handle, files, count);
    }
    int PrintNVImageCompatible(PrtHandle handle, int32_t imageNumber, int32_t mode) override {
        return inner_->PrintNVImageCompatible(handle, imageNumber, mode);
    }

private:
    std::shared_ptr<IPrinterLibrary> inner_;
    std::vector<std::string> failing_;
};

// Every library instance of the context (created first where none is yet) behind a
// FailingWritesLibrary for the byte strings; the wrappers, to count what they refused.
inline std::vector<std::shared_ptr<FailingWritesLibrary>> FailWrites(Context& ctx, const std::vector<std::string>& failing) {
    std::vector<std::shared_ptr<FailingWritesLibrary>> out;
    for (PrtLibFamily family : {PrtLibFamily::Esc, PrtLibFamily::Cpcl, PrtLibFamily::Tspl}) {
        PrinterLibraryOf(ctx, family);
        std::shared_ptr<IPrinterLibrary>& slot = family == PrtLibFamily::Esc    ? ctx.EscLib
                                                 : family == PrtLibFamily::Cpcl ? ctx.CpclLib
                                                                                : ctx.TsplLib;
        auto wrapper = std::make_shared<FailingWritesLibrary>(slot, failing);
        slot = wrapper;
        out.push_back(wrapper);
    }
    return out;
}
