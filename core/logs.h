#pragma once
// The developer debug log and the per-model result logs.
//
// Debug log: one file per day, "logfile<yyyymmdd>.log", in <base>Log/DebugLog/ under the
// developer marker folder (a per-user folder: Environment::DevMarkerRoot). Folders are created
// with mode 0700 and files with 0600. Lines: "yyyy-mm-dd hh:nn:ss.zzz:<text>" CR LF, in the ANSI
// code page. Two writers append to it, each under its own lock: WriteDebugLog here (switch:
// IsDeveloperMode, lock: Context::DebugLogLock) and TGlobalVar::WriteLog (core/globalvar.h).
//
// Result logs: INI files in PgmOrCdr/<model>/, the model name made one safe path component.
//
// Nothing here throws: a write that fails is reported once per run on standard error and the
// caller's action goes on.
#include <chrono>
#include <mutex>
#include <string>

struct Context;

inline constexpr const char* MobileBuildStamp = "20191114_181001";
inline constexpr const char* LabelBuildStamp = "20200117_160501";
inline constexpr const char* SendAreaFileName = "SendAreaLoadFileTxt.txt";

// "Base_Mobile_<stamp>/" or "Base_Label_<stamp>/" below the marker folder (DevMarkerDir of
// core/startup.h), by ToolType.
std::string DebugBaseDirFor(const Context& ctx, const std::string& toolType);

// ---- the general debug log ----

// The base folder (created when missing, developer mode only); "x/x\x" outside developer mode.
std::string GetDebugBaseDir(Context& ctx);
// base + "Log/DebugLog/", creating each missing level; "" outside developer mode.
std::string GetDebugLogDir(Context& ctx);
// GetDebugLogDir + "logfile" + today + ".log"; "" outside developer mode.
std::string GetDebugLogFile(Context& ctx);
// Appends one line in developer mode; nothing otherwise.
void WriteDebugLog(Context& ctx, const std::string& text);

// ---- shared by both writers ----

// Creates base, base/Log and base/Log/DebugLog (mode 0700) as needed; the log folder with "/",
// or "" when it cannot be created (reported once).
std::string EnsureDebugLogDir(Context& ctx, const std::string& baseDir);
// "logfile" + local date as yyyymmdd + ".log".
std::string DebugLogFileName(std::chrono::system_clock::time_point when);
// "yyyy-mm-dd hh:nn:ss<sep>zzz" in local time (sep "." for log lines, "-" for result logs).
std::string FormatLogTime(std::chrono::system_clock::time_point when, char msSeparator);
// Appends time, ":", text and CR LF to the day's file in logDir under the lock (file mode 0600).
// False when it could not be written (reported once).
bool AppendDebugLine(Context& ctx, std::mutex* lock, const std::string& logDir, const std::string& text);
// Reports a failed log write on standard error, once per run.
void ReportLogFailure(Context& ctx, const std::string& what);
// Hides a secret in a log line: "" stays "", anything else becomes "***".
std::string MaskSecret(const std::string& secret);

// ---- result logs ----

inline constexpr const char* UsbVidPidResFileName = "UsbVidPidCheck_Res.ini";
inline constexpr const char* MachineCodeResFileName = "PrtPara_Aa_MachineCode_Res.ini";
inline constexpr const char* MachineCodeResSection = "Section_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res";
inline constexpr const char* MachineCodeResKeyStr = "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__Str";
inline constexpr const char* MachineCodeResKeyNo = "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__No";
inline constexpr const char* MachineCodeResKeyTime = "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__Time";
inline constexpr const char* MachineCodeResKeyPrtName = "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__PrtName";
inline constexpr const char* MachineCodeResKeyMachineCode1 =
    "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__MachineCode1";
inline constexpr const char* MachineCodeResKeyMachineCode2 =
    "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__MachineCode2";
// PgmOrCdrDir + the model name as one safe component + "/", created (with PgmOrCdrDir) when
// missing; "" when there is no result-log folder or it cannot be created (reported once).
std::string GetPgmOrCdrDir(Context& ctx, const std::string& modelName);
// The model folder's result file, created empty when missing; "" when that fails (reported once),
// so that the writers skip their keys.
std::string GetUsbVidPidResIni(Context& ctx, const std::string& modelName);
std::string GetMachineCodeResIni(Context& ctx, const std::string& modelName);
// The check time of a result log: "yyyy-mm-dd hh:nn:ss-zzz", now.
std::string ResultLogTime(const Context& ctx);
