#pragma once
// The program's reader of the INI files in the files folder (language files, Option.ini, the
// printer-type lists, PrinterMap.ini, ProtocolType.ini), with the key variant of one customer
// edition and the post-read patches that every value passes.
#include <string>

struct Context;

// The two shipped language files.
inline constexpr char MobileLangIniFile[] = "UtilityForMobileLanguage.ini";
inline constexpr char LabelLangIniFile[] = "UtilityForLabelLanguage.ini";

// The folder of the configuration files: FilesDir, or <program folder>files/ while LoadAppConfig
// has not set it yet.
std::string ConfigFilesDir(const Context& ctx);

// Reads key of section from the bare file name in the files folder (empty when the file, section
// or key is missing). For the language files of the DROVANTEK Label edition a decorated key
// (DecorateLangKey) that exists is read instead of the key. The value then passes PatchIniValue.
std::string ReadIniString(Context& ctx, const std::string& fileName, const std::string& section,
                          const std::string& key);

// A language text: ReadIniString of LangIniFile, section LanguageId.
std::string LangText(Context& ctx, const std::string& key);

// The post-read step: the value the caller of ReadIniString receives. fileName is the bare name.
std::string PatchIniValue(Context& ctx, const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& value);
// Section "ParameterSet" of PrinterTypeList_Mobile.ini: six model lists get a built-in tail.
std::string PatchPrinterTypeValue(Context& ctx, const std::string& fileName, const std::string& section,
                                  const std::string& key, const std::string& value);
// Sections "1042", "7", "1040", "1036" of the language files: the font character set rules, and
// every other text from the optional language library while it is bound.
std::string PatchLanguageValue(Context& ctx, const std::string& fileName, const std::string& section,
                               const std::string& key, const std::string& value);

// True for the two language files.
bool IsLangIniFileName(const std::string& fileName);
// True for ToolType "Label" with OemCo "Label_DROVANTEK".
bool IsDrovantekLabelEdition(const Context& ctx);
