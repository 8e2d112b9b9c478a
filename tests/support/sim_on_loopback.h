#pragma once
// A printer simulator for the tests: one of a profile that answers on a loopback TCP port only
// (no UDP discovery), and the port string that reaches it.
#include <memory>
#include <string>

#include "tools/printer-sim/printer_sim.h"

// Not started yet: the caller starts it and reports LastError() when that fails.
inline std::unique_ptr<printer_sim::PrinterSim> MakeTcpOnlySim(const std::string& profile) {
    printer_sim::SimOptions opt;
    opt.profile = profile;
    opt.udpEnabled = false;
    return std::make_unique<printer_sim::PrinterSim>(opt);
}

inline std::string SimPortString(const printer_sim::PrinterSim& sim) {
    return "NET,127.0.0.1," + std::to_string(sim.TcpPort());
}
