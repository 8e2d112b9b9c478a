#include "comm/piece_writer.h"

#include <algorithm>

PieceWriteOutcome WriteInPieces(std::span<const uint8_t> data, size_t pieceSize,
                                const std::function<int(const uint8_t* data, int count)>& write,
                                const std::function<void()>& afterPiece, const std::atomic<bool>* stop) {
    PieceWriteOutcome out;
    auto stopped = [stop] { return stop && stop->load(); };
    if (pieceSize == 0) pieceSize = std::max<size_t>(data.size(), 1);
    size_t pos = 0;
    while (pos < data.size()) {
        if (stopped()) {
            out.ok = false;
            out.stopped = true;
            return out;
        }
        const size_t n = std::min(pieceSize, data.size() - pos);
        out.lastResult = write(data.data() + pos, static_cast<int>(n));
        if (out.lastResult != 0) {
            out.ok = false;
            out.stopped = stopped();
            return out;
        }
        pos += n;
        out.bytesSent = pos;
        ++out.piecesSent;
        if (afterPiece) afterPiece();
    }
    return out;
}
