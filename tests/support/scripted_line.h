#pragma once
// A printer line for the collecting reads of comm/key_frame.h: each wait that waits (ms > 0)
// brings the next of the arrivals; a read takes from what is pending; the drain drops it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "comm/key_frame.h"
#include "platform/prtlib/prtlib.h"

struct ScriptedLine {
    std::vector<std::vector<uint8_t>> arrivals;
    size_t next = 0;
    std::vector<uint8_t> pending;
    std::vector<int> waits;  // the time each wait asked for
    bool drained = false;

    ReplyReader Reader() {
        ReplyReader io;
        io.wait = [this](int ms) {
            waits.push_back(ms);
            if (ms > 0 && next < arrivals.size()) {
                const std::vector<uint8_t>& a = arrivals[next++];
                pending.insert(pending.end(), a.begin(), a.end());
            }
            return !pending.empty();
        };
        io.read = [this](uint8_t* buffer, int size, int& got) {
            got = std::min<int>(size, static_cast<int>(pending.size()));
            std::copy_n(pending.begin(), got, buffer);
            pending.erase(pending.begin(), pending.begin() + got);
            return got > 0 ? prtcode::Ok : prtcode::ReadTimeout;
        };
        io.drain = [this] {
            drained = true;
            pending.clear();
        };
        io.now = [] { return 0u; };
        return io;
    }
};
