#pragma once
// A tool window's world against the printer simulator: a fresh context with the shipped files,
// the global objects (with the printer connection) and common texts as the main window leaves
// them, the window factory of the tests, and a printer entry on the simulator's port selected as
// the main window selects it (library printer object and port object included).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/printer_selection.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/language.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/emulated_usb.h"
#include "support/qt/test_window_factory.h"
#include "support/protocol_bytes.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

// The program's start-up and what the main window's first showing leaves behind for the tools:
// global objects, language file and id, configuration, common texts and the block-length lists.
inline void StartToolWindowWorld(Context& ctx) {
    InitUnitDefaults(ctx);
    ctx.ToolKind = 1;
    StartUp(ctx);
    CreateGlobalObjects(ctx);
    ctx.LangIniFile = MobileLangIniFile;
    if (ctx.ConstLangV) ctx.ConstLangV->InitLanguageFile();
    ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
    LoadAppConfig(ctx);
    if (ctx.ConstLangV) {
        ctx.ConstLangV->InitPaths();
        ctx.ConstLangV->InitLanguageId();
    }
    LoadLanguageStrings(ctx);
    LoadCommonTexts(ctx);
    CopyRfidTexts(ctx);
    if (ctx.ZorvVar) {
        ctx.ZorvVar->LangFile = ctx.LangIniFile;
        ctx.ZorvVar->LangSection = ctx.LanguageId;
    }
    ctx.OnlyChinese = ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", "OnlyChinese");
    ctx.Para512Length = ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", "Para512Length");
}

// The printer of the Wi-Fi windows over numbered keys: the module's keys of area 1 at their
// factory values and widths, online, with a module version and address, its save answered 00, every
// setkey acknowledged; the capabilities of the mask and gateway rows on.
inline void UseWifiKeyPrinter(Context& ctx, printer_sim::PrinterSim& sim) {
    sim.SetWifiKeys(1);
    sim.SetValue("wifi_status", "1");
    sim.SetValue("wifi_version", "V2.1");
    sim.SetValue("wifi_ip", "192.168.1.50");
    sim.SetDoReply("save_param_zone", {0});
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
    ctx.CapWifiListD = ctx.CapWifiListE = true;
}

// The RFID windows' world: language and RFID texts loaded, every setkey acknowledged.
inline void UseRfidWindowWorld(Context& ctx, printer_sim::PrinterSim& sim) {
    LoadLanguageStrings(ctx);
    CopyRfidTexts(ctx);
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
}

// The printer takes the commands `match` finds at the head of its input (as a recogniser's match
// does), carries none of them out and answers nothing; they are logged as CmdKind::Other under
// `name`.
inline void IgnoreCommandsMatched(
    printer_sim::PrinterSim& sim, const std::string& name,
    std::function<printer_sim::Recogniser::Result(const uint8_t* data, size_t size, size_t& length)> match) {
    printer_sim::Recogniser ignore;
    ignore.name = name;
    ignore.match = std::move(match);
    ignore.handle = [](const printer_sim::Bytes&, printer_sim::LogEntry&) { return printer_sim::Bytes{}; };
    sim.AddRecogniser(ignore);
}

// The printer takes every TSPL line that begins with `verb` and a blank (up to its LF), carries
// none of them out and answers nothing (logged as CmdKind::Other): a KILL it does not obey.
inline void IgnoreTsplLines(printer_sim::PrinterSim& sim, const std::string& verb) {
    const std::string head = verb + " ";
    printer_sim::Recogniser ignore;
    ignore.name = "ignored " + verb;
    ignore.match = [head](const uint8_t* data, size_t size, size_t& length) {
        if (!std::equal(data, data + std::min(size, head.size()), head.begin())) return printer_sim::Recogniser::Result::NoMatch;
        const uint8_t* lf = std::find(data, data + size, uint8_t{'\n'});
        if (size < head.size() || lf == data + size) return printer_sim::Recogniser::Result::NeedMore;
        length = static_cast<size_t>(lf - data) + 1;
        return printer_sim::Recogniser::Result::Match;
    };
    ignore.handle = [](const printer_sim::Bytes&, printer_sim::LogEntry&) { return printer_sim::Bytes{}; };
    sim.AddRecogniser(ignore);
}

// The printer takes the command of exactly these bytes, carries it out in no way and answers
// nothing (logged as CmdKind::Other): a download it does not store.
inline void IgnoreCommandBytes(printer_sim::PrinterSim& sim, const printer_sim::Bytes& command) {
    printer_sim::Recogniser ignore;
    ignore.name = "ignored command";
    ignore.match = [command](const uint8_t* data, size_t size, size_t& length) {
        if (!std::equal(data, data + std::min(size, command.size()), command.begin()))
            return printer_sim::Recogniser::Result::NoMatch;
        if (size < command.size()) return printer_sim::Recogniser::Result::NeedMore;
        length = command.size();
        return printer_sim::Recogniser::Result::Match;
    };
    ignore.handle = [](const printer_sim::Bytes&, printer_sim::LogEntry&) { return printer_sim::Bytes{}; };
    sim.AddRecogniser(ignore);
}

struct SimWindowHarness {
    TestContext t;
    Context& ctx = t.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim;
    std::shared_ptr<TestWindowFactory> factory = std::make_shared<TestWindowFactory>();
    std::unique_ptr<EmulatedUsbBus> usb;
    int usbPrinter = -1;  // the printer's number on the bus

    SimWindowHarness() {
        t.UseShippedFiles();
        ctx.MakePrinterConnection = MakeDevNewPrt;
        StartToolWindowWorld(ctx);
        ctx.Windows = factory;
        RegisterAllWindows(*factory);
    }
    ~SimWindowHarness() {
        if (TDevNewPrt* dev = DevPrtOf(ctx)) dev->ClosePort();
        PrtPortClose(ctx);
        // What the libraries hold on the bus goes before the bus.
        ctx.EscLib.reset();
        ctx.CpclLib.reset();
        ctx.TsplLib.reset();
        if (sim) sim->Stop();
    }

    // Starts the simulator with the profile and selects a network entry of the model on it. The
    // printer answers each setkey, as the protocol has it (a test of a silent one says so).
    void Start(const std::string& model, const std::string& profile = "esc") {
        sim = MakeTcpOnlySim(profile);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);
        PrinterListEntry entry{model, "NET", SimPortString(*sim), ""};
        ApplyPrinterSelection(ctx, entry);
        ASSERT_EQ(ctx.CurPortString, entry.PortSettings);
    }

    // The same printer on an emulated USB bus (PlugSimPrinter): a USB entry of the model selected.
    void StartOverUsb(const std::string& model, const std::string& profile = "esc", size_t inTransferMax = 0) {
        sim = MakeTcpOnlySim(profile);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        usb = std::make_unique<EmulatedUsbBus>();
        usbPrinter = PlugSimPrinter(*usb, ctx, sim->TcpPort(), inTransferMax);
        ApplyPrinterSelection(ctx, PrinterListEntry{model, "USB", "USB", ""});
        ASSERT_EQ(ctx.CurPortString, "USB");
    }

    // The commands the simulator took, without the connection events, once every connection
    // opened so far has ended.
    std::vector<printer_sim::LogEntry> Commands() const {
        sim->WaitUntilQuiet(30, 3000);
        return sim->Commands();
    }
    std::vector<std::string> BoxTexts() const { return t.boxes->Texts(); }
    // The texts and window fonts of the language (section "1033" or "2052"), for the windows made
    // after it. The program keeps one language for its whole run, so every holder of texts reads
    // that section: the common texts, the cached texts of the global objects and the value
    // captions the tool-state object made from them.
    void UseLanguage(const char* lang) {
        ctx.LanguageId = lang;
        if (ctx.ConstLangV) {
            ctx.ConstLangV->LanguageId = lang;
            ctx.ConstLangV->LoadTexts();
        }
        if (ctx.ZorvVar) {
            ctx.ZorvVar->LangSection = lang;
            ctx.ZorvVar->FillFixedValueTables(ctx);
            ctx.ZorvVar->RebuildValueTables(ctx);
        }
        ReadLangFontKeys(ctx);
        LoadLanguageStrings(ctx);
        LoadCommonTexts(ctx);
        CopyRfidTexts(ctx);
    }
    // A fresh log and no boxes, before the exchange a test looks at.
    void ClearLogAndBoxes() {
        sim->ClearLog();
        t.boxes->boxes.clear();
    }
    // The same once the connections so far have ended (a read's end is logged a moment after the
    // window closed its port).
    void ClearLogAndBoxesWhenQuiet() {
        sim->WaitUntilQuiet(10, 3000);
        ClearLogAndBoxes();
    }
    // A key of area 1 as the printer keeps it, once it has taken everything the window sent.
    printer_sim::Bytes Key(int id) const {
        sim->WaitUntilQuiet(10, 3000);
        return sim->Key(1, id).value_or(printer_sim::Bytes{});
    }
    // The file dialog answers the path.
    void ChooseFile(const std::string& path) {
        ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
    }
    // The printer takes every delete request of a stored object (do "delete" ..., then logged as
    // CmdKind::Other), answers it with `reply` (nothing when empty) and keeps the object.
    void KeepObjectsOnDelete(const printer_sim::Bytes& reply) const {
        const printer_sim::Bytes deleteRequest = ProtocolTextCommand("do \"delete\"");
        printer_sim::Recogniser keep;
        keep.name = "delete_kept";
        keep.match = [deleteRequest](const uint8_t* data, size_t size, size_t& length) {
            const size_t n = std::min(size, deleteRequest.size() - 2);
            if (!std::equal(data, data + n, deleteRequest.begin())) return printer_sim::Recogniser::Result::NoMatch;
            const uint8_t* end = std::search(data, data + size, deleteRequest.end() - 2, deleteRequest.end());
            if (end == data + size) return printer_sim::Recogniser::Result::NeedMore;
            length = static_cast<size_t>(end - data) + 2;
            return printer_sim::Recogniser::Result::Match;
        };
        keep.handle = [reply](const printer_sim::Bytes&, printer_sim::LogEntry&) { return reply; };
        sim->AddRecogniser(keep);
    }
    // The printer goes away (drops its connections and refuses new ones) when the window handles
    // its messages while when() holds and a connection is open.
    void PrinterGoesAwayWhen(std::function<bool()> when) {
        ctx.ProcessMessages = [this, when = std::move(when)] {
            if (when() && sim->OpenConnectionCount() > 0) {
                sim->SetRefuseConnections(true);
                sim->DropConnections();
            }
        };
    }
};
