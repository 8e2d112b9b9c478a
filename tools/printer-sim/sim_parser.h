// Stream parser of the printer simulator: recognises one command at the head of a connection's
// unparsed bytes. The built-in recognisers form one ordered table (sim_parser.cpp); new packet
// kinds are added there as one more row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/printer-sim/printer_sim.h"

namespace printer_sim::detail {

// Packet mode of one connection (sim_packets.cpp).
struct PacketMode {
    bool active = false;
    std::string kind, item;  // the object the packets go into
    uint32_t nextIndex = 0;
    size_t payload = 0;      // learnt from the first packet; 0 until then
};

// Per-connection parser state plus what it needs from the printer state.
struct ParserContext {
    CommandFamily family = CommandFamily::Esc;
    uint8_t commandSet = 1;
    size_t blockLength = 256;         // bytes that follow DC2 c / ZZZCW
    bool inCpclLabel = false;         // after "! 0 ..." until PRINT / END
    bool nvListContinuation = false;  // a GS ( L key-code list waits for ACK
    PacketMode packets;
    // DPL control bytes (sim_dpl.cpp), from the value "control_codes" of a printer whose "ppl" is
    // "dpl"; all 0 otherwise (no DPL is parsed).
    uint8_t dplPrefix = 0, dplTerminator = 0, dplStart = 0;
    // PEM mode (sim_wifi_keys.cpp): the certificate action whose PEM text comes next; empty: none.
    std::string certPart;
};

struct Parsed {
    CmdKind kind = CmdKind::Raw;
    size_t length = 0;  // bytes the command takes
    std::string name;
    std::string object;
    std::string item;
    int keyId = -1;
    int area = -1;
    int keyLength = -1;
    Bytes value;
    std::string note;
};

enum class ParseStatus { NoMatch, NeedMore, Complete };

// Longest text line or text command (its line end included) the parser waits for before it gives
// the bytes up as raw, the same whether the bytes come at once or in pieces.
constexpr size_t kMaxLine = 4096;

// Tries the built-in table in order; the first recogniser that does not answer NoMatch decides.
// May change `ctx` (CPCL label state, key-code list continuation).
ParseStatus ParseBuiltIn(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);

// Bytes that stopped coming before their line end: a text command (prefix, "do ", "setval " or
// "getval ") becomes one refused entry of all of them (true); anything else is left alone.
bool RefuseUnfinished(const uint8_t* data, size_t size, Parsed& out);

// Packet mode (sim_packets.cpp): the recognisers of DC2 F and of a download packet (rows of the
// built-in table), the answers (called with the state locked) and the packet-answer faults
// (applied to the reply before the general faults).
ParseStatus RecogniseDc2F(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
ParseStatus RecogniseDownloadBlock(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerDc2F(ParserContext& ctx, SimState& state, LogEntry& e);
Bytes AnswerDownloadRequest(ParserContext& ctx, SimState& state, LogEntry& e);
Bytes AnswerDownloadBlock(ParserContext& ctx, SimState& state, LogEntry& e);
void ShapePacketAnswer(const LogEntry& e, Bytes& reply, const Fault& fault);

// CRC chunks (sim_ota.cpp): a row of the built-in table (before the text commands) and the answer.
ParseStatus RecogniseOtaChunk(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerOtaChunk(SimState& state, LogEntry& e);
// TSPL file store (sim_tspl.cpp): the counted and the EOP form of DOWNLOAD (a row of the built-in
// table before the plain TSPL line) and the answers to the TSPL lines (called with the state locked).
ParseStatus RecogniseTsplDownload(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerTsplLine(ParserContext& ctx, SimState& state, LogEntry& e);
// "CLS" CR LF and "PRINT" CR LF at the head of the bytes: the RFID lead-in and lead-out lines,
// taken as TSPL lines by every family (sim_rfid.cpp).
bool IsRfidLeadLine(const uint8_t* data, size_t size);
// ZPL graphics store (sim_zpl.cpp): the recognisers of ~DG and of a ^XA ... ^XZ block (rows of
// the built-in table) and their answers (called with the state locked).
ParseStatus RecogniseZplGraphic(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
ParseStatus RecogniseZplFormat(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerZplGraphic(SimState& state, LogEntry& e);
Bytes AnswerZplFormat(SimState& state, LogEntry& e);
// NV graphics memory (sim_nv.cpp): the recognisers of GS 8 L and of FS q / FS p (rows of the
// built-in table) and their answers (called with the state locked). AnswerNvGraphics answers the
// GS ( L / GS 8 L functions it knows and gives nullopt for the others.
ParseStatus RecogniseGs8L(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
ParseStatus RecogniseFsQp(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
std::optional<Bytes> AnswerNvGraphics(SimState& state, LogEntry& e);
Bytes AnswerFsQ(SimState& state, LogEntry& e);
Bytes AnswerFsP(SimState& state, LogEntry& e);

// DPL (sim_dpl.cpp): the commands of the control bytes in ParserContext, and the TSPL file
// listing "~!F" (a row of the built-in table) and their answers (called with the state locked).
ParseStatus RecogniseDpl(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
ParseStatus RecogniseTsplFileList(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerDpl(ParserContext& ctx, SimState& state, LogEntry& e);
Bytes AnswerTsplFileList(SimState& state, LogEntry& e);
// The DPL control bytes of a state ("control_codes" when "ppl" is "dpl").
void DplControlBytesOfState(const SimState& state, ParserContext& ctx);

// "ab\x01" -> "ab\x01" with the quotes of a token stripped; helpers shared with the server.
std::string StripQuotes(const std::string& token);

// Bytes that several recognisers look for.
constexpr uint8_t kFs = 0x1C, kGs = 0x1D;

// The length up to and including the next LF (CR LF or LF) at or after from; 0 when not there yet.
inline size_t LineEnd(const uint8_t* data, size_t size, size_t from) {
    for (size_t i = from; i < size; ++i)
        if (data[i] == '\n') return i + 1;
    return 0;
}
// Wi-Fi keys and PEM mode (sim_wifi_keys.cpp): a key's width (0: not a Wi-Fi key), the factory
// values, the width note of a setkey, the mode entered by a certificate action, the PEM text (a
// row at the head of the built-in table) and its answer (called with the state locked).
size_t WifiKeyWidth(int keyId);
void SetWifiKeyFactoryValues(SimState& state, int area);
void NoteWifiKeyWidth(const SimState& state, LogEntry& e);
void EnterCertMode(ParserContext& ctx, const LogEntry& e);
ParseStatus RecogniseWifiCert(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out);
Bytes AnswerWifiCert(SimState& state, LogEntry& e);

}  // namespace printer_sim::detail
