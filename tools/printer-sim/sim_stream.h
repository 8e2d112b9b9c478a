// The simulator's command splitting without a connection: the built-in recognisers applied to a
// byte stream that comes in pieces, as a connection applies them. Bytes no recogniser takes are
// raw; an unfinished command waits for the next piece; what is still unfinished when the stream
// ends is raw. For tests and fuzzing of the parser: no command is answered.
#pragma once

#include <string>
#include <vector>

#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {

struct StreamItem {
    bool recognised = false;  // false: a run of bytes no recogniser took
    CmdKind kind = CmdKind::Raw;
    std::string name;
    Bytes bytes;  // the command's bytes
    bool operator==(const StreamItem&) const = default;
};

class StreamSplitter {
public:
    explicit StreamSplitter(ParserContext ctx = {}) : ctx_(ctx) {}
    void Feed(const uint8_t* data, size_t size);
    // Ends the stream and gives every item in order.
    std::vector<StreamItem> Finish();

private:
    void Parse(bool atEnd);
    void AddRaw(const uint8_t* data, size_t size);

    ParserContext ctx_;
    Bytes buf_;
    std::vector<StreamItem> items_;
};

}  // namespace printer_sim::detail
