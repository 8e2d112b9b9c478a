#pragma once
// What a printer took, from the simulator's command log: the entries of one kind, the keys asked
// for, the setkey frames and do actions as "id@area" and "do action", the first setkey entry of a
// key and its value, a text key's padded value; a log cleared between two exchanges. Plain (no
// Qt): for the communication tests and the window tests alike.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/printer-sim/printer_sim.h"

// Clears the simulator's log once every connection so far has ended: a connection that ended
// after the clear would leave its end without its start, and the log would never be quiet.
inline void ClearSimLogWhenQuiet(printer_sim::PrinterSim& sim) {
    sim.WaitUntilQuiet(30, 3000);
    sim.ClearLog();
}

// The logged entries of the kind, in order.
inline std::vector<printer_sim::LogEntry> EntriesOf(const std::vector<printer_sim::LogEntry>& log,
                                                    printer_sim::CmdKind kind) {
    std::vector<printer_sim::LogEntry> out;
    for (const auto& e : log)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// The key ids of the getkey requests, in order.
inline std::vector<int> KeyReadsOf(const std::vector<printer_sim::LogEntry>& commands) {
    std::vector<int> out;
    for (const auto& e : commands)
        if (e.kind == printer_sim::CmdKind::GetKey) out.push_back(e.keyId);
    return out;
}

inline std::vector<std::string> KeyWritesOf(const std::vector<printer_sim::LogEntry>& commands) {
    std::vector<std::string> out;
    for (const auto& e : commands) {
        if (e.kind == printer_sim::CmdKind::SetKey) out.push_back(std::to_string(e.keyId) + "@" + std::to_string(e.area));
        if (e.kind == printer_sim::CmdKind::Do) out.push_back("do " + e.name);
        if (e.kind == printer_sim::CmdKind::Refused) out.push_back("refused " + e.note);
    }
    return out;
}

// The bytes of the text commands (do, setval, getval, and any refused one), in order: for the
// tests that compare them with the protocol's bytes.
inline std::vector<printer_sim::Bytes> TextCommandBytesOf(const std::vector<printer_sim::LogEntry>& commands) {
    std::vector<printer_sim::Bytes> out;
    for (const auto& e : commands)
        if (e.kind == printer_sim::CmdKind::Do || e.kind == printer_sim::CmdKind::SetVal ||
            e.kind == printer_sim::CmdKind::GetVal || e.kind == printer_sim::CmdKind::Refused)
            out.push_back(e.raw);
    return out;
}

// A text key's value as the printer keeps it: the text's bytes, zero-padded to n.
inline printer_sim::Bytes PaddedKeyText(const std::string& s, size_t n = 32) {
    printer_sim::Bytes b(s.begin(), s.end());
    b.resize(n, 0);
    return b;
}

inline std::optional<printer_sim::LogEntry> SetKeyEntryOf(const std::vector<printer_sim::LogEntry>& commands, int id) {
    for (const auto& e : commands)
        if (e.kind == printer_sim::CmdKind::SetKey && e.keyId == id) return e;
    return std::nullopt;
}

// The value of the first setkey frame of the key; a key never written fails the test.
inline printer_sim::Bytes SetKeyValueOf(const std::vector<printer_sim::LogEntry>& commands, int id) {
    if (auto e = SetKeyEntryOf(commands, id)) return e->value;
    ADD_FAILURE() << id;
    return {};
}
