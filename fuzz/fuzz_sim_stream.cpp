// The simulator's command parser: a stream parsed whole gives the same commands as the same
// stream cut into pieces.
#include "fuzz/fuzz_input.h"
#include "tools/printer-sim/sim_stream.h"

using printer_sim::CommandFamily;
using printer_sim::detail::ParserContext;
using printer_sim::detail::StreamSplitter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    ParserContext ctx;
    const uint8_t mode = in.Byte();
    const CommandFamily families[] = {CommandFamily::Esc, CommandFamily::Tspl, CommandFamily::Cpcl,
                                      CommandFamily::Zpl};
    // The low two bits of the mode byte pick the family and the bits above them the command set,
    // so the two vary separately: mode 9 gives Tspl with set 1 + 2 % 3 = 3.
    ctx.family = families[mode % 4];
    ctx.commandSet = static_cast<uint8_t>(1 + (mode >> 2) % 3);
    // From 1 to 64 bytes; a piece of 0 would keep the loop below from advancing.
    const size_t piece = 1 + in.Byte() % 64;
    const std::span<const uint8_t> stream = in.RestBytes();

    StreamSplitter whole(ctx);
    whole.Feed(stream.data(), stream.size());
    StreamSplitter pieces(ctx);
    // The last piece is cut to what is left: 10 bytes in pieces of 4 go in as 4, 4 and 2.
    for (size_t i = 0; i < stream.size(); i += piece)
        pieces.Feed(stream.data() + i, std::min(piece, stream.size() - i));
    FUZZ_CHECK(whole.Finish() == pieces.Finish());
    return 0;
}
