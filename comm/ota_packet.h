#pragma once
// CRC-checked chunks: firmware (also the Wi-Fi module's) and fonts go to the printer as a series
// of chunks over the private command protocol, each answered before the next goes out.
//
//   chunk (all numbers little-endian, H = 7 + 3 + action length + 2):
//     0     7  1B 1C 26 20 56 31 20 (ESC FS "& V1 ")
//     7     3  "do "
//     10    n  the action with its double quotes: "ota" (firmware) or "font_download" (fonts)
//     10+n  2  CR LF
//     H     4  the chunk's offset in the file
//     H+4   4  its length L
//     H+8   4  CalcCrc32 of the L data bytes (FFFFFFFF for no bytes)
//     H+12  L  the data
//   answer (8 bytes): 1B 1C 26, four bytes not examined, a status byte (0: taken).
//
// The printer names its chunk size: getval "pack_length" answers 4 raw bytes, little-endian.
// The handshake (OtaTransferStart) asks for it and sizes the source, so the engine reads the
// chunk count only after the handshake.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/input_drain.h"
#include "comm/transfer_engine.h"

inline constexpr char OtaActionFirmware[] = "\"ota\"";
inline constexpr char OtaActionFont[] = "\"font_download\"";
inline constexpr int OtaAnswerSize = 8;
inline constexpr int OtaDefaultPacketSize = 4096;
// A named size above this cannot be a chunk the printer takes (four unrelated bytes read as a
// number); it falls back to the default, as a size of 0 or less does.
inline constexpr int OtaMaxPacketSize = 1024 * 1024;
// Tries of each round of the answer's reads (the rounds and the pauses are in TimingProfile).
inline constexpr int OtaAnswerTries = 5;
// The network models: on a network port they take 4096-byte chunks whatever they name, wait
// longer for each answer and have their port reopened and the chunk resent when it goes wrong.
inline constexpr char OtaNetworkModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,";

// model + "," occurs in OtaNetworkModels and the port string contains "NET".
bool IsOtaNetworkTransfer(const std::string& model, const std::string& portString);

// The chunk size of a "pack_length" answer of count bytes: exactly 4 bytes that give a size from
// 1 to OtaMaxPacketSize; otherwise OtaDefaultPacketSize.
int OtaPacketSizeFromReply(const uint8_t* bytes, int count);

// Builds the chunk of file[offset .. offset+length) into packet (length is cut to the file); the
// head is the action command of BuildDoCommandText, and an action it refuses gives no packet.
void BuildOtaPacket(const std::string& action, std::span<const uint8_t> file, uint32_t offset, uint32_t length,
                    std::vector<uint8_t>& packet);

// Accepted only for exactly 8 bytes starting 1B 1C 26 with byte 7 = 0; everything else Failed.
AckVerdict CheckOtaAnswer(const uint8_t* answer, int count);

// The chunks of one file. The chunk size may be set until the transfer starts sending (the
// handshake sets it on the worker; the owner reads the figures after progress reports).
class OtaPacketSource final : public IPacketSource {
public:
    OtaPacketSource(std::string action, std::vector<uint8_t> file, int packetSize = OtaDefaultPacketSize);
    void SetPacketSize(int packetSize);  // sizes below 1 become OtaDefaultPacketSize
    int PacketSize() const { return packetSize_.load(); }
    // The file size / chunk size rounded up, but at least 1: an empty file still goes out as one
    // chunk of length 0.
    int PacketCount() const override;
    void BuildPacket(int index, std::vector<uint8_t>& packet) override;
    int AckLength() const override { return OtaAnswerSize; }
    AckVerdict CheckAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) const override;

    const std::vector<uint8_t>& File() const { return file_; }
    // The file size / 1024 rounded up.
    int TotalKilobytes() const;
    // The sum over the first `packets` chunks of each chunk's length / 1024 rounded up.
    int SentKilobytes(int packets) const;

private:
    std::string action_;
    std::vector<uint8_t> file_;
    std::atomic<int> packetSize_;
};

// What the handshake sends before the chunks (the commands are built by the owner, in the ANSI
// code page, before the worker starts).
struct OtaStartPlan {
    bool Drain = true;                  // read and drop what the printer still has queued ...
    InputDrainLimits DrainLimits;       // ... within these limits
    DrainLog Log;                       // told of a drain that its limits cut short
    std::vector<uint8_t> EnterCommand;  // do "wifi_enter_ota" (OTA mode), empty: none
    int EnterPauseMs = 100;             // real pause after it (a stop ends it)
    std::vector<uint8_t> PackLengthCommand;  // getval "pack_length"
    int PackLengthWaitMs = 50;          // deadline for its answer ...
    int ReadWaitMs = 1000;              // ... then the read's wait for the first byte
    bool FixedDefaultSize = false;      // network model on a network port: always 4096
};

// The handshake: the drain, the OTA-mode command (its result is not examined) and its pause, the
// size query; then the source's chunk size. Completed always (a missing or unusable size answer
// gives the default size); lastResult is the last port call's. A stop ends it at its next step,
// nothing more sent.
TransferStatus OtaTransferStart(const TransferIo& io, const OtaStartPlan& plan, OtaPacketSource& source,
                                int& lastResult);

// The CRC-chunk job through the dispatcher: the handshake of the plan, then each chunk's answer
// waited for Timing.OtaAnswerWaitMs (OtaAnswerWaitNetMs for a network transfer) and read in up to
// Timing.OtaAnswerRounds rounds of OtaAnswerTries reads, each waiting at most
// Timing.OtaAnswerTryWaitMs for its bytes, Timing.OtaAnswerRoundWaitMs between the rounds. A
// network transfer recovers (the port closed, opened again and the chunk resent; pauses of
// Timing.OtaRecoveryPauseMs); the reads after a resend take the rounds the chunk's answer wait has
// left (at least one), so a printer that has stopped gives the answer error after one answer wait
// however often it is reconnected. The job keeps a reference to the context.
TransferJob OtaTransferJob(Context& ctx, std::shared_ptr<OtaPacketSource> source, OtaStartPlan plan, bool network);
