#pragma once
// Customer editions. One build serves several customers; each may have an edition of its own with
// its own command-family model lists, model names and name map, caption version and user-data
// folder. The editions differ only in data: every edition is one row of a constant table
// (core/edition_table.cpp) and one class, TOemClass, carries the values of the chosen row. A
// TOemClass built without a row is the base case (no edition): every list comes from the
// configuration files unchanged.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Context;
struct EditionDef;

// The developer switches that decide an edition's test models, taken once when the edition is
// built: ThirdMarker adds the entries ending in "____x", DevMarker the internal variant ids,
// SwitchProgrammer two further models of one edition.
struct EditionSwitches {
    bool DevMarker = false;
    bool ThirdMarker = false;
    bool SwitchProgrammer = false;
};

class TOemClass {
public:
    // The base case: the defaults, no edition.
    TOemClass();
    // The edition of one table row, with its list entries chosen by the switches.
    TOemClass(const EditionDef& def, const EditionSwitches& switches);

    // Completes the edition after the creator has written ToolType and OemCo: sets EditionKey and
    // EditionCode from the row and builds the user-data folder below userDataRoot (the XDG data
    // folder, ending with "/"). Does nothing for the base case.
    void Init(const std::string& userDataRoot);

    // The extra caption text. Empty for every edition but one, which puts "--" before the keyed
    // common text it names (read from the context at the moment this is asked).
    std::string GetExtraText(const Context& ctx) const;

    // Maps an edition's model name to the base model name through ModelMap: the value of the first
    // pair whose name part equals name exactly (case-sensitive). Returns the found flag; mapped is
    // name itself when nothing is found.
    bool MapModelName(const std::string& name, std::string& mapped) const;

    // <userDataRoot><EditionCode>/OcUserData/ when EditionCode and EditionKey are both non-blank
    // (each level created when missing; a failure is not reported); otherwise nothing changes.
    // An empty userDataRoot builds nothing: no folder is ever made relative to the working folder.
    void MakeUserDataDir(const std::string& userDataRoot);

    // The class name of the edition ("TOemClass" for the base case).
    const std::string& ClassName() const { return className_; }
    // The table row, or nullptr for the base case.
    const EditionDef* Def() const { return def_; }

    std::string ToolType;  // written by the creator after construction
    std::string OemCo;     // written by the creator after construction
    int TsplListMode = 1;
    std::string TsplModels;
    int EscListMode = 1;
    std::string EscModels;
    int CpclListMode = 1;
    std::string CpclModels;
    int ZplListMode = 1;
    std::string ZplModels;
    int ShowVersion = 0;
    std::string VersionText;
    int ShowBrand = 0;
    std::string BrandText;
    std::string ExtraText;  // filled by the creator from GetExtraText once the object is built
    int ModelListMode = 0;
    std::vector<std::string> ModelList;
    int ModelMapMode = 0;
    std::vector<std::string> ModelMap;  // "edition name=base name"
    std::string PathSep = "/";
    std::string EditionKey;
    std::string EditionCode;
    std::string UserDataDir;  // ends with PathSep
    int Switch1 = 0, Switch2 = 0, Switch3 = 0, Switch4 = 0, Switch5 = 0, Switch6 = 0, Switch7 = 0,
        Switch8 = 0;
    int Option1 = 1;
    int Option2 = 0;

private:
    const EditionDef* def_ = nullptr;
    std::string className_ = "TOemClass";
};

// ---- the edition table ----

// One edition: the selection pair, the constants of Init and the values of the constructor.
// A list left unset (nullopt) keeps the base default; a conditional list entry carries its switch.
struct EditionEntry {
    enum class When { Always, DevMarker, ThirdMarker, SwitchProgrammer };
    std::string Text;
    When Condition = When::Always;
};

struct EditionDef {
    const char* Family = "";       // the required ToolType: "Mobile" or "Label"
    const char* Key = "";          // the required OemCo
    const char* ClassName = "";    // the edition's class name
    const char* EditionCode = "";  // names the user-data folder
    const char* EditionKey = "";   // 32 upper-case hex digits, or a GUID in its 36-character form
    int FamilyListMode = 1;        // the merge mode of all four command families
    std::optional<std::string> TsplModels{}, EscModels{}, CpclModels{}, ZplModels{};
    int ShowVersion = 0;
    const char* VersionText = "";
    int ShowBrand = 0;
    const char* BrandText = "";
    const char* ExtraTextKey = nullptr;  // the keyed common text behind "--", or nullptr
    int ModelListMode = 0;
    int ModelMapMode = 0;
    std::vector<EditionEntry> ModelList{};
    std::vector<std::string> ModelMap{};  // "edition name=base name"
    std::array<int, 8> Switches{};
    int Option2 = 0;
};

// All editions, in the order in which they are compared.
const std::vector<EditionDef>& EditionTable();

// The first row whose Family equals toolType and whose Key equals oemCo (exact, case-sensitive),
// or nullptr.
const EditionDef* FindEdition(const std::string& toolType, const std::string& oemCo);

// Chooses, builds and completes the edition of (toolType, oemCo): the row's class or the base
// class, ExtraText computed, ToolType and OemCo written, Init run with the context's user-data
// root. The base class keeps an empty UserDataDir (TZorvVar::SetupEdition gives it its folder).
std::unique_ptr<TOemClass> CreateEdition(const Context& ctx, const EditionSwitches& switches,
                                         const std::string& toolType, const std::string& oemCo);

// ---- rules by which the other modules apply an edition ----

// The merge of one command family's list from ProtocolType.ini with the edition's: mode 2 gives
// the edition's list alone, mode 3 the file's list, "," and the edition's list, any other mode the
// file's list unchanged.
std::string MergeFamilyList(int mode, const std::string& fileList, const std::string& editionList);

// <parent><name>/, created as one level when missing (the parent itself, the XDG data folder
// that a fresh account may lack, is created first when it is missing); a failure is not
// reported. An empty parent gives "" and creates nothing.
std::string CreateUserDataFolder(const std::string& parent, const std::string& name);

// The main window's caption rule: when the edition shows its version, caption := captionText
// (the text of "FormMain_Mobile_Caption") immediately followed by VersionText and the result is
// true; otherwise caption is left alone and the result is false.
bool EditionCaption(const TOemClass& oem, const std::string& captionText, std::string& caption);

// The command-family lists of the main window: for "TSPL", "CPCL", "ESC" and "ZPL" of section
// "Protocol" of ctx.ProtocolTypeIniFile (read with ReadIniString), the value merged with the
// edition's list of that family by its mode, into ctx.ProtocolModels_TSPL, _CPCL, _ESC and _ZPL.
void LoadProtocolModelLists(Context& ctx, const TOemClass& oem);
