#pragma once
// Fixture of the simulator's own tests: an in-process simulator and one client connection.
#include <gtest/gtest.h>

#include <memory>

#include "sim/sim_client.h"
#include "tools/printer-sim/printer_sim.h"

namespace simtest {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using printer_sim::PrinterSim;

inline const Bytes kPrefix = Hex("1B 1C 26 20 56 31 20");

// A key frame as the program builds it.
inline Bytes KeyFrame(bool set, int area, int id, const Bytes& value, int length = -1) {
    Bytes f = Cat(kPrefix, B(set ? "setkey\r\n" : "getkey\r\n"));
    f.push_back(static_cast<uint8_t>(area));
    f.push_back(static_cast<uint8_t>(id & 0xFF));
    f.push_back(static_cast<uint8_t>(id >> 8));
    f.push_back(static_cast<uint8_t>(length >= 0 ? length : static_cast<int>(value.size())));
    if (set) f = Cat(f, value);
    return f;
}
inline Bytes TextCommand(const std::string& text) {
    return Cat(kPrefix, B(text + "\r\n"));
}

class SimTest : public ::testing::Test {
protected:
    void StartSim(printer_sim::SimOptions opt = {}) {
        if (opt.idleFlushMs == 500) opt.idleFlushMs = 100;
        sim = std::make_unique<PrinterSim>(opt);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ASSERT_NE(sim->TcpPort(), 0);
    }
    void StartSim(const std::string& profile) {
        printer_sim::SimOptions opt;
        opt.profile = profile;
        StartSim(opt);
    }
    void Connect() { ASSERT_EQ(client.Connect(sim->TcpPort()), 0); }

    // Sends and reads `want` bytes (deadline 2 s; never reached when the reply is complete).
    Bytes Exchange(const Bytes& cmd, size_t want, int timeoutMs = 2000) {
        EXPECT_TRUE(client.Send(cmd));
        return client.Read(want, timeoutMs);
    }
    // The n-th entry (0-based) of the given kind, waited for.
    LogEntry Entry(CmdKind kind, size_t n = 0, int timeoutMs = 2000) {
        std::optional<LogEntry> found;
        sim->WaitForLog(
            [&](const std::vector<LogEntry>& log) {
                size_t seen = 0;
                for (const LogEntry& e : log)
                    if (e.kind == kind && seen++ == n) {
                        found = e;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        EXPECT_TRUE(found.has_value()) << "no " << printer_sim::KindName(kind) << " entry #" << n;
        return found.value_or(LogEntry{});
    }
    // The entries that are commands (connection events left out).
    std::vector<LogEntry> Commands() const { return sim->Commands(); }
    bool WaitCommands(size_t n) {
        return sim->WaitForLog(
            [&](const std::vector<LogEntry>& log) {
                size_t c = 0;
                for (const LogEntry& e : log)
                    if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) ++c;
                return c >= n;
            },
            2000);
    }

    std::unique_ptr<PrinterSim> sim;
    TcpClient client;
};

}  // namespace simtest
