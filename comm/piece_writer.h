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
#include <span>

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
