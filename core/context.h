#pragma once
// The program-wide state. The program holds one Context; every test builds a fresh one. There is
// no other static state: everything the outside world decides is injected here.
//
// Members carry the system's own names. Each module adds its members in its own section below.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/msgbox.h"
#include "core/timing.h"

class IniStore;

// What the outside world decides.
struct Environment {
    std::string ProgramDir;       // folder of the program, ends with "/"
    std::string UserDataRoot;     // XDG data folder (~/.local/share), ends with "/"
    std::string DevMarkerRoot;    // per-user developer-marker root under the XDG config folder, ends with "/"
    std::string CacheDir;         // per-user cache folder, ends with "/"
    int SystemLangId = 1033;      // system UI language as a Windows language id
    std::vector<std::string> CommandLine;  // argv, index 0 is the program path
};

struct Context {
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Environment Env;
    std::shared_ptr<IClock> Clock;
    std::shared_ptr<ISleeper> Sleeper;
    std::shared_ptr<IMessageBoxes> MsgBoxes;
    // Handles pending window messages (set by the GUI; does nothing without one).
    std::function<void()> ProcessMessages;
    TimingProfile Timing;
    std::unique_ptr<IniStore> Ini;  // cached INI engine

    // ---- program-wide values (start-up defaults) ----
    std::string CRLF = "\r\n";
    int AreaFlag = 1;
    bool DeveloperMode = false;
    bool FactoryMode = false;
    int ToolKind = 0;
    std::string CurPortString = "USB";
    int LastResult = -1;
    bool SwitchProgrammer = false;
    bool SwitchDealer = false;
    bool SwitchTechnical = false;
    bool SwitchCustomerServicePeople = false;
    int GridFirstRowTop = 26;
    std::string AnsiCodePage = "CP1252";  // the "ANSI" code page of text files and printer text

    // ---- module sections: add members below, one block per module ----
};

// The environment of the running program: program folder from the executable's own path
// (ZORV_HOME overrides), XDG folders, system language from the locale.
Environment MakeSystemEnvironment(const std::vector<std::string>& argv);
