/*
 * Loads the program's translated texts into the context. LoadLanguageStrings fills the map
 * KeyedTexts from the language file, and KeyedText reads single entries back from it.
 * LoadCommonTexts fills the named text members of the context, and CopyRfidTexts fills the
 * RfidText array. The last two take texts out of the map, so LoadLanguageStrings has to run before
 * them. What they store are copies: after a change of language the three loaders have to run
 * again, in that order, or old texts remain.
 */
#include "core/common_texts.h"

#include <string_view>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/language.h"

namespace {

// The keys of LoadLanguageStrings.
constexpr const char* LanguageStrings[] = {
    LangKey("Lang_Pos_00010003_11"),
    LangKey("Lang_Pos_00010004_11"),
    LangKey("Lang_Pos_00010004_12"),
    LangKey("Lang_Pos_00010006_11"),
    LangKey("Lang_Pos_00010030_11", "{0}"),
    LangKey("Lang_Pos_00010080_11"),
    LangKey("Lang_Pos_00010080_12"),
    LangKey("Lang_Pos_00010081_11"),
    LangKey("Lang_Pos_00010081_12"),
    LangKey("Lang_All_10010001_11"),
    LangKey("Lang_All_00010001_11"),
    LangKey("Lang_All_00010002_11"),
    LangKey("Lang_All_00010003_11", "{0}"),
    LangKey("Lang_All_00010004_11"),
    LangKey("Lang_All_00010005_11"),
    LangKey("Lang_All_00010006_11"),
    LangKey("Lang_All_00010006_12"),
    LangKey("Lang_All_00010006_14"),
    LangKey("Lang_All_00010006_15"),
    LangKey("Lang_All_00010006_16"),
    LangKey("Lang_All_00010011_11", "{0}"),
    LangKey("Lang_All_00010014_11", "{0}"),
    LangKey("Lang_All_00010018_11"),
    LangKey("Lang_All_00010021_11", "{0}", "{1}", "{2}"),
    LangKey("Lang_All_00010022_12", "{0}"),
    LangKey("Lang_All_00010023_11"),
    LangKey("Lang_All_00010024_11"),
    LangKey("Lang_All_00010026_11"),
    LangKey("Lang_All_00010026_13"),
    LangKey("Lang_All_00010026_32"),
    LangKey("Lang_All_00010029_11"),
    LangKey("Lang_All_00010029_13"),
    LangKey("Lang_All_00210001_11"),
    LangKey("Lang_All_00210002_11"),
    LangKey("Lang_All_00210003_11"),
    LangKey("Lang_All_00210010_11", "{0}"),
    LangKey("Lang_All_00210011_11", "{0}"),
    LangKey("Lang_All_00210015_11"),
    LangKey("Lang_All_00210030_12"),
    LangKey("Lang_All_00210063_11", "{0}"),
    LangKey("Lang_All_00210063_12", "{0}"),
    LangKey("Lang_All_00210063_13", "{0}"),
    LangKey("Lang_All_00210063_16", "{0}", "{1}"),
    LangKey("Lang_All_00210063_52", "{0}", "{1}", "{2}"),
    LangKey("Lang_All_00210063_53", "{1}", "{2}"),
    LangKey("Lang_All_00210088_12"),
    LangKey("Lang_All_00210091_11"),
    LangKey("Lang_All_00210091_12"),
    LangKey("Lang_All_00210091_18"),
    LangKey("Lang_All_00210093_11"),
    LangKey("Lang_All_00210094_11"),
    LangKey("Lang_All_00210094_12"),
    LangKey("Lang_All_00210094_13"),
    LangKey("Lang_All_00210095_11"),
    LangKey("Lang_All_00210095_52"),
    LangKey("Lang_All_00210095_53"),
    LangKey("Lang_All_00210095_54"),
    LangKey("Lang_All_00210095_56"),
    LangKey("Lang_All_00210095_71", "[{0}]"),
    LangKey("Lang_All_00210096_11"),
    LangKey("Lang_All_00210099_53"),
    LangKey("Lang_All_00210102_11"),
    LangKey("Lang_All_00210105_11"),
    LangKey("Lang_All_00210105_12"),
    LangKey("Lang_All_00210105_13"),
    LangKey("Lang_All_00210117_11"),
    LangKey("Lang_All_00210119_11"),
    LangKey("Lang_All_00210119_12"),
    LangKey("Lang_All_00210120_13"),
    LangKey("Lang_All_00210120_14"),
    LangKey("Lang_All_00210121_12"),
    LangKey("Lang_All_00210128_51"),
    LangKey("Lang_All_00210128_99"),
    LangKey("Lang_All_00210129_12"),
    LangKey("Lang_All_00210129_13"),
    LangKey("Lang_All_00210129_14"),
    LangKey("Lang_All_00210129_15"),
    LangKey("Lang_All_00210129_17"),
    LangKey("Lang_All_00210129_19"),
    LangKey("Lang_All_00210129_20"),
    LangKey("Lang_All_00210129_22"),
    LangKey("Lang_All_00210129_23"),
    LangKey("Lang_All_00210129_24"),
    LangKey("Lang_All_00210129_51"),
    LangKey("Lang_All_00210132_11"),
    LangKey("Lang_All_00210132_12"),
    LangKey("Lang_All_00210137_11"),
    LangKey("Lang_All_00210140_11", "%s"),
    LangKey("Lang_All_00210141_11"),
    LangKey("Lang_All_00210142_11"),
    LangKey("Lang_All_00210143_11"),
    LangKey("Lang_All_00210144_11"),
    LangKey("Lang_All_00210145_11"),
    LangKey("Lang_All_00210146_11", "%s"),
    LangKey("Lang_All_00210147_11"),
    LangKey("Lang_All_00210148_11"),
    LangKey("Lang_All_00210149_11"),
    LangKey("Lang_All_00210150_11", "%s", "%s"),
    LangKey("Lang_All_00210151_11", "%s", "%s"),
    LangKey("Lang_All_00210152_11"),
    LangKey("Lang_All_00210153_11"),
    LangKey("Lang_All_00210154_11"),
    LangKey("Lang_All_00210155_11"),
    LangKey("Lang_All_00210156_11"),
    LangKey("Lang_All_00210157_11"),
    LangKey("Lang_All_00210158_11"),
    LangKey("Lang_All_00210160_11"),
    LangKey("Lang_All_00210161_11"),
    LangKey("Lang_All_00210162_11"),
    LangKey("Lang_All_00210163_11"),
    LangKey("Lang_All_00210164_11"),
    LangKey("Lang_All_00210168_11"),
    LangKey("Lang_All_00210169_11"),
    LangKey("Lang_All_00210179_13"),
    LangKey("Lang_All_00210184_11"),
    LangKey("Lang_All_00210185_11"),
    LangKey("Lang_All_00210187_11"),
    LangKey("Lang_All_00210187_12", "{0}"),
    LangKey("Lang_All_00210188_11"),
    LangKey("Lang_All_00210188_12"),
    LangKey("Lang_All_00210188_13"),
    LangKey("Lang_All_00210188_14"),
    LangKey("Lang_All_00210188_15"),
    LangKey("Lang_All_00210188_16"),
    LangKey("Lang_All_00210188_17"),
    LangKey("Lang_All_00210188_18"),
    LangKey("Lang_All_00210188_19"),
    LangKey("Lang_All_00210189_11"),
    LangKey("Lang_All_00210207_16", "{0}"),
    LangKey("Lang_All_00210216_17"),
    LangKey("Lang_All_00210216_21"),
    LangKey("Lang_All_00210217_12"),
    LangKey("Lang_All_00210218_11"),
    LangKey("Lang_All_00210233_12"),
    LangKey("Lang_All_00210250_11"),
    LangKey("Lang_All_00210255_11"),
    LangKey("Lang_All_00210257_11", "{0}"),
    LangKey("Lang_All_00210264_11", "[{0}]"),
    LangKey("Lang_All_00210265_11"),
    LangKey("Lang_All_00210265_12"),
    LangKey("Lang_All_00210266_11"),
    LangKey("Lang_All_00210266_12"),
    LangKey("Lang_All_00210266_13"),
    LangKey("Lang_All_00210266_14"),
    LangKey("Lang_All_00210272_11"),
    LangKey("Lang_All_00210272_12"),
    LangKey("Lang_All_00210272_13"),
    LangKey("Lang_All_00210273_11"),
    LangKey("Lang_All_00210275_11"),
    LangKey("Lang_All_00210275_51", "{[0]}"),
    LangKey("Lang_All_00210331_11"),
    LangKey("Lang_All_00210359_11"),
    LangKey("Lang_All_00210379_11"),
};

// Ties a language key to the context member that receives its text, so that a new common text
// needs a row in the table and no new code in the loop. The one row with two null pointers marks a
// step of a different kind, and code that walks the table has to test key before it uses either
// field.
struct CommonTextRow {
    const char* key;  // nullptr: the copy of Lang_All_00210379_11
    // A pointer to a member, not to a string: it names the field without a Context and is applied
    // to a given one with ctx.*text. One constant table therefore serves whichever Context is
    // passed in.
    std::string Context::*text;
};

// The keys of LoadCommonTexts, in their order.
constexpr CommonTextRow CommonTexts[] = {
    {LangKey("_MSG_Title_Message"), &Context::Lang_MSG_Title_Message},
    {LangKey("_MSG_Title_Error"), &Context::Lang_MSG_Title_Error},
    {LangKey("_MSG_Title_Warn"), &Context::Lang_MSG_Title_Warn},
    {LangKey("_Read"), &Context::Lang_Read},
    {LangKey("_Set"), &Context::Lang_Set},
    {LangKey("_Print"), &Context::Lang_Print},
    {LangKey("_Close"), &Context::Lang_Close},
    {LangKey("_ConnectOK"), &Context::Lang_ConnectOK},
    {LangKey("_AlignLeft"), &Context::Lang_AlignLeft},
    {LangKey("_Center"), &Context::Lang_Center},
    {LangKey("_AlignRight"), &Context::Lang_AlignRight},
    {LangKey("_DownloadSuccess"), &Context::Lang_DownloadSuccess},
    {LangKey("_ParaSet"), &Context::Lang_ParaSet},
    {LangKey("_ParaSet_OK"), &Context::Lang_ParaSet_OK},
    {LangKey("_ParaSet_Fail"), &Context::Lang_ParaSet_Fail},
    {LangKey("_Support"), &Context::Lang_Support},
    {LangKey("_UnSupport"), &Context::Lang_UnSupport},
    {LangKey("_Enable"), &Context::Lang_Enable},
    {LangKey("_Disable"), &Context::Lang_Disable},
    {LangKey("_On"), &Context::Lang_On},
    {LangKey("_Off"), &Context::Lang_Off},
    {LangKey("_PaperType_Auto"), &Context::Lang_PaperType_Auto},
    {LangKey("_PaperType_Receipt"), &Context::Lang_PaperType_Receipt},
    {LangKey("_PaperType_Label"), &Context::Lang_PaperType_Label},
    {LangKey("_PaperType_BlackMark"), &Context::Lang_PaperType_BlackMark},
    {LangKey("_PaperType_BlackMark_B"), &Context::Lang_PaperType_BlackMark_B},
    {LangKey("_PaperType_BlackMark_F"), &Context::Lang_PaperType_BlackMark_F},
    {LangKey("_PaperType_BlackMark_LB"), &Context::Lang_PaperType_BlackMark_LB},
    {LangKey("_PaperType_BlackMark_LF"), &Context::Lang_PaperType_BlackMark_LF},
    {LangKey("_PaperType_BlackMark_RB"), &Context::Lang_PaperType_BlackMark_RB},
    {LangKey("_PaperType_BlackMark_RF"), &Context::Lang_PaperType_BlackMark_RF},
    {LangKey("_PaperType_BlackMark_Mid"), &Context::Lang_PaperType_BlackMark_Mid},
    {LangKey("_PrintType1"), &Context::Lang_PrintType1},
    {LangKey("_PrintType2"), &Context::Lang_PrintType2},
    {LangKey("_Density1"), &Context::Lang_Density1},
    {LangKey("_Density2"), &Context::Lang_Density2},
    {LangKey("_Density3"), &Context::Lang_Density3},
    {LangKey("_Density4"), &Context::Lang_Density4},
    {LangKey("_DensityA"), &Context::Lang_DensityA},
    {LangKey("_DensityB"), &Context::Lang_DensityB},
    {LangKey("_DensityC"), &Context::Lang_DensityC},
    {LangKey("_DensityD"), &Context::Lang_DensityD},
    {LangKey("_BTSet"), &Context::Lang_BTSet},
    {LangKey("_BTName"), &Context::Lang_BTName},
    {LangKey("_BTPWD"), &Context::Lang_BTPWD},
    {LangKey("_Other"), &Context::Lang_Other},
    {LangKey("_LanguageSet"), &Context::Lang_LanguageSet},
    {nullptr, nullptr},  // here Lang_All_00210379_11 is copied into Lang_All_00210379_11_Copy
    {LangKey("_Err_CreatePrinter"), &Context::Lang_Err_CreatePrinter},
    {LangKey("_Err_OpenPort"), &Context::Lang_Err_OpenPort},
    {LangKey("_Err_WriteData"), &Context::Lang_Err_WriteData},
    {LangKey("_Err_ReadData"), &Context::Lang_Err_ReadData},
    {LangKey("_Err_FileNotExist"), &Context::Lang_Err_FileNotExist},
    {LangKey("_Err_Receive"), &Context::Lang_Err_Receive},
    {LangKey("_Err_ImageToBitmap"), &Context::Lang_Err_ImageToBitmap},
    {LangKey("_Err_ImportNull"), &Context::Lang_Err_ImportNull},
    {LangKey("_Err_CheckSum"), &Context::Lang_Err_CheckSum},
    {LangKey("_Err_ParaSet"), &Context::Lang_Err_ParaSet},
    {LangKey("_Err_ProtocolFunction"), &Context::Lang_Err_ProtocolFunction},
    {LangKey("_Err_FileToBig"), &Context::Lang_Err_FileToBig},
    {LangKey("_Err_BTPWD_Len"), &Context::Lang_Err_BTPWD_Len},
    {LangKey("_E_IC"), &Context::Lang_E_IC},
    {LangKey("_E_ITW"), &Context::Lang_E_ITW},
};

// Keys of the RFID window texts RfidText01..RfidText25.
constexpr const char* RfidTextKeys[25] = {
    "Lang_All_00210140_11", "Lang_All_00210141_11", "Lang_All_00210142_11", "Lang_All_00210143_11",
    "Lang_All_00210144_11", "Lang_All_00210145_11", "Lang_All_00210146_11", "Lang_All_00210147_11",
    "Lang_All_00210148_11", "Lang_All_00210149_11", "Lang_All_00210150_11", "Lang_All_00210151_11",
    "Lang_All_00210152_11", "Lang_All_00210153_11", "Lang_All_00210154_11", "Lang_All_00210155_11",
    "Lang_All_00210156_11", "Lang_All_00210157_11", "Lang_All_00210158_11", "Lang_All_00210359_11",
    "Lang_All_00210160_11", "Lang_All_00210161_11", "Lang_All_00210162_11", "Lang_All_00210163_11",
    "Lang_All_00210164_11",
};

// KeyedText returns a reference, so the empty answer needs an object that outlives the call. A
// temporary string in its place would leave the caller with a dangling reference.
const std::string EmptyText;

}  // namespace

// Stores one entry for each key in LanguageStrings, read for the current LangIniFile and
// LanguageId, so both have to be set before the call. Running it again overwrites those entries in
// place. The map is not cleared first, so an entry under a key outside the list would stay as it
// was.
void LoadLanguageStrings(Context& ctx) {
    // The reader is chosen anew for each key: LangLibReadIni when it is set, otherwise
    // ReadIniString with the same file, language and key. The choice depends on whether the
    // library is bound and not on its answer, so an empty text from it is stored as it is and the
    // other reader is not tried.
    for (const char* key : LanguageStrings) {
        // The optional language library answers first while it is bound.
        ctx.KeyedTexts[key] = ctx.LangLibReadIni ? ctx.LangLibReadIni(ctx.LangIniFile, ctx.LanguageId, key)
                                                 : ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, key);
    }
}

// Looks a text up without adding anything to the map. A key that was not loaded gives an empty
// string and no error, so a misspelled key, or a call made before LoadLanguageStrings, shows up
// only as a blank text. The result refers to the stored string itself; a caller that wants to keep
// the text across a reload should copy it.
const std::string& KeyedText(const Context& ctx, const std::string& key) {
    // Uses find because the context is const here, and operator[] on a map would insert an empty
    // entry for an unknown key.
    auto it = ctx.KeyedTexts.find(key);
    return it == ctx.KeyedTexts.end() ? EmptyText : it->second;
}

// Builds a new vector on each call, in table order, so the caller may change it without touching
// the table.
std::vector<std::string> LanguageStringKeys() { return {std::begin(LanguageStrings), std::end(LanguageStrings)}; }

// Walks the table from top to bottom. Rows with a key get their text through LangText, while the
// row without one takes its text from KeyedTexts. That single row is why LoadLanguageStrings has
// to come first: otherwise Lang_All_00210379_11_Copy ends up empty, or keeps the text of the
// language loaded before.
void LoadCommonTexts(Context& ctx) {
    for (const auto& row : CommonTexts) {
        // This test has to stand before the assignment below, since the marker row's member
        // pointer is null as well and applying it would be undefined behaviour.
        if (!row.key) {
            // The copy is a string of its own, so a later LoadLanguageStrings changes the map
            // entry but not this member until LoadCommonTexts runs again.
            ctx.Lang_All_00210379_11_Copy = KeyedText(ctx, "Lang_All_00210379_11");
            continue;
        }
        // Writes the text straight into the member the row names; for the key "_Read" that is
        // ctx.Lang_Read.
        ctx.*row.text = LangText(ctx, row.key);
    }
}

// Gives the keys in table order and leaves out the marker row, because a std::string cannot be
// built from its null key. The result is therefore one shorter than the table.
// Lang_All_00210379_11 is missing from it, although LoadCommonTexts uses that key;
// LanguageStringKeys is the function that reports it.
std::vector<std::string> CommonTextKeys() {
    std::vector<std::string> keys;
    for (const auto& row : CommonTexts)
        if (row.key) keys.push_back(row.key);
    return keys;
}

// Copies the RFID window's texts out of KeyedTexts, matching key and slot by position: RfidText[0]
// gets Lang_All_00210140_11 and RfidText[24] gets Lang_All_00210164_11. The keys cannot be worked
// out from the index, because slot 19 takes Lang_All_00210359_11 in the middle of an otherwise
// rising run. The keys of the table are also in LanguageStrings; a new one has to be added in both
// places, or its slot stays blank.
void CopyRfidTexts(Context& ctx) {
    // The loop is bounded by the size of RfidText and not by the key table, so that array must not
    // grow beyond the 25 keys, or the index would run past the end of RfidTextKeys.
    for (size_t i = 0; i < ctx.RfidText.size(); ++i) ctx.RfidText[i] = KeyedText(ctx, RfidTextKeys[i]);
}
