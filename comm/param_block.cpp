#include "comm/param_block.h"

#include <algorithm>
#include <cstring>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"

namespace {

// Per-module differences of the block routines.
struct ModuleRules {
    PrtLibFamily module;
    int firstTries;      // tries of the first read
    int topUpTries;      // tries of the top-up
    bool secondTopUp;    // CPCL: one more top-up of 2 tries
    bool accept5;        // an open answer of 5 counts as open
};

ModuleRules RulesOf(PrtLibFamily module) {
    switch (module) {
        case PrtLibFamily::Esc: return {module, 2, 2, false, false};
        case PrtLibFamily::Cpcl: return {module, 5, 5, true, false};
        case PrtLibFamily::Tspl: break;
    }
    return {PrtLibFamily::Tspl, 2, 2, false, true};
}

int OpenPort(Context& ctx, PrtLibFamily module) {
    switch (module) {
        case PrtLibFamily::Esc: return EscPortOpen(ctx, ctx.CurPortString);
        case PrtLibFamily::Cpcl: return CpclPortOpen(ctx, ctx.CurPortString);
        case PrtLibFamily::Tspl: break;
    }
    return TsplPortOpen(ctx, ctx.CurPortString);
}

void ClosePort(Context& ctx, PrtLibFamily module) {
    switch (module) {
        case PrtLibFamily::Esc: EscPortClose(ctx); return;
        case PrtLibFamily::Cpcl: CpclPortClose(ctx); return;
        case PrtLibFamily::Tspl: TsplPortClose(ctx); return;
    }
}

int WriteBytes(Context& ctx, PrtLibFamily module, const uint8_t* data, int count) {
    switch (module) {
        case PrtLibFamily::Esc: return EscWriteData(ctx, data, count);
        case PrtLibFamily::Cpcl: return CpclWriteData(ctx, data, count);
        case PrtLibFamily::Tspl: break;
    }
    return TsplWriteData(ctx, data, count);
}

// ESC and CPCL keep their codes in LastResult, TSPL in TsplLastResult.
void StoreResult(Context& ctx, PrtLibFamily module, int code) {
    if (module == PrtLibFamily::Tspl) ctx.TsplLastResult = code;
    else ctx.LastResult = code;
}

bool OpenAccepted(const ModuleRules& rules, int code) {
    return code == prtcode::Ok || (rules.accept5 && code == prtcode::AlreadyOpen);
}

bool ChecksumMatches(const uint8_t* block, int length) {
    uint16_t sum = CalcSum16(std::span<const uint8_t>(block, static_cast<size_t>(length)), length - 2);
    return block[length - 2] == (sum & 0xFF) && block[length - 1] == (sum >> 8);
}

// Reads `missing` more bytes with the module's read-with-retries and puts them behind `count`.
void TopUp(Context& ctx, const ModuleRules& rules, ParamBlock256& buf, int& count, int tries) {
    int missing = 256 - count;
    std::vector<uint8_t> more(static_cast<size_t>(missing), 0);
    int got = 0;
    ModuleReadDataRetry(ctx, rules.module, more.data(), missing, got, ctx.Timing.ParamBlockRetryPauseMs, tries);
    got = std::clamp(got, 0, missing);
    std::memcpy(buf.data() + count, more.data(), static_cast<size_t>(got));
    count += got;
}

bool NeedsTopUp(const ParamBlock256& buf, int count) { return buf[254] == 0 && buf[255] == 0 && count < 256; }

void ReadBlock256(Context& ctx, PrtLibFamily module, ParamBlock256& block, bool checkSum, std::string& message) {
    const ModuleRules rules = RulesOf(module);
    message = "OK";
    int open = OpenPort(ctx, module);
    StoreResult(ctx, module, open);
    if (!OpenAccepted(rules, open)) {
        message = ctx.Lang_Err_OpenPort;
        return;
    }
    std::vector<uint8_t> request = ParamBlockReadRequest(ctx, module == PrtLibFamily::Tspl);
    int w = WriteBytes(ctx, module, request.data(), static_cast<int>(request.size()));
    StoreResult(ctx, module, w);
    if (w != prtcode::Ok) {
        message = ctx.Lang_Err_WriteData;
        ClosePort(ctx, module);
        return;
    }
    ModuleWaitReply(ctx, module, ctx.Timing.ParamBlockReplyWaitMs);

    ParamBlock256 buf{};
    int count = 0;
    // Every try and top-up is made, also after a try that brought nothing: a printer whose answer
    // begins late is a working printer, read by a later try.
    ModuleReadDataRetry(ctx, module, buf.data(), 256, count, ctx.Timing.ParamBlockRetryPauseMs, rules.firstTries);
    count = std::clamp(count, 0, 256);
    if (count < 256)
        ModuleWaitReply(ctx, module,
                        module == PrtLibFamily::Esc ? ctx.Timing.ParamBlockTopUpWaitEscMs : ctx.Timing.ParamBlockTopUpWaitMs);
    if (NeedsTopUp(buf, count)) {
        TopUp(ctx, rules, buf, count, rules.topUpTries);
        if (rules.secondTopUp && NeedsTopUp(buf, count)) TopUp(ctx, rules, buf, count, 2);
    }

    // Missing bytes would read as zeros, which the 16-bit sum cannot see: a block is whole or it is
    // a failed read.
    if (count != 256 || buf[0] != ParamBlockMarker) message = ctx.Lang_Err_ReadData;
    else if (checkSum && !ChecksumMatches(buf.data(), 256)) message = ctx.Lang_Err_CheckSum;
    else block = buf;
    ClosePort(ctx, module);
}

bool WriteBlock(Context& ctx, PrtLibFamily module, const uint8_t* block, int length) {
    const ModuleRules rules = RulesOf(module);
    int open = OpenPort(ctx, module);
    StoreResult(ctx, module, open);
    if (!OpenAccepted(rules, open)) {
        ShowErrorBox(ctx, std::to_string(open) + ":" + ctx.Lang_Err_OpenPort);  // the code first
        return false;
    }
    const std::vector<uint8_t> copy = ParamBlockAsSent(std::vector<uint8_t>(block, block + length));

    std::vector<uint8_t> request = ParamBlockWriteRequest(ctx, module == PrtLibFamily::Tspl);
    int w = WriteBytes(ctx, module, request.data(), static_cast<int>(request.size()));
    StoreResult(ctx, module, w);
    if (w != prtcode::Ok) {
        ClosePort(ctx, module);
        return false;
    }
    // The printer gives no sign that it is ready for the block: a real pause.
    ctx.Sleeper->SleepMs(ctx.Timing.ParamBlockWriteGapMs);
    w = WriteBytes(ctx, module, copy.data(), length);
    StoreResult(ctx, module, w);
    bool ok = w == prtcode::Ok;
    ClosePort(ctx, module);
    return ok;
}

}  // namespace

std::vector<uint8_t> ParamBlockReadRequest(const Context& ctx, bool tsplModule) {
    if (tsplModule && ctx.CmdFamily == CmdFamilyTspl) return {'Z', 'Z', 'Z', 'C', 'R', 0x0A};
    return {0x12, 0x62};
}

std::vector<uint8_t> ParamBlockWriteRequest(const Context& ctx, bool tsplModule) {
    if (tsplModule && ctx.CmdFamily == CmdFamilyTspl) return {'Z', 'Z', 'Z', 'C', 'W', ' '};
    return {0x12, 0x63};
}

void EscReadParamBlock256(Context& ctx, ParamBlock256& block, std::string& message) {
    ReadBlock256(ctx, PrtLibFamily::Esc, block, true, message);
}

void EscReadParamBlock256Ex(Context& ctx, ParamBlock256& block, const std::string&, bool checkSum,
                            std::string& message) {
    ReadBlock256(ctx, PrtLibFamily::Esc, block, checkSum, message);
}

void CpclReadParamBlock(Context& ctx, ParamBlock256& block, std::string& message) {
    ReadBlock256(ctx, PrtLibFamily::Cpcl, block, true, message);
}

void TsplReadParamBlock(Context& ctx, ParamBlock256& block, std::string& message) {
    ReadBlock256(ctx, PrtLibFamily::Tspl, block, true, message);
}

void EscReadParamBlock(Context& ctx, std::vector<uint8_t>& block, int& receivedLength, std::string& message) {
    receivedLength = 0;
    message = "OK";
    int open = EscPortOpen(ctx, ctx.CurPortString);
    ctx.LastResult = open;
    if (open != prtcode::Ok) {
        message = ctx.Lang_Err_OpenPort;
        return;
    }
    std::vector<uint8_t> request = ParamBlockReadRequest(ctx, false);
    int w = EscWriteData(ctx, request);
    ctx.LastResult = w;
    if (w != prtcode::Ok) {
        message = ctx.Lang_Err_WriteData;
        EscPortClose(ctx);
        return;
    }
    ModuleWaitReply(ctx, PrtLibFamily::Esc, ctx.Timing.ParamBlockReplyWaitMs);

    const int length = ctx.ParaBlockLength == 512 ? 512 : 256;
    std::vector<uint8_t> buf(512, 0);
    int held = 0;
    // Two reads of up to 256 bytes each. A read that brings nothing before the answer has begun
    // is not one of them: the answer of a slow printer begins after its deadline, and one more
    // try (as the block read with retries makes) reads it; a printer that sends nothing is still
    // asked twice in all.
    int unanswered = 0;
    for (int reads = 0; reads < 2 && held < length;) {
        int ask = std::min(256, length - held);  // never more than the block still needs
        int got = 0;
        EscReadData(ctx, buf.data() + held, ask, got);
        got = std::clamp(got, 0, ask);
        if (got == 0 && held == 0) {
            if (++unanswered >= 2) break;
            ModuleWaitReply(ctx, PrtLibFamily::Esc, ctx.Timing.ParamBlockRetryPauseMs);
            continue;
        }
        held += got;
        ++reads;
    }
    // A model of the 512-byte list may answer with 256 bytes; any other count is a broken block.
    const int r = held;
    if ((r != 256 && r != 512) || buf[0] != ParamBlockMarker) {
        message = ctx.Lang_Err_ReadData;
    } else if (!ChecksumMatches(buf.data(), r)) {
        message = ctx.Lang_Err_CheckSum;
    } else {
        if (block.size() < static_cast<size_t>(r)) block.resize(static_cast<size_t>(r));
        std::copy(buf.begin(), buf.begin() + r, block.begin());
        receivedLength = r;
    }
    EscPortClose(ctx);
}

bool EscWriteParamBlock256(Context& ctx, const ParamBlock256& block) {
    return WriteBlock(ctx, PrtLibFamily::Esc, block.data(), 256);
}

bool EscWriteParamBlock(Context& ctx, const std::vector<uint8_t>& block, int length) {
    if ((length != 256 && length != 512) || block.size() < static_cast<size_t>(length)) return false;
    return WriteBlock(ctx, PrtLibFamily::Esc, block.data(), length);
}

bool CpclWriteParamBlock(Context& ctx, const ParamBlock256& block) {
    return WriteBlock(ctx, PrtLibFamily::Cpcl, block.data(), 256);
}

bool TsplWriteParamBlock(Context& ctx, const ParamBlock256& block) {
    return WriteBlock(ctx, PrtLibFamily::Tspl, block.data(), 256);
}

std::vector<uint8_t> ParamBlockAsSent(std::vector<uint8_t> block) {
    const size_t n = block.size();
    if (n < 3) return block;
    const uint16_t sum = CalcSum16(block, static_cast<int>(n - 2));
    block[n - 2] = static_cast<uint8_t>(sum & 0xFF);
    block[n - 1] = static_cast<uint8_t>(sum >> 8);
    return block;
}

bool BlockWriteLeftAsHeld(const std::vector<uint8_t>& held, const std::vector<uint8_t>& sent,
                          const std::vector<uint8_t>& readBack) {
    const size_t n = std::min({held.size(), sent.size(), readBack.size()});
    for (size_t i = 0; i + 2 < n; ++i)
        if (held[i] != sent[i] && readBack[i] == held[i]) return true;
    return false;
}
