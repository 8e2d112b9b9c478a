#pragma once
// A ZPL printer's graphics store for the listing tests: numbered graphics "G01.GRF", "G02.GRF" ...
// (stored as "E:G01.GRF" ...), as many as a test needs for a listing longer than one read.
#include <string>
#include <vector>

#include "support/test_names.h"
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

// The ways of a ZPL printer the windows' listing tests drive each window against: in one piece
// (the way every other one must match), in two pieces 150 ms apart, longer than one read (40
// graphics), names kept upper-cased, a picture whose name begins with "GRF", the listing ending
// with its ETX and no CR LF after it, over a 9600-baud line.
struct ZplListingPrinter {
    const char* what;
    int held;             // numbered graphics the printer holds before
    bool pieces;          // every listing in two pieces 150 ms apart
    bool upper;           // the printer keeps names upper-cased (SimState::zplUpperCaseNames)
    const char* picture;  // the picture the test downloads, without its extension
    bool bareEtx = false; // nothing after the listing's ETX
    int baud = 0;         // > 0: every answer over a line of this rate
};

inline std::vector<ZplListingPrinter> ZplListingPrinters() {
    return {
        {"one piece", 3, false, false, "pic"},
        {"two pieces 150 ms apart", 3, true, false, "pic"},
        {"40 graphics, longer than one read", 40, false, false, "pic"},
        {"40 graphics in two pieces", 40, true, false, "pic"},
        {"names in the printer's own case", 3, false, true, "pic"},
        {"names in the printer's own case, in two pieces", 3, true, true, "pic"},
        {"a name that begins with GRF", 3, false, false, "GRFA"},
        {"a name that begins with GRF, in two pieces", 3, true, false, "GRFA"},
        {"nothing after ETX", 3, false, false, "pic", true},
        {"nothing after ETX, in two pieces", 3, true, false, "pic", true},
        {"40 graphics, nothing after ETX", 40, false, false, "pic", true},
        {"40 graphics at 9600 baud", 40, false, false, "pic", false, 9600},
        {"40 graphics at 9600 baud, nothing after ETX", 40, false, false, "pic", true, 9600},
    };
}

// The printer as the case says (graphics of 30 bytes).
inline void MakeZplListingPrinter(printer_sim::PrinterSim& sim, const ZplListingPrinter& c) {
    HoldNumberedGraphics(sim, c.held, 30);
    printer_sim::SimState st = sim.State();
    st.zplUpperCaseNames = c.upper;
    if (c.bareEtx) st.listingForms.zplAfterEtx.clear();
    st.lineBaud = c.baud;
    sim.SetState(st);
    if (c.pieces) sim.SetFault("zpl_format:HW", printer_sim::Fault::Split({40}, 150));
}

// The name the printer lists for the graphic sent under `sent`.
inline std::string ZplListedName(const ZplListingPrinter& c, std::string sent) {
    if (c.upper)
        for (char& ch : sent)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return sent;
}
