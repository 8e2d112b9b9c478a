// The parameter blocks: every layout decodes any block and encodes what it decoded back into it;
// the marker and the checksum stay as read, and a block once written comes back from a second
// decode and encode unchanged (a first write may still normalise a value, e.g. an empty address
// part written as "000"). The lists offer a number of items the input chooses; a coded list offers
// at least its codes, as its window always does (with fewer, a stored code the list lacks shows no
// selection, which writes the list's no-selection value, and that reads back as an item).
#include <algorithm>

#include "core/block_layouts.h"
#include "core/param_codecs.h"
#include "fuzz/fuzz_input.h"

namespace {

// Every control offers `items` items; a coded list at least as many as it has codes.
FieldStates OfferedItems(const BlockLayout& layout, int items) {
    FieldStates states;
    for (const BlockField& f : layout) {
        int& count = states[f.Control].ItemCount;
        count = std::max({count, items, static_cast<int>(f.ItemCodes.size())});
    }
    return states;
}

std::vector<BlockLayout> AllLayouts() {
    return {G784BlockLayout(),         ZNX5LVBlockLayout(),       ZNX5BT4BlockLayout(),
            DRG7BlockLayout(),         ZNX56BlockLayout(),        XWB9BlockLayout(),
            ZNX4BlockLayout(),         K715BlockLayout(false, false), K715BlockLayout(true, true),
            R846BlockLayout(2, false), R846BlockLayout(1, true)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<BlockLayout> layouts = AllLayouts();
    FuzzInput in(data, size);
    const BlockLayout& layout = layouts[in.Byte() % layouts.size()];
    const uint8_t items = in.Byte();
    CodecEnv env;
    env.AnsiCodePage = items & 0x80 ? "CP1251" : "CP1252";
    std::span<const uint8_t> rest = in.RestBytes();
    const std::vector<uint8_t> block(rest.begin(), rest.end());

    FieldStates states = OfferedItems(layout, 1 + (items & 0x3F));
    DecodeBlock(layout, block, env, states);
    std::vector<uint8_t> written = block;
    EncodeBlock(layout, states, env, written);
    FUZZ_CHECK(written.size() == block.size());
    if (!block.empty()) FUZZ_CHECK(written.front() == block.front());
    if (block.size() >= 2) FUZZ_CHECK(std::equal(block.end() - 2, block.end(), written.end() - 2));

    FieldStates again = OfferedItems(layout, 1 + (items & 0x3F));
    DecodeBlock(layout, written, env, again);
    std::vector<uint8_t> rewritten = written;
    EncodeBlock(layout, again, env, rewritten);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
