/*
 * Builds the rows of the settings drop-down lists, plus the few limits and single keys or captions
 * that windows ask for on their own. Captions come from KeyedText, LangText or text fields of the
 * Context, flags in the same Context choose between row sets, and AddRow joins key and caption
 * except where the rows are fixed text. Nothing is cached here, so a change of model or language
 * shows only once a list is filled again. Rows stand in display order, which in several lists is
 * not key order, so a row's position must not be taken for its key.
 */
#include "core/option_lists.h"

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/language.h"
#include "core/general.h"

namespace {

void AddRow(OptionList& list, const std::string& key, const std::string& caption) {
    // The keys passed in this file are plain decimal numbers, so the first "=" of a row ends the
    // key even if a translated caption contains another one.
    list.push_back(key + "=" + caption);
}

// Rows "v=v" for v = 0, step, ... last.
void AddNumberRows(OptionList& list, int step, int last) {
    // step must be above 0 or the loop never ends. last gets a row only when it is a multiple of
    // step.
    for (int v = 0; v <= last; v += step) AddRow(list, std::to_string(v), std::to_string(v));
}

// The base model of the list entry is QV-K715ES (a whole-name test).
bool BaseModelIsK715ES(const Context& ctx) { return IsInCommaList(ctx.CurBaseModel, ",QV-K715ES,"); }

// Decides both the rows of FillApAuthModeList and the captions of GetApAuthModeCaption; the two
// must use the same test, or a window would look up a caption its list does not hold.
bool ApAuthTwoRows(const Context& ctx) { return IsCurrentModelIn(ctx, ctx.ApAuthTwoRowModels); }

// Paper rows: key 0, 1, 2 with their common texts.
std::string PaperCaption(Context& ctx, int key) {
    // The text numbers do not follow the keys: key 1 takes the text ending in 13 and key 2 the one
    // ending in 12. Any key other than 0 and 1 gets the caption of key 2.
    switch (key) {
        case 0: return KeyedText(ctx, "Lang_All_00210094_11");
        case 1: return KeyedText(ctx, "Lang_All_00210094_13");
        default: return KeyedText(ctx, "Lang_All_00210094_12");
    }
}

void AddPaperRows02(Context& ctx, OptionList& list) {
    AddRow(list, "0", PaperCaption(ctx, 0));
    AddRow(list, "2", PaperCaption(ctx, 2));
}

}  // namespace

// ---- Wi-Fi limits ----

int StaSsidMaxLength(const Context& ctx, int defaultLength) {
    // The fixed limit of 26 wins over the override value, and the window's default counts only
    // when neither is set. ApSsidMaxLength keeps the same order with its own flags.
    if (ctx.StaSsid26) return 26;
    if (ctx.WifiLimit1Override == 1) return ctx.WifiLimit1Value;
    return defaultLength;
}

int ApSsidMaxLength(const Context& ctx, int defaultLength) {
    if (ctx.ApSsid26) return 26;
    if (ctx.WifiLimit2Override == 1) return ctx.WifiLimit2Value;
    return defaultLength;
}

int ApPwdMinLength(const Context& ctx, int defaultLength) { return ctx.ApPwdMin8 ? 8 : defaultLength; }

int StaPwdMinLength(const Context& ctx, int defaultLength) { return ctx.StaPwdMin8 ? 8 : defaultLength; }

// ---- Wi-Fi authentication modes ----

std::string GetStaAuthModeKey(int mode) { return std::to_string(mode); }

std::string GetStaAuthModeCaption(Context& ctx, int mode) {
    // The text number is the mode plus 11, so mode 3 gives "3:" followed by the text
    // Lang_All_00210188_14. The leading number keeps captions distinct even if two translations
    // are equal, which matters when a caption is turned back into its key.
    return std::to_string(mode) + ":" + KeyedText(ctx, "Lang_All_00210188_" + std::to_string(11 + mode));
}

std::string GetApAuthModeKey(int mode) { return std::to_string(mode); }

std::string GetApAuthModeCaption(Context& ctx, int mode) {
    // Without the two-row list the access point shares the station's captions, matching the rows
    // FillApAuthModeList takes over in that case.
    if (!ApAuthTwoRows(ctx)) return GetStaAuthModeCaption(ctx, mode);
    if (mode == 0) return "0:" + KeyedText(ctx, "Lang_All_00010005_11");
    // The number in this caption is not the key: the second row is stored as 3 but shown as "1:".
    // Every mode except 0 ends up here, so only 0 and 3 are meaningful for the two-row list.
    return "1:" + KeyedText(ctx, "Lang_All_00010004_11");
}

void FillStaAuthModeList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // Nine rows, modes 0 to 8, built with the same getters that windows use for single values, so
    // a looked-up caption matches its row exactly.
    for (int n = 0; n <= 8; ++n) AddRow(*list, GetStaAuthModeKey(n), GetStaAuthModeCaption(ctx, n));
}

void FillApAuthModeList(Context& ctx, OptionList* list) {
    if (!list) return;
    if (!ApAuthTwoRows(ctx)) {
        FillStaAuthModeList(ctx, list);
        return;
    }
    list->clear();
    AddRow(*list, "0", GetApAuthModeCaption(ctx, 0));
    AddRow(*list, "3", GetApAuthModeCaption(ctx, 3));
}

// ---- Bluetooth ----

void FillOnOffList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // On comes first, so index 0 of this list means key 1. Code that works with the index instead
    // of the key would get the state reversed.
    AddRow(*list, "1", KeyedText(ctx, "Lang_All_00010004_11"));
    AddRow(*list, "0", KeyedText(ctx, "Lang_All_00010005_11"));
}

// ---- command set ----

void FillProtocolTypeList(Context& ctx, OptionList* list) {
    if (!list) return;
    // This branch empties the list and ignores the two capability values; the branch below adds to
    // what is already there.
    if (ctx.ProtocolTypeFixedRows) {
        list->clear();
        AddRow(*list, "0", KeyedText(ctx, "Lang_All_00010006_15"));
        AddRow(*list, "1", KeyedText(ctx, "Lang_All_00010006_14"));
        // Key 2 exists only for this one OemCo value, compared exactly and with case.
        if (ctx.OemCo == "Mobile_Dealer") AddRow(*list, "2", KeyedText(ctx, "Lang_All_00010006_11"));
        return;
    }
    // The two rows are independent: a model may get both, one or none. With neither capability set
    // to 1 the list stays as the caller passed it.
    if (ctx.ModelCap_0142031002 == 1) AddRow(*list, "0", KeyedText(ctx, "Lang_All_00010006_12"));
    if (ctx.ModelCap_0142031006 == 1) AddRow(*list, "1", KeyedText(ctx, "Lang_All_00010006_16"));
}

// ---- parameter lists ----

void FillSleepTimeList(Context&, OptionList* list) {
    if (!list) return;
    list->clear();
    // Eleven rows: 0, 60, 120 and so on up to 600.
    AddNumberRows(*list, 60, 600);
}

void FillShutdownTimeList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // The value 2 gives thirteen rows, 0 to 120 in tens; any other value gives seven rows, 0 to 6.
    // A stored 30 therefore has a row only in the first form.
    if (ctx.ModelCap_0128000050 == 2)
        AddNumberRows(*list, 10, 120);
    else
        AddNumberRows(*list, 1, 6);
}

void FillPaperTypeList(Context& ctx, OptionList* list, int rowSet) {
    if (!list) return;
    list->clear();
    // Only 3 selects the short form; any other number, 0 included, gives all three rows.
    if (rowSet == 3) {
        AddPaperRows02(ctx, *list);
        return;
    }
    for (int key = 0; key <= 2; ++key) AddRow(*list, std::to_string(key), PaperCaption(ctx, key));
}

// The capability value is passed on as the row set, so a model whose value is 3 gets no row for
// key 1.
void FillPaperTypeListByFlag(Context& ctx, OptionList* list) { FillPaperTypeList(ctx, list, ctx.ModelCap_0121000002); }

void FillPaperTypeListShort(Context& ctx, OptionList* list) { FillPaperTypeList(ctx, list, 3); }

void FillPaperTypeList2(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    AddPaperRows02(ctx, *list);
}

void FillPaperTypeListFull(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    AddPaperRows02(ctx, *list);
    // The item number in a text name is neither the key nor a position to compute from: Item3
    // belongs to key 7 and Item4 to key 13. Each pair has to be kept together when rows are moved.
    AddRow(*list, "7", LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item3"));
    AddRow(*list, "13", LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item4"));
    AddRow(*list, "8", LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item5"));
    AddRow(*list, "14", LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item6"));
}

void FillEmulationList(Context&, OptionList* list) {
    if (!list) return;
    *list = {"0=ZPL", "1=DPL", "2=EPL", "3=TSPL"};
}

void FillCodePageList16(Context&, OptionList* list) {
    if (!list) return;
    // The number is repeated inside the caption, so "14=14 : CP_1252" shows as "14 : CP_1252". The
    // keys have gaps, and the rows are untranslated.
    for (const char* row : {"0=0 : CP_850", "1=1 : CP_GBK", "14=14 : CP_1252", "15=15 : CP_UTF8", "18=18 : CP_1250",
                            "20=20 : CP_1251", "21=21 : CP_1253", "22=22 : CP_1254", "23=23 : CP_1255",
                            "24=24 : CP_866"})
        list->push_back(row);
}

void FillMenuLanguageList(Context& ctx, OptionList* list) {
    if (!list) return;
    AddRow(*list, "0", LangText(ctx, "lblEnglish"));
    AddRow(*list, "1", LangText(ctx, "lblChina"));
}

void FillCoverFeedList(Context& ctx, OptionList* list) {
    if (!list) return;
    AddRow(*list, "0", ctx.Lang_Disable);
    // The stored value for "enabled" depends on the base model: 8 for QV-K715ES, 1 for the rest.
    // "Disabled" is 0 for both.
    AddRow(*list, BaseModelIsK715ES(ctx) ? "8" : "1", ctx.Lang_Enable);
}

void FillSensorTypeList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    struct Row {
        int key;
        const char* captionKey;
    };
    // Keys and item numbers run apart and both have gaps, for example key 7 with Item9 and key 24
    // with Item8, so neither can be derived from the other. The array is constexpr, so LangKey
    // must stay usable at compile time.
    static constexpr Row kRows[] = {
        {0, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item1")},
        {2, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item3")},
        {3, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item4")},
        {4, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item5")},
        {6, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item7")},
        {7, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item9")},
        {8, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item10")},
        {9, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item11")},
        {11, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item12")},
        {12, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item13")},
        {13, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item14")},
        {17, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item15")},
        {18, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item16")},
        {19, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item17")},
        {20, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item18")},
        {24, LangKey("FormParaSet_K715S_cmbPhotoelectric_Item8")},
    };
    for (const auto& row : kRows) AddRow(*list, std::to_string(row.key), LangText(ctx, row.captionKey));
    AddRow(*list, "28", LangText(ctx, "csutomerItem"));
}

void FillDensityList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // Key 3 is shown first, ahead of 0, 1 and 2. Sorting the rows by key would change the order
    // the user sees.
    AddRow(*list, "3", ctx.Lang_DensityA);
    AddRow(*list, "0", LangText(ctx, "_DensityE"));
    AddRow(*list, "1", ctx.Lang_DensityB);
    AddRow(*list, "2", ctx.Lang_DensityC);
}

void FillDensityListByModel(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // The same three captions start at key 1 for QV-K715ES and at key 0 otherwise. Lang_DensityB
    // is thus stored as 2 on that model and as 1 elsewhere.
    const int first = BaseModelIsK715ES(ctx) ? 1 : 0;
    AddRow(*list, std::to_string(first), LangText(ctx, "_DensityE"));
    AddRow(*list, std::to_string(first + 1), ctx.Lang_DensityB);
    AddRow(*list, std::to_string(first + 2), ctx.Lang_DensityC);
}

void FillPrintDensityList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // Fetched once and reused; each caption call replaces the placeholder in its own copy.
    const std::string text = KeyedText(ctx, "Lang_All_00210095_71");
    auto caption = [&](int position, const std::string& word) {
        // The position shown is separate from the stored key: in the four-row form position 2 has
        // key 55.
        return ReplaceTextFirst(text, "[{0}]", std::to_string(position)) + ":" + word;
    };
    // The two forms share no keys, so a value stored under one form finds no row in the other.
    if (ctx.ModelCap_0122000050 == 2) {
        AddRow(*list, "35", caption(1, KeyedText(ctx, "Lang_All_00210095_52")));
        AddRow(*list, "55", caption(2, KeyedText(ctx, "Lang_All_00210095_53")));
        AddRow(*list, "75", caption(3, KeyedText(ctx, "Lang_All_00210095_54")));
        AddRow(*list, "95", caption(4, KeyedText(ctx, "Lang_All_00210095_56")));
    } else {
        AddRow(*list, "1", caption(1, ctx.Lang_DensityA));
        AddRow(*list, "2", caption(2, ctx.Lang_DensityB));
        AddRow(*list, "3", caption(3, ctx.Lang_DensityC));
    }
}

// ---- RFID ----

void FillRfidAreaList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    // Area i takes the text numbered 11 + i, so areas 0 to 3 use 11 to 14.
    for (int i = 0; i < 4; ++i)
        AddRow(*list, std::to_string(i), KeyedText(ctx, "Lang_All_00210266_" + std::to_string(11 + i)));
}

std::string GetRfidAreaKey1() { return "1"; }

// Has to stay the caption FillRfidAreaList gives key 1, which is text 11 + 1 = 12.
std::string GetRfidAreaCaption1(Context& ctx) { return KeyedText(ctx, "Lang_All_00210266_12"); }

// ---- text encoding of the command console ----

namespace {
std::string FileEncodingCaption(Context& ctx, int row) {
    // The row number counts from 1 while the keys count from 0. The placeholder here is "{[0]}",
    // not the "[{0}]" of the print density text, and a text without it would leave both rows
    // unnumbered.
    const std::string caption = ReplaceTextFirst(KeyedText(ctx, "Lang_All_00210275_51"), "{[0]}", std::to_string(row));
    return row == 2 ? caption + ":UTF-8" : caption;
}
}  // namespace

void FillFileEncodingList(Context& ctx, OptionList* list) {
    if (!list) return;
    list->clear();
    AddRow(*list, "0", FileEncodingCaption(ctx, 1));
    AddRow(*list, "1", FileEncodingCaption(ctx, 2));
}

std::string GetFileEncodingKey1() { return "1"; }

// Key 0 is shown as row 1, hence the argument.
std::string GetFileEncodingCaption0(Context& ctx) { return FileEncodingCaption(ctx, 1); }
