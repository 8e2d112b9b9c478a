/*
 * Cuts a byte sequence into pieces of a bounded size, either in a blocking loop that reports how
 * far it got or as a job for the transfer engine. In the job, a packet source hands out the data
 * pieces, while the head goes out in a start step. Both use one wrapped write, so the shared state
 * counts head and data together.
 */
#include "comm/piece_writer.h"

#include <algorithm>

PieceWriteOutcome WriteInPieces(std::span<const uint8_t> data, size_t pieceSize,
                                const std::function<int(const uint8_t* data, int count)>& write,
                                const std::function<void()>& afterPiece, const std::atomic<bool>* stop) {
    PieceWriteOutcome out;
    auto stopped = [stop] { return stop && stop->load(); };
    // Empty data gives a size of 1 here, and the loop below is then never entered.
    if (pieceSize == 0) pieceSize = std::max<size_t>(data.size(), 1);
    size_t pos = 0;
    while (pos < data.size()) {
        if (stopped()) {
            out.ok = false;
            out.stopped = true;
            return out;
        }
        // With 10 bytes and a pieceSize of 4 the pieces are 4, 4 and 2 bytes.
        const size_t n = std::min(pieceSize, data.size() - pos);
        out.lastResult = write(data.data() + pos, static_cast<int>(n));
        if (out.lastResult != 0) {
            out.ok = false;
            out.stopped = stopped();
            return out;
        }
        // The position moves only after a good write, so bytesSent leaves out a piece that failed,
        // even if part of it went out.
        pos += n;
        out.bytesSent = pos;
        ++out.piecesSent;
        if (afterPiece) afterPiece();
    }
    return out;
}

namespace {

class PieceSource final : public IPacketSource {
public:
    PieceSource(std::vector<uint8_t> data, size_t pieceSize)
        : data_(std::move(data)), pieceSize_(pieceSize ? pieceSize : std::max<size_t>(data_.size(), 1)) {}
    // Rounds up: 10 bytes in pieces of 4 give (10 + 3) / 4 = 3 packets, and empty data gives none.
    int PacketCount() const override { return static_cast<int>((data_.size() + pieceSize_ - 1) / pieceSize_); }
    // index must be below PacketCount; past the end the unsigned subtraction could wrap.
    void BuildPacket(int index, std::vector<uint8_t>& packet) override {
        const size_t from = static_cast<size_t>(index) * pieceSize_;
        const size_t n = std::min(pieceSize_, data_.size() - from);
        packet.assign(data_.begin() + static_cast<std::ptrdiff_t>(from),
                      data_.begin() + static_cast<std::ptrdiff_t>(from + n));
    }
    int AckLength() const override { return 0; }
    AckVerdict CheckAck(std::span<const uint8_t>, const uint8_t*, int) const override { return AckVerdict::Accepted; }

private:
    // Must stay declared before pieceSize_: the constructor's initializer reads data_.size() after
    // the move into it.
    std::vector<uint8_t> data_;
    size_t pieceSize_;
};

}  // namespace

TransferJob PieceDownloadJob(TransferIo io, std::vector<uint8_t> head, std::vector<uint8_t> data, size_t pieceSize,
                             int pauseMs, int endPauseMs, std::shared_ptr<PieceJobState> state) {
    TransferJob job;
    // Taken before head and data are moved from below.
    const size_t total = head.size() + data.size();
    job.Io = io;
    job.Io.Write = [write = io.Write, state, total](const uint8_t* bytes, int count) {
        // Set before the write, because a write that fails may still have put out some bytes.
        state->begun = true;
        const int r = write(bytes, count);
        if (r == 0 && (state->bytesSent += static_cast<size_t>(count)) >= total) state->whole = true;
        return r;
    };
    job.Source = std::make_shared<PieceSource>(std::move(data), pieceSize);
    if (!head.empty()) {
        // Captures the wrapped write, not io.Write, so it must be built after job.Io.Write is set.
        // A head of 20 bytes and data of 100 make the command whole at 120.
        job.Start = [write = job.Io.Write, head = std::move(head)](int& lastResult) {
            lastResult = write(head.data(), static_cast<int>(head.size()));
            return lastResult == 0 ? TransferStatus::Completed : TransferStatus::StartWriteFailed;
        };
    }
    job.PacketPauseMs = pauseMs;
    job.EndPauseMs = endPauseMs;
    return job;
}
