// The command console's "load file": the time from the click to the page shown (the window
// painted with the file's text in it) and the memory it takes, for files up to the largest the
// console takes and one over it, in hexadecimal and in text mode. Bound: 1 s and 100 MB for the
// largest file taken.
//
// Each figure comes from a run of its own (the program starts itself once per file and mode), so
// that the memory figure is the growth of that run's peak resident size alone.
//
//   build/bench/console_load_bench
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "support/qt/sim_window_harness.h"
#include "ui/main/frm_command_test.h"

namespace {

constexpr double kBoundSeconds = 1.0;
constexpr double kBoundMegabytes = 100.0;

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A file of size bytes: every byte value in turn for the hexadecimal mode, lines of 63 letters
// and CR LF for the text mode.
std::string WriteFile(const std::string& path, size_t size, bool hex) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        if (hex) data[i] = static_cast<char>(i * 37 % 256);
        else data[i] = i % 65 == 63 ? '\r' : i % 65 == 64 ? '\n' : static_cast<char>('A' + i % 26);
    }
    std::ofstream(path, std::ios::binary) << data;
    return path;
}

// One load in this process: prints "seconds megabytes characters-on-the-page refused".
int RunOne(bool hex, size_t size) {
    SimWindowHarness h;
    LoadLanguageStrings(h.ctx);
    const std::string path = WriteFile(h.t.root.str() + "load.bin", size, hex);
    h.ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
    auto* w = qobject_cast<T_frm_Mobile_CommandTest*>(h.ctx.Windows->Create(h.ctx, "T_frm_Mobile_CommandTest"));
    if (!w) return 2;
    w->show();
    (hex ? w->rdoHex : w->rdoChar)->setChecked(true);
    QApplication::processEvents();
    const long before = PeakKb();
    const auto start = std::chrono::steady_clock::now();
    w->btnLoadFile->click();
    QApplication::processEvents();
    w->grab();  // the page laid out and painted
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double megabytes = static_cast<double>(PeakKb() - before) / 1024.0;
    const qsizetype shown = w->CurrentPage()->toPlainText().size();
    std::printf("%.3f %.1f %lld %d\n", seconds, megabytes, static_cast<long long>(shown),
                h.t.boxes->boxes.empty() ? 0 : 1);
    delete w;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
        QApplication app(argc, argv);
        return RunOne(std::strcmp(argv[2], "hex") == 0, std::strtoull(argv[3], nullptr, 10));
    }
    const size_t limit = T_frm_Mobile_CommandTest::kMaxLoadFileBytes;
    std::printf("console load file: the largest file taken is %zu bytes; bound %.1f s and %.0f MB\n", limit,
                kBoundSeconds, kBoundMegabytes);
    std::printf("%-5s %10s %9s %9s %12s %s\n", "mode", "bytes", "seconds", "MB", "characters", "result");
    bool met = true;
    for (const char* mode : {"hex", "text"}) {
        for (size_t size : {limit / 16, limit / 4, limit, limit + 1, size_t{16} << 20}) {
            const std::string cmd = std::string("'") + argv[0] + "' --one " + mode + " " + std::to_string(size);
            FILE* out = popen(cmd.c_str(), "r");
            char line[256] = {0};
            const bool got = out && std::fgets(line, sizeof line, out);
            if (out) pclose(out);
            double seconds = 0, megabytes = 0;
            long long shown = 0;
            int refused = 0;
            if (!got || std::sscanf(line, "%lf %lf %lld %d", &seconds, &megabytes, &shown, &refused) != 4) {
                std::printf("%-5s %10zu  (the run failed)\n", mode, size);
                met = false;
                continue;
            }
            const bool taken = size <= limit;
            const bool within = !taken || (seconds <= kBoundSeconds && megabytes <= kBoundMegabytes);
            const bool right = taken ? refused == 0 && shown > 0 : refused == 1 && shown == 0;
            met = met && within && right;
            std::printf("%-5s %10zu %9.3f %9.1f %12lld %s%s\n", mode, size, seconds, megabytes, shown,
                        refused ? "refused" : "shown", !right ? " (WRONG)" : within ? "" : " (over the bound)");
        }
    }
    std::printf("%s\n", met ? "every bound met" : "A BOUND WAS MISSED");
    return met ? 0 : 1;
}
