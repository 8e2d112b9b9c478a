#pragma once
// Setting values with their display captions for the combo boxes of the settings windows, the
// paper-type table, and the small grid that lays out a window's buttons in three columns.
//
// The tool-state object TZorvVar holds these tables: it derives from TZorvValueTables (and
// TButtonGrid), so the fields and operations below are its own (ZorvVar->DensityValues,
// ZorvVar->RebuildValueTables(ctx)). Its creation runs BuildPaperTypeTable, copies its flags and
// then FillFixedValueTables; every printer selection runs RebuildValueTables.
//
// A window fills a combo box with FillCombo (ui/common/form_utils.h) from the caption half of a
// record or table and maps with CaptionOfValue / ValueOfCaption, handing over the value half and
// the caption half as the two arrays. Values are decimal texts throughout.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Context;

using TextArray = std::vector<std::string>;

// Two values and their captions: Caption0 belongs to Value0, Caption1 to Value1.
struct ValueCaptionRec {
    std::string Value0;
    std::string Value1;
    std::string Caption0;
    std::string Caption1;
};

// Three values, then their three captions.
struct ValueCaptionRec3 {
    std::string Value0;
    std::string Value1;
    std::string Value2;
    std::string Caption0;
    std::string Caption1;
    std::string Caption2;
};

// Three value pairs sharing one caption pair: the pair (Value0, Value1) is the usual coding,
// (ValueB0, ValueB1) and (ValueC0, ValueC1) the alternatives a model's coding may need.
struct ValueCaptionRecMulti {
    std::string Value0;
    std::string Value1;
    std::string ValueB0;
    std::string ValueB1;
    std::string ValueC0;
    std::string ValueC1;
    std::string Caption0;
    std::string Caption1;
};

// A value/caption table: a handle on two arrays of equal length (the caption at index i belongs
// to the value at index i). The arrays themselves are fields of TZorvValueTables.
struct ValueCaptionTable {
    TextArray& Values;
    TextArray& Captions;
    void Clear() {
        Values.clear();
        Captions.clear();
    }
    void Add(std::string value, std::string caption) {
        Values.push_back(std::move(value));
        Captions.push_back(std::move(caption));
    }
    std::size_t Count() const { return Values.size(); }
};

// The value/caption tables and window slots of the tool-state object, in declaration order.
struct TZorvValueTables {
    // Paper-type table: three arrays of equal length.
    std::vector<int32_t> PaperTypeCodes;
    std::vector<int32_t> PaperTypeIndexes;
    TextArray PaperTypeCaptions;

    ValueCaptionRec PairingNeedRec;   // window slot (TfrmParaSet_R846PRO)
    ValueCaptionRec MultiConnRec;     // window slot (TfrmParaSet_R846PRO)
    ValueCaptionRec AppletSwitchRec;  // window slot (TfrmParaSet_R846PRO)
    ValueCaptionRec BtAppletRec;
    std::string EnableTextA;
    std::string DisableTextA;
    ValueCaptionRec BlackMarkPosRec;  // window slot (TfrmParaSet_R846PRO)
    ValueCaptionRec3 PaperTypeRec3;   // window slot (TfrmParaSet_R846PRO)
    std::optional<TextArray> ParaList;  // name=value lines; created and filled by TfrmParaSet_R846PRO
    TextArray DensityValues;
    TextArray DensityCaptions;
    ValueCaptionRec FeedAfterCoverRec;    // window slot (TfrmParaSet_R846PRO)
    ValueCaptionRec FeedAfterPowerOnRec;  // window slot (TfrmParaSet_R846PRO)
    TextArray SuspendValues;
    TextArray SuspendCaptions;
    int32_t SuspendMin = 0;
    int32_t SuspendMax = 0;
    TextArray PowerOffValues;
    TextArray PowerOffCaptions;
    ValueCaptionRec WifiStateRec;  // window slots (keyed Wi-Fi windows)
    std::string WifiStateOnText;
    std::string WifiStateOffText;
    ValueCaptionRec WifiModeRec;
    std::string WifiModeStaText;
    std::string WifiModeApText;
    ValueCaptionRec WifiDhcpRec;
    std::string WifiDhcpOnText;
    std::string WifiDhcpOffText;
    ValueCaptionRec WifiStaStatusRec;  // window slot (TfrmWifiSetting_Mobile_2)
    ValueCaptionRecMulti ApPwdNeededRec;
    ValueCaptionRec BtStateRec;
    std::string EnableTextB;
    std::string DisableTextB;
    TextArray PairingValues;
    TextArray PairingCaptions;
    TextArray ProtocolValues;
    TextArray ProtocolCaptions;
    std::string ProtocolCaptionCpcl;
    std::string ProtocolCaptionEsc;
    TextArray ArabicValues;
    TextArray ArabicCaptions;

    ValueCaptionTable DensityTable() { return {DensityValues, DensityCaptions}; }
    ValueCaptionTable SuspendTable() { return {SuspendValues, SuspendCaptions}; }
    ValueCaptionTable PowerOffTable() { return {PowerOffValues, PowerOffCaptions}; }
    ValueCaptionTable PairingTable() { return {PairingValues, PairingCaptions}; }
    ValueCaptionTable ProtocolTable() { return {ProtocolValues, ProtocolCaptions}; }
    ValueCaptionTable ArabicTable() { return {ArabicValues, ArabicCaptions}; }

    // The fixed records and the tables built at creation: ApPwdNeededRec, EnableTextB/DisableTextB,
    // BtStateRec, the simple-pairing table, EnableTextA/DisableTextA, BtAppletRec, the two protocol
    // captions, the protocol-type table and the Arabic-mode table. The density, suspend-time and
    // power-off tables stay empty until the first rebuild.
    void FillFixedValueTables(Context& ctx);

    // After every printer selection (and after the basic-information gate): suspend-time,
    // protocol-type, simple-pairing, paper-type, density, power-off and Arabic-mode tables.
    void RebuildValueTables(Context& ctx);

    // Each empties its arrays, then fills them from the selected model, its capability values and
    // the language texts.
    void BuildPaperTypeTable(Context& ctx);
    void BuildDensityTable(Context& ctx);
    void BuildSuspendTimeTable(Context& ctx);
    void BuildPowerOffTable(Context& ctx);
    void BuildPairingTable(Context& ctx);
    void BuildProtocolTypeTable(Context& ctx);
    void BuildArabicModeTable(Context& ctx);

    // The code at the first position whose item index equals index; 0 and found false when none.
    int32_t PaperTypeOfIndex(int32_t index, bool& found) const;
    // The item index at the first position whose code equals code; -1 and found false when none.
    int32_t IndexOfPaperType(int32_t code, bool& found) const;

    // The two simple-pairing rows (codes from TConstVar, captions swapped for some models).
    void SimplePairingCodeA(Context& ctx, std::string& out) const;
    void SimplePairingCodeB(Context& ctx, std::string& out) const;
    void SimplePairingCaptionA(Context& ctx, std::string& out) const;
    void SimplePairingCaptionB(Context& ctx, std::string& out) const;
};

// Result "" and found 0 first; the first index at which a caption equals key exactly gives the
// value at that index and found 1.
void ValueOfCaption(const std::string& key, const TextArray& values, const TextArray& captions, int& found,
                    std::string& result);
// The same with the roles swapped: the first value equal to key gives its caption.
void CaptionOfValue(const std::string& key, const TextArray& values, const TextArray& captions, int& found,
                    std::string& result);

// Name part of the first "name=value" line whose value part equals value; "" when none. An absent
// list (nullptr) leaves result unchanged.
void NameOfValue(const std::string& value, const TextArray* list, std::string& result);
// Value part of the first line whose name part equals name; "" when none; nullptr leaves result.
void ValueOfName(const std::string& name, const TextArray* list, std::string& result);

// True when an item of the list equals text exactly.
bool ListContains(const std::string& text, const TextArray& list);

// Key filters of edit boxes (backspace, character 8, always passes). IsAlnumKey and IsDigitKey
// are the general routines' (core/general.h).
bool IsAsciiKey(char32_t key);    // 32 to 127
bool IsHexKey(char32_t key);      // 0-9, A-F, a-f
bool IsDecimalKey(char32_t key);  // ".", 0-9 (address and number boxes)
bool IsSsidKey(char32_t key);     // 32 to 127 except the comma (Wi-Fi name boxes)
bool IsWifiPwdKey(char32_t key);  // the same set as IsSsidKey (Wi-Fi password boxes)

// A position of a button in the grid.
struct GridPlace {
    int Left = 0;
    int Top = 0;
};

// Three-column button grid (the advanced-settings window). The buttons are of equal size.
struct TButtonGrid {
    int32_t GridCount = 0;
    int32_t GridColumns = 3;
    int32_t GridMarginX = 6;
    int32_t GridMarginY = 6;
    int32_t GridGapX = 6;
    int32_t GridGapY = 6;
    int32_t GridRemainder = 0;
    int32_t GridRows = 0;

    void ResetButtonGrid();
    // The place of the next button of the given size; advances the count, rows and remainder.
    // (ui/common/form_utils.h moves a button there.)
    GridPlace NextGridPlace(int buttonWidth, int buttonHeight);
    // The client size the caller gives its window for buttons of this size.
    int GridClientWidth(int buttonWidth) const;
    int GridClientHeight(int buttonHeight) const;
};
