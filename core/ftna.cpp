/*
 * Picks a rule set by exact model name and uses it to turn the ids of attached USB devices into
 * the name of a printer variant. CreateFeatureSetForModel fills the set and makes it current in
 * ctx, and it has to run before an identification, because the matching code reads whatever set is
 * current. ResolveModelByUsbId then walks the devices, tries the built-in rules before the current
 * set on each, and stops at the first device that is identified. What happened is collected in a
 * ResultLog and handed over as one write at the end.
 */
#include "core/ftna.h"

#include "core/background_writer.h"
#include "core/context.h"
#include "core/general.h"
#include "core/ini.h"
#include "core/logs.h"
#include "core/startup.h"
#include "core/usb_ids.h"

// ---- TFtnABase ----

void TFtnABase::ResetFields() {
    // A second call without ClearResetFlag in between changes nothing, so values set after the
    // first reset survive it.
    if (ResetDone) return;
    UsbIdA.clear(), UsbIdB.clear(), UsbIdC.clear();
    ResultA.clear(), ResultB.clear(), ResultC.clear();
    OwnModel.clear(), OwnResult.clear();
    Group1List.clear(), Group1Result.clear(), Group1LogId.clear();
    Group2List.clear(), Group2Result.clear(), Group2LogId.clear();
    Group1Always = Group2Always = false;
    Group1Matcher = Group2Matcher = FallbackMatcher = nullptr;
    FtnFlag1 = FtnFlag2 = FtnFlag3 = FtnFlag4 = FtnFlag5 = FtnFlag6 = FtnFlag7 = false;
    MachineName.clear(), ModelName.clear(), EntryName.clear();
    ResetDone = true;
}

void TFtnABase::LogNames(const std::string&) {}

// The own model serves twice: SetGroups builds both group lists from it, and the last-device rule
// compares the selected name with it.
void TFtnABase::SetOwnModel(const std::string& own, const std::string& result) {
    OwnModel = own;
    OwnResult = result;
}

void TFtnABase::SetGroups(const GroupSetup& g) {
    const FeatureModelList own = MakeFeatureModelList({OwnModel});
    // The two results and two log ids must not be null, because they are assigned to std::string
    // without a test. Only FallbackResult may be null, and when it is given FallbackLogId must be
    // given too.
    ResultA = g.Result1, UsbIdA = g.LogId1;
    ResultB = g.Result2, UsbIdB = g.LogId2;
    Group1List = own, Group1Matcher = MatchUsbId_5E3B_7008, Group1Result = ResultA, Group1LogId = UsbIdA;
    Group2List = own, Group2Matcher = MatchUsbId_6FCE_9008, Group2Result = ResultB, Group2LogId = UsbIdB;
    // Without a fallback FallbackMatcher keeps the null that ResetFields gave it, and group 2 ends
    // with its own matcher.
    if (g.FallbackResult) {
        ResultC = g.FallbackResult, UsbIdC = g.FallbackLogId;
        FallbackMatcher = MatchUsbId_6FCE_9006;
    }
}

// ---- the twelve feature sets ----

void TFtnA_BF57::InitModelNames() { SetOwnModel(PrtName_BF57, PrtName_W4_Guid); }
// With this set a device accepted by the 5E3B_7008 matcher gives PrtName_DV79 and one accepted by
// the 6FCE_9008 matcher gives PrtName_W4_Guid. There is no fallback, so any other id can only end
// in the last-device rule, which gives PrtName_W4_Guid as well.
void TFtnA_BF57::InitUsbMatchers() { SetGroups({PrtName_DV79, PrtUsbId_5E3B_7008, PrtName_W4_Guid, PrtUsbId_6FCE_9008, nullptr, nullptr}); }

void TFtnA_TheGN827::InitModelNames() { SetOwnModel(PrtName_GN827, PrtName_GN827); }
// The fallback returns the same name as group 2, so a 9006 device differs from a 9008 device only
// in the id that is logged.
void TFtnA_TheGN827::InitUsbMatchers() {
    SetGroups({PrtName_GN827, PrtUsbId_5E3B_7008, PrtName_W4_Guid, PrtUsbId_6FCE_9008, PrtName_W4_Guid, PrtUsbId_6FCE_9006});
}

void TFtnA_TheJW_Y85::InitModelNames() { SetOwnModel(PrtName_JW_Y85, PrtName_Y85); }
void TFtnA_TheJW_Y85::InitUsbMatchers() {
    SetGroups({PrtName_Y85, PrtUsbId_5E3B_7008, PrtName_W4_Guid, PrtUsbId_6FCE_9008, PrtName_W4_Guid, PrtUsbId_6FCE_9006});
}

void TFtnA_TheJW_Y85BT::InitModelNames() { SetOwnModel(PrtName_JW_Y85BT, PrtName_Y85); }
void TFtnA_TheJW_Y85BT::InitUsbMatchers() {
    SetGroups({PrtName_Y85, PrtUsbId_5E3B_7008, PrtName_Y57BT, PrtUsbId_6FCE_9008, PrtName_Y57BT, PrtUsbId_6FCE_9006});
}

// InitUsbMatchers is not overridden, so both matchers stay null and this set can answer through
// the last-device rule alone.
void TFtnA_TheW4::InitModelNames() { SetOwnModel(PrtName_W4, PrtName_W4_Guid); }

void TFtnA_TheWostra_W4::InitModelNames() { SetOwnModel(PrtName_Wostra_W4, PrtName_W4_Guid); }
void TFtnA_TheWostra_W4::InitUsbMatchers() { SetGroups({PrtName_W4_01, "", PrtName_W4_Guid, "", nullptr, nullptr}); }

void TFtnA_TheWJ86BT::InitModelNames() { SetOwnModel(PrtName_WJ86BT, PrtName_Y85BT); }
void TFtnA_TheWJ86BT::InitUsbMatchers() {
    SetGroups({PrtName_Y85BT, PrtUsbId_5E3B_7008, PrtName_W4_Guid, PrtUsbId_6FCE_9008, PrtName_W4_Guid, PrtUsbId_6FCE_9006});
}

void TFtnA_TheW4BT::InitModelNames() { SetOwnModel(PrtName_W4BT, PrtName_Y57BT); }
void TFtnA_TheW4BT::InitUsbMatchers() { SetGroups({PrtName_W4BT_01_Guid, "", PrtName_Y57BT, "", nullptr, nullptr}); }

void TFtnA_TheWJ86::InitModelNames() { SetOwnModel(PrtName_WJ86, PrtName_DV79); }
void TFtnA_TheWJ86::InitUsbMatchers() {
    SetGroups({PrtName_DV79, PrtUsbId_5E3B_7008, PrtName_W4_Guid, PrtUsbId_6FCE_9008, PrtName_W4_Guid, PrtUsbId_6FCE_9006});
}

void TFtnA_TheMQ_RV583D::InitModelNames() { SetOwnModel(PrtName_MQ_RV583D, PrtName_Y85); }
void TFtnA_TheMQ_RV583D::InitUsbMatchers() {
    SetGroups({PrtName_Y85, PrtUsbId_5E3B_7008, PrtName_Y57BT, PrtUsbId_6FCE_9008, PrtName_Y57BT, PrtUsbId_6FCE_9006});
}

void TFtnA_TheMQ_RV583X::InitModelNames() { SetOwnModel(PrtName_MQ_RV583X, PrtName_Y85); }
void TFtnA_TheMQ_RV583X::InitUsbMatchers() {
    // Group 1 never applies (empty list, not always); group 2 applies to every name.
    ResultB = PrtName_W4_Guid, UsbIdB = PrtUsbId_6FCE_9008;
    // SetGroups is not used here, since it would tie both groups to the list of the own model.
    // ResultA and UsbIdA stay empty from the reset.
    ResultC = PrtName_W4_Guid, UsbIdC = PrtUsbId_6FCE_9006;
    Group1List.clear();
    Group1Always = false;
    Group2List.clear();
    // With this flag the group no longer depends on the name passed in, so the device id alone
    // decides.
    Group2Always = true;
    Group2Matcher = MatchUsbId_6FCE_9008, Group2Result = ResultB, Group2LogId = UsbIdB;
    FallbackMatcher = MatchUsbId_6FCE_9006;
}

// ---- TASetFtnA ----

void TASetFtnA::SetFeatureFlags(Context& ctx, TFtnABase& set, const std::string& name) const {
    // Each flag comes from its own list, so a name may raise several of them or none.
    set.FtnFlag1 = IsModelInList(name, ctx.FtnAFlag1Models);
    set.FtnFlag2 = IsModelInList(name, ctx.FtnAFlag2Models);
    set.FtnFlag5 = IsModelInList(name, ctx.FtnAFlag5Models);
    set.FtnFlag6 = IsModelInList(name, ctx.FtnAFlag6Models);
    set.FtnFlag7 = IsModelInList(name, ctx.FtnAFlag7Models);
    // A listed name without the marker file leaves the flag as it is. On a set fresh from
    // CreateFeatureSetForModel that means false, but a flag raised earlier on the same set stays
    // raised.
    if (!IsModelInList(name, ctx.FtnAFlag3Models))
        set.FtnFlag3 = false;
    else if (ThirdMarkerExists(ctx))
        set.FtnFlag3 = true;
    set.FtnFlag4 = IsModelInList(name, ctx.FtnAFlag4Models);
}

bool TASetFtnA::MapVariantName(const std::string& name, std::string& result) const {
    // The name is copied before the tests, so the caller can use result whatever the return value
    // is.
    result = name;
    if (name == PrtName_W4_Guid || name == PrtName_Y57BT)
        result = PrtName_Y57;
    else if (name == PrtName_W4_01 || name == PrtName_W4BT_01_Guid)
        result = PrtName_W86;
    else
        return false;
    return true;
}

void CreateASetFtnA(Context& ctx) {
    if (!ctx.ASetFtnA) ctx.ASetFtnA = std::make_unique<TASetFtnA>();
}

void FreeASetFtnA(Context& ctx) { ctx.ASetFtnA.reset(); }

// ---- the current feature set ----

void SetCurrentFtnA(Context& ctx, std::unique_ptr<TFtnABase> set) { ctx.CurFtnA = std::move(set); }

void FreeCurrentFtnA(Context& ctx) { ctx.CurFtnA.reset(); }

// The pointer is borrowed from ctx and is null when no set is current. It dangles once
// SetCurrentFtnA or FreeCurrentFtnA has run.
TFtnABase* GetCurrentFtnA(const Context& ctx) { return ctx.CurFtnA.get(); }

namespace {

// A name that is not listed gets the plain base set. Its matchers are null and its OwnModel is
// empty, so it identifies nothing for a non-empty name.
std::unique_ptr<TFtnABase> NewFeatureSet(const std::string& name) {
    if (name == PrtName_BF57) return std::make_unique<TFtnA_BF57>();
    if (name == PrtName_GN827) return std::make_unique<TFtnA_TheGN827>();
    // This class overrides only ClassName, so it matches devices no differently from the base set.
    if (name == PrtName_ZB673) return std::make_unique<TFtnA_TheZB673>();
    if (name == PrtName_JW_Y85) return std::make_unique<TFtnA_TheJW_Y85>();
    if (name == PrtName_JW_Y85BT) return std::make_unique<TFtnA_TheJW_Y85BT>();
    if (name == PrtName_W4) return std::make_unique<TFtnA_TheW4>();
    if (name == PrtName_Wostra_W4) return std::make_unique<TFtnA_TheWostra_W4>();
    if (name == PrtName_WJ86BT) return std::make_unique<TFtnA_TheWJ86BT>();
    if (name == PrtName_W4BT) return std::make_unique<TFtnA_TheW4BT>();
    if (name == PrtName_WJ86) return std::make_unique<TFtnA_TheWJ86>();
    if (name == PrtName_MQ_RV583D) return std::make_unique<TFtnA_TheMQ_RV583D>();
    if (name == PrtName_MQ_RV583X) return std::make_unique<TFtnA_TheMQ_RV583X>();
    return std::make_unique<TFtnABase>();
}

}  // namespace

TFtnABase& CreateFeatureSetForModel(Context& ctx, const std::string& name) {
    // The new set replaces the current one before it is filled, so references to the previous set
    // are invalid from here on. The returned reference lasts only until the next replacement.
    SetCurrentFtnA(ctx, NewFeatureSet(name));
    TFtnABase& set = *ctx.CurFtnA;
    // ResetFields returns early while the flag is set. Clearing it first guarantees that the steps
    // below start from empty fields, which they rely on for whatever they do not assign.
    set.ClearResetFlag();
    set.ResetFields();
    // The names must come before the matchers, because SetGroups reads OwnModel. In the other
    // order both groups would be built around an empty name.
    set.InitModelNames();
    set.InitUsbMatchers();
    set.InitModelGroup();
    set.InitVidPidMatchers();
    return set;
}

// ---- USB identification ----

namespace {

// The keys of the USB check's result log (section and key names as StartUp stored them), gathered
// during one identification and written in one rewrite of the file. A value that cannot be written
// is not reported: the identification goes on.
struct ResultLog {
    // Pairs stay in the order they were put, and a key may occur more than once.
    std::vector<std::pair<std::string, std::string>> values;
    void Put(const std::string& key, const std::string& value) {
        // A key name that was not set up is dropped here, so callers need not test the key names
        // in ctx.
        if (!key.empty()) values.emplace_back(key, value);
    }
    void Flush(Context& ctx, const std::string& ini) {
        // The write gets its own copies of path and section and takes over the values, so it does
        // not depend on this object still existing when it runs. The store is passed as a plain
        // pointer and must outlive the write.
        if (!ini.empty() && !ctx.UsbVidPidResSection.empty() && !values.empty())
            RunOrPostWrite(ctx, [store = ctx.Ini.get(), ini, section = ctx.UsbVidPidResSection,
                                 values = std::move(values)]() { store->WriteMany(ini, section, values); });
        // This brings the moved-from vector back to a known empty state, and also discards the
        // values when no file or section was given.
        values.clear();
    }
};

// The number 1 marks an identified device. ResolveModelByUsbId writes 0 under the same key when no
// device was identified.
void WriteMatch(Context& ctx, ResultLog& log, const std::string& str) {
    log.Put(ctx.UsbVidPidResKeyStr, str);
    log.Put(ctx.UsbVidPidResKeyNo, "1");
}

std::string WithPrtName(const std::string& id, const std::string& model) { return id + " ,PrtName:" + model; }

// The built-in device rules, tried before the feature set's groups.
bool MatchDeviceRules(Context& ctx, ResultLog& log, const std::string& name, const std::string& id,
                      bool& found, std::string& resolved) {
    // A rule applies when the name is in list, also in list2 if there is one, and the matcher
    // accepts the device id.
    struct Rule {
        const FeatureModelList* list;
        const FeatureModelList* list2;  // also required, or nullptr
        DeviceIdMatcher matcher;
        const char* result;  // nullptr: the device is identified but the name stays
        std::string logged;
    };
    // The order counts, because the first rule that applies ends the search. A name in both
    // UsbMatchAModels and UsbMatchCModels with a 5E3B_7008 device resolves to PrtName_QV_K715, and
    // the third rule is not reached.
    const Rule rules[] = {
        {&ctx.UsbMatchAModels, nullptr, MatchUsbId_5E3B_7008, PrtName_QV_K715, WithPrtName(PrtUsbId_5E3B_7008, PrtName_QV_K715)},
        {&ctx.UsbMatchBModels, nullptr, MatchUsbId_6FCE_4011, PrtName_QV_K715Q, WithPrtName(PrtUsbId_6FCE_4011, PrtName_QV_K715Q)},
        {&ctx.UsbMatchCModels, nullptr, MatchUsbId_5E3B_7008, nullptr, PrtUsbId_5E3B_7008},
        {&ctx.UsbMatchDModels, nullptr, MatchUsbId_6FCE_9008, PrtName_Y85C, PrtUsbId_6FCE_9008},
        {&ctx.UsbMatchW4Models, &ctx.UsbMatchEModels, MatchUsbId_5E3B_7008, PrtName_W4_01, PrtUsbId_5E3B_7008},
        {&ctx.UsbMatchW4Models, &ctx.UsbMatchFModels, MatchUsbId_6FCE_9008, PrtName_W4_Guid, PrtUsbId_6FCE_9008},
        {&ctx.UsbMatchW4Models, &ctx.UsbMatchFModels, MatchUsbId_6FCE_9006, PrtName_W4_Guid, PrtUsbId_6FCE_9006},
    };
    for (const Rule& r : rules) {
        if (!IsModelInList(name, *r.list) || (r.list2 && !IsModelInList(name, *r.list2)) || !r.matcher(id)) continue;
        // A rule without a result still returns true, but found stays false. The device loop then
        // ends and the log shows 1, while ResolveModelByUsbId returns false and the selected name
        // stays in use.
        if (r.result) {
            found = true;
            resolved = r.result;
        }
        WriteMatch(ctx, log, r.logged);
        return true;
    }
    return false;
}

void IdentifyByFtnA(Context& ctx, ResultLog& log, const std::string& name, const std::string& deviceId,
                     bool last, bool& identified, bool& found,
                          std::string& resolved) {
    // The flags are reset for each device, so nothing carries over from the one before. The text
    // in resolved is not touched until something matches.
    identified = false;
    found = false;
    const TFtnABase* f = GetCurrentFtnA(ctx);
    if (!f) return;
    auto hit = [&](const std::string& result, const std::string& logId) {
        identified = found = true;
        resolved = result;
        WriteMatch(ctx, log, logId);
    };
    // The matcher is tested for null because a set without groups leaves it unset. A hit here ends
    // the search before group 2 is considered.
    if ((IsModelInList(name, f->Group1List) || f->Group1Always) && f->Group1Matcher && f->Group1Matcher(deviceId)) {
        hit(f->Group1Result, f->Group1LogId);
        return;
    }
    if (IsModelInList(name, f->Group2List) || f->Group2Always) {
        if (f->Group2Matcher && f->Group2Matcher(deviceId)) {
            hit(f->Group2Result, f->Group2LogId);
            return;
        }
        // The fallback sits inside the condition of group 2, so a name that enables only group 1
        // never reaches it.
        if (f->FallbackMatcher && f->FallbackMatcher(deviceId)) {
            hit(f->ResultC, f->UsbIdC);
            return;
        }
    }
    // This rule needs no id match: for its own model, a last device that no group recognised is
    // accepted with OwnResult. It makes no log entry, so neither the match text nor the number is
    // put for it.
    if (last && name == f->OwnModel) {
        identified = found = true;
        resolved = f->OwnResult;
    }
}

}  // namespace

void IdentifyDeviceByFtnA(Context& ctx, const std::string& resultIni, const std::string& name,
                          const std::string& deviceId, bool last, bool& identified, bool& found,
                          std::string& resolved) {
    ResultLog log;
    IdentifyByFtnA(ctx, log, name, deviceId, last, identified, found, resolved);
    log.Flush(ctx, resultIni);
}

bool ResolveModelByUsbId(Context& ctx, const std::string& name, std::string& resolved) {
    // Names outside this list leave at once, with no device queried and no log written.
    if (!IsModelInList(name, ctx.UsbIdentifyModels)) return false;
    ResultLog log;
    // Without a device source the count is 0. The loop is then skipped and the check is logged as
    // a failure.
    const int n = ctx.UsbDevices ? ctx.UsbDevices->DeviceCount() : 0;
    bool found = false;
    bool identified = false;
    for (int i = 0; i < n && !identified; ++i) {
        std::string id = ctx.UsbDevices->DeviceId(i);
        // A std::string can hold NUL characters in the middle, and they would otherwise take part
        // in the id comparison.
        std::erase(id, '\0');
        identified = MatchDeviceRules(ctx, log, name, id, found, resolved);
        // Only the final index allows the own-model rule. With three devices that is i = 2, so the
        // first two get the chance to match by id before the name is accepted without one.
        if (!identified) IdentifyByFtnA(ctx, log, name, id, i == n - 1, identified, found, resolved);
    }
    if (!identified) {
        log.Put(ctx.UsbVidPidResKeyStr, "ERROR:PVID does not match this Printer! ");
        log.Put(ctx.UsbVidPidResKeyNo, "0");
    }
    // This is the name that was selected, not the one it was resolved to.
    log.Put(ctx.UsbVidPidResKeyPrtName, name);
    // The reference ids of the name's family; a later write of the same key replaces an earlier one.
    const struct {
        const FeatureModelList* list;
        const std::string* key;
        const char* id;
        const char* model;
    } refs[] = {
        {&ctx.UsbMatchAModels, &ctx.UsbVidPidResKeyVpid1, PrtUsbId_5E3B_7008, PrtName_QV_K715},
        {&ctx.UsbMatchBModels, &ctx.UsbVidPidResKeyVpid2, PrtUsbId_6FCE_4011, PrtName_QV_K715Q},
        {&ctx.UsbMatchCModels, &ctx.UsbVidPidResKeyVpid1, PrtUsbId_5E3B_7008, PrtName_Y85},
        {&ctx.UsbMatchDModels, &ctx.UsbVidPidResKeyVpid2, PrtUsbId_6FCE_9008, PrtName_Y85},
        {&ctx.UsbMatchEModels, &ctx.UsbVidPidResKeyVpid1, PrtUsbId_5E3B_7008, PrtName_W4},
        {&ctx.UsbMatchFModels, &ctx.UsbVidPidResKeyVpid2, PrtUsbId_6FCE_9008, PrtName_W4},
    };
    // The lists are tested independently, so one name can log several ids. A name in both
    // UsbMatchAModels and UsbMatchEModels puts the first key twice, and the PrtName_W4 entry comes
    // last.
    for (const auto& r : refs)
        if (IsModelInList(name, *r.list)) log.Put(*r.key, WithPrtName(r.id, r.model));
    log.Put(ctx.UsbVidPidResKeyTime, ResultLogTime(ctx));
    // The log is written for failed checks as well as for successful ones.
    log.Flush(ctx, GetUsbVidPidResIni(ctx, name));
    // This is found and not identified, because a device can be recognised without giving a new
    // name.
    return found;
}
