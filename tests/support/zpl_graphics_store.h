#pragma once
// A ZPL printer's graphics store for the listing tests: numbered graphics "G01.GRF", "G02.GRF" ...
// (stored as "E:G01.GRF" ...), as many as a test needs for a listing longer than one read.
#include <string>
#include <vector>

#include "tools/printer-sim/printer_sim.h"

inline std::vector<std::string> NumberedGraphicNames(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back((i < 10 ? "G0" : "G") + std::to_string(i) + ".GRF");
    return names;
}

// The printer holds the numbered graphics 1 to n of `bytes` bytes each and no other graphic.
inline void HoldNumberedGraphics(printer_sim::PrinterSim& sim, int n, size_t bytes) {
    printer_sim::SimState st = sim.State();
    st.objects.erase(printer_sim::kZplGraphicKind);
    st.objects.erase(printer_sim::kZplRowBytesKind);
    sim.SetState(st);
    for (const std::string& name : NumberedGraphicNames(n))
        sim.SetObject(printer_sim::kZplGraphicKind, "E:" + name, printer_sim::Bytes(bytes, 0x11));
}
