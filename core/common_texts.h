#pragma once
// The common UI texts loaded once when the main window is shown: the keyed texts
// ("Lang_Pos_..." and "Lang_All_..."), the titles and error texts of every window
// (Context::Lang_MSG_Title_Error ...) and the RFID window texts RfidText01..RfidText25.
#include <string>
#include <vector>

struct Context;

// The keyed texts: each key of LanguageStringKeys becomes the text that the optional language
// library gives for it, or ReadIniString of LangIniFile, section LanguageId, without the library.
void LoadLanguageStrings(Context& ctx);
// The text LoadLanguageStrings loaded for key; empty before it ran and for a key it does not load.
const std::string& KeyedText(const Context& ctx, const std::string& key);
// The 153 keys of LoadLanguageStrings.
std::vector<std::string> LanguageStringKeys();

// The titles and error texts: "_Err_OpenPort" into Lang_Err_OpenPort and so on, read with
// ReadIniString from LangIniFile, section LanguageId; also Lang_All_00210379_11_Copy.
void LoadCommonTexts(Context& ctx);
// The keys of LoadCommonTexts, in its order.
std::vector<std::string> CommonTextKeys();

// RfidText01..RfidText19 := "Lang_All_00210140_11".."Lang_All_00210158_11", RfidText20 :=
// "Lang_All_00210359_11", RfidText21..RfidText25 := "Lang_All_00210160_11".."Lang_All_00210164_11";
// run after LoadLanguageStrings.
void CopyRfidTexts(Context& ctx);
