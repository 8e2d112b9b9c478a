#pragma once
// The option lists of the settings windows: "key=caption" rows, the key being the value the
// printer stores (decimal text), the caption what the drop-down list shows. A window fills its
// list with FillComboValues, shows a value's caption with FindValueByName and turns the chosen
// caption back with FindNameByValue. The lists depend on the selected model, its capability
// values and the UI language, and are built afresh on every call.
//
// Every fill routine does nothing when list is null. Most empty the list first; FillCodePageList16,
// FillMenuLanguageList, FillCoverFeedList and the permission-based form of FillProtocolTypeList
// append (their callers hand over an empty list).
#include <string>
#include <vector>

#include "core/codepage_lists.h"  // FillCodePageListByModel

struct Context;

using OptionList = std::vector<std::string>;

// ---- Wi-Fi limits (argument: the window's default) ----
int StaSsidMaxLength(const Context& ctx, int defaultLength);
int ApSsidMaxLength(const Context& ctx, int defaultLength);
int ApPwdMinLength(const Context& ctx, int defaultLength);
int StaPwdMinLength(const Context& ctx, int defaultLength);

// ---- Wi-Fi authentication modes ----
void FillStaAuthModeList(Context& ctx, OptionList* list);
void FillApAuthModeList(Context& ctx, OptionList* list);
// The key and the caption of mode n (0 to 8) of the station and the access-point lists.
std::string GetStaAuthModeKey(int mode);
std::string GetStaAuthModeCaption(Context& ctx, int mode);
std::string GetApAuthModeKey(int mode);
std::string GetApAuthModeCaption(Context& ctx, int mode);
inline std::string GetStaAuthMode0Caption(Context& ctx) { return GetStaAuthModeCaption(ctx, 0); }
inline std::string GetApAuthMode0Caption(Context& ctx) { return GetApAuthModeCaption(ctx, 0); }
inline std::string GetApAuthMode0Key() { return GetApAuthModeKey(0); }
inline std::string GetApAuthMode3Key() { return GetApAuthModeKey(3); }

// ---- Bluetooth ----
void FillOnOffList(Context& ctx, OptionList* list);

// ---- command set ----
void FillProtocolTypeList(Context& ctx, OptionList* list);

// ---- parameter lists ----
void FillSleepTimeList(Context& ctx, OptionList* list);
void FillShutdownTimeList(Context& ctx, OptionList* list);
// Paper rows 0, 1 and 2; row set 3 gives the rows 0 and 2 only.
void FillPaperTypeList(Context& ctx, OptionList* list, int rowSet);
void FillPaperTypeListByFlag(Context& ctx, OptionList* list);
void FillPaperTypeListShort(Context& ctx, OptionList* list);
void FillPaperTypeList2(Context& ctx, OptionList* list);
void FillPaperTypeListFull(Context& ctx, OptionList* list);
void FillEmulationList(Context& ctx, OptionList* list);
void FillCodePageList16(Context& ctx, OptionList* list);
void FillMenuLanguageList(Context& ctx, OptionList* list);
void FillCoverFeedList(Context& ctx, OptionList* list);
void FillSensorTypeList(Context& ctx, OptionList* list);
void FillDensityList(Context& ctx, OptionList* list);
void FillDensityListByModel(Context& ctx, OptionList* list);
void FillPrintDensityList(Context& ctx, OptionList* list);

// ---- RFID ----
void FillRfidAreaList(Context& ctx, OptionList* list);
std::string GetRfidAreaKey1();
std::string GetRfidAreaCaption1(Context& ctx);

// ---- text encoding of the command console ----
void FillFileEncodingList(Context& ctx, OptionList* list);
std::string GetFileEncodingKey1();
std::string GetFileEncodingCaption0(Context& ctx);
