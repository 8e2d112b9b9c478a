// The parameter blocks: every layout decodes any block, and what it decoded encodes back into
// the block so that a second decode shows the same states; bytes no field covers, the marker
// and the checksum stay as read.
#include "core/block_layouts.h"
#include "core/param_codecs.h"
#include "fuzz/fuzz_input.h"

namespace {

std::vector<BlockLayout> AllLayouts() {
    return {G784BlockLayout(),         ZNX5LVBlockLayout(),       ZNX5BT4BlockLayout(),
            DRG7BlockLayout(),         ZNX56BlockLayout(),        XWB9BlockLayout(),
            ZNX4BlockLayout(),         K715BlockLayout(false, false), K715BlockLayout(true, true),
            R846BlockLayout(2, false), R846BlockLayout(1, true)};
}

bool SameStates(const FieldStates& a, const FieldStates& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, s] : a) {
        auto it = b.find(name);
        if (it == b.end()) return false;
        const FieldState& t = it->second;
        if (s.Text != t.Text || s.Index != t.Index || s.Checked != t.Checked || s.Enabled != t.Enabled ||
            s.ReadOnly != t.ReadOnly)
            return false;
    }
    return true;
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

    FieldStates states;
    for (const BlockField& f : layout) states[f.Control].ItemCount = 1 + (items & 0x3F);
    DecodeBlock(layout, block, env, states);
    std::vector<uint8_t> written = block;
    EncodeBlock(layout, states, env, written);
    FUZZ_CHECK(written.size() == block.size());
    if (!block.empty()) FUZZ_CHECK(written.front() == block.front());
    if (block.size() >= 2) FUZZ_CHECK(std::equal(block.end() - 2, block.end(), written.end() - 2));

    FieldStates again;
    for (const BlockField& f : layout) again[f.Control].ItemCount = 1 + (items & 0x3F);
    DecodeBlock(layout, written, env, again);
    FUZZ_CHECK(SameStates(states, again));
    return 0;
}
