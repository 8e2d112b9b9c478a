// The simulator's command splitting gives the same commands however the stream is cut.
#include <gtest/gtest.h>

#include "tools/printer-sim/sim_stream.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::Bytes;
using printer_sim::detail::StreamItem;
using printer_sim::detail::StreamSplitter;

Bytes Getval(size_t nameBytes) {
    Bytes b = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20};  // ESC FS "& V1 "
    const std::string head = "getval \"";
    b.insert(b.end(), head.begin(), head.end());
    b.insert(b.end(), nameBytes, 'n');
    const std::string tail = "\"\r\n";
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

std::vector<StreamItem> Split(const Bytes& stream, size_t piece) {
    StreamSplitter s;
    for (size_t i = 0; i < stream.size(); i += piece)
        s.Feed(stream.data() + i, std::min(piece, stream.size() - i));
    return s.Finish();
}

TEST(SimStreamSplit, TextCommandLimitIsTheSameWholeAndInPieces) {
    const struct {
        size_t nameBytes;
        bool command;
    } cases[] = {{10, true}, {4078, true}, {4079, false}, {4200, false}};  // 18 bytes besides the name
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        const Bytes stream = Getval(c.nameBytes);
        const std::vector<StreamItem> whole = Split(stream, stream.size());
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(whole.size() == 1 && whole.front().kind == CmdKind::GetVal, c.command);
        for (size_t piece : {1u, 51u, 4096u}) EXPECT_EQ(Split(stream, piece), whole) << "pieces of " << piece;
    }
}

TEST(SimStreamSplit, ZplBlockEndsAtXzHoweverTheLineEndsCome) {
    const std::string block = "^XA^HWR:*.*^XZ";
    const std::string text = block + "\r\n\r\nSIZE 40 mm\r\n";
    const Bytes stream(text.begin(), text.end());
    printer_sim::detail::ParserContext ctx;
    ctx.family = printer_sim::CommandFamily::Zpl;
    StreamSplitter whole(ctx);
    whole.Feed(stream.data(), stream.size());
    const std::vector<StreamItem> items = whole.Finish();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, CmdKind::ZplFormat);
    EXPECT_EQ(items[0].bytes, Bytes(block.begin(), block.end()));
    EXPECT_FALSE(items[1].recognised);
    EXPECT_EQ(items[1].bytes, (Bytes{'\r', '\n', '\r', '\n'}));
    EXPECT_EQ(items[2].kind, CmdKind::TsplLine);
    // Cut right after ^XZ, and inside the line ends.
    for (size_t cut : {block.size(), block.size() + 1, block.size() + 3}) {
        StreamSplitter pieces(ctx);
        pieces.Feed(stream.data(), cut);
        pieces.Feed(stream.data() + cut, stream.size() - cut);
        EXPECT_EQ(pieces.Finish(), items) << "cut at " << cut;
    }
}

}  // namespace
