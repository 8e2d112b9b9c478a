/*
 * Builds the rows of a code-page choice for the selected printer model, each row being text of the
 * form key=caption. The captions sit in fixed sets, and the key is not stored separately but cut
 * from the caption's leading digits. FillCodePageListByModel empties the caller's list, tests the
 * base model's name and then the model lists held in the context, and the first test that matches
 * picks the set. One family also depends on the command set text in the context, so that text has
 * to be there before the call for the family's full list to appear.
 */
#include "core/codepage_lists.h"

#include <iterator>

#include "core/context.h"
#include "core/feature_lists.h"

namespace {

// Set A: 39 rows.
constexpr const char* kSetA[] = {
    "0 : U.S.A. Standard Europe : PC437",
    "2 : Multilingual : PC850",
    "3 : Portuguese : PC860",
    "4 : Canadian-French : PC863",
    "5 : Nordic : PC865",
    "13 : Turkish : PC857",
    "14 : Greek : PC737",
    "16 : WPC1252 : WPC1252",
    "17 : Cyrillic #2 : PC866",
    "18 : Latin 2 : PC852",
    "19 : Euro : PC858",
    "26 : Thai : TIS18",
    "32 : PC720 : PC720",
    "33 : WPC775 : WPC775",
    "34 : Cyrillic : PC855",
    "36 : Hebrew : PC862",
    "37 : Arabic : PC864",
    "39 : Latin2 : ISO8859-2",
    "40 : Latin9 : ISO8859-15",
    "45 : WPC1250 : WPC1250",
    "46 : Cyrillic : WPC1251",
    "47 : WPC1253 : WPC1253",
    "48 : WPC1254 : WPC1254",
    "49 : WPC1255 : WPC1255",
    "50 : WPC1256 : WPC1256",
    "51 : WPC1257 : WPC1257",
    "52 : WPC1258 : WPC1258",
    "54 : Cyrillic /Bulgarian : MIK",
    "55 : East EuropeLatvian 2 : CP755",
    "57 : Chinese Simplified : Chinese Simplified",
    "58 : Latvian : Latvian",
    "59 : West Europe : ISO-8859-1",
    "60 : Latin 3 : ISO-8859-3",
    "61 : Baltic : ISO-8859-4",
    "62 : Cyrillic : ISO-8859-5",
    "63 : Arabic : ISO-8859-6",
    "64 : Hebrew : ISO-8859-8",
    "65 : Turkish : ISO-8859-9",
    "66 : PC856 : PC856",
};

// Set P: 4 rows.
constexpr const char* kSetP[] = {
    "0 : U.S.A., Standard Europe : PC437",
    "16 : Multilingual : PC850",
    "18 : Thai : PC874",
    "19 : U.S.A., Standard Europe : PC437",
};

// Set B: 41 rows.
constexpr const char* kSetB[] = {
    "0 : U.S.A., Standard Europe : PC437",
    "16 : Multilingual : PC850",
    "18 : Thai : PC874",
    "19 : U.S.A., Standard Europe : PC437",
    "21 : Portuguese : PC860",
    "22 : Canadian-French : PC863",
    "23 : Nordic : PC865",
    "24 : Cyrillic #2 : PC866",
    "25 : Latin 2 : PC852",
    "26 : Euro : PC858",
    "27 : Turkish : PC857",
    "28 : Greek : PC737",
    "29 : WPC1252 : WPC1252",
    "30 : Arabic : PC720",
    "31 : Baltic Rim : WPC775",
    "32 : Cyrillic : PC855 ",
    "33 : Hebrew: PC862",
    "34 : Arabic : PC864",
    "35 : Latin2 : WPC1250",
    "36 : Cyrillic : WPC1251",
    "37 : Greek : WPC1253",
    "38 : Turkish : WPC1254",
    "39 : Hebrew : WPC1255",
    "40 : Arabic : WPC1256",
    "41 : Baltic Rim : WPC1257",
    "42 : Vietnamese : WPC1258",
    "43 : WPC755 : WPC755",
    "44 : PC856 : PC856",
    "45 : West Europe : ISO-8859-1",
    "46 : Latin2 : ISO-8859-2",
    "47 : Latin 3 : ISO-8859-3",
    "48 : Baltic : ISO-8859-4",
    "49 : Cyrillic : ISO-8859-5",
    "50 : Arabic : ISO-8859-6",
    "51 : Hebrew : ISO-8859-8",
    "52 : Turkish : ISO-8859-9",
    "53 : Latin9 : ISO-8859-15",
    "54 : Korea : Korea",
    "55 : Traditional Chinese : Traditional Chinese",
    "56 : Japanese : Japanese",
    "57 : Simplied Chinese : Simplied Chinese",
};

// Set C: 43 rows.
constexpr const char* kSetC[] = {
    "0 : U.S.A, Standard Europe : CP_437",
    "16 : Multilingual : CP_850",
    "17 : WPC1252 : WPC1252",
    "18 : WPC1253 : WPC1253",
    "19 : U.S.A., Standard EuropeCP_437",
    "21 : Portuguese : CP_860",
    "22 : Canadian-French : CP_863",
    "23 : Nordic : CP_865",
    "24 : Cyrillic #2 : CP_866",
    "25 : Latin 2 : CP_852",
    "26 : Euro : CP_858",
    "27 : Turkish : CP_857",
    "28 : Greek : CP_737",
    "29 : WPC1252 : WPC1252",
    "30 : PC720 : CP_720",
    "31 : WPC775 : WPC775",
    "32 : Cyrillic : CP_855",
    "33 : Hebrew : CP_862",
    "34 : Arabic : CP_864",
    "35 : WPC1250 : WPC1250",
    "36 : Cyrillic : WPC1251",
    "37 : WPC1253 : WPC1253",
    "38 : WPC1254 : WPC1254",
    "39 : WPC1255 : WPC1255",
    "40 : WPC1256 : WPC1256",
    "41 : WPC1257 : WPC1257",
    "42 : WPC1258 : WPC1258",
    "43 : East Europe，Latvian 2 : CP_755",
    "44 : PC856 : PC856",
    "45 : West Europe : ISO-8859-1",
    "46 : Latin2 : ISO8859-2",
    "47 : Latin 3 : ISO-8859-3",
    "48 : Baltic : ISO-8859-4",
    "49 : Cyrillic : ISO-8859-5",
    "50 : Arabic : ISO-8859-6",
    "51 : Hebrew : ISO-8859-8",
    "52 : Turkish : ISO-8859-9",
    "53 : Latin9 : ISO8859-15",
    "54 : Korea : Korea",
    "55 : Traditional Chinese : Traditional Chinese",
    "56 : Japanese : Japanese",
    "57 : Simplied Chinese : Simplied Chinese",
    "58 : Null : Null",
};

// Set E: 40 rows.
constexpr const char* kSetE[] = {
    "0 : U.S.A., Standard Europe : PC437",
    "2 : Multilingual : PC850",
    "3 : Portuguese : PC860",
    "4 : Canadian-French : PC863",
    "5 : Nordic : PC865",
    "13 : Turkish : PC857",
    "14 : Greek : PC737",
    "16 : WPC1252 : WPC1252",
    "17 : Cyrillic #2 : PC866",
    "18 : Latin 2 : PC852",
    "19 : Euro : PC858",
    "20 : Thai : KU42",
    "21 : Thai : TIS11",
    "22 : TIS18 : TIS18",
    "23 : PC437 : PC437",
    "32 : Arabic : PC720 ",
    "33 : Baltic Rim : WPC775",
    "34 : Cyrillic : PC855",
    "36 : Hebrew : PC862",
    "37 : Arabic : PC864",
    "39 : Latin2 : ISO8859-2",
    "40 : Latin9 : ISO8859-15",
    "45 : Latin2 : WPC1250",
    "46 : Cyrillic : WPC1251",
    "47 : Greek : WPC1253",
    "48 : Turkish : WPC1254",
    "49 : Hebrew : WPC1255",
    "50 : Arabic : WPC1256",
    "51 : Baltic Rim : WPC1257",
    "52 : Vietnamese : WPC1258",
    "53 : Kazakhstan : KZ-1048 ",
    "59 : ISO8859-1: ISO8859-1",
    "60 : ISO8859-3: ISO8859-3",
    "61 : ISO8859-4: ISO8859-4",
    "62 : ISO8859-5 : ISO8859-5",
    "63 : ISO8859-6 : ISO8859-6",
    "64 : ISO8859-8 : ISO8859-8",
    "65 : ISO8859-9 : ISO8859-9",
    "66 : CP856 : CP856",
    "67 : Iran II : Iran II",
};

// Set F: 39 rows.
constexpr const char* kSetF[] = {
    "0 : U.S.A., Standard Europe : PC437",
    "1 : Katakana : Katakana",
    "2 : Multilingual : PC850",
    "3 : Portuguese : PC860",
    "4 : Canadian-French : PC863",
    "5 : Nordic : PC865",
    "13 : Turkish : PC857",
    "14 : Greek : PC737",
    "16 : WPC1252 : WPC1252",
    "17 : Cyrillic #2 : PC866",
    "18 : Latin 2 : PC852",
    "19 : Euro : PC858",
    "32 : PC720 : PC720",
    "33 : WPC775 : WPC775",
    "34 : Cyrillic : PC855",
    "36 : Hebrew : PC862",
    "37 : Arabic : PC864",
    "39 : Latin2 : ISO8859-2",
    "40 : Latin9 : ISO8859-15",
    "45 : WPC1250 : WPC1250",
    "46 : Cyrillic : WPC1251",
    "47 : WPC1253 : WPC1253",
    "48 : WPC1254 : WPC1254",
    "49 : WPC1255 : WPC1255",
    "50 : WPC1256 : WPC1256",
    "51 : WPC1257 : WPC1257",
    "52 : WPC1258 : WPC1258",
    "59 : West Europe : ISO-8859-1",
    "60 : Latin 3 : ISO-8859-3",
    "61 : Baltic : ISO-8859-4",
    "62 : Cyrillic : ISO-8859-5",
    "63 : Arabic : ISO-8859-6",
    "64 : Hebrew : ISO-8859-8",
    "65 : Turkish : ISO-8859-9",
    "66 : PC856 : PC856",
    "110 : Korea : Korea",
    "111 : Traditional Chinese : Traditional Chinese",
    "112 : Japanese : Japanese",
    "113 : Simplied Chinese : Simplied Chinese",
};

// Set G: 43 rows.
constexpr const char* kSetG[] = {
    "1 : U.S.A, Standard Europe : CP_437",
    "2 : Katakana : CP_KATAKANA",
    "3 : Arabic : CP_720",
    "4 : Greek : CP_737",
    "5 : 5 : CP_755",
    "8 : Baltic : CP_775",
    "9 : Multilingual : CP_850",
    "12 : Turkish : CP_853",
    "14 : Cyrillic : CP_855",
    "15 : 15 : CP_856",
    "16 : Turkish : CP_857",
    "17 : Euro : CP_858",
    "19 : PORTUGUESE : CP_860",
    "21 : Hebrew : CP_862",
    "22 : Canadian/French : CP_863",
    "23 : Arabic : CP_864",
    "24 : Nordic : CP_865",
    "25 : Cyrillic #2, Russian : CP_866",
    "36 : Latin2 : CP_1250",
    "37 : Cyrillic : CP_1251",
    "38 : Latin : CP_1252",
    "39 : Greek : CP_1253",
    "40 : Turkish : CP_1254",
    "41 : Hebrew : CP_1255",
    "42 : Arabic : CP_1256",
    "43 : Baltic Rim : CP_1257",
    "44 : Vietnamese : CP_1258",
    "62 : Latin 1 : CP_ISO8859_1",
    "63 : Latin 2 : CP_ISO8859_2",
    "64 : Latin 3 : CP_ISO8859_3",
    "65 : Baltic : CP_ISO8859_4",
    "66 : Cyrillic : CP_ISO8859_5",
    "67 : Arabic : CP_ISO8859_6",
    "68 : Greek : CP_ISO8859_7",
    "69 : Hebrew : CP_ISO8859_8",
    "70 : Turkish : CP_ISO8859_9",
    "73 : Latin 9 : CP_ISO8859_15",
    "77 : Thai Character Code 11,  TIS11 : CP_THAI11",
    "82 : Thai Character Code 18,  TIS18 : CP_THAI18",
    "84 : 84 : CP_MIK",
    "85 : 85 : CP_IRAN",
    "86 : 86 : CP_IRANII",
    "87 : 87 : CP_LATVIAN",
};

// Set D: the rows of set B, then one more.
constexpr const char* kSetDTail = "61 : Iran II : Iran II";

// A row "key=caption"; the key is the number the caption begins with.
std::string Row(const std::string& caption) {
    // Stops at the first character that is not an ASCII digit or at the end of the caption, so an
    // empty caption is not read past its end.
    std::string::size_type n = 0;
    while (n < caption.size() && caption[n] >= '0' && caption[n] <= '9') ++n;
    // The caption stays whole after the equals sign, number included: "16 : Multilingual : PC850"
    // becomes "16=16 : Multilingual : PC850". A caption without a leading digit would give an
    // empty key, so a new row has to start with its number. No caption holds an equals sign
    // itself, so the first one in a row is the separator.
    return caption.substr(0, n) + "=" + caption;
}

// Appends to whatever the list already holds. Taking the array by reference lets the compiler
// deduce N, so a row added to a set needs no count changed elsewhere; a plain pointer would lose
// the length.
template <std::size_t N>
void AddRows(std::vector<std::string>& list, const char* const (&set)[N]) {
    for (const char* caption : set) list.push_back(Row(caption));
}

// Replaces the content of the list with one set. The clear removes the provisional rows of set P,
// which would otherwise stand ahead of the chosen set and repeat keys such as 16.
template <std::size_t N>
void SetRows(std::vector<std::string>& list, const char* const (&set)[N]) {
    list.clear();
    AddRows(list, set);
}

// Compares the base model with names[0] to names[count - 1] and stops at the first equal one. The
// count must not exceed the array behind the pointer; a count of 0 gives false.
bool BaseModelIs(const Context& ctx, const char* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (ctx.CurBaseModel == names[i]) return true;
    return false;
}

constexpr const char* kSetAModel = "QV-K861U";
// These names are matched whole and as spelled, so the space in "QV-R5 PRO" and its absence in
// "QV-R846PRO" both matter.
constexpr const char* kSetBModels[] = {"QV-R5 PRO", "QV-R846PRO", "uKJAR R5Pro", "QUORB"};

}  // namespace

// The choice of set matters beyond the captions, because one key means different pages in
// different sets: 16 is WPC1252 in set A, PC850 in set B and CP_857 in set G. The keys also have
// gaps, so a row's position is not its number: in set B key 21 is at index 4. The tests run in a
// fixed order and each match returns, so a model that meets several of them gets the set of the
// earliest.
void FillCodePageListByModel(Context& ctx, std::vector<std::string>* list) {
    if (!list) return;
    auto& rows = *list;
    // Lets a caller pass the same vector again after the model changes. AddRows only appends, so
    // without this the rows of the previous model would stay in front.
    rows.clear();
    // The list entry's name decides first, then the identified model's lists.
    if (ctx.CurBaseModel == kSetAModel) {
        // The list was emptied just above, so appending is enough here; the later branches use
        // SetRows because set P is already in the list by then.
        AddRows(rows, kSetA);
        return;
    }
    // Set P is a fallback put in before the remaining tests. It survives in just one case, a model
    // of CodePageRowsCModels whose command set text is neither "cpcl" nor "esc"; the other paths
    // below replace it.
    AddRows(rows, kSetP);
    if (BaseModelIs(ctx, kSetBModels, std::size(kSetBModels))) {
        SetRows(rows, kSetB);
        return;
    }
    // This test comes before those of CodePageRowsCModels and CodePageRowsBModels, so a model
    // named in more than one of these lists gets set C.
    if (IsCurrentModelIn(ctx, ctx.CodePageRowsAModels)) {
        SetRows(rows, kSetC);
        return;
    }
    if (IsCurrentModelIn(ctx, ctx.CodePageRowsCModels)) {
        // The comparison is exact and in lower case: "ESC" or an empty text matches neither branch
        // and leaves the four rows of set P.
        if (ctx.ParaCmdSetText == "cpcl") {
            SetRows(rows, kSetB);
            // Has to follow SetRows, which clears the list. The result is the 41 rows of set B and
            // then "61=61 : Iran II : Iran II", 42 in all.
            rows.push_back(Row(kSetDTail));
        } else if (ctx.ParaCmdSetText == "esc") {
            SetRows(rows, kSetE);
        }
        return;  // command set not read yet: the rows of set P stay
    }
    if (IsCurrentModelIn(ctx, ctx.CodePageRowsBModels)) {
        SetRows(rows, kSetF);
        return;
    }
    // The default for a model that no test above recognised. Its numbering starts at 1 for CP_437,
    // where the other sets use 0, so it cannot stand in for one of them.
    SetRows(rows, kSetG);
}
