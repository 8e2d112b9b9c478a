/*
 * Moves values between a raw parameter block and the control states of a window, driven by a table
 * of fields. DecodeBlock fills the states; before a write FindUnsendableTextField reports a text
 * that cannot be coded, and EncodeBlock then puts the states into the same block. Built-in codecs
 * touch the block only after BlockFieldInside has accepted offset and width, while custom codecs
 * must make that check themselves. Encoding needs the block as it was read, because skipped fields
 * and characters the user left keep their old bytes. The end of the file holds the G784 layout
 * with its three-byte language codec.
 */
#include "core/param_codecs.h"

#include <algorithm>

#include "core/codec.h"
#include "core/codepage_tables.h"
#include "core/general.h"

namespace {

bool FieldInside(size_t blockSize, int offset, int width) { return BlockFieldInside(blockSize, offset, width); }

// Forces number and list widths to 1 or 2 whatever the table says, which the two-byte arithmetic
// in DecodeBlock relies on. Only text may be wider.
int ReadWidthOf(const BlockField& f) {
    if (f.Codec == FieldCodec::Text) return f.ReadWidth;
    if (f.Codec == FieldCodec::U16 || f.Codec == FieldCodec::List) return f.ReadWidth == 2 ? 2 : 1;
    return 1;
}
int WriteWidthOf(const BlockField& f) {
    if (f.Codec == FieldCodec::Text) return f.WriteWidth;
    if (f.Codec == FieldCodec::U16 || f.Codec == FieldCodec::List) return f.WriteWidth == 2 ? 2 : 1;
    return 1;
}

// The bytes a text field's text was read from (DecodeTextField): those of its read width, up to
// the first byte <= 32; none where the field does not lie inside the block.
std::vector<uint8_t> TextFieldReadBytes(std::span<const uint8_t> block, const BlockField& f) {
    // The read width can differ from the write width, so it needs its own range check even where
    // the caller has already checked the write width.
    const int width = ReadWidthOf(f);
    if (!FieldInside(block.size(), f.Offset, width)) return {};
    std::span<const uint8_t> b = block.subspan(static_cast<size_t>(f.Offset), static_cast<size_t>(width));
    size_t n = 0;
    while (n < b.size() && b[n] > 32) ++n;
    // Returns a copy, so the old bytes stay intact while the field is being overwritten.
    return {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)};
}

// A decimal text as a number; false when it is not one. Saturates far beyond 16 bits.
bool ParseDecimal(const std::string& text, long long& value) {
    std::string t = TrimText(text);
    if (t.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    // A sign with no digit after it is no number.
    if (i >= t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        // The cap keeps v * 10 far from overflow however many digits follow, and is still well
        // above any 16-bit limit, so callers see the text as too large.
        v = std::min<long long>(v * 10 + (t[i] - '0'), 1LL << 40);
    }
    // Set only on success; on failure the caller's value stays as it was.
    value = negative ? -v : v;
    return true;
}

// The part every field shares: its control, its offset and how it is coded.
BlockField BaseField(const std::string& control, int offset, FieldCodec codec) {
    BlockField f;
    f.Control = control;
    f.Offset = offset;
    f.Codec = codec;
    return f;
}

}  // namespace

bool BlockFieldInside(size_t blockSize, int offset, int width) {
    // The size test must come first, since blockSize - 2 would wrap around for a smaller block.
    // The offset test keeps byte 0 out and stops a negative offset from turning huge in the cast
    // below.
    if (blockSize < 3 || offset < 1 || width < 1) return false;
    // In a block of 20 bytes the last usable byte is 17: offset 16 with width 2 gives 18 <= 18 and
    // passes, offset 17 with width 2 gives 19 and fails.
    return static_cast<size_t>(offset) + static_cast<size_t>(width) <= blockSize - 2;
}

BlockField TextField(const std::string& control, int offset, int writeWidth, int readWidth) {
    BlockField f = BaseField(control, offset, FieldCodec::Text);
    f.WriteWidth = writeWidth;
    f.ReadWidth = readWidth;
    return f;
}

BlockField U16Field(const std::string& control, int offset, int min, int max, int scale) {
    BlockField f = BaseField(control, offset, FieldCodec::U16);
    f.WriteWidth = f.ReadWidth = 2;
    f.Min = min;
    f.Max = max;
    // Scale is a divisor when decoding, so it is kept at 1 or more.
    f.Scale = std::max(scale, 1);
    return f;
}

BlockField U8Field(const std::string& control, int offset, int min, int max, int readWidth) {
    // Uses the U16 codec with narrower widths. Min and Max are not cut to one byte here, so a
    // larger number keeps only its low byte: 300 is stored as 44.
    BlockField f = U16Field(control, offset, min, max);
    f.WriteWidth = 1;
    f.ReadWidth = readWidth == 2 ? 2 : 1;
    return f;
}

BlockField ListField(const std::string& control, int offset, std::vector<int> itemCodes, int fallbackIndex,
                     int noSelectionValue) {
    // The widths stay at the default of one byte; ScaledListField widens them. An empty itemCodes
    // means that the item index itself is stored.
    BlockField f = BaseField(control, offset, FieldCodec::List);
    f.ItemCodes = std::move(itemCodes);
    f.FallbackIndex = fallbackIndex;
    f.NoSelectionValue = noSelectionValue;
    return f;
}

BlockField ScaledListField(const std::string& control, int offset, int scale, int fallbackIndex,
                           int noSelectionValue) {
    // No item codes, so the index is what gets scaled: with scale 60, item 2 is stored as 120 and
    // 120 selects item 2.
    BlockField f = ListField(control, offset, {}, fallbackIndex, noSelectionValue);
    f.WriteWidth = f.ReadWidth = 2;
    f.Scale = std::max(scale, 1);
    return f;
}

BlockField GatedTextField(const std::string& control, int offset, int width, int gateOffset, uint8_t gateOn) {
    // One width serves both directions, so the zeros written for a closed gate cover all the bytes
    // that are read.
    BlockField f = TextField(control, offset, width, width);
    f.GateOffset = gateOffset;
    f.GateOn = gateOn;
    return f;
}

BlockField CustomField(const std::string& control, int offset,
                       std::function<void(std::span<const uint8_t>, FieldState&, const CodecEnv&)> decode,
                       std::function<void(const FieldState&, std::span<uint8_t>, const CodecEnv&)> encode) {
    // Offset is only informative for this codec: DecodeBlock and EncodeBlock hand over the whole
    // block without a range check. Either function may be empty, and that direction then does
    // nothing.
    BlockField f = BaseField(control, offset, FieldCodec::Custom);
    f.Decode = std::move(decode);
    f.Encode = std::move(encode);
    return f;
}

BlockField SwitchField(const std::string& control, int offset, uint8_t onValue, uint8_t offValue,
                       bool anyNonZeroIsOn) {
    BlockField f = BaseField(control, offset, FieldCodec::Switch);
    f.OnValue = onValue;
    f.OffValue = offValue;
    // Affects decoding only. With onValue 1 a stored 5 ticks the box when this is set, and
    // encoding then writes 1, not 5.
    f.AnyNonZeroIsOn = anyNonZeroIsOn;
    return f;
}

BlockField CodePageField(const std::string& control, int offset) {
    return BaseField(control, offset, FieldCodec::CodePage);
}

BlockField IntlCharsetField(const std::string& control, int offset) {
    return BaseField(control, offset, FieldCodec::IntlCharset);
}

bool EncodeTextField(const std::string& text, int width, const std::string& codePage, std::vector<uint8_t>& out,
                     std::string& bad, std::span<const uint8_t> read) {
    const size_t n = static_cast<size_t>(std::max(width, 0));
    // The width limit applies here, before padding, so the resize below only adds zeros and never
    // cuts a character.
    if (!EncodeTextKeepingReadWithin(text, read, codePage, n, out, bad)) return false;
    out.resize(n, 0);
    return true;
}

std::string DecodeTextField(std::span<const uint8_t> bytes, const std::string& codePage) {
    // A space ends the text as well: the bytes 41 42 20 43 (hex) decode to "AB".
    size_t n = 0;
    while (n < bytes.size() && bytes[n] > 32) ++n;
    return DecodeText(bytes.first(n), codePage);
}

std::string CheckNumberText(const std::string& text, int min, int max) {
    // An empty text is 0 moved into the range, so with 10 to 9999 it becomes "10". min must not be
    // above max, as std::clamp requires.
    if (TrimText(text).empty()) return std::to_string(std::clamp(0, min, max));
    long long v = 0;
    if (!ParseDecimal(text, v)) v = 0;
    if (v > max) return std::to_string(max);
    if (v < min) return std::to_string(min);
    // Also normalises the form: " 007" comes back as "7".
    return std::to_string(v);
}

void DecodeBlock(const BlockLayout& layout, std::span<const uint8_t> block, const CodecEnv& env,
                 FieldStates& states) {
    for (const BlockField& f : layout) {
        // Creates the state if the caller has not. Such a state has ItemCount 0, so a list decoded
        // into it ends up without a selection.
        FieldState& s = states[f.Control];
        if (f.Codec == FieldCodec::Custom) {
            if (f.Decode) f.Decode(block, s, env);
            continue;
        }
        int width = ReadWidthOf(f);
        // A field outside the block leaves its state untouched, so text or selection from an
        // earlier decode remains.
        if (!FieldInside(block.size(), f.Offset, width)) continue;
        std::span<const uint8_t> b = block.subspan(static_cast<size_t>(f.Offset), static_cast<size_t>(width));
        // Low byte first: 2C 01 (hex) is 44 + 256 = 300. The range check guarantees at least one
        // byte, so b[0] exists for every codec.
        const int value = width == 2 ? b[0] + 256 * b[1] : b[0];
        switch (f.Codec) {
            case FieldCodec::Text:
                if (f.GateOffset >= 0) {
                    const bool open =
                        FieldInside(block.size(), f.GateOffset, 1) && block[static_cast<size_t>(f.GateOffset)] == f.GateOn;
                    // Set only for gated fields; a text without a gate leaves Enabled as it is.
                    s.Enabled = open;
                    if (!open) {
                        s.Text.clear();
                        break;
                    }
                }
                s.Text = DecodeTextField(b, env.AnsiCodePage);
                break;
            case FieldCodec::U16:
                // Whole-number division drops the remainder: a stored 125 with scale 10 shows as
                // 12 and would be written back as 120.
                s.Text = std::to_string(value / std::max(f.Scale, 1));
                break;
            case FieldCodec::List: {
                const int stored = value / std::max(f.Scale, 1);
                int index = stored;
                bool coded = false;
                if (!f.ItemCodes.empty()) {
                    auto it = std::find(f.ItemCodes.begin(), f.ItemCodes.end(), stored);
                    coded = it != f.ItemCodes.end();
                    index = coded ? static_cast<int>(it - f.ItemCodes.begin()) : -1;
                }
                // With codes {3, 7}, a stored 7 is index 1. If the control offers only one item,
                // the code is known but has no row, so nothing is selected; a stored 5 is unknown
                // and takes FallbackIndex.
                if (index < 0 || index >= s.ItemCount) index = coded ? -1 : f.FallbackIndex;
                // Checks the fallback too, since it may itself lie beyond the items offered.
                s.Index = index >= 0 && index < s.ItemCount ? index : -1;
                break;
            }
            case FieldCodec::Switch:
                s.Checked = f.AnyNonZeroIsOn ? b[0] != 0 : b[0] == f.OnValue;
                break;
            case FieldCodec::CodePage:
                s.Text = std::to_string(b[0]);
                break;
            case FieldCodec::IntlCharset:
                // The one built-in codec that sets ItemCount itself, from the shared name table; a
                // byte beyond that table selects item 0.
                s.ItemCount = static_cast<int>(IntlCharsetNames().size());
                s.Index = b[0] < s.ItemCount ? b[0] : 0;
                break;
            case FieldCodec::Custom:
                break;
        }
    }
}

const BlockField* FindUnsendableTextField(const BlockLayout& layout, const FieldStates& states, const CodecEnv& env,
                                          std::string& bad, std::span<const uint8_t> block) {
    std::vector<uint8_t> bytes;
    for (const BlockField& f : layout) {
        auto it = states.find(f.Control);
        // Decoding creates a state for each field in the layout, so a missing one means the
        // control was never decoded or set; EncodeBlock skips it in the same way.
        if (f.Codec != FieldCodec::Text || it == states.end()) continue;
        // Must use the same width, code page and read bytes as EncodeBlock, or a text could pass
        // here and still be left out of the block.
        if (!EncodeTextField(it->second.Text, WriteWidthOf(f), env.AnsiCodePage, bytes, bad, TextFieldReadBytes(block, f)))
            return &f;
    }
    // The result points into layout, so the layout has to outlive its use.
    bad.clear();
    return nullptr;
}

void EncodeBlock(const BlockLayout& layout, const FieldStates& states, const CodecEnv& env,
                 std::span<uint8_t> block) {
    // Where fields share bytes, the later one in the layout wins.
    for (const BlockField& f : layout) {
        auto it = states.find(f.Control);
        if (it == states.end()) continue;
        const FieldState& s = it->second;
        if (f.Codec == FieldCodec::Custom) {
            if (f.Encode) f.Encode(s, block, env);
            continue;
        }
        int width = WriteWidthOf(f);
        if (!FieldInside(block.size(), f.Offset, width)) continue;
        uint8_t* b = block.data() + f.Offset;
        // Writes one or two bytes, low byte first. With width 1 the upper part of the value is
        // dropped without any notice.
        auto put = [&](long long v) {
            b[0] = static_cast<uint8_t>(v & 0xFF);
            if (width == 2) b[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        };
        switch (f.Codec) {
            case FieldCodec::Text: {
                std::vector<uint8_t> bytes;
                std::string bad;
                // The old bytes are taken from the block before the copy replaces them. On refusal
                // nothing is copied and the field keeps its content.
                if (EncodeTextField(s.Text, width, env.AnsiCodePage, bytes, bad, TextFieldReadBytes(block, f)))
                    std::copy(bytes.begin(), bytes.end(), b);
                break;
            }
            case FieldCodec::U16: {
                // The value as shown; the edit's value check only for a text that is no
                // 16-bit number (CheckValue normally ran when the edit lost the focus).
                long long v = 0;
                // With a range of 10 to 9999, "12000" is written as 12000 because it fits 16 bits,
                // "70000" becomes 9999 and "abc" becomes 10.
                if (!ParseDecimal(s.Text, v) || v < 0 || v > 65535)
                    v = std::clamp<long long>(std::stoll(CheckNumberText(s.Text, f.Min, f.Max)), 0, 65535);
                // Scaling can leave the 16-bit range, so the product is limited again: 7000 with
                // scale 10 is stored as 65535, not wrapped.
                put(std::clamp<long long>(v * std::max(f.Scale, 1), 0, 65535));
                break;
            }
            case FieldCodec::List:
                if (s.Index < 0) {
                    // The value is written as given, without Scale. The ItemCount test keeps a
                    // list that was never filled from overwriting the stored value.
                    if (f.NoSelectionValue >= 0 && s.ItemCount > 0) put(f.NoSelectionValue);
                    break;
                }
                // The reverse of decoding. An index beyond ItemCodes has no code and leaves the
                // bytes alone.
                if (f.ItemCodes.empty()) put(static_cast<long long>(s.Index) * std::max(f.Scale, 1));
                else if (s.Index < static_cast<int>(f.ItemCodes.size()))
                    put(static_cast<long long>(f.ItemCodes[static_cast<size_t>(s.Index)]) * std::max(f.Scale, 1));
                break;
            case FieldCodec::Switch:
                b[0] = s.Checked ? f.OnValue : f.OffValue;
                break;
            case FieldCodec::CodePage: {
                long long v = 0;
                // Only numbers that fit the single byte are written; "437" leaves the old code
                // page in place.
                if (ParseDecimal(s.Text, v) && v >= 0 && v <= 255) b[0] = static_cast<uint8_t>(v);
                break;
            }
            case FieldCodec::IntlCharset: {
                auto names = IntlCharsetNames();
                if (s.Index >= 0 && s.Index < static_cast<int>(names.size()))
                    b[0] = GetIntlCharsetNo(names[static_cast<size_t>(s.Index)]);
                break;
            }
            case FieldCodec::Custom:
                break;
        }
    }
}

// Space (32) is refused, in line with DecodeTextField, which would end the name there when it is
// read back.
bool BlockNameKeyPasses(char32_t key) { return key == 8 || key == 13 || (key >= 33 && key <= 127); }

bool BlockPinKeyPasses(char32_t key) {
    return key == 8 || key == 13 || key == 127 || (key >= '0' && key <= '9');
}

bool BlockNumberKeyPasses(char32_t key, const std::string& extra) {
    if (BlockPinKeyPasses(key)) return true;
    // The limit of 128 must hold before the cast: character 0x12D would otherwise be cut to 0x2D
    // and pass as "-".
    return key < 128 && key != 0 && extra.find(static_cast<char>(key)) != std::string::npos;
}

// ---- G784 / G651 ----

namespace {

// Language mode over bytes 81, 133 and L: item 0 (81=0, 133=1, L kept), item 1 (1, 0, 0),
// item 2 (1, 2, 1). Byte 133 is written, never read.
void DecodeG784LanguageMode(std::span<const uint8_t> block, FieldState& s, const CodecEnv& env) {
    // Byte 81 needs no check of its own, because a block that holds byte 133 also holds it. With
    // the default L of 219 the block must have at least 222 bytes.
    if (!FieldInside(block.size(), 133, 1) || !FieldInside(block.size(), env.LangFlagOffset, 1)) return;
    // Byte 81 alone decides item 0; L only separates items 1 and 2. So 81=1 with L=5 gives item 2.
    if (block[81] == 0) s.Index = 0;
    else s.Index = block[static_cast<size_t>(env.LangFlagOffset)] != 0 ? 2 : 1;
    // A control with fewer items falls back to item 0. With ItemCount 0 the index is kept
    // unchecked.
    if (s.ItemCount > 0 && s.Index >= s.ItemCount) s.Index = 0;
}

void EncodeG784LanguageMode(const FieldState& s, std::span<uint8_t> block, const CodecEnv& env) {
    // The same test as in decoding, made before the first write, so the three bytes change
    // together or not at all.
    if (!FieldInside(block.size(), 133, 1) || !FieldInside(block.size(), env.LangFlagOffset, 1)) return;
    const size_t l = static_cast<size_t>(env.LangFlagOffset);
    switch (s.Index) {
        case 0:
            block[81] = 0;
            block[133] = 1;
            break;
        case 1:
            block[81] = 1;
            block[133] = 0;
            block[l] = 0;
            break;
        case 2:
            block[81] = 1;
            block[133] = 2;
            block[l] = 1;
            break;
        default:
            break;  // no selection: none of the three is written
    }
}

}  // namespace

BlockLayout G784BlockLayout() {
    // Equivalent to a CustomField call. Offset 81 is for reference, as the codec addresses its
    // bytes directly and takes L from the CodecEnv passed at run time.
    BlockField language;
    language.Control = "cmbLanguageMode";
    language.Offset = 81;
    language.Codec = FieldCodec::Custom;
    language.Decode = DecodeG784LanguageMode;
    language.Encode = EncodeG784LanguageMode;
    // The table order is the encoding order. The lists use the ListField defaults: one byte
    // holding the item index, with item 0 chosen for a stored value that is no item.
    return {
        TextField("txtBTName", 10, 16, 16),
        TextField("txtBTPWD", 28, 4, 4),
        SwitchField("chkSimplePairing", 88, 1, 0, true),
        U16Field("txtPowerDown", 36, 0, 9999),
        U16Field("txtStandBy", 34, 10, 9999),
        ListField("cmbDensity", 42),
        CodePageField("cmbCodepage", 45),
        ListField("cmbPaperType", 78),
        language,
    };
}
