#pragma once
// A printer library that passes every call on to another one, the base of the tests' wrappers
// that look at or change a few calls of the library under the program (the bytes written, the
// writes refused, the waits asked for); WrapLibraries puts one over each instance of a context.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "platform/prtlib/prtlib.h"

class PassThroughLibrary : public IPrinterLibrary {
public:
    explicit PassThroughLibrary(std::shared_ptr<IPrinterLibrary> inner) : inner_(std::move(inner)) {}

    int PrinterCreator(PrtHandle* handle, const std::string& modelName) override {
        return inner_->PrinterCreator(handle, modelName);
    }
    int PrinterDestroy(PrtHandle* handle) override { return inner_->PrinterDestroy(handle); }
    int PrinterRelease(PrtHandle handle) override { return inner_->PrinterRelease(handle); }
    size_t ObjectCount() override { return inner_->ObjectCount(); }
    int PortOpen(PrtHandle handle, const std::string& portString) override { return inner_->PortOpen(handle, portString); }
    int PortOpenWatched(PrtHandle handle, const std::string& portString, const PortCallWatch& watch) override {
        return inner_->PortOpenWatched(handle, portString, watch);
    }
    int PortClose(PrtHandle handle) override { return inner_->PortClose(handle); }
    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        return inner_->WriteData(handle, data, count);
    }
    int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch& watch) override {
        return inner_->WriteDataWatched(handle, data, count, watch);
    }
    int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) override {
        return inner_->ReadData(handle, buffer, size, count);
    }
    int ReadDataWatched(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count,
                        const PortCallWatch& watch) override {
        return inner_->ReadDataWatched(handle, buffer, size, endByte, count, watch);
    }
    int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
                    int* count) override {
        return inner_->ReadDataEOF(handle, buffer, zero1, wanted, zero2, endByte, count);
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

protected:
    std::shared_ptr<IPrinterLibrary> inner_;
};

// Every library instance of the context (created first where none is yet) behind a W made of the
// instance and args; the wrappers, ESC, CPCL and TSPL.
template <class W, class... Args>
std::vector<std::shared_ptr<W>> WrapLibraries(Context& ctx, const Args&... args) {
    std::vector<std::shared_ptr<W>> out;
    for (PrtLibFamily family : {PrtLibFamily::Esc, PrtLibFamily::Cpcl, PrtLibFamily::Tspl}) {
        PrinterLibraryOf(ctx, family);
        std::shared_ptr<IPrinterLibrary>& slot = family == PrtLibFamily::Esc    ? ctx.EscLib
                                                 : family == PrtLibFamily::Cpcl ? ctx.CpclLib
                                                                                : ctx.TsplLib;
        auto wrapper = std::make_shared<W>(slot, args...);
        slot = wrapper;
        out.push_back(wrapper);
    }
    return out;
}
