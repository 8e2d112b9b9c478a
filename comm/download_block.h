#pragma once
// Download blocks: the numbered packets in which a byte image (font, picture, template, file)
// goes into the printer's store, each answered before the next one goes out.
//
//   packet (P = payload size, little-endian):
//     0   4  DD CC BB AA
//     4   4  packet index, 0, 1, 2 ...
//     8   2  data length: the image bytes in this packet, min(P, bytes not yet sent)
//     10  P  the data, then fill bytes up to P (0x00, or 0xFF for DC2 F font downloads)
//     10+P 2 the low 16 bits of the sum of bytes 0 .. 9+P (fill included)
//   answer (12 bytes): packet bytes 0..7 echoed, 00 00, the 16-bit sum of answer bytes 0..9.
//
// Two ways into packet mode, both answered with the two bytes "OK":
//   - the object request: do "download" <kind> "<store prefix><file name>" (file window, font
//     list window), through the dispatcher;
//   - DC2 F (12 46) through the ESC/POS module (the font download window).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comm/transfer_engine.h"

struct Context;
struct TimingProfile;

inline constexpr uint8_t DownloadBlockMagic[4] = {0xDD, 0xCC, 0xBB, 0xAA};
inline constexpr int DownloadBlockHeaderSize = 10;
inline constexpr int DownloadBlockAckSize = 12;
inline constexpr int DownloadPayload1K = 1024;
inline constexpr int DownloadPayload2K = 2048;
inline constexpr uint8_t DownloadFillZero = 0x00;
inline constexpr uint8_t DownloadFillFont = 0xFF;
// Tries of the two reads (the pauses between them are in TimingProfile).
inline constexpr int DownloadStartTries = 2;
inline constexpr int DownloadAckTries = 5;

// Packets for an image of `length` bytes: length / P rounded up (0 for an empty image).
int DownloadPacketCount(size_t length, int payloadSize);

// Builds packet `index` of the image into `block` (resized to P + 12).
void FillDownloadBlock(std::vector<uint8_t>& block, std::span<const uint8_t> image, uint32_t index, int payloadSize,
                       uint8_t fill);

// Judges an answer of `count` bytes to `packet`, in this order: not exactly 12 bytes, or bytes 0..7
// not those of the packet: Failed; bytes 8 and 9 not both 0: Failed; a wrong sum: BadSum.
// Every test is made whenever 12 bytes came, whatever the read itself reported.
AckVerdict CheckDownloadBlockAck(std::span<const uint8_t> packet, const uint8_t* ack, int count);

// The payload size of a DC2 F font download: 1024 when model + "," occurs in the list
// (FontPacket1024B, letter case ignored), else 2048. Kilobytes per packet: P / 1024.
int Dc2FPayloadSize(const std::string& model, const std::string& fontPacket1024BList);

// The packets of one image.
class DownloadBlockSource final : public IPacketSource {
public:
    DownloadBlockSource(std::vector<uint8_t> image, int payloadSize, uint8_t fill);
    int PacketCount() const override;
    void BuildPacket(int index, std::vector<uint8_t>& packet) override;
    int AckLength() const override { return DownloadBlockAckSize; }
    AckVerdict CheckAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) const override;
    const std::vector<uint8_t>& Image() const { return image_; }
    int PayloadSize() const { return payload_; }

private:
    std::vector<uint8_t> image_;
    int payload_;
    uint8_t fill_;
};

// The start answer: waits for it (deadline DownloadStartWaitMs), reads 2 bytes with 2 tries
// (pause DownloadStartRetryPauseMs); Completed for exactly "OK", else StartRefused.
TransferStatus ReadDownloadStartAnswer(const TransferIo& io, const TimingProfile& timing, int& lastResult);

// DC2 F start: writes 12 46 (a failed write: StartWriteFailed), then the start answer.
TransferStatus Dc2FDownloadStart(const TransferIo& io, const TimingProfile& timing, int& lastResult);

// The DC2 F job of the font download window: the font in packets of payloadSize with 0xFF fill
// through the ESC/POS module, the DC2 F start, the settle Timing.Dc2FFirstPacketSettleMs after
// packet 0, and each later answer waited for Timing.DownloadAckWaitDc2FMs and read in
// DownloadAckTries tries (each waiting up to Timing.ReadFirstByteMs, the pause
// Timing.DownloadAckRetryPauseMs between them). The job keeps a reference to the context.
TransferJob Dc2FDownloadJob(Context& ctx, std::vector<uint8_t> font, int payloadSize);

// Object request start: the name the user chose goes out in the ANSI code page between double
// quotes, so the code page must hold it and its bytes, with the prefix, must pass
// IsSafeCommandName (else UnsafeName and nothing is sent). Writes
// do "download" <kind> "<prefix><name>" (kind with its quotes, e.g. "\"fonts\"") through io, then
// the start answer. The port must be open.
TransferStatus ObjectDownloadStart(Context& ctx, const TransferIo& io, const std::string& kind,
                                   const std::string& storePrefix, const std::string& fileName, int& lastResult);
