#pragma once
// Commands that the program builds, read back by the simulator's parser.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/printer-sim/sim_parser.h"

// The simulator's reading of a command that must be exactly one command: a failed check when
// the parser takes fewer or more bytes, or waits for more.
inline printer_sim::detail::Parsed ParseWholeCommand(const std::string& command, printer_sim::CommandFamily family) {
    printer_sim::detail::ParserContext ctx;
    ctx.family = family;
    printer_sim::detail::Parsed p;
    FUZZ_CHECK(printer_sim::detail::ParseBuiltIn(reinterpret_cast<const uint8_t*>(command.data()), command.size(),
                                                 ctx, p) == printer_sim::detail::ParseStatus::Complete);
    FUZZ_CHECK(p.length == command.size());
    return p;
}
inline printer_sim::detail::Parsed ParseWholeCommand(const std::vector<uint8_t>& command,
                                                     printer_sim::CommandFamily family) {
    return ParseWholeCommand(std::string(command.begin(), command.end()), family);
}
