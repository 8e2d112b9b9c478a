#pragma once
// The getval exchange over a printer library's port, for the tests of its transports: the command
// and its reply as the protocol writes them, sent and read through the library's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/prtlib/prtlib.h"
#include "tools/printer-sim/printer_sim.h"

// The private text command getval "<name>": ESC FS "& V1 getval " and the name in double quotes,
// ended by CR LF. The printer answers the value's text and one 00 byte.
inline std::string GetValCommand(const std::string& name) { return "\x1b\x1c& V1 getval \"" + name + "\"\r\n"; }

inline int PortWrite(IPrinterLibrary& lib, PrtHandle h, const std::string& s) {
    return lib.WriteData(h, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

// ReadData of size bytes: what came, and the call's code in *code.
inline std::string PortRead(IPrinterLibrary& lib, PrtHandle h, int size, int* code) {
    std::string buf(static_cast<size_t>(size), '\0');
    int count = -1;
    *code = lib.ReadData(h, reinterpret_cast<uint8_t*>(buf.data()), size, &count);
    buf.resize(static_cast<size_t>(std::max(count, 0)));
    return buf;
}

// The getval of "fw_text", whose value the simulator holds: the whole reply is read, and the
// printer took the command's bytes (the first getval of the simulator's log).
inline void ExpectValueExchange(IPrinterLibrary& lib, PrtHandle h, printer_sim::PrinterSim& sim,
                                const std::string& value) {
    const std::string command = GetValCommand("fw_text");
    ASSERT_EQ(PortWrite(lib, h, command), 0);
    int code = -1;
    EXPECT_EQ(PortRead(lib, h, static_cast<int>(value.size()) + 1, &code), value + std::string(1, '\0'));
    EXPECT_EQ(code, 0);
    auto e = sim.WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::GetVal; },
                              3000);
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->raw.begin(), e->raw.end()), command);
}
