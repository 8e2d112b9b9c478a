#pragma once
// The keys of the R846PRO key window, for the benchmarks that read and write them against the
// printer simulator.
#include <utility>
#include <vector>

#include "comm/key_engine.h"
#include "core/timing.h"

// The keys of the R846PRO window (a family model, Bluetooth on with a PIN, black-mark sub-type): the
// read plan in its order and the write session in its order, with the window's wire forms.
struct R846ProKeys {
    std::vector<KeyItem> items;
    std::vector<const KeyItem*> read, write;
    R846ProKeys() {
        const std::vector<std::pair<uint16_t, KeyWire>> table = {
            {138, KeyWire::U8}, {104, KeyWire::Text}, {119, KeyWire::Text}, {106, KeyWire::U8},
            {105, KeyWire::Text}, {118, KeyWire::U8}, {115, KeyWire::U8}, {403, KeyWire::U8},
            {404, KeyWire::U8}, {230, KeyWire::U8}, {301, KeyWire::U8}, {206, KeyWire::U8},
            {203, KeyWire::U8}, {215, KeyWire::U8}, {234, KeyWire::U8}, {208, KeyWire::S16},
            {204, KeyWire::U16}, {207, KeyWire::U16}, {202, KeyWire::U8}, {400, KeyWire::U32},
            {401, KeyWire::U32}, {312, KeyWire::U8}};
        for (const auto& [id, wire] : table) {
            KeyItem k;
            k.Control = "c" + std::to_string(id);
            k.Id = id;
            k.Wire = wire;
            k.Length = wire == KeyWire::Text ? (id == 119 ? 8 : 31) : 1;
            k.Conv = wire == KeyWire::Text ? TextConverter(31, false, "") : NumberTextConverter(-100, 100000, "");
            k.Secret = id == 105;
            if (id == 138 || id == 301 || id == 403 || id == 404) k.Ack = KeyAckMode::Ignored;
            k.SecondAck = id != 138 && id != 301;  // the window reads no second answer of these
            items.push_back(std::move(k));
        }
        auto by = [this](uint16_t id) {
            for (const KeyItem& k : items)
                if (k.Id == id) return &k;
            return static_cast<const KeyItem*>(nullptr);
        };
        for (uint16_t id : {138, 104, 119, 106, 105, 118, 115, 403, 404, 230, 301, 206, 230, 203, 215, 234, 208, 204,
                            207, 202, 400, 401, 312})
            read.push_back(by(id));
        for (uint16_t id : {138, 104, 106, 105, 206, 230, 301, 203, 215, 234, 208, 204, 207, 202, 400, 401, 312, 403,
                            404})
            write.push_back(by(id));
    }
    // The write session's steps: "1234" for the text keys, 1 for the others.
    std::vector<KeyWriteStep> WriteSteps() const {
        std::vector<KeyWriteStep> steps;
        for (const KeyItem* k : write) {
            KeyWriteStep s{k, {}};
            if (k->Wire == KeyWire::Text) s.Value.Text = "1234";
            else s.Value.Number = 1;
            steps.push_back(s);
        }
        return steps;
    }
    // Fixed waits: 50 ms before each numeric key's answer, 100 ms before a text key's; 100 ms
    // before each acknowledgement.
    static int ReadWaits(const std::vector<const KeyItem*>& keys, const TimingProfile& t) {
        int ms = 0;
        for (const KeyItem* k : keys) ms += k->Wire == KeyWire::Text ? t.KeyUtf8ReadWaitMs : t.KeyReadWaitMs;
        return ms;
    }
};
