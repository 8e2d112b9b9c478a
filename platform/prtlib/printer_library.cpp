// The printer library instances: handle registry, open state per printer object, reads with
// deadlines, and the ESC/POS extras.
#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "core/codec.h"
#include "core/context.h"
#include "core/ini.h"
#include "platform/libusb_lib.h"
#include "platform/prtlib/esc_pos.h"
#include "platform/prtlib/port_string.h"
#include "platform/prtlib/prtlib.h"
#include "platform/prtlib/transport.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct PrinterObject {
    std::mutex lock;  // one call at a time per printer object (font downloads run in threads)
    std::string modelName;
    std::unique_ptr<ITransport> port;
    std::vector<uint8_t> pending;  // bytes read past an end byte, served first by the next read
    bool ended = false;            // the transport reported an error or the end of the stream
    std::string lastError;
};

class PrinterLibrary final : public IPrinterLibrary {
public:
    PrinterLibrary(Context& ctx, PrtLibFamily family) : ctx_(ctx) {
        // The family is part of every id, so a handle of one instance is unknown to the others.
        switch (family) {
            case PrtLibFamily::Esc: tag_ = 0xE5; break;
            case PrtLibFamily::Cpcl: tag_ = 0xC3; break;
            case PrtLibFamily::Tspl: tag_ = 0x75; break;
        }
    }
    ~PrinterLibrary() override = default;

    int PrinterCreator(PrtHandle* handle, const std::string& modelName) override {
        if (!handle) return prtcode::BadArgument;
        std::lock_guard<std::mutex> g(registryLock_);
        if (nextSerial_ >= 0xFFFFFF) return prtcode::BadArgument;
        PrtHandle id = (static_cast<PrtHandle>(tag_) << 24) | nextSerial_++;
        auto obj = std::make_shared<PrinterObject>();
        obj->modelName = modelName;
        objects_[id] = std::move(obj);
        *handle = id;
        return prtcode::Ok;
    }

    int PrinterDestroy(PrtHandle* handle) override {
        if (!handle) return prtcode::BadArgument;
        auto obj = Find(*handle);
        if (!obj) return prtcode::BadHandle;
        std::lock_guard<std::mutex> g(obj->lock);
        ClosePort(*obj);
        return prtcode::Ok;
    }

    int PrinterRelease(PrtHandle handle) override {
        std::shared_ptr<PrinterObject> obj;
        {
            std::lock_guard<std::mutex> g(registryLock_);
            auto it = objects_.find(handle);
            if (it == objects_.end()) return prtcode::BadHandle;
            obj = std::move(it->second);
            objects_.erase(it);
        }
        std::lock_guard<std::mutex> g(obj->lock);
        ClosePort(*obj);  // a USB interface is given back here
        return prtcode::Ok;
    }

    size_t ObjectCount() override {
        std::lock_guard<std::mutex> g(registryLock_);
        return objects_.size();
    }

    int PortOpen(PrtHandle handle, const std::string& portString) override {
        return PortOpenWatched(handle, portString, {});
    }

    // The connect runs outside the object's lock (a watch may handle window messages meanwhile);
    // an object that got a port in the meantime keeps it and answers AlreadyOpen.
    int PortOpenWatched(PrtHandle handle, const std::string& portString, const PortCallWatch& watch) override {
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        {
            std::lock_guard<std::mutex> g(obj->lock);
            if (obj->port) {
                // A connection that has ended is not kept: it is opened anew.
                if (!obj->ended && !obj->port->Broken()) return prtcode::AlreadyOpen;
                ClosePort(*obj);
            }
        }
        PortSpec parsed = ParsePortString(portString, PortDevices());
        std::string error;
        int failure = prtcode::OpenFailed;
        std::unique_ptr<ITransport> port;
        switch (parsed.kind) {
            case PortKind::Invalid: {
                std::lock_guard<std::mutex> g(obj->lock);
                obj->lastError = parsed.error;
                return prtcode::BadPortString;
            }
            case PortKind::Net:
                port = OpenTcpTransport(parsed.ipAddress, parsed.tcpPort, ctx_.Timing.ConnectTimeoutMs, &error,
                                        PortStepCheck{watch.stepMs, watch.goOn});
                break;
            case PortKind::Serial:
                port = OpenSerialTransport(parsed, &error);
                break;
            case PortKind::Parallel:
                port = OpenParallelTransport(parsed.device, &error);
                break;
            case PortKind::Usb:
                // A refused open and a printer unplugged during an exchange are told by the next
                // error box; an open that finds the printer forgets them.
                port = OpenUsbTransport(LibUsbOf(ctx_), [&ctx = ctx_] { ctx.UsbPortProblem = UsbProblem::Unplugged; },
                                        &failure, &error);
                ctx_.UsbPortProblem = failure == prtcode::UsbAccessDenied ? UsbProblem::AccessDenied
                                      : failure == prtcode::UsbBusy       ? UsbProblem::Busy
                                                                          : UsbProblem::None;
                break;
        }
        std::lock_guard<std::mutex> g(obj->lock);
        if (!port) {
            obj->lastError = error;
            return failure;
        }
        if (obj->port) return prtcode::AlreadyOpen;
        obj->port = std::move(port);
        obj->pending.clear();
        obj->ended = false;
        return prtcode::Ok;
    }

    int PortClose(PrtHandle handle) override {
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        std::lock_guard<std::mutex> g(obj->lock);
        ClosePort(*obj);
        return prtcode::Ok;
    }

    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        std::lock_guard<std::mutex> g(obj->lock);
        return Write(*obj, data, count);
    }

    // The write in slices of the watch's step, the object's lock held for each slice only; the
    // stall rule is WriteData's: the write fails once no byte has left for WriteStallMs.
    int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch& watch) override {
        if (!watch.goOn) return WriteData(handle, data, count);
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        const int stallMs = ctx_.Timing.WriteStallMs;
        const int step = std::max(watch.stepMs, 1);
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(stallMs);
        size_t done = 0;
        for (bool first = true;; first = false) {
            {
                std::lock_guard<std::mutex> g(obj->lock);
                if (first) {
                    if (const int r = WriteCheck(*obj, data, count); r != kGoOn) return r;
                } else if (!obj->port) {
                    return prtcode::NotOpen;
                }
                obj->port->SetStallMs(stallMs);
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
                const long n = obj->port->WriteSome(data + done, static_cast<size_t>(count) - done,
                                                    static_cast<int>(std::clamp<long long>(left, 0, step)));
                if (n < 0) {
                    if (obj->port->Broken()) obj->ended = true;
                    return prtcode::WriteFailed;
                }
                if (n > 0) deadline = SteadyClock::now() + std::chrono::milliseconds(stallMs);
                done += static_cast<size_t>(n);
            }
            if (done >= static_cast<size_t>(count)) return prtcode::Ok;
            if (SteadyClock::now() >= deadline) return prtcode::WriteFailed;  // nothing left for the stall time
            if (!watch.goOn()) {
                // Ended by the caller: what is still queued is not waited for at the close either.
                std::lock_guard<std::mutex> g(obj->lock);
                if (obj->port) obj->port->SetStallMs(0);
                return prtcode::WriteFailed;
            }
        }
    }

    int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) override {
        return Read(handle, buffer, size, -1, count);
    }

    int ReadDataWatched(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count,
                        const PortCallWatch& watch) override {
        // As ReadDataEOF: a zero end byte ends nothing.
        return Read(handle, buffer, size, endByte <= 0 ? -1 : endByte, count, watch);
    }

    int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int, int wanted, uint8_t, uint8_t endByte,
                    int* count) override {
        // A zero byte ends nothing: the printers pad their text replies with zeros and put zeros
        // inside binary ones, so such a read takes the whole reply.
        return Read(handle, buffer, wanted, endByte == 0 ? -1 : endByte, count);
    }

    bool WaitInput(PrtHandle handle, int ms) override {
        auto obj = Find(handle);
        if (!obj) return false;
        std::lock_guard<std::mutex> g(obj->lock);
        if (!obj->port) return false;
        if (!obj->pending.empty() || obj->ended) return true;
        if (!obj->port->CanRead()) return false;
        int r = obj->port->WaitReadable(ms > 0 ? ms : 0);
        if (r < 0) obj->ended = true;
        return r != 0;
    }

    int PrintTextS(PrtHandle handle, const std::string& text) override {
        std::vector<uint8_t> bytes = EncodeText(text, ctx_.AnsiCodePage);
        return WriteBytes(handle, bytes);
    }

    int SetAlign(PrtHandle handle, int alignment) override {
        if (!Known(handle)) return prtcode::BadHandle;
        if (alignment < 0 || alignment > 2) return prtcode::BadArgument;
        return WriteBytes(handle, EscSetAlignBytes(static_cast<uint8_t>(alignment)));
    }

    int DefineNVImage(PrtHandle handle, const std::string& pictureFile, int32_t keyCode1, uint8_t keyCode2) override {
        if (!Known(handle)) return prtcode::BadHandle;
        if (keyCode1 < 32 || keyCode1 > 126 || keyCode2 < 32 || keyCode2 > 126) return prtcode::BadArgument;
        auto pic = LoadMonoBitmap(pictureFile);
        if (!pic) return prtcode::BadPicture;
        auto bytes = EscDefineNvGraphicsBytes(*pic, static_cast<uint8_t>(keyCode1), keyCode2);
        if (!bytes) return prtcode::BadPicture;
        return WriteBytes(handle, *bytes);
    }

    int PrintNVImage(PrtHandle handle, int32_t keyCode1, int32_t keyCode2, int32_t scaleX, int32_t scaleY) override {
        if (!Known(handle)) return prtcode::BadHandle;
        if (keyCode1 < 32 || keyCode1 > 126 || keyCode2 < 32 || keyCode2 > 126 || scaleX < 1 || scaleX > 2 ||
            scaleY < 1 || scaleY > 2)
            return prtcode::BadArgument;
        return WriteBytes(handle, EscPrintNvGraphicsBytes(static_cast<uint8_t>(keyCode1), static_cast<uint8_t>(keyCode2),
                                                          static_cast<uint8_t>(scaleX), static_cast<uint8_t>(scaleY)));
    }

    int DefineNVImageCompatible(PrtHandle handle, const std::string* pictureFiles, int32_t count) override {
        if (!Known(handle)) return prtcode::BadHandle;
        if (!pictureFiles || count < 1 || count > 255) return prtcode::BadArgument;
        std::vector<MonoPicture> pics;
        for (int32_t i = 0; i < count; ++i) {
            auto pic = LoadMonoBitmap(pictureFiles[i]);
            if (!pic) return prtcode::BadPicture;
            pics.push_back(std::move(*pic));
        }
        auto bytes = EscDefineNvBitImagesBytes(pics);
        if (!bytes) return prtcode::BadPicture;
        return WriteBytes(handle, *bytes);
    }

    int PrintNVImageCompatible(PrtHandle handle, int32_t imageNumber, int32_t mode) override {
        if (!Known(handle)) return prtcode::BadHandle;
        if (imageNumber < 1 || imageNumber > 255 || mode < 0 || mode > 3) return prtcode::BadArgument;
        return WriteBytes(handle, EscPrintNvBitImageBytes(static_cast<uint8_t>(imageNumber), static_cast<uint8_t>(mode)));
    }

private:
    // The caller's share keeps a released object alive until its call ends.
    std::shared_ptr<PrinterObject> Find(PrtHandle handle) {
        std::lock_guard<std::mutex> g(registryLock_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }
    bool Known(PrtHandle handle) { return Find(handle) != nullptr; }

    // Old port names to devices: the context's map, then section [PortMap] of Option.ini
    // ("COM1=/dev/ttyUSB0"); names in neither keep their default device.
    std::map<std::string, std::string> PortDevices() {
        std::map<std::string, std::string> map = ctx_.PortDeviceMap;
        if (ctx_.FilesDir.empty() || !ctx_.Ini) return map;
        const std::string file = ctx_.FilesDir + "Option.ini";
        for (const std::string& key : ctx_.Ini->Keys(file, "PortMap")) {
            std::string device = ctx_.Ini->Read(file, "PortMap", key);
            if (!device.empty()) map.emplace(key, device);
        }
        return map;
    }

    static void ClosePort(PrinterObject& obj) {
        obj.port.reset();
        obj.pending.clear();
        obj.ended = false;
    }

    static constexpr int kGoOn = -1;  // WriteCheck: the write may begin

    // What a write finds before its first byte: kGoOn, or the write's answer.
    static int WriteCheck(PrinterObject& obj, const uint8_t* data, int count) {
        if (!obj.port) return prtcode::NotOpen;
        if (count < 0 || (count > 0 && !data)) return prtcode::WriteFailed;
        if (count == 0) return prtcode::Ok;
        if (obj.ended) return prtcode::WriteFailed;
        // A printer that has closed the connection takes nothing more; the first write after its
        // close would still be accepted by the system and the bytes lost without a sign.
        if (obj.port->Broken()) {
            obj.ended = true;
            return prtcode::WriteFailed;
        }
        return kGoOn;
    }

    int Write(PrinterObject& obj, const uint8_t* data, int count) {
        if (const int r = WriteCheck(obj, data, count); r != kGoOn) return r;
        if (!obj.port->Write(data, static_cast<size_t>(count), ctx_.Timing.WriteStallMs)) {
            if (obj.port->Broken()) obj.ended = true;
            return prtcode::WriteFailed;
        }
        return prtcode::Ok;
    }

    int WriteBytes(PrtHandle handle, const std::vector<uint8_t>& bytes) {
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        std::lock_guard<std::mutex> g(obj->lock);
        return Write(*obj, bytes.data(), static_cast<int>(bytes.size()));
    }

    // Gathers up to size bytes: the first byte within ReadFirstByteMs, the following ones until
    // ReadIdleGapMs pass without a byte, and all of them within ReadFirstByteMs + ReadSpanMs(size).
    // endByte >= 0 also ends the read after that byte; what came behind it in the same chunk is
    // kept for the next read. With a watch, the waits go in its steps, the object's lock held for
    // each step only, and goOn asked between them: false ends the read with what it has.
    int Read(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count, const PortCallWatch& watch = {}) {
        int dummy = 0;
        if (!count) count = &dummy;
        *count = 0;
        auto obj = Find(handle);
        if (!obj) return prtcode::BadHandle;
        if (watch.goOn && !watch.goOn()) return prtcode::ReadTimeout;
        std::unique_lock<std::mutex> g(obj->lock);
        if (!obj->port) return prtcode::NotOpen;
        if (size <= 0) return prtcode::Ok;
        if (!buffer) return prtcode::ReadError;

        size_t want = static_cast<size_t>(size);
        size_t got = 0;
        bool endSeen = false;
        auto take = [&](const uint8_t* data, size_t n) -> size_t {  // bytes consumed from data
            size_t used = 0;
            while (used < n && got < want && !endSeen) {
                uint8_t b = data[used++];
                buffer[got++] = b;
                if (endByte >= 0 && b == static_cast<uint8_t>(endByte)) endSeen = true;
            }
            return used;
        };
        if (!obj->pending.empty()) {
            size_t used = take(obj->pending.data(), obj->pending.size());
            obj->pending.erase(obj->pending.begin(), obj->pending.begin() + static_cast<long>(used));
        }
        if (!obj->port->CanRead()) {
            *count = static_cast<int>(got);
            return got > 0 ? prtcode::Ok : prtcode::ReadTimeout;
        }
        const auto now = SteadyClock::now();
        const auto firstDeadline = now + std::chrono::milliseconds(ctx_.Timing.ReadFirstByteMs);
        const auto lastDeadline = firstDeadline + std::chrono::milliseconds(ReadSpanMs(size));
        auto msUntil = [](SteadyClock::time_point t) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(t - SteadyClock::now()).count();
        };
        const int step = std::max(watch.stepMs, 1);
        const auto idleGap = std::chrono::milliseconds(ctx_.Timing.ReadIdleGapMs);
        auto lastByte = now;  // the line's idle gap counts from here
        std::vector<uint8_t> chunk(want);
        while (got < want && !endSeen && !obj->ended) {
            // Nothing left (the reply is complete once the line has been idle for the gap).
            long long timeout =
                got == 0 ? msUntil(firstDeadline) : std::min(msUntil(lastDeadline), msUntil(lastByte + idleGap));
            if (timeout <= 0) break;
            if (watch.goOn) timeout = std::min<long long>(timeout, step);
            int n = obj->port->Read(chunk.data(), want - got, static_cast<int>(timeout));
            if (n < 0) {
                obj->ended = true;
                break;
            }
            if (n > 0) {
                lastByte = SteadyClock::now();
                size_t used = take(chunk.data(), static_cast<size_t>(n));
                if (used < static_cast<size_t>(n))
                    obj->pending.insert(obj->pending.begin(), chunk.begin() + static_cast<long>(used),
                                        chunk.begin() + n);
            }
            if (watch.goOn && got < want && !endSeen) {
                g.unlock();
                const bool goOn = watch.goOn();
                g.lock();
                if (!goOn || !obj->port) break;
            }
        }
        *count = static_cast<int>(got);
        if (got > 0) return prtcode::Ok;
        return obj->ended ? prtcode::ReadError : prtcode::ReadTimeout;
    }

    Context& ctx_;
    uint32_t tag_ = 0;
    uint32_t nextSerial_ = 1;
    std::mutex registryLock_;
    std::map<PrtHandle, std::shared_ptr<PrinterObject>> objects_;
};

}  // namespace

int ReadSpanMs(int size) {
    constexpr long long bitsPerSecond = SlowestSerialBaud;
    const long long bits = static_cast<long long>(std::max(size, 0)) * LineBitsPerByte * 1000;
    return static_cast<int>((bits + bitsPerSecond - 1) / bitsPerSecond);
}

std::shared_ptr<IPrinterLibrary> CreatePrinterLibrary(Context& ctx, PrtLibFamily family) {
    return std::make_shared<PrinterLibrary>(ctx, family);
}

IPrinterLibrary& PrinterLibraryOf(Context& ctx, PrtLibFamily family) {
    std::shared_ptr<IPrinterLibrary>* slot = nullptr;
    switch (family) {
        case PrtLibFamily::Esc: slot = &ctx.EscLib; break;
        case PrtLibFamily::Cpcl: slot = &ctx.CpclLib; break;
        case PrtLibFamily::Tspl: slot = &ctx.TsplLib; break;
    }
    if (!*slot) *slot = CreatePrinterLibrary(ctx, family);
    return **slot;
}
