#include "core/block_layouts.h"

#include <cstdio>

namespace {

constexpr int ParityCodes[] = {0, 8, 9};

void EncodeParity(const FieldState& s, std::span<uint8_t> block, int offset) {
    // Without a selection the byte stays as read.
    if (s.Index < 0 || s.Index > 2 || !BlockFieldInside(block.size(), offset, 1)) return;
    block[static_cast<size_t>(offset)] = static_cast<uint8_t>(ParityCodes[s.Index]);
}

BlockField ParityField(const std::string& control, int offset, bool zeroAndHighAreNone) {
    return CustomField(
        control, offset,
        [offset, zeroAndHighAreNone](std::span<const uint8_t> block, FieldState& s, const CodecEnv&) {
            if (!BlockFieldInside(block.size(), offset, 1)) return;
            const int v = block[static_cast<size_t>(offset)];
            int index = -1;
            if (v >= 7 && v <= 9) index = v - 7;
            else if (v == 0 || (zeroAndHighAreNone && v >= 10)) index = 0;
            s.Index = index < s.ItemCount ? index : -1;
        },
        [offset](const FieldState& s, std::span<uint8_t> block, const CodecEnv&) { EncodeParity(s, block, offset); });
}

// The fields the ZNX5LV and ZNX5BT4 blocks share.
BlockLayout Znx5Common() {
    return {
        TextField("txtBTName", 10, 18, 16),
        TextField("txtBTPWD", 28, 6, 4),
        ListField("cmbBaudrate", 4),
        ListField("cmbFlowControl", 5, {1, 2}, 1),
        ListField("cmbEnglishFontMode", 65, {12, 8, 9, 10}, 0, 12),
        ListField("cmbDataBits", 66, {2, 1}, 1),
        Znx5ParityField("cmbParity", 67),
        ListField("cmbStopBits", 68),
        U16Field("txtStandBy", 34, 0, 65535),
        U16Field("txtPowerDown", 36, 0, 65535),
        ListField("cmbDensity", 42),
        CodePageField("cmbCodepage", 45),
    };
}

// The text of a field that is read but never written.
BlockField ReadOnlyTextField(const std::string& control, int offset, int readWidth) {
    return CustomField(
        control, offset,
        [offset, readWidth](std::span<const uint8_t> block, FieldState& s, const CodecEnv& env) {
            if (BlockFieldInside(block.size(), offset, readWidth))
                s.Text = DecodeTextField(block.subspan(static_cast<size_t>(offset), static_cast<size_t>(readWidth)),
                                         env.AnsiCodePage);
        },
        nullptr);
}

// One part of the ZNX4 address: the twelve bytes from 77 up to the first byte <= 32, characters
// 3k+1 to 3k+3; written as three decimal digits with leading zeros.
BlockField Znx4AddressPart(int part) {
    const int offset = 77 + 3 * part;
    return CustomField(
        "txtIP" + std::to_string(part + 1), offset,
        [part](std::span<const uint8_t> block, FieldState& s, const CodecEnv& env) {
            if (!BlockFieldInside(block.size(), 77, 12)) return;
            std::string all = DecodeTextField(block.subspan(77, 12), env.AnsiCodePage);
            const size_t from = static_cast<size_t>(3 * part);
            s.Text = from < all.size() ? all.substr(from, 3) : std::string();
        },
        [offset](const FieldState& s, std::span<uint8_t> block, const CodecEnv&) {
            if (!BlockFieldInside(block.size(), offset, 3)) return;
            const int v = std::stoi(CheckNumberText(s.Text, 0, 255));
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", v);
            for (size_t i = 0; i < 3; ++i) block[static_cast<size_t>(offset) + i] = static_cast<uint8_t>(digits[i]);
        });
}

}  // namespace

BlockField Znx5ParityField(const std::string& control, int offset) { return ParityField(control, offset, true); }
BlockField Znx56ParityField(const std::string& control, int offset) { return ParityField(control, offset, false); }

BlockLayout ZNX5LVBlockLayout() {
    BlockLayout l = Znx5Common();
    l.insert(l.begin() + 2, SwitchField("chkSimplePairing", 83, 1, 0));
    return l;
}

BlockLayout ZNX5BT4BlockLayout() {
    BlockLayout l = Znx5Common();
    l.insert(l.begin() + 2, SwitchField("chkSimplePairing", 43, 1, 0));
    l.push_back(ListField("ComboBox1", 9, {}, -1));
    // Byte 82 follows the English font: "12x24" and no selection 24, "8x16" 16, the others kept;
    // all kept while the printer's font set gives the list no items (as byte 65).
    l.push_back(CustomField("cmbEnglishFontMode", 82, nullptr,
                            [](const FieldState& s, std::span<uint8_t> block, const CodecEnv&) {
                                if (!BlockFieldInside(block.size(), 82, 1) || s.ItemCount == 0) return;
                                if (s.Index <= 0) block[82] = 24;
                                else if (s.Index == 1) block[82] = 16;
                            }));
    return l;
}

BlockLayout DRG7BlockLayout() {
    return {
        TextField("txtBTName", 10, 18, 16),
        TextField("txtBTPWD", 28, 4, 4),
        SwitchField("chkAlwaysVisible", 63, 0xAA, 0x55),
        ListField("cmbBaudrate", 4),
        U16Field("txtStandBy", 34, 0, 65535),
        U16Field("txtPowerDown", 36, 0, 65535),
        ListField("cmbDensity", 42),
        CodePageField("cmbCodepage", 45),
        ListField("cmbPaperType", 66),
        TextField("txtDeviceName", 88, 4, 4),
    };
}

BlockLayout ZNX56BlockLayout() {
    const std::vector<int> baud = {5, 0, 1, 2, 3, 4};  // "4800", "9600" ... "115200"
    return {
        TextField("txtBTName", 10, 10, 9),
        TextField("txtBTPWD", 20, 4, 4),
        GatedTextField("txtDeviceName", 39, 15, 38, 0x55),
        SwitchField("chkAlwaysVisible", 55, 0xAA, 0x55),
        SwitchField("chkAutoConnect", 38, 0x55, 0xAA),
        CodePageField("cmbCodepage", 37),
        IntlCharsetField("cmbInternationalCharacter", 56),
        ListField("cmbBaudrate", 4, baud),
        ListField("cmbFlowControl", 5, {1, 2}, 1),
        ListField("cmbDataBits", 58, {2, 1}, 1),
        Znx56ParityField("cmbParity", 59),
        ListField("cmbStopBits", 60),
        ListField("cmbProtocol", 6),
        ListField("cmbIRBaudrate", 7, baud),
        U16Field("txtStandBy", 26, 0, 65535),
        U16Field("txtPowerDown", 28, 0, 65535),
        ListField("cmbDensity", 34),
        ListField("cmbEnglishFontMode", 57, {12, 8, 9, 10}, 0, 0),
    };
}

BlockLayout XWB9BlockLayout() {
    return {
        TextField("txtBTName", 10, 10, 9),
        TextField("txtBTPWD", 20, 4, 4),
        SwitchField("chkSimplePairing", 105, 0xFF, 0x00),
        SwitchField("chkAutoConnect", 79, 0xFF, 0x00),
        GatedTextField("txtHostName", 39, 15, 79, 0xFF),
        ListField("cmbBaudrate", 4),
        U16Field("txtStandBy", 26, 0, 65535),
        U16Field("txtPowerDown", 28, 0, 65535),
    };
}

BlockLayout ZNX4BlockLayout() {
    BlockLayout l = {
        TextField("txtBTName", 44, 16, 15),
        TextField("txtBTPWD", 66, 6, 4),
        SwitchField("chkImportPassword", 75, 0, 1),
        U8Field("txtStandBy", 4, 1, 99, 2),
        U16Field("txtPowerDown", 6, 10, 1000),
        ListField("cmbDensity", 10),
        CodePageField("cmbCodepage", 38),
        ListField("cmbMenuLanguage", 12),
        ListField("cmbPaperType", 14),
    };
    for (int part = 0; part < 4; ++part) l.push_back(Znx4AddressPart(part));
    return l;
}

BlockLayout K715BlockLayout(bool simplePairing, bool writePin) {
    BlockLayout l;
    l.push_back(TextField("txtBTName", 10, 16, 16));
    // The name lock: byte 147 other than 1 makes the name read-only; never written.
    l.push_back(CustomField(
        "txtBTName", 147,
        [](std::span<const uint8_t> block, FieldState& s, const CodecEnv&) {
            if (BlockFieldInside(block.size(), 147, 1)) s.ReadOnly = block[147] != 1;
        },
        nullptr));
    l.push_back(writePin ? TextField("txtBTPWD", 28, 6, 4) : ReadOnlyTextField("txtBTPWD", 28, 4));
    if (simplePairing) l.push_back(SwitchField("chkSimplePairing", 88, 1, 0));
    l.push_back(ListField("cmbStandBy", 34, {0, 10, 20, 30, 40, 50, 60}));
    l.push_back(ScaledListField("ComboBox3", 36, 60, -1));
    l.push_back(ListField("cmbDensity", 42, {2, 3, 4}));
    l.push_back(CodePageField("cmbCodepage", 45));
    l.push_back(IntlCharsetField("cmbInternationalCharacter", 64));
    l.push_back(ListField("cmbPaperType", 78));
    l.push_back(U16Field("txtFeedAfterLocation", 138, 0, 10, 24));
    l.push_back(U16Field("txtFirstPageFeed", 140, 0, 10, 24));
    l.push_back(ListField("ComboBox2", 161));
    l.push_back(ListField("ComboBox1", 238));
    return l;
}

BlockLayout R846BlockLayout(int pinReadWidth, bool simplePairing) {
    BlockLayout l;
    l.push_back(TextField("txtBTName", 10, 16, 16));
    l.push_back(TextField("txtBTPWD", 28, 6, pinReadWidth == 6 ? 6 : 4));
    if (simplePairing) l.push_back(SwitchField("chkSimplePairing", 88, 1, 0));
    l.push_back(U16Field("txtStandBy", 34, 10, 9999));
    l.push_back(U16Field("txtPowerDown", 36, 0, 9999));
    l.push_back(ListField("cmbDensity", 42));
    l.push_back(CodePageField("cmbCodepage", 45));
    l.push_back(IntlCharsetField("cmbInternationalCharacter", 64));
    l.push_back(ListField("cmbPaperType", 78));
    l.push_back(U8Field("txtLabelPWM", 212, 0, 100));
    // The Arabic mode: values 0 to 3 of the Arabic-mode table; another value shows no selection,
    // and no selection writes 0.
    l.push_back(ListField("cbbArabicDeformation", 246, {0, 1, 2, 3}, -1, 0));
    return l;
}
