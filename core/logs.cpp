/*
 * Appends time-stamped lines to a daily debug log in developer mode and prepares the result files
 * of each printer model. A debug line passes from WriteDebugLog through the folder creation to
 * AppendDebugLine, which formats, encodes and writes it. Result paths come from GetPgmOrCdrDir,
 * which makes the folders, and ResultFile, which makes the file. Both sides report trouble through
 * ReportLogFailure, whose flag in the context lets only the first message out.
 */
#include "core/logs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "core/safe_path.h"
#include "core/startup.h"

namespace {

std::string WithSlash(std::string p) {
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool IsDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates one folder level unless it exists; false when it is not a folder afterwards.
bool MakeDir(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0) return true;
    // mkdir also fails with EEXIST when a plain file has that name, hence the extra test. A folder
    // that already exists keeps its mode.
    return errno == EEXIST && IsDir(path);
}

struct tm LocalTime(std::chrono::system_clock::time_point when, int& ms) {
    using namespace std::chrono;
    auto since = when.time_since_epoch();
    // floor, not truncation, keeps ms within 0..999 even before the epoch: -1 ms becomes second -1
    // and 999 ms.
    auto secs = floor<seconds>(since);
    ms = static_cast<int>(duration_cast<milliseconds>(since - secs).count());
    std::time_t t = static_cast<std::time_t>(secs.count());
    struct tm tmv {};
    localtime_r(&t, &tmv);
    return tmv;
}

}  // namespace

// Any tool type other than "Mobile" gets the Label folder. The result ends in "/", which
// EnsureDebugLogDir relies on when it appends its subfolders.
std::string DebugBaseDirFor(const Context& ctx, const std::string& toolType) {
    if (toolType == "Mobile") return DevMarkerDir(ctx) + "Base_Mobile_" + MobileBuildStamp + "/";
    return DevMarkerDir(ctx) + "Base_Label_" + LabelBuildStamp + "/";
}

std::string GetDebugBaseDir(Context& ctx) {
    if (!IsDeveloperMode(ctx)) return "x/x\\x";
    std::string base = DebugBaseDirFor(ctx, ctx.ToolType);
    // A failure is only reported here; the path is returned all the same, so a caller cannot take
    // it as proof that the folder exists.
    if (!MakeDir(base, 0700)) ReportLogFailure(ctx, "cannot create the debug-log folder " + base + ": " + std::strerror(errno));
    return base;
}

std::string GetDebugLogDir(Context& ctx) {
    if (!IsDeveloperMode(ctx)) return "";
    return EnsureDebugLogDir(ctx, DebugBaseDirFor(ctx, ctx.ToolType));
}

std::string GetDebugLogFile(Context& ctx) {
    std::string dir = GetDebugLogDir(ctx);
    return dir.empty() ? "" : dir + DebugLogFileName(ctx.Clock->Now());
}

void WriteDebugLog(Context& ctx, const std::string& text) {
    if (!IsDeveloperMode(ctx)) return;
    // The folders are checked again for each line, so a log folder deleted during a run comes
    // back. If that fails, the empty path makes AppendDebugLine return at once.
    AppendDebugLine(ctx, ctx.DebugLogLock.get(), GetDebugLogDir(ctx), text);
}

std::string EnsureDebugLogDir(Context& ctx, const std::string& baseDir) {
    // Parents come first because MakeDir creates a single level; the folder above baseDir must
    // already exist.
    const std::string levels[] = {baseDir, baseDir + "Log/", baseDir + "Log/DebugLog/"};
    for (const std::string& dir : levels) {
        if (!MakeDir(dir, 0700)) {
            ReportLogFailure(ctx, "cannot create the debug-log folder " + dir + ": " + std::strerror(errno));
            return "";
        }
    }
    return levels[2];
}

std::string DebugLogFileName(std::chrono::system_clock::time_point when) {
    int ms;
    struct tm t = LocalTime(when, ms);
    char buf[96];
    std::snprintf(buf, sizeof buf, "logfile%04d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string FormatLogTime(std::chrono::system_clock::time_point when, char msSeparator) {
    int ms;
    struct tm t = LocalTime(when, ms);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d%c%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, msSeparator, ms);
    return buf;
}

bool AppendDebugLine(Context& ctx, std::mutex* lock, const std::string& logDir, const std::string& text) {
    if (logDir.empty()) return false;
    try {
        // One clock reading serves both the stamp and the file name, so a line written around
        // midnight lands in the file of the day it shows.
        const auto now = ctx.Clock->Now();
        const std::vector<uint8_t> line = EncodeText(FormatLogTime(now, '.') + ":" + text + "\r\n", ctx.AnsiCodePage);
        const std::string file = logDir + DebugLogFileName(now);
        std::unique_lock<std::mutex> guard;
        // The text is already encoded here, so the lock covers just the file work. A null lock
        // means no locking.
        if (lock) guard = std::unique_lock<std::mutex>(*lock);
        // O_APPEND puts each write at the current end of the file, O_NOFOLLOW refuses a symbolic
        // link in the file's place, and O_CLOEXEC keeps the descriptor out of programs started
        // meanwhile.
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            ReportLogFailure(ctx, "cannot open the debug log " + file + ": " + std::strerror(errno));
            return false;
        }
        bool ok = WriteAllToFd(fd, line.data(), line.size());
        // Saved now because close may overwrite errno. close stands first in the next condition so
        // that the descriptor is released after a failed write too.
        int err = errno;
        ok = (::close(fd) == 0) && ok;
        if (!ok) ReportLogFailure(ctx, "cannot write the debug log " + file + ": " + std::strerror(err));
        return ok;
    } catch (const std::exception& e) {
        ReportLogFailure(ctx, std::string("cannot write the debug log: ") + e.what());
        return false;
    }
}

void ReportLogFailure(Context& ctx, const std::string& what) {
    // exchange sets the flag and returns its old value in one step, so when several threads fail
    // together just one prints.
    if (!ctx.LogFailureReported.exchange(true)) std::fprintf(stderr, "zorvutility: %s\n", what.c_str());
}

// The fixed mask does not give away the length of the secret.
std::string MaskSecret(const std::string& secret) { return secret.empty() ? "" : "***"; }

std::string GetPgmOrCdrDir(Context& ctx, const std::string& modelName) {
    if (ctx.PgmOrCdrDir.empty()) {
        ReportLogFailure(ctx, "no result-log folder (PgmOrCdr) is set");
        return "";
    }
    const std::string root = WithSlash(ctx.PgmOrCdrDir);
    const std::string dir = root + SafePathComponent(modelName) + "/";
    // The root must be made before the model folder, one level each. The mode 0777 is reduced by
    // the process umask.
    if (!MakeDir(root, 0777) || !MakeDir(dir, 0777)) {
        ReportLogFailure(ctx, "cannot create the result-log folder " + dir + ": " + std::strerror(errno));
        return "";
    }
    return dir;
}

namespace {

std::string ResultFile(Context& ctx, const std::string& modelName, const char* fileName) {
    const std::string dir = GetPgmOrCdrDir(ctx, modelName);
    // The cause has already been reported by GetPgmOrCdrDir.
    if (dir.empty()) return "";
    const std::string file = dir + fileName;
    if (!CreateEmptyFile(file)) {
        ReportLogFailure(ctx, "cannot create the result log " + file + ": " + std::strerror(errno));
        return "";
    }
    return file;
}

}  // namespace

std::string GetUsbVidPidResIni(Context& ctx, const std::string& modelName) {
    return ResultFile(ctx, modelName, UsbVidPidResFileName);
}

std::string GetMachineCodeResIni(Context& ctx, const std::string& modelName) {
    return ResultFile(ctx, modelName, MachineCodeResFileName);
}

std::string ResultLogTime(const Context& ctx) { return FormatLogTime(ctx.Clock->Now(), '-'); }
