/*
 * Builds and tears down the program-wide state and works out the environment of the running
 * process. A new Context gets the system clock and sleeper, an INI store and message boxes that
 * need no GUI; Env is filled separately from MakeSystemEnvironment. The constructor and destructor
 * are defined here because context.h only forward-declares types held by unique_ptr, which must be
 * complete where they are destroyed.
 */
#include "core/context.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/background_writer.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/ftna.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/zorvvar.h"

namespace {

// Used until the GUI installs its own boxes: report on standard error, answer Cancel.
class StderrMessageBoxes final : public IMessageBoxes {
public:
    void Show(MsgIcon, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool, bool) override {
        Show(icon, title, text);
        // With nobody to ask, a question counts as declined, so no confirmed action runs
        // unattended.
        return false;
    }
    std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ShowMemo(const std::string& text) override { Show(MsgIcon::None, "", text); }
};

std::string WithSlash(std::string p) {
    // An empty path stays empty instead of turning into the root folder.
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return (v && *v) ? std::string(v) : fallback;
}

std::string HomeDir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    // The user id keeps the fallback folders of different users apart.
    return "/tmp/zorvutility-" + std::to_string(getuid());
}

}  // namespace

// Ini receives the address of AnsiCodePage, which stays valid because a Context cannot be copied
// or moved. That string is declared after Ini and so is not yet constructed here.
Context::Context()
    : Clock(std::make_shared<SystemClock>()),
      Sleeper(std::make_shared<SystemSleeper>()),
      MsgBoxes(std::make_shared<StderrMessageBoxes>()),
      Ini(std::make_unique<IniStore>(&AnsiCodePage)) {}

Context::~Context() {
    // Queued result-log writes read the INI engine and the code page: they finish before any
    // member goes.
    ResultLogWriter.reset();
}

Environment MakeSystemEnvironment(const std::vector<std::string>& argv) {
    Environment env;
    env.CommandLine = argv;
    std::string home = EnvOr("ZORV_HOME", "");
    if (home.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // If the link cannot be read, the current folder stands in for the program's folder.
        home = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
    }
    env.ProgramDir = WithSlash(home);
    env.UserDataRoot = WithSlash(EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share"));
    // With HOME "/home/u" and no XDG variable this gives "/home/u/.config/zorvutility/".
    env.DevMarkerRoot = WithSlash(EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config")) + "zorvutility/";
    env.CacheDir = WithSlash(EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache")) + "zorvutility/";
    env.SystemLangId = SystemLangIdFromLocale(SystemLocaleName());
    return env;
}
