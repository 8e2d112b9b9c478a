#pragma once
// A block parameter window's world: a fresh context with the shipped files, the global objects
// and common texts as the main window leaves them, the printer simulator with a seeded block,
// and the selected printer pointing at it (ESC/POS module's printer object created).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/lib_modules.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/param_block_seed.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/test_window_factory.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

struct ParaSetHarness {
    using Bytes = std::vector<uint8_t>;
    TestContext t;
    Context& ctx = t.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim;
    std::shared_ptr<TestWindowFactory> factory = std::make_shared<TestWindowFactory>();

    ParaSetHarness() {
        t.UseShippedFiles();
        StartToolWindowWorld(ctx);
        ctx.Windows = factory;
        RegisterAllWindows(*factory);
    }
    ~ParaSetHarness() {
        if (sim) sim->Stop();
    }

    // Starts the simulator with the block (checksum fixed) and selects model on it. The ESC/POS
    // profiles get the ESC/POS module's printer object; for "tspl" and "cpcl" (command family
    // CmdFamilyTspl or CmdFamilyCpcl) the window creates its module's object itself.
    void Start(const std::string& model, const Bytes& block, const std::string& profile = "esc",
               int family = CmdFamilyEsc) {
        sim = MakeTcpOnlySim(profile == "esc" && block.size() == 512 ? "esc512" : profile);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        sim->SetParamBlock(block, true);
        ctx.CurPrinterModel = ctx.CurPrinterModelCopy = ctx.SdkModelName = model;
        ctx.CurBaseModel = model;
        ctx.CmdFamily = family;
        ctx.ParaBlockLength = block.size() == 512 ? 512 : 256;
        ctx.CurPortString = SimPortString(*sim);
        if (family == CmdFamilyEsc) {
            ASSERT_EQ(EscPrinterCreator(ctx, model), 0);
        }
    }

    // Whether a block write has arrived (no waiting: for "nothing was sent").
    bool Wrote() const {
        for (const auto& e : sim->Log())
            if (e.kind == printer_sim::CmdKind::BlockWrite) return true;
        return false;
    }
    // Waits until the simulator has taken a block write (it parses on its own thread).
    bool WaitWrite() const {
        return sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::BlockWrite; },
                                 3000)
            .has_value();
    }
    std::vector<std::string> BoxTexts() const { return t.boxes->Texts(); }
    // The names of the logged commands of the kind ("DC2 b", "ZZZCR" ...), once the simulator is quiet.
    std::vector<std::string> Logged(printer_sim::CmdKind kind) const {
        sim->WaitUntilQuiet(30, 3000);
        std::vector<std::string> out;
        for (const auto& e : sim->Log())
            if (e.kind == kind) out.push_back(e.name);
        return out;
    }
    // Switches the texts to Chinese (section 2052), as the main window would load them.
    void UseChinese() {
        ctx.LanguageId = "2052";
        LoadCommonTexts(ctx);
        if (ctx.ZorvVar) ctx.ZorvVar->RebuildValueTables(ctx);
    }
};

// A block window as a test opens it on its printer: the class, the model selected, the
// simulator's profile and the command family, the block the printer holds, and the block read and
// write requests as the protocol gives them for the family.
struct BlockWindowCase {
    const char* className;
    const char* model;
    const char* profile;
    int family;
    std::vector<uint8_t> seed;
    std::vector<uint8_t> readRequest;
    std::vector<uint8_t> writeRequest;
    std::function<void(ParaSetHarness&)> prepare = {};  // the printer's answers the window needs first
};
inline const std::vector<uint8_t> kBlockReadDc2b = {0x12, 0x62}, kBlockWriteDc2c = {0x12, 0x63};
inline const std::vector<uint8_t> kBlockReadZzzcr = {'Z', 'Z', 'Z', 'C', 'R', 0x0A},
                                  kBlockWriteZzzcw = {'Z', 'Z', 'Z', 'C', 'W', ' '};

// A printer that stores each written block (the write request, then `length` bytes) as `form`
// makes it, its sum fixed (fixSum) or as the form leaves it; the entry's value is the block as it
// came. Recognised before the simulator's own block write.
inline void StoreBlockInOwnForm(printer_sim::PrinterSim& sim, const std::vector<uint8_t>& request, size_t length,
                                std::function<void(std::vector<uint8_t>&)> form, bool fixSum = true) {
    printer_sim::Recogniser r;
    r.name = "block write kept in the printer's own form";
    r.match = [request, length](const uint8_t* data, size_t size, size_t& taken) {
        const size_t n = std::min(size, request.size());
        if (!std::equal(request.begin(), request.begin() + static_cast<long>(n), data))
            return printer_sim::Recogniser::Result::NoMatch;
        if (size < request.size() + length) return printer_sim::Recogniser::Result::NeedMore;
        taken = request.size() + length;
        return printer_sim::Recogniser::Result::Match;
    };
    const size_t skip = request.size();
    r.handle = [&sim, skip, form, fixSum](const std::vector<uint8_t>& command, printer_sim::LogEntry& entry) {
        std::vector<uint8_t> block(command.begin() + static_cast<long>(skip), command.end());
        entry.value = block;
        form(block);
        sim.SetParamBlock(block, fixSum);
        return std::vector<uint8_t>{};
    };
    sim.AddRecogniser(r);
}

// The seeded block with code page 0, checksum fixed.
inline std::vector<uint8_t> SeedG784Block(size_t n) {
    std::vector<uint8_t> b = SeedG784Fields(n, 0);
    printer_sim::FixBlockChecksum(b);
    return b;
}
