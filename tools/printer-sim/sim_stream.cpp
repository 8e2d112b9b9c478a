/*
 * Cuts a byte stream that comes in pieces into recognised commands and runs of raw bytes. Feed
 * appends to the buffer and parses as far as it can; Finish parses once more with nothing left to
 * wait for and hands the items over. The parser context lives across both, so a command can change
 * how later bytes are read.
 */
#include "tools/printer-sim/sim_stream.h"

namespace printer_sim::detail {

void StreamSplitter::Feed(const uint8_t* data, size_t size) {
    buf_.insert(buf_.end(), data, data + size);
    Parse(false);
}

std::vector<StreamItem> StreamSplitter::Finish() {
    Parse(true);
    return std::move(items_);
}

void StreamSplitter::AddRaw(const uint8_t* data, size_t size) {
    if (items_.empty() || items_.back().recognised)
        items_.push_back({});
    items_.back().bytes.insert(items_.back().bytes.end(), data, data + size);
}

void StreamSplitter::Parse(bool atEnd) {
    size_t pos = 0;
    while (pos < buf_.size()) {
        const uint8_t* d = buf_.data() + pos;
        const size_t n = buf_.size() - pos;
        Parsed p;
        ParseStatus st = ParseBuiltIn(d, n, ctx_, p);
        if (st == ParseStatus::NeedMore) {
            if (!atEnd) break;
            AddRaw(d, n);
            pos = buf_.size();
            break;
        }
        // One byte goes raw and the next position is tried, so a command after junk is still
        // found. A length of zero would loop forever, and one above n would read past the buffer.
        if (st == ParseStatus::NoMatch || p.length == 0 || p.length > n) {
            AddRaw(d, 1);
            ++pos;
            continue;
        }
        StreamItem item;
        item.recognised = true;
        item.kind = p.kind;
        item.name = p.name;
        item.bytes.assign(d, d + p.length);
        items_.push_back(std::move(item));
        pos += p.length;
    }
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
}

}  // namespace printer_sim::detail
