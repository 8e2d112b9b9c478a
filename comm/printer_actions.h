#pragma once
// The main window's printer actions that open no tool window: the configuration (self-test)
// page, paper learning, factory settings, the connection test and the firmware tool's entry
// command. Each shows its failures itself (one box per failure, a write that did not go out
// included) and leaves the port closed.
#include <cstdint>
#include <string>
#include <vector>

struct Context;

// The commands of the configuration page.
std::vector<uint8_t> ConfigPageTsplSelfTest();    // "SELFTEST\r\n"
std::vector<uint8_t> ConfigPageDc2W();            // 12 57
std::vector<uint8_t> ConfigPageCpclUtilities();   // "! UTILITIES\r\nR-SELFPRINT\r\nPRINT\r\n"
std::vector<uint8_t> ConfigPageEscEscNul();       // 1B 1B 00
std::vector<uint8_t> ConfigPageEscPosSelfTest();  // 1D 28 41 02 00 00 02

// The configuration page after the gate: the command library, the connection route for its
// models, otherwise the command chosen by model and family.
void PrintConfigPage(Context& ctx);
// The same without the gate (the gate has let the button go on).
void PrintConfigPageAfterGate(Context& ctx);

enum class LearnKind { ContinueLearn, LabelLearn, FactorySetting };
// The learn buttons and factory settings. continueLearnTip: the confirmation text (its first
// "{0}" becomes a line break); restorePrompt: the factory-settings question.
void PrinterLearn(Context& ctx, LearnKind kind, const std::string& continueLearnTip,
                  const std::string& restorePrompt);
// The label auto-learn: "paper_learn" without gate or question.
void LabelAutoLearn(Context& ctx);
// Opens and closes the port; only 0 counts as connected (Lang_ConnectOK), every other code is
// shown as the open error. True when connected.
bool ConnectTest(Context& ctx);
// The firmware tool's entry command 1D 75 55 AA: true when the bytes went out (the port then
// closed); false after the open or write error box (the next step must not start).
bool SendFirmwareEntry(Context& ctx);
