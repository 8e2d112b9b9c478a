#pragma once
// Per-model feature sets and the USB identification of label-printer variants.
//
// Several label printers are sold in variants that share one model name in the printer list but
// differ in their USB vendor and product ids. When a printer is selected, the feature set of the
// entry's name is created (TFtnABase or one of twelve subclasses, chosen by the exact name), its
// feature flags are recorded, and ResolveModelByUsbId matches the attached USB devices against
// built-in rules and against the feature set's matcher groups. The name of the variant found
// replaces the selected name; the check is written into the model's result log
// (PgmOrCdr/<model>/UsbVidPidCheck_Res.ini). Nothing is opened or sent to a printer here.
#include <memory>
#include <string>

#include "core/catalog.h"
#include "core/feature_lists.h"

struct Context;

class TFtnABase {
public:
    TFtnABase() = default;
    virtual ~TFtnABase() = default;
    TFtnABase(const TFtnABase&) = delete;
    TFtnABase& operator=(const TFtnABase&) = delete;

    virtual const char* ClassName() const { return "TFtnABase"; }

    // Clears every text, Boolean and matcher and sets ResetDone; does nothing while ResetDone is set.
    void ResetFields();
    void ClearResetFlag() { ResetDone = false; }

    // Set-up steps, run in this order by CreateFeatureSetForModel. The base versions leave every
    // group empty: no group, no fallback, no own model.
    virtual void InitModelNames() {}
    virtual void InitUsbMatchers() {}
    virtual void InitModelGroup() {}
    virtual void InitVidPidMatchers() {}
    // Hands the names over after the identification: CurModelByMachineCode, CurPrinterModelCopy and
    // CurBaseModel of the selection. Has no further effect.
    virtual void LogNames(const std::string& entryName);

    bool ResetDone = false;
    std::string UsbIdA, UsbIdB, UsbIdC;     // device ids logged for a match
    std::string ResultA, ResultB, ResultC;  // names the groups return; ResultC is the fallback's
    std::string OwnModel;                   // the model name the set was made for
    std::string OwnResult;                  // the name returned by the last-device rule
    FeatureModelList Group1List;
    bool Group1Always = false;
    DeviceIdMatcher Group1Matcher = nullptr;
    std::string Group1Result, Group1LogId;
    FeatureModelList Group2List;
    bool Group2Always = false;
    DeviceIdMatcher Group2Matcher = nullptr;
    std::string Group2Result, Group2LogId;
    DeviceIdMatcher FallbackMatcher = nullptr;  // tried in group 2 after Group2Matcher fails
    bool FtnFlag1 = false, FtnFlag2 = false, FtnFlag3 = false, FtnFlag4 = false, FtnFlag5 = false,
         FtnFlag6 = false, FtnFlag7 = false;
    std::string MachineName, ModelName, EntryName;

protected:
    // The set-up shared by the subclasses: the own model and its last-device result, group 1
    // (7008 id), group 2 (9008 id) and the optional fallback (9006 id). Both groups are enabled by
    // the list that holds the own model alone.
    struct GroupSetup {
        const char* Result1;
        const char* LogId1;
        const char* Result2;
        const char* LogId2;
        const char* FallbackResult;  // nullptr: no fallback
        const char* FallbackLogId;
    };
    void SetOwnModel(const std::string& own, const std::string& result);
    void SetGroups(const GroupSetup& g);
};

class TFtnA_BF57 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_BF57"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheGN827 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheGN827"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheZB673 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheZB673"; }
};
class TFtnA_TheJW_Y85 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheJW_Y85"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheJW_Y85BT final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheJW_Y85BT"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheW4 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheW4"; }
    void InitModelNames() override;
};
class TFtnA_TheWostra_W4 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheWostra_W4"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheWJ86BT final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheWJ86BT"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheW4BT final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheW4BT"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheWJ86 final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheWJ86"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheMQ_RV583D final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheMQ_RV583D"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};
class TFtnA_TheMQ_RV583X final : public TFtnABase {
public:
    const char* ClassName() const override { return "TFtnA_TheMQ_RV583X"; }
    void InitModelNames() override;
    void InitUsbMatchers() override;
};

// The single feature-set helper (ctx.ASetFtnA); it keeps no state.
class TASetFtnA {
public:
    // FtnFlag1 .. FtnFlag7 of set from the FtnAFlag lists; FtnFlag3 is only raised while the third
    // marker file exists (otherwise a listed name keeps its value).
    void SetFeatureFlags(Context& ctx, TFtnABase& set, const std::string& name) const;
    // The variant map: W4 id A and "Y57BT" give "Y57", "W4(01)" and the W4BT variant give "W86"
    // (exact). Returns the mapped flag; result is name itself when nothing maps.
    bool MapVariantName(const std::string& name, std::string& result) const;
};

void CreateASetFtnA(Context& ctx);  // creates ctx.ASetFtnA unless it exists
void FreeASetFtnA(Context& ctx);

// The current feature set.
void SetCurrentFtnA(Context& ctx, std::unique_ptr<TFtnABase> set);  // the previous one is freed
void FreeCurrentFtnA(Context& ctx);
TFtnABase* GetCurrentFtnA(const Context& ctx);

// Creates the feature set of name (exact, case-sensitive class choice), makes it current and runs
// its set-up steps. Returns it.
TFtnABase& CreateFeatureSetForModel(Context& ctx, const std::string& name);

// One device id against the current feature set: group 1, group 2 with its fallback, and on the
// last device the own-model rule. Group matches write __Str and __No into resultIni (when given).
void IdentifyDeviceByFtnA(Context& ctx, const std::string& resultIni, const std::string& name,
                          const std::string& deviceId, bool last, bool& identified, bool& found,
                          std::string& resolved);

// The USB identification of the selected entry's name (only for UsbIdentifyModels): true when a
// device identified a variant, whose name is then written to resolved (resolved is left alone
// otherwise). The check is written into the model's result log.
bool ResolveModelByUsbId(Context& ctx, const std::string& name, std::string& resolved);
