#include "comm/param_block.h"

#include <algorithm>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"

namespace {

// How a block read reads its bytes: the module, the block's length, the tries of the first read
// and their pauses, the wait before the top-up and its tries.
struct BlockReadRules {
    PrtLibFamily module;
    int length;            // 256, or 512 for the read of ParaBlockLength
    int firstTries;        // tries of the first read
    int firstPauseMs;      // pause between them
    int topUpTries;        // tries of the top-up
    bool secondTopUp;      // CPCL: one more top-up of 2 tries
    bool topUpUnanswered;  // a printer that sent nothing is topped up too (the 256-byte reads)
    bool accept5;          // an open answer of 5 counts as open
};

BlockReadRules RulesOf(const Context& ctx, PrtLibFamily module) {
    const int pause = ctx.Timing.ParamBlockRetryPauseMs;
    switch (module) {
        case PrtLibFamily::Esc: return {module, 256, 2, pause, 2, false, true, false};
        case PrtLibFamily::Cpcl: return {module, 256, 5, pause, 5, true, true, false};
        case PrtLibFamily::Tspl: break;
    }
    return {PrtLibFamily::Tspl, 256, 2, pause, 2, false, true, true};
}

// The read of ParaBlockLength bytes: two reads without a pause between them; an answer that has
// begun and is not whole yet is topped up as the 256-byte read's is.
BlockReadRules VariableRulesOf(const Context& ctx) {
    BlockReadRules rules = RulesOf(ctx, PrtLibFamily::Esc);
    rules.length = ctx.ParaBlockLength == 512 ? 512 : 256;
    rules.firstPauseMs = 0;
    rules.topUpUnanswered = false;
    return rules;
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

bool OpenAccepted(const BlockReadRules& rules, int code) {
    return code == prtcode::Ok || (rules.accept5 && code == prtcode::AlreadyOpen);
}

bool ChecksumMatches(const uint8_t* block, int length) {
    uint16_t sum = CalcSum16(std::span<const uint8_t>(block, static_cast<size_t>(length)), length - 2);
    return block[length - 2] == (sum & 0xFF) && block[length - 1] == (sum >> 8);
}

// Reads the bytes still missing with the module's read-with-retries and puts them behind `count`.
void TopUp(Context& ctx, const BlockReadRules& rules, std::vector<uint8_t>& buf, int& count, int tries) {
    int missing = rules.length - count;
    int got = 0;
    ModuleReadDataRetry(ctx, rules.module, buf.data() + count, missing, got, ctx.Timing.ParamBlockRetryPauseMs, tries);
    count += std::clamp(got, 0, missing);
}

// Whether the block needs a top-up: its last two bytes have not come (they are both 0 and the
// block is short), and the bytes held are no whole 256-byte answer of a 512-byte model.
bool NeedsTopUp(const BlockReadRules& rules, const std::vector<uint8_t>& buf, int count) {
    const int n = rules.length;
    if (count >= n || buf[n - 2] != 0 || buf[n - 1] != 0) return false;
    if (count == 0) return rules.topUpUnanswered;
    return !(count == 256 && buf[0] == ParamBlockMarker && ChecksumMatches(buf.data(), 256));
}

// The exchange of every block read: opens the port, sends the request, reads the block to its
// length (the first read's tries, then the top-ups while bytes are missing; every try is made,
// also after one that brought nothing: a printer whose answer begins late, or comes in pieces, is
// a working printer, read by a later try) and closes the port. buf: rules.length bytes, zero
// where nothing came; count: the bytes that came. message: "OK", or the failed open or write.
void ReadBlockBytes(Context& ctx, const BlockReadRules& rules, std::vector<uint8_t>& buf, int& count,
                    std::string& message) {
    const PrtLibFamily module = rules.module;
    buf.assign(static_cast<size_t>(rules.length), 0);
    count = 0;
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
    ModuleReadDataRetry(ctx, module, buf.data(), rules.length, count, rules.firstPauseMs, rules.firstTries);
    count = std::clamp(count, 0, rules.length);
    if (count < rules.length && (rules.topUpUnanswered || NeedsTopUp(rules, buf, count)))
        ModuleWaitReply(ctx, module,
                        module == PrtLibFamily::Esc ? ctx.Timing.ParamBlockTopUpWaitEscMs : ctx.Timing.ParamBlockTopUpWaitMs);
    if (NeedsTopUp(rules, buf, count)) {
        TopUp(ctx, rules, buf, count, rules.topUpTries);
        if (rules.secondTopUp && NeedsTopUp(rules, buf, count)) TopUp(ctx, rules, buf, count, 2);
    }
    ClosePort(ctx, module);
}

void ReadBlock256(Context& ctx, PrtLibFamily module, ParamBlock256& block, bool checkSum, std::string& message) {
    std::vector<uint8_t> buf;
    int count = 0;
    ReadBlockBytes(ctx, RulesOf(ctx, module), buf, count, message);
    if (message != "OK") return;
    // Missing bytes would read as zeros, which the 16-bit sum cannot see: a block is whole or it is
    // a failed read.
    if (count != 256 || buf[0] != ParamBlockMarker) message = ctx.Lang_Err_ReadData;
    else if (checkSum && !ChecksumMatches(buf.data(), 256)) message = ctx.Lang_Err_CheckSum;
    else std::copy(buf.begin(), buf.end(), block.begin());
}

bool WriteBlock(Context& ctx, PrtLibFamily module, const uint8_t* block, int length) {
    const BlockReadRules rules = RulesOf(ctx, module);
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
    std::vector<uint8_t> buf;
    int r = 0;
    ReadBlockBytes(ctx, VariableRulesOf(ctx), buf, r, message);
    if (message != "OK") return;
    // A model of the 512-byte list may answer with 256 bytes; any other count is a broken block.
    if ((r != 256 && r != 512) || buf[0] != ParamBlockMarker) {
        message = ctx.Lang_Err_ReadData;
    } else if (!ChecksumMatches(buf.data(), r)) {
        message = ctx.Lang_Err_CheckSum;
    } else {
        if (block.size() < static_cast<size_t>(r)) block.resize(static_cast<size_t>(r));
        std::copy(buf.begin(), buf.begin() + r, block.begin());
        receivedLength = r;
    }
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
