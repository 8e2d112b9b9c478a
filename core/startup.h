#pragma once
// The program's spine before and after the main window: unit defaults, the start-up routine with
// the developer and factory prompts and the role switches, the creation and freeing of the
// global objects, and the developer marker files.
//
// Marker files (names fixed):
//  - first marker: <DevMarkerRoot>mk46351526473915/rpack47362951468320.txt (the developer-marker
//    root is a per-user folder; a marker in a folder that other users can write is ignored);
//  - second marker: <program folder>k58264731950264.txt;
//  - third marker: built from the first marker's folder and stem, "-" and ThirdMarkerSuffix.
#include <string>

struct Context;

inline constexpr char DevMarkerFolderName[] = "mk46351526473915";
inline constexpr char DevMarkerStem[] = "rpack47362951468320";
inline constexpr char DevMarker2Stem[] = "k58264731950264";
inline constexpr char ThirdMarkerSuffix[] = "testmodels.txt";

// Unit initialisation: the built-in feature model lists and the capability defaults (the other
// program-wide values start at their defaults with the Context).
void InitUnitDefaults(Context& ctx);

// The start-up routine: the debug-log lock; when the first marker exists, "Ener DMode?" and then
// "Ener Factory Mode?" (OK: AreaFlag 0 and FactoryMode on; Cancel: AreaFlag 1, FactoryMode off);
// the role switches of the whole command line (exact case, any position); the PgmOrCdr folder and
// the names of the USB identification result file; a plain current feature set and ASetFtnA.
void StartUp(Context& ctx);
// The "ANSI" code page of text files and printer text: the one of the system's language
// (AnsiCodePageForLangId of Env.SystemLangId), unless [Option] AnsiCodePage of Option.ini names
// one that iconv knows. StartUp runs it first.
void ChooseAnsiCodePage(Context& ctx);

// The global objects, in this order: ConstVar, ConstLangV, GlobalVar, ZorvVar. Each is created
// only when its global is empty.
void CreateGlobalObjects(Context& ctx);

// The shutdown sequence (the main window runs it when it is destroyed): the developer test
// window, the language library, the command library, the global objects (ZorvVar, GlobalVar,
// ConstVar, ConstLangV), then ShutDown. Safe to run in any state and more than once.
void FreeGlobalObjects(Context& ctx);
// Frees the current feature set and ASetFtnA, then the debug-log lock.
void ShutDown(Context& ctx);

// <DevMarkerRoot>mk46351526473915/
std::string DevMarkerDir(const Context& ctx);
std::string DevMarkerPath(const Context& ctx);
std::string DevMarker2Path(const Context& ctx);
std::string ThirdMarkerPath(const Context& ctx);
bool DevMarkerExists(const Context& ctx);
bool DevMarker2Exists(const Context& ctx);
bool ThirdMarkerExists(const Context& ctx);
// Turns developer mode on when both markers exist; returns DeveloperMode.
bool IsDeveloperMode(Context& ctx);
// "(TEST_DBGF1OFREALISY)"
std::string GetTestModeTag();

// Reports one step of start-up or shutdown to ctx.StartupTrace when it is set.
void TraceStartupStep(Context& ctx, const std::string& step);
