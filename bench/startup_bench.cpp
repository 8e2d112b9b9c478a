// Start-up and printer selection of the main window, run by hand:
//   startup_bench [runs]      (startup_bench select: only the printer selections)
// 1. Starts the program offscreen with the shipped files folder and a printer list of 200 entries,
//    waits until the main window is shown and the event loop has run idle (it is then asked to
//    end), and the same for the yardstick, bench/text_window: a Qt program with the least that
//    the main window's first paint needs (a label, a line edit, a push button and a 3 x 3 table,
//    with text, so that it loads Qt's font list as any window with text does); it ends by itself
//    once painted and idle. Prints both times (median of the runs, the two run in turn) and their
//    ratio with "met" or "missed". The goal is a start within 1.3 times the yardstick's. The
//    program's traced steps (ZORV_STARTUP_TRACE) give its largest steps.
// 2. In this process, the main window on the same folder: the time of a printer selection, from
//    the click to the feature buttons laid out, over every row. The goal is under 5 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "comm/dev_new_prt.h"
#include "core/background_writer.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/startup.h"
#include "platform/usb_devices.h"
#include "ui/common/window_factory.h"
#include "ui/main/frm_main_mobile.h"

namespace fs = std::filesystem;

namespace {

constexpr int ListEntries = 200;
constexpr double StartupGoal = 1.30;  // the program's time over the yardstick's

// Message boxes that only print (a start-up that shows one has found something to look at).
class PrintedBoxes final : public IMessageBoxes {
public:
    void Show(MsgIcon, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
    }
    bool OkCancel(MsgIcon, const std::string& title, const std::string& text, bool, bool) override {
        std::fprintf(stderr, "question: %s: %s\n", title.c_str(), text.c_str());
        return false;
    }
    std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ShowMemo(const std::string& text) override { std::fprintf(stderr, "memo: %s\n", text.c_str()); }
};

struct Folder {
    fs::path root;
    std::string prog;  // ends with "/"
};

// A program folder with the shipped files and icons, a printer list of ListEntries entries over
// every model of the company list and the four port types, and private XDG folders.
Folder MakeFolder() {
    Folder f;
    f.root = fs::temp_directory_path() / ("zorv-startup-bench-" + std::to_string(::getpid()));
    fs::remove_all(f.root);
    f.prog = (f.root / "prog").string() + "/";
    fs::create_directories(f.prog);
    fs::copy(std::string(ZORV_SOURCE_DIR) + "/files", f.prog + "files", fs::copy_options::recursive);
    fs::copy(std::string(ZORV_SOURCE_DIR) + "/icons", f.prog + "icons", fs::copy_options::recursive);
    for (const char* d : {"config", "data", "cache", "runtime"}) fs::create_directories(f.root / d);
    fs::permissions(f.root / "runtime", fs::perms::owner_all);

    std::vector<std::string> models;
    std::ifstream company(f.prog + "files/CompanyPrinterList_Mobile.txt");
    for (std::string line; std::getline(company, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) models.push_back(line);
    }
    if (models.empty()) models.push_back("QV-K715");
    const char* ports[][2] = {{"USB", "USB"},
                              {"NET", "NET,127.0.0.1,9100"},
                              {"COM", "/dev/ttyS0,115200,n,8,1,n"},
                              {"LPT", "LPT1"}};
    std::ofstream list(f.prog + "files/PrinterList.txt", std::ios::binary);
    for (int i = 0; i < ListEntries; ++i) {
        const auto& port = ports[i % 4];
        list << models[static_cast<size_t>(i) % models.size()] << "|" << port[0] << "|" << port[1] << "|entry "
             << i << "\r\n";
    }
    return f;
}

QProcessEnvironment ProgramEnvironment(const Folder& f) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZORV_HOME", QString::fromStdString(f.prog));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((f.root / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((f.root / "data").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((f.root / "cache").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((f.root / "runtime").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZORV_STARTUP_TRACE", "1");
    return env;
}

struct RunTimes {
    double shownMs = -1;  // until the line before the event loop
    double idleMs = -1;   // until the program ended after its loop ran idle
    double cpuMs = -1;    // processor time (user and system) of the whole run
    // The program's traced steps up to its event loop: name and milliseconds until the next step.
    std::vector<std::pair<std::string, double>> steps;
    double loopAtMs = -1;  // the event loop's step, in milliseconds since main() began
};

// The "startup: <step>\tat <ms> ms ..." lines of a run, each step with the time until the next one.
void ParseSteps(const QByteArray& err, RunTimes& t) {
    std::string prevName;
    double prevAt = 0;
    for (const QByteArray& line : err.split('\n')) {
        if (!line.startsWith("startup: ")) continue;
        const QList<QByteArray> parts = line.mid(9).split('\t');
        if (parts.size() < 2 || !parts[1].startsWith("at ")) continue;
        const std::string name = parts[0].toStdString();
        const double at = parts[1].mid(3).split(' ').front().toDouble();
        t.steps.emplace_back(prevName.empty() ? "(main() to its first step)" : prevName, at - prevAt);
        prevName = name;
        prevAt = at;
        if (name == "MessageLoop") {
            t.loopAtMs = at;
            break;
        }
    }
}

double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Runs the program; once it reports its event loop, asks it to end when askToEnd (the yardstick
// ends by itself when painted and idle).
RunTimes RunOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env, bool askToEnd) {
    RunTimes t;
    const double cpuBefore = ChildrenCpuMs();
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForStarted(30000)) return t;
    QByteArray err;
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        p.waitForReadyRead(1);
        err += p.readAllStandardError();
        if (t.shownMs < 0 && err.contains("startup: MessageLoop")) {
            t.shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (askToEnd) p.terminate();
            break;
        }
    }
    p.waitForFinished(60000);
    t.idleMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    t.cpuMs = ChildrenCpuMs() - cpuBefore;
    err += p.readAllStandardError();
    if (t.shownMs < 0) std::fprintf(stderr, "%s did not reach its event loop:\n%s\n", qPrintable(program), err.constData());
    ParseSteps(err, t);
    return t;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void StartupTimes(const Folder& f, int runs) {
    const QProcessEnvironment env = ProgramEnvironment(f);
    std::vector<double> appShown, appIdle, appCpu, yardShown, yardIdle, yardCpu;
    // The three phases of each: before main() as seen from here (process start, loading the
    // libraries, the reading of the line), main() to the event loop, the event loop to the end
    // (first paint, shutdown, exit).
    std::vector<double> appPhase[3], yardPhase[3];
    auto phases = [](const RunTimes& t, std::vector<double>* into) {
        if (t.loopAtMs < 0 || t.shownMs < 0) return;
        into[0].push_back(t.shownMs - t.loopAtMs);
        into[1].push_back(t.loopAtMs);
        into[2].push_back(t.idleMs - t.shownMs);
    };
    std::map<std::string, std::vector<double>> stepMs;
    // One run of each first, not counted: file caches, fonts.
    RunOnce(TEXT_WINDOW_PATH, {}, env, false);
    RunOnce(ZORV_APP_PATH, {"-EN"}, env, true);
    for (int i = 0; i < runs; ++i) {
        RunTimes b = RunOnce(TEXT_WINDOW_PATH, {}, env, false);
        RunTimes a = RunOnce(ZORV_APP_PATH, {"-EN"}, env, true);
        yardShown.push_back(b.shownMs);
        yardIdle.push_back(b.idleMs);
        appShown.push_back(a.shownMs);
        appIdle.push_back(a.idleMs);
        yardCpu.push_back(b.cpuMs);
        appCpu.push_back(a.cpuMs);
        for (const auto& [name, ms] : a.steps) stepMs[name].push_back(ms);
        phases(a, appPhase);
        phases(b, yardPhase);
    }
    const double ratio = Median(appIdle) / Median(yardIdle);
    std::printf("start-up, median of %d runs (printer list of %d entries)\n", runs, ListEntries);
    std::printf("  yardstick      : shown %8.1f ms, idle and ended %8.1f ms, processor time %8.1f ms\n",
                Median(yardShown), Median(yardIdle), Median(yardCpu));
    std::printf("  zorvutility    : shown %8.1f ms, idle and ended %8.1f ms, processor time %8.1f ms\n",
                Median(appShown), Median(appIdle), Median(appCpu));
    std::printf("  ratio %.2f (goal: at most %.2f) %s; shown ratio %.2f; processor-time ratio %.2f\n", ratio,
                StartupGoal, ratio <= StartupGoal ? "met" : "missed", Median(appShown) / Median(yardShown),
                Median(appCpu) / Median(yardCpu));
    const char* phaseNames[3] = {"before main(), as seen from here", "main() to the event loop",
                                 "the event loop to the end"};
    std::printf("  phases (median ms)                 yardstick  zorvutility\n");
    for (int i = 0; i < 3; ++i)
        std::printf("    %-32s %9.1f  %11.1f\n", phaseNames[i], Median(yardPhase[i]), Median(appPhase[i]));
    // Where the program's time goes: its largest steps (median of the runs) and the first and last
    // phase.
    std::vector<std::pair<double, std::string>> largest;
    for (const auto& [name, ms] : stepMs) largest.emplace_back(Median(ms), name);
    largest.emplace_back(Median(appPhase[0]), std::string("(") + phaseNames[0] + ")");
    largest.emplace_back(Median(appPhase[2]), std::string("(") + phaseNames[2] + ")");
    std::sort(largest.rbegin(), largest.rend());
    std::printf("  largest steps of zorvutility (median ms; a step lasts until the next one):\n");
    for (size_t i = 0; i < largest.size() && i < 8; ++i)
        std::printf("    %7.2f  %s\n", largest[i].first, largest[i].second.c_str());
}

void Report(const char* label, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const double p95 = ms[ms.size() * 95 / 100];
    std::printf("%s: %4zu selections, mean %.3f ms, median %.3f ms, 95%% %.3f ms, max %.3f ms %s\n", label,
                ms.size(), sum / static_cast<double>(ms.size()), ms[ms.size() / 2], p95, ms.back(),
                p95 < 5.0 ? "ok" : "OVER");
}

void SelectionTimes(const Folder& f) {
    setenv("ZORV_HOME", f.prog.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (f.root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (f.root / "data").c_str(), 1);
    Context ctx;
    ctx.Env = MakeSystemEnvironment({f.prog + "zorvutility", "-EN"});
    ctx.MsgBoxes = std::make_shared<PrintedBoxes>();
    ctx.UsbDevices = std::make_shared<LibusbDeviceList>(ctx);
    ctx.MakePrinterConnection = MakeDevNewPrt;
    ctx.ResultLogWriter = std::make_unique<BackgroundWriter>();
    auto factory = std::make_shared<WindowFactory>();
    RegisterAllWindows(*factory);
    ctx.Windows = factory;
    InitUnitDefaults(ctx);
    ctx.ToolKind = 1;
    StartUp(ctx);
    CreateGlobalObjects(ctx);
    // Models whose selection also checks the attached USB devices and writes the check into the
    // model's result log, and the others.
    std::vector<double> plain, usbChecked;
    {
        std::unique_ptr<QWidget> printerDialog(factory->Create(ctx, "T_frmPrinterManage"));
        T_frmMain_Mobile window(ctx);
        window.show();
        QCoreApplication::processEvents();
        for (int round = 0; round < 3; ++round) {
            for (int row = 0; row < window.RowCount(); ++row) {
                window.SelectRow(row);
                const auto t0 = std::chrono::steady_clock::now();
                window.lvPrinterListClick();
                const auto t1 = std::chrono::steady_clock::now();
                const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
                (IsModelInList(ctx.CurBaseModel, ctx.UsbIdentifyModels) ? usbChecked : plain).push_back(ms);
                if (std::getenv("BENCH_DETAIL")) std::fprintf(stderr, "%d %s %.3f\n", row, ctx.CurBaseModel.c_str(), ms);
            }
        }
    }
    std::printf("printer selection, click to buttons laid out (goal: under 5 ms)\n");
    Report("  models without USB check", plain);
    Report("  models with USB check   ", usbChecked);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool onlySelection = argc > 1 && std::string(argv[1]) == "select";
    const int runs = argc > 1 && !onlySelection ? std::max(1, std::atoi(argv[1])) : 7;
    Folder f = MakeFolder();
    if (!onlySelection) StartupTimes(f, runs);
    SelectionTimes(f);
    std::error_code ec;
    fs::remove_all(f.root, ec);
    return 0;
}
