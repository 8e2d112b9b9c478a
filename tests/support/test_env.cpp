/*
 * Builds the temporary surroundings a test runs in: the root folder is made first, then the
 * context whose paths point into it. Shipped files or a fixture are copied in afterwards, each
 * copy replacing files of the same name and leaving the rest.
 */
#include "test_env.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter the folders within one
    // process.
    auto base = fs::temp_directory_path() /
                ("zorv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = base;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relPath, const std::string& content) const {
    auto p = path_ / relPath;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
}

TestContext::TestContext()
    : clock(std::make_shared<FakeClock>()), boxes(std::make_shared<RecordingMessageBoxes>()) {
    ctx.Clock = clock;
    // The same object as the clock, so a sleep moves the time read afterwards.
    ctx.Sleeper = clock;
    ctx.MsgBoxes = boxes;
    ctx.Timing = TimingProfile::Fast();
    ctx.Env.ProgramDir = root.str() + "prog/";
    ctx.Env.UserDataRoot = root.str() + "data/";
    ctx.Env.DevMarkerRoot = root.str() + "config/zorvutility/";
    ctx.Env.CacheDir = root.str() + "cache/";
    ctx.Env.CommandLine = {ctx.Env.ProgramDir + "zorvutility"};
    fs::create_directories(ctx.Env.ProgramDir + "files");
}

void TestContext::UseShippedFiles() {
    fs::copy(SourcePath("files"), ctx.Env.ProgramDir + "files",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (fs::exists(SourcePath("icons")))
        fs::copy(SourcePath("icons"), ctx.Env.ProgramDir + "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TestContext::UseFixture(const std::string& name) {
    fs::copy(SourcePath("tests/fixtures/" + name), ctx.Env.ProgramDir + "files",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string SourcePath(const std::string& rel) { return std::string(ZORV_SOURCE_DIR) + "/" + rel; }

// A file that cannot be opened gives an empty text, not an error.
std::string ReadFileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
