#pragma once
// A selected printer on the printer simulator, for the routines and windows that talk to the
// printer through the command-family dispatcher: a fresh context with the shipped files folder,
// the English common texts, fast timing, and the simulator's loopback port as CurPortString with
// the library's printer object of the chosen family created. Plain (no Qt), so that both the
// communication tests and the window tests can use it. No global objects and no printer
// selection: for a window that needs the selection as the main window makes it, use
// support/qt/sim_window_harness.h. StartOverUsb puts the simulator behind a printer on an emulated
// USB bus instead, with the port string "USB".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/lib_modules.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "support/emulated_usb.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

struct SimPrinterHarness {
    TestContext t;
    Context& ctx = t.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim;
    std::unique_ptr<EmulatedUsbBus> usb;
    int usbPrinter = -1;  // the printer's number on the bus

    SimPrinterHarness() {
        t.UseShippedFiles();
        ctx.FilesDir = t.FilesDir();
        ctx.ExeDir = ctx.Env.ProgramDir;
        ctx.LangIniFile = MobileLangIniFile;
        ctx.LanguageId = "1033";
        LoadCommonTexts(ctx);
    }
    ~SimPrinterHarness() {
        // The libraries give back what they hold on the bus before it goes.
        ctx.EscLib.reset();
        ctx.CpclLib.reset();
        ctx.TsplLib.reset();
        if (sim) sim->Stop();
    }

    // Starts the simulator with the profile ("esc", "cpcl", ...) and selects model of the command
    // family on it.
    void Start(const std::string& model, int family = CmdFamilyEsc, const std::string& profile = "esc") {
        sim = MakeTcpOnlySim(profile);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ctx.CurPrinterModel = ctx.CurPrinterModelCopy = ctx.CurBaseModel = ctx.SdkModelName = model;
        ctx.CmdFamily = family;
        ctx.CurPortString = SimPortString(*sim);
        ASSERT_EQ(PrtPrinterCreator(ctx, model), 0);
    }

    // The same over USB: the simulator behind a printer of an emulated bus (PlugSimPrinter).
    void StartOverUsb(const std::string& model, int family = CmdFamilyEsc, const std::string& profile = "esc",
                      size_t inTransferMax = 0) {
        Start(model, family, profile);
        usb = std::make_unique<EmulatedUsbBus>();
        usbPrinter = PlugSimPrinter(*usb, ctx, sim->TcpPort(), inTransferMax);
        ctx.CurPortString = "USB";
    }

    // The first logged command of the kind, waiting for the simulator to parse it.
    std::optional<printer_sim::LogEntry> WaitFor(printer_sim::CmdKind kind, int timeoutMs = 3000) const {
        return sim->WaitForEntry([kind](const printer_sim::LogEntry& e) { return e.kind == kind; }, timeoutMs);
    }
    // The logged commands of the kind so far (no waiting).
    std::vector<printer_sim::LogEntry> Logged(printer_sim::CmdKind kind) const {
        std::vector<printer_sim::LogEntry> out;
        for (const auto& e : sim->Log())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<std::string> BoxTexts() const { return t.boxes->Texts(); }
};
