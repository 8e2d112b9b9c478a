#pragma once
// A key parameter window over the key command module (ui/params/key_cmd_frame.h) against the
// printer simulator: the window shown (and its timed read run), its controls read by name, and
// what the simulator received (the getkey requests, the writes as "id@area" and "do action").
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "support/fake_printer_library.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"

template <class W>
struct KeyCmdWindowHarness : SimWindowHarness {
    std::unique_ptr<W> w;

    // Shows the window; with timedRead, expects the read timer started and runs that read.
    W& Open(bool timedRead) {
        w = std::make_unique<W>(ctx);
        w->show();
        if (timedRead) {
            EXPECT_TRUE(w->ReadTimer->isActive());
            w->ReadTimerTimer();
        }
        return *w;
    }
    // The text of an edit or the selected text of a list box.
    std::string Str(const char* name) { return ControlText(w.get(), name); }
    std::string T(const char* key) { return LangText(ctx, key); }
    std::vector<printer_sim::LogEntry> GetKeys() { return EntriesOf(Commands(), printer_sim::CmdKind::GetKey); }
    // The key ids asked for, each with the key area byte 1.
    std::vector<int> AskedWithAreaOne() {
        std::vector<int> out;
        for (const auto& e : GetKeys()) {
            EXPECT_EQ(e.area, 1) << e.keyId;
            out.push_back(e.keyId);
        }
        return out;
    }
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    std::optional<printer_sim::LogEntry> SetKeyEntry(int id) { return SetKeyEntryOf(Commands(), id); }
    void ClearLog() { ClearSimLogWhenQuiet(*sim); }
    // A fresh log and no boxes, then a click on btnSet.
    void ClickSet() {
        ClearLog();
        t.boxes->boxes.clear();
        w->btnSet->click();
    }
    // A click on btnSet with the library of the current command family replaced by a scripted
    // one that answers the writes in turn (0 when the answers run out); the writes it took.
    std::vector<FakePrinterLibrary::Call> ClickSetOnScriptedLibrary(std::deque<int> writeAnswers) {
        auto lib = std::make_shared<FakePrinterLibrary>();
        lib->writeAnswers = std::move(writeAnswers);
        (ctx.CmdFamily == CmdFamilyCpcl ? ctx.CpclLib : ctx.CmdFamily == CmdFamilyEsc ? ctx.EscLib : ctx.TsplLib) = lib;
        t.boxes->boxes.clear();
        w->btnSet->click();
        return lib->CallsOf("WriteData");
    }
};
