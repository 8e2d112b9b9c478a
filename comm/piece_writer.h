#pragma once
// Data that the printer takes without answering (a counted TSPL download, ZPL and ESC/POS graphics
// data) goes out in pieces of a fixed size through a plain loop: each piece is one write, the
// owner's step runs after each piece (a window handles its messages there, a sender may pause),
// and the loop ends at the first write that fails, or at a stop request looked at before each
// piece (the owner's write looks at the same request while it waits for the port). Nothing is
// read between the pieces.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "comm/transfer_engine.h"

struct PieceWriteOutcome {
    bool ok = true;          // every piece was written
    bool stopped = false;    // a stop request ended the loop (ok is false then)
    int lastResult = 0;      // the result of the last write (0 when there was none)
    size_t piecesSent = 0;   // pieces written in full
    size_t bytesSent = 0;
};

// Writes data in pieces of pieceSize bytes (the last one shorter; no write for empty data).
// write answers 0 for a good write. afterPiece runs after every good write, the last included.
// A pieceSize of 0 is taken as one piece of the whole data. A set stop (also one set before the
// call) ends the loop before its next piece; a write that fails while it is set counts as stopped.
PieceWriteOutcome WriteInPieces(std::span<const uint8_t> data, size_t pieceSize,
                                const std::function<int(const uint8_t* data, int count)>& write,
                                const std::function<void()>& afterPiece = {},
                                const std::atomic<bool>* stop = nullptr);

// What a piece job (PieceDownloadJob) tells its owner once it has ended: whether any byte of the
// command began to go out, and whether all of it went. Begun and not whole: the printer is still
// inside the command.
struct PieceJobState {
    std::atomic<bool> begun{false};
    std::atomic<bool> whole{false};
    std::atomic<size_t> bytesSent{0};
};

// The pieces of one command that the printer takes without answering, as a job of the transfer
// engine: the head (its start step, when not empty), then the data in pieces of pieceSize (one
// packet each), a real pause of pauseMs after each piece (the printer gives no sign of being
// ready) and endPauseMs after the last; a stop ends a write or a pause at once. The job's writes
// go through io and keep `state`.
TransferJob PieceDownloadJob(TransferIo io, std::vector<uint8_t> head, std::vector<uint8_t> data, size_t pieceSize,
                             int pauseMs, int endPauseMs, std::shared_ptr<PieceJobState> state);
