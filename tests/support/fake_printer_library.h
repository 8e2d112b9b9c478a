#pragma once
// A scripted stand-in for one printer library instance: records every call, answers opens and
// writes from queues, and serves reads from a queue of chunks (a read takes at most its size
// from the front chunk; the rest stays for the next read). Install it before the code under test
// runs: ctx.EscLib = fake (or CpclLib, TsplLib).
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "platform/prtlib/prtlib.h"

class FakePrinterLibrary final : public IPrinterLibrary {
public:
    struct Call {
        std::string fn;  // "PrinterCreator", "PortOpen", "ReadData", ...
        PrtHandle handle = 0;
        std::string text;            // port string, model name, printed text
        std::vector<uint8_t> bytes;  // written bytes
        int size = 0;                // bytes asked for by a read
        int endByte = -1;
    };
    struct Chunk {
        int code = 0;                // the read's answer when it brings these bytes
        std::vector<uint8_t> bytes;  // empty: a read that brings nothing and answers code
        int afterWrites = 0;         // it comes once this many writes were made (QueueAnswer)
    };

    std::vector<Call> calls;
    std::deque<int> openAnswers;  // default 0
    std::deque<int> writeAnswers; // default 0
    std::deque<Chunk> reads;      // empty: ReadTimeout with no byte
    PrtHandle nextHandle = 0x100;
    int creatorAnswer = 0;
    // With a sleeper (the test's fake clock), time passes as on a printer that never answers: a
    // wait that finds nothing queued lasts its whole ms, and a read that finds nothing lasts
    // emptyReadMs (the transport's first-byte deadline).
    ISleeper* elapse = nullptr;
    int emptyReadMs = 0;

    int Count(const std::string& fn) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.fn == fn; }));
    }
    std::vector<Call> CallsOf(const std::string& fn) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.fn == fn) out.push_back(c);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.fn);
        return out;
    }
    // Every byte written, in order.
    std::vector<uint8_t> Written() const {
        std::vector<uint8_t> out;
        for (const auto& c : calls)
            if (c.fn == "WriteData") out.insert(out.end(), c.bytes.begin(), c.bytes.end());
        return out;
    }
    // Bytes pending at once (already there before the next write).
    void QueueRead(std::vector<uint8_t> bytes, int code = 0) { reads.push_back({code, std::move(bytes)}); }
    // The printer's answer to the next write: it comes once that write is made.
    void QueueAnswer(std::vector<uint8_t> bytes, int code = 0) {
        reads.push_back({code, std::move(bytes), Count("WriteData") + 1});
    }
    void Add(const char* fn, PrtHandle handle, std::string text = {}, int size = 0, int endByte = -1) {
        Call c;
        c.fn = fn;
        c.handle = handle;
        c.text = std::move(text);
        c.size = size;
        c.endByte = endByte;
        calls.push_back(std::move(c));
    }

    int PrinterCreator(PrtHandle* handle, const std::string& modelName) override {
        Add("PrinterCreator", 0, modelName);
        if (creatorAnswer == 0) *handle = nextHandle++;
        return creatorAnswer;
    }
    int PrinterDestroy(PrtHandle* handle) override {
        Add("PrinterDestroy", *handle);
        return 0;
    }
    int PortOpen(PrtHandle handle, const std::string& portString) override {
        Add("PortOpen", handle, portString);
        return Pop(openAnswers);
    }
    int PortClose(PrtHandle handle) override {
        Add("PortClose", handle);
        return 0;
    }
    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        Add("WriteData", handle);
        if (data && count > 0) calls.back().bytes.assign(data, data + count);
        return Pop(writeAnswers);
    }
    int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) override {
        return Serve("ReadData", handle, buffer, size, -1, count);
    }
    int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int, int wanted, uint8_t, uint8_t endByte, int* count) override {
        return Serve("ReadDataEOF", handle, buffer, wanted, endByte, count);
    }
    bool WaitInput(PrtHandle handle, int ms) override {
        Add("WaitInput", handle, "", ms);
        if (!Arrived() && elapse) elapse->SleepMs(ms);
        return Arrived();
    }
    int PrintTextS(PrtHandle handle, const std::string& text) override {
        Add("PrintTextS", handle, text);
        return 0;
    }
    int SetAlign(PrtHandle handle, int alignment) override {
        Add("SetAlign", handle, "", alignment);
        return 0;
    }
    int DefineNVImage(PrtHandle handle, const std::string& file, int32_t, uint8_t) override {
        Add("DefineNVImage", handle, file);
        return 0;
    }
    int PrintNVImage(PrtHandle handle, int32_t, int32_t, int32_t, int32_t) override {
        Add("PrintNVImage", handle);
        return 0;
    }
    int DefineNVImageCompatible(PrtHandle handle, const std::string*, int32_t count) override {
        Add("DefineNVImageCompatible", handle, "", count);
        return 0;
    }
    int PrintNVImageCompatible(PrtHandle handle, int32_t n, int32_t) override {
        Add("PrintNVImageCompatible", handle, "", n);
        return 0;
    }

private:
    bool Arrived() const { return !reads.empty() && reads.front().afterWrites <= Count("WriteData"); }
    static int Pop(std::deque<int>& q) {
        if (q.empty()) return 0;
        int v = q.front();
        q.pop_front();
        return v;
    }
    int Serve(const char* fn, PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count) {
        Add(fn, handle, "", size, endByte);
        *count = 0;
        if (!Arrived()) {
            if (elapse) elapse->SleepMs(emptyReadMs);
            return prtcode::ReadTimeout;
        }
        Chunk& c = reads.front();
        int code = c.code;
        size_t n = std::min(c.bytes.size(), static_cast<size_t>(std::max(size, 0)));
        if (endByte > 0) {  // as the real library: a zero byte ends nothing
            auto it = std::find(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n), static_cast<uint8_t>(endByte));
            if (it != c.bytes.begin() + static_cast<long>(n)) n = static_cast<size_t>(it - c.bytes.begin()) + 1;
        }
        if (n > 0) std::memcpy(buffer, c.bytes.data(), n);
        *count = static_cast<int>(n);
        c.bytes.erase(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n));
        if (c.bytes.empty()) reads.pop_front();
        return code;
    }
};

// One scripted library for each command family, installed in the context on construction.
struct FakeLibraries {
    std::shared_ptr<FakePrinterLibrary> esc = std::make_shared<FakePrinterLibrary>();
    std::shared_ptr<FakePrinterLibrary> cpcl = std::make_shared<FakePrinterLibrary>();
    std::shared_ptr<FakePrinterLibrary> tspl = std::make_shared<FakePrinterLibrary>();
    explicit FakeLibraries(Context& ctx) {
        ctx.EscLib = esc;
        ctx.CpclLib = cpcl;
        ctx.TsplLib = tspl;
    }
};
