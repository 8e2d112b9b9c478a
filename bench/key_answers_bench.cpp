// The reading of the answers of one key write (comm/key_answers.h): the time and memory it takes
// for the largest key window (23 keys), each drain 4 KiB, where the write looks after each key and
// where it reads once before the save. The drains answer nothing (the printer sends bytes that
// are no answer of the keys: zeros, or noise), hold every answer among noise, or repeat answers.
// Prints the figures beside the goal (50 ms and 50 MB for one write). Run by hand:
//   build/bench/key_answers_bench
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "comm/key_engine.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kDrainBytes = 4096;
constexpr double kGoalMs = 50;
constexpr double kGoalMb = 50;

// A port that takes every key and hands back the next drain of the script at each look.
class DrainingPort final : public IKeyPort {
public:
    explicit DrainingPort(std::function<Bytes()> drain) : drain_(std::move(drain)) {}
    bool Open() override { return true; }
    void Close() override {}
    void Drain() override {}
    KeyReadResult Read(const KeyItem&) override { return {}; }
    bool Write(const KeyItem&, const KeyWireValue&, bool) override { return true; }
    bool ReadAck(uint16_t) override { return false; }
    std::vector<uint8_t> DrainKept(size_t) override {
        ++drains;
        return drain_();
    }
    bool ReadStatusByte() override { return true; }
    bool Do(const std::string&) override { return true; }
    void Pause(int) override {}
    size_t drains = 0;

private:
    std::function<Bytes()> drain_;
};

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Keys {
    std::vector<KeyItem> items;
    std::vector<KeyWriteStep> steps;
};

Keys MakeKeys(size_t n) {
    Keys k;
    k.items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        KeyItem item;
        item.Control = "c" + std::to_string(i);
        item.Id = static_cast<uint16_t>(i < 12 ? 104 + i : 200 + i);  // Wi-Fi and print keys
        item.Ack = KeyAckMode::None;
        k.items.push_back(item);
    }
    for (const KeyItem& item : k.items) k.steps.push_back({&item, KeyWireValue{1, {}, {}}});
    return k;
}

Bytes Answer(uint16_t id, uint8_t status) { return {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), status}; }

void Row(const char* what, size_t keys, bool eachKey, const std::function<Bytes(size_t)>& drain) {
    const Keys k = MakeKeys(keys);
    DrainingPort port([&, n = size_t{0}]() mutable { return drain(n++); });
    KeyWriteRules rules;
    rules.PauseMs = 0;
    rules.Reset = false;
    rules.AnswerEachKey = eachKey;
    const auto start = std::chrono::steady_clock::now();
    const KeyWriteResult r = RunKeyWrite(port, k.steps, rules);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double mb = PeakMb();
    std::printf("%-44s %2zu keys %-9s %4zu drains %9.2f ms %7.1f MB peak  %-8s %s\n", what, keys,
                eachKey ? "each key" : "once", port.drains, ms, mb, r.ok() ? "saved" : r.Refused ? "refused" : "unsaved",
                ms <= kGoalMs && mb <= kGoalMb ? "" : "OVER GOAL");
}

}  // namespace

int main() {
    std::printf("goal: %.0f ms and %.0f MB for one write; each drain %zu bytes\n", kGoalMs, kGoalMb, kDrainBytes);
    const Bytes zeros(kDrainBytes, 0);
    std::mt19937 rng(7);
    Bytes noise(kDrainBytes);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    for (const size_t keys : {10, 23}) {
        for (const bool eachKey : {true, false}) {
            Row("drains of zeros (no answer)", keys, eachKey, [&](size_t) { return zeros; });
            Row("drains of noise (no answer)", keys, eachKey, [&](size_t) { return noise; });
        }
        // Every answer, each in its own drain among noise.
        const Keys k = MakeKeys(keys);
        Row("each answer among noise", keys, true, [&](size_t n) {
            Bytes b(noise.begin(), noise.begin() + kDrainBytes / 2);
            if (n < k.items.size()) {
                const Bytes a = Answer(k.items[n].Id, 0);
                b.insert(b.end(), a.begin(), a.end());
            }
            return b;
        });
        // The printer repeats every answer all through the drain.
        Row("every answer repeated", keys, true, [&](size_t) {
            Bytes b;
            while (b.size() + 3 <= kDrainBytes)
                for (size_t i = 0; i < k.items.size() && b.size() + 3 <= kDrainBytes; ++i) {
                    const Bytes a = Answer(k.items[i].Id, 0);
                    b.insert(b.end(), a.begin(), a.end());
                }
            return b;
        });
    }
    return 0;
}
