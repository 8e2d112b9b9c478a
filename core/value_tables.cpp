/*
 * Fills the parallel value and caption arrays behind the combo boxes and translates between
 * values, captions and list indexes. Codes come from ConstVar, captions from the language texts,
 * and the choice of rows from the selected model's capabilities and the model lists in the
 * Context. The protocol captions are set only by FillFixedValueTables, so it must run before a
 * rebuild can show them. The rest is stateless key filters for edit boxes and a button grid whose
 * running count decides the next position.
 */
#include "core/value_tables.h"

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/language.h"

namespace {

// The common texts of TConstLangV; empty while the object does not exist.
const TConstLangV* Texts(const Context& ctx) { return ctx.ConstLangV.get(); }
// A caption built while ConstLangV is absent is empty, and stays so until its record or table is
// built again.
std::string TextEnable(const Context& ctx) { return Texts(ctx) ? Texts(ctx)->TextEnable : std::string(); }
std::string TextDisable(const Context& ctx) { return Texts(ctx) ? Texts(ctx)->TextDisable : std::string(); }

// The integer codes of TConstVar (the same fixed codes when the object does not exist).
TConstVar Codes(const Context& ctx) { return ctx.ConstVar ? *ctx.ConstVar : TConstVar{}; }

// Extends the three arrays together, since both paper-type lookups take position i in each as the
// same row.
void AddPaperRow(TZorvValueTables& t, int32_t code, int32_t index, std::string caption) {
    t.PaperTypeCodes.push_back(code);
    t.PaperTypeIndexes.push_back(index);
    t.PaperTypeCaptions.push_back(std::move(caption));
}

// Rows 0, step, 2*step ... up to last inclusive; caption = number + minutes word.
void FillMinuteRows(ValueCaptionTable table, int step, int last, const std::string& minutes) {
    table.Clear();
    // step must be positive or the loop does not end. The caption gets no space of its own, so any
    // gap must be part of minutes.
    for (int v = 0; v <= last; v += step) table.Add(std::to_string(v), std::to_string(v) + minutes);
}

// key and result must be different strings: result is emptied before the search starts.
void Lookup(const std::string& key, const TextArray& keys, const TextArray& answers, int& found,
            std::string& result) {
    result.clear();
    found = 0;
    // Arrays of unequal length are searched only as far as the shorter one, so an answer exists
    // for each key compared.
    const std::size_t n = std::min(keys.size(), answers.size());
    for (std::size_t i = 0; i < n; ++i)
        if (keys[i] == key) {
            result = answers[i];
            found = 1;
            return;
        }
}

}  // namespace

void TZorvValueTables::FillFixedValueTables(Context& ctx) {
    // Codes returns a copy; binding it to a const reference keeps that copy alive until the
    // function ends.
    const TConstVar& c = Codes(ctx);
    const TConstLangV* texts = Texts(ctx);
    // The access point's password-required setting: the alternative codings first.
    ApPwdNeededRec.ValueB0 = "2";
    // The B and C codings are fixed texts; only the usual pair further down follows the codes of
    // TConstVar.
    ApPwdNeededRec.ValueB1 = "0";
    ApPwdNeededRec.ValueC0 = "3";
    ApPwdNeededRec.ValueC1 = "0";
    ApPwdNeededRec.Value0 = std::to_string(c.WifiApPwdNeededYes);
    ApPwdNeededRec.Value1 = std::to_string(c.WifiApPwdNeededNo);
    ApPwdNeededRec.Caption0 = texts ? texts->NeededY : std::string();
    ApPwdNeededRec.Caption1 = texts ? texts->NeededN : std::string();

    EnableTextB = TextEnable(ctx);
    DisableTextB = TextDisable(ctx);
    // The braces fill both values first, then both captions, so the on code pairs with the enable
    // text.
    BtStateRec = {std::to_string(c.BtStateOn), std::to_string(c.BtStateOff), TextEnable(ctx), TextDisable(ctx)};
    BuildPairingTable(ctx);
    EnableTextA = TextEnable(ctx);
    DisableTextA = TextDisable(ctx);
    BtAppletRec = {std::to_string(c.BtAppletOn), std::to_string(c.BtAppletOff), TextEnable(ctx), TextDisable(ctx)};
    // Both captions must be set before BuildProtocolTypeTable, which copies them into its rows.
    ProtocolCaptionCpcl = texts ? texts->WordProtocolCpcl : std::string();
    ProtocolCaptionEsc = texts ? texts->WordProtocolEsc : std::string();
    BuildProtocolTypeTable(ctx);
    BuildArabicModeTable(ctx);
}

// Repeated calls replace rows instead of appending. The builders do not read each other's tables,
// so their order is free. The fixed records and protocol captions keep the texts they were filled
// with.
void TZorvValueTables::RebuildValueTables(Context& ctx) {
    BuildSuspendTimeTable(ctx);
    BuildProtocolTypeTable(ctx);
    BuildPairingTable(ctx);
    BuildPaperTypeTable(ctx);
    BuildDensityTable(ctx);
    BuildPowerOffTable(ctx);
    BuildArabicModeTable(ctx);
}

void TZorvValueTables::BuildPaperTypeTable(Context& ctx) {
    PaperTypeCodes.clear();
    PaperTypeIndexes.clear();
    PaperTypeCaptions.clear();
    // This case leaves one row or none. Index 0 then means code 2, whereas in the full table it
    // means code 0, so indexes must be mapped through the current table.
    if (ctx.ModelCap_0121000050 == 1) {
        if (ctx.ModelCap_0121000052 == 1) AddPaperRow(*this, 2, 0, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item2"));
        return;
    }
    // There is no code 3; the second row's caption is that of the K715 family's window.
    AddPaperRow(*this, 0, 0, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item1"));
    AddPaperRow(*this, 1, 1, LangText(ctx, "FormParaSet_K715_cmbPaperType_Item3"));
    AddPaperRow(*this, 2, 2, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item2"));
    // From here the index trails the code by one: index 3 is code 4, index 5 is code 6.
    AddPaperRow(*this, 4, 3, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item3"));
    AddPaperRow(*this, 5, 4, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item4"));
    AddPaperRow(*this, 6, 5, LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item5"));
}

void TZorvValueTables::BuildDensityTable(Context& ctx) {
    auto table = DensityTable();
    table.Clear();
    const int highest = IsModelInList(ctx.CurPrinterModel, ctx.DensityTenStepModels) ? 9 : 3;
    // The shift changes the caption only: a model in both lists shows 1 to 10 for the values 0 to
    // 9.
    const int shift = IsModelInList(ctx.CurPrinterModel, ctx.DensityPlusOneModels) ? 1 : 0;
    for (int v = 0; v <= highest; ++v) table.Add(std::to_string(v), std::to_string(v + shift));
}

void TZorvValueTables::BuildSuspendTimeTable(Context& ctx) {
    SuspendMin = 0;
    // The limit is also the last row, giving 61 or 91 rows, one per minute from 0.
    SuspendMax = ctx.ModelCap_0127000053 == 1 ? 60 : 90;
    FillMinuteRows(SuspendTable(), 1, SuspendMax, Texts(ctx) ? Texts(ctx)->WordMinutes : std::string());
}

void TZorvValueTables::BuildPowerOffTable(Context& ctx) {
    // Step 10 gives 37 rows and step 60 gives 7. Both divide 360, so the last row is exactly 360.
    const int step = ctx.ModelCap_0128000051 == 2 ? 10 : 60;
    FillMinuteRows(PowerOffTable(), step, 360, Texts(ctx) ? Texts(ctx)->WordMinutes : std::string());
}

void TZorvValueTables::BuildPairingTable(Context& ctx) {
    auto table = PairingTable();
    table.Clear();
    std::string code, caption;
    SimplePairingCodeA(ctx, code);
    SimplePairingCaptionA(ctx, caption);
    // Add takes its strings by value, so reusing code and caption for the second row leaves this
    // one intact.
    table.Add(code, caption);
    SimplePairingCodeB(ctx, code);
    SimplePairingCaptionB(ctx, caption);
    table.Add(code, caption);
}

void TZorvValueTables::BuildProtocolTypeTable(Context& ctx) {
    auto table = ProtocolTable();
    table.Clear();
    const TConstVar& c = Codes(ctx);
    table.Add(std::to_string(c.ProtocolTypeCpcl), ProtocolCaptionCpcl);
    // With PrintTextCmdSel at 3 the CPCL row is the only choice.
    if (ctx.PrintTextCmdSel != 3) table.Add(std::to_string(c.ProtocolTypeEsc), ProtocolCaptionEsc);
}

void TZorvValueTables::BuildArabicModeTable(Context& ctx) {
    auto table = ArabicTable();
    table.Clear();
    static constexpr const char* kKeys[] = {LangKey("FormSetArabic_rdoTrans1"), LangKey("FormSetArabic_rdoTrans2"),
                                            LangKey("FormSetArabic_rdoTrans3"), LangKey("FormSetArabic_rdoTrans4")};
    // Values count from 0 but the text names from 1: value 0 shows rdoTrans1, value 3 shows
    // rdoTrans4.
    for (int i = 0; i < 4; ++i) table.Add(std::to_string(i), LangText(ctx, kKeys[i]));
}

int32_t TZorvValueTables::PaperTypeOfIndex(int32_t index, bool& found) const {
    for (std::size_t i = 0; i < PaperTypeIndexes.size() && i < PaperTypeCodes.size(); ++i)
        if (PaperTypeIndexes[i] == index) {
            found = true;
            return PaperTypeCodes[i];
        }
    // The 0 returned here is also a real code in the full table, so callers must test found.
    found = false;
    return 0;
}

int32_t TZorvValueTables::IndexOfPaperType(int32_t code, bool& found) const {
    for (std::size_t i = 0; i < PaperTypeCodes.size() && i < PaperTypeIndexes.size(); ++i)
        if (PaperTypeCodes[i] == code) {
            found = true;
            return PaperTypeIndexes[i];
        }
    found = false;
    // Unlike the 0 above, -1 is not an index that the table builder assigns.
    return -1;
}

void TZorvValueTables::SimplePairingCodeA(Context& ctx, std::string& out) const {
    out = std::to_string(Codes(ctx).BtPairingCodeA);
}

void TZorvValueTables::SimplePairingCodeB(Context& ctx, std::string& out) const {
    out = std::to_string(Codes(ctx).BtPairingCodeB);
}

// Must test the same list as SimplePairingCaptionB, with the opposite outcome, or both rows could
// carry one caption. The codes do not move when captions swap.
void TZorvValueTables::SimplePairingCaptionA(Context& ctx, std::string& out) const {
    out = IsModelInList(ctx.CurPrinterModel, ctx.PairingCaptionSwapModels) ? TextDisable(ctx) : TextEnable(ctx);
}

void TZorvValueTables::SimplePairingCaptionB(Context& ctx, std::string& out) const {
    out = IsModelInList(ctx.CurPrinterModel, ctx.PairingCaptionSwapModels) ? TextEnable(ctx) : TextDisable(ctx);
}

void ValueOfCaption(const std::string& key, const TextArray& values, const TextArray& captions, int& found,
                    std::string& result) {
    Lookup(key, captions, values, found, result);
}

void CaptionOfValue(const std::string& key, const TextArray& values, const TextArray& captions, int& found,
                    std::string& result) {
    Lookup(key, values, captions, found, result);
}

void NameOfValue(const std::string& value, const TextArray* list, std::string& result) {
    if (!list) return;
    result.clear();
    for (const auto& line : *list) {
        // The first equals sign splits the line, so "a=b=c" has the name "a" and the value "b=c".
        // Lines without one are skipped.
        const auto eq = line.find('=');
        if (eq != std::string::npos && line.compare(eq + 1, std::string::npos, value) == 0) {
            result = line.substr(0, eq);
            return;
        }
    }
}

void ValueOfName(const std::string& name, const TextArray* list, std::string& result) {
    if (!list) return;
    result.clear();
    for (const auto& line : *list) {
        const auto eq = line.find('=');
        // Compares the whole name part, not a prefix: "ab" does not match the line "abc=1".
        if (eq != std::string::npos && line.compare(0, eq, name) == 0) {
            result = line.substr(eq + 1);
            return;
        }
    }
}

bool ListContains(const std::string& text, const TextArray& list) {
    for (const auto& item : list)
        if (item == text) return true;
    return false;
}

namespace {
constexpr char32_t kBackspace = 8;
bool InRange(char32_t k, char32_t lo, char32_t hi) { return k >= lo && k <= hi; }
}  // namespace

bool IsAsciiKey(char32_t key) { return key == kBackspace || InRange(key, 32, 127); }

bool IsHexKey(char32_t key) {
    return key == kBackspace || InRange(key, u'0', u'9') || InRange(key, u'A', u'F') || InRange(key, u'a', u'f');
}

// Judges one character at a time, so a second point passes as well.
bool IsDecimalKey(char32_t key) { return key == kBackspace || key == u'.' || InRange(key, u'0', u'9'); }

bool IsSsidKey(char32_t key) { return key != u',' && IsAsciiKey(key); }

bool IsWifiPwdKey(char32_t key) { return IsSsidKey(key); }

// Restores columns, margins and gaps as well as the counters, so custom spacing must be set after
// this call.
void TButtonGrid::ResetButtonGrid() { *this = TButtonGrid{}; }

// Fills rows from left to right. With default spacing and 100 by 30 buttons, the fifth one (count
// 4) gets column 1, Left 100 + 2 * 6 = 112 and Top 1 * 36 + 6 = 42.
GridPlace TButtonGrid::NextGridPlace(int buttonWidth, int buttonHeight) {
    const int c = GridCount;
    // GridColumns must not be zero, as it divides here and below.
    const int k = c % GridColumns;
    GridPlace place;
    place.Top = (c / GridColumns) * (buttonHeight + GridGapY) + GridMarginY;
    place.Left = k * buttonWidth + (k + 1) * GridMarginX;
    GridCount = c + 1;
    // Rounds up so that a partly filled row counts: 5 buttons give (5 + 2) / 3 = 2 rows, with
    // remainder 2.
    GridRows = (GridCount + GridColumns - 1) / GridColumns;
    GridRemainder = GridCount % GridColumns;
    return place;
}

// Covers the full column count even when fewer buttons are placed: width 100 gives 300 + 12 + 12 =
// 324.
int TButtonGrid::GridClientWidth(int buttonWidth) const {
    return buttonWidth * GridColumns + 2 * GridMarginX + GridGapX * (GridColumns - 1);
}

// Depends on GridRows, so call it after the last button is placed. Two rows of height 30 give 60 +
// 12 + 6 = 78.
int TButtonGrid::GridClientHeight(int buttonHeight) const {
    return buttonHeight * GridRows + 2 * GridMarginY + GridGapY * (GridRows - 1);
}
