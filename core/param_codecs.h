#pragma once
// Field codecs and layout tables of the block parameter windows. A window's layout is a table of
// fields (offset, write width, read width, codec, control name); decoding turns the block's bytes
// into control states, encoding writes the control states back into the same block. Bytes that no
// field covers are never touched, and neither are the block's marker (byte 0) and its checksum
// (last two bytes): those belong to the block read and write services.
//
// Control states are plain values (FieldState) so the codecs are tested without windows; the
// window frame (ui/params/block_frame.h) moves them to and from its controls.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class FieldCodec {
    Text,         // low bytes of the text, zero-filled; read stops before the first byte <= 32
    U16,          // number of WriteWidth bytes (1 or 2, low byte first) read from ReadWidth bytes,
                  // shown as decimal text (stored value / Scale), bounded Min..Max
    List,         // WriteWidth bytes (1 or 2): the item index (or ItemCodes[index]) times Scale
    Switch,       // one byte: OnValue when ticked, OffValue otherwise
    CodePage,     // one byte: the code-page number, shown as its decimal text
    IntlCharset,  // one byte: GetIntlCharsetNo of the selected name (0..15)
    Custom,       // the field's own Decode / Encode
};

// What a control holds, in codec terms.
struct FieldState {
    std::string Text;      // edits: the text; code page: the number as decimal text
    int Index = -1;        // lists: the selected item, -1 for none
    int ItemCount = 0;     // lists: the number of items the control offers
    bool Checked = false;  // switches
    // Control state decoding asks for; unset: the control keeps its state.
    std::optional<bool> Enabled;
    std::optional<bool> ReadOnly;
};
using FieldStates = std::map<std::string, FieldState>;

// Values a layout needs at run time.
struct CodecEnv {
    std::string AnsiCodePage = "CP1252";  // single-byte code page of user text
    int LangFlagOffset = 219;             // byte L of the G784/G651 language mode
};

struct BlockField {
    std::string Control;  // objectName of the control
    int Offset = 0;
    int WriteWidth = 1;
    int ReadWidth = 1;
    FieldCodec Codec = FieldCodec::List;
    int Min = 0, Max = 65535;           // U16
    int Scale = 1;                      // U16, List: stored value = shown value (or code) * Scale
    std::vector<int> ItemCodes;         // List: the code of each item (empty: the index)
    // List: the item a stored value that is no item selects (-1: no selection). A coded list
    // whose stored code names an item the control does not offer shows no selection.
    int FallbackIndex = 0;
    // List: what a list without a selection writes (-1: the bytes stay as read). A list that
    // offers no items at all (ItemCount 0) shows nothing of its bytes and leaves them as read.
    int NoSelectionValue = -1;
    // Text: decoded (and the edit enabled) only when the byte at GateOffset is GateOn; otherwise
    // the edit is disabled and empty, and so writes zeros.
    int GateOffset = -1;
    uint8_t GateOn = 0;
    uint8_t OnValue = 1, OffValue = 0;  // Switch
    bool AnyNonZeroIsOn = false;        // Switch: decoding ticks the box for any value but 0
    std::function<void(std::span<const uint8_t>, FieldState&, const CodecEnv&)> Decode;  // Custom
    std::function<void(const FieldState&, std::span<uint8_t>, const CodecEnv&)> Encode;  // Custom
};
// Fields in encoding order.
using BlockLayout = std::vector<BlockField>;

// Field constructors for the layout tables.
BlockField TextField(const std::string& control, int offset, int writeWidth, int readWidth);
BlockField U16Field(const std::string& control, int offset, int min, int max, int scale = 1);
// A number written as one byte (the value's low byte) and read from readWidth bytes (1 or 2).
BlockField U8Field(const std::string& control, int offset, int min, int max, int readWidth = 1);
BlockField ListField(const std::string& control, int offset, std::vector<int> itemCodes = {},
                     int fallbackIndex = 0, int noSelectionValue = -1);
// A 16-bit list: the item index times scale; decoding selects stored value / scale.
BlockField ScaledListField(const std::string& control, int offset, int scale, int fallbackIndex,
                           int noSelectionValue = -1);
// A text field decoded only when the byte at gateOffset holds gateOn (see BlockField::GateOffset).
BlockField GatedTextField(const std::string& control, int offset, int width, int gateOffset, uint8_t gateOn);
// A field of the window's own codec.
BlockField CustomField(const std::string& control, int offset,
                       std::function<void(std::span<const uint8_t>, FieldState&, const CodecEnv&)> decode,
                       std::function<void(const FieldState&, std::span<uint8_t>, const CodecEnv&)> encode);
BlockField SwitchField(const std::string& control, int offset, uint8_t onValue, uint8_t offValue,
                       bool anyNonZeroIsOn = false);
BlockField CodePageField(const std::string& control, int offset);
BlockField IntlCharsetField(const std::string& control, int offset);

// Decodes every field that lies inside the block into states[field.Control]. A list's ItemCount
// must be set by the caller beforehand (it decides which stored values are valid items); the
// other members of a state are overwritten.
void DecodeBlock(const BlockLayout& layout, std::span<const uint8_t> block, const CodecEnv& env,
                 FieldStates& states);
// The first text field whose state EncodeTextField refuses, with the character it refuses in bad
// (empty: too long for its bytes); nullptr when every text can be written. The check before a
// write: a refused text writes nothing. block: the block the texts were read from, as EncodeBlock
// gets it.
const BlockField* FindUnsendableTextField(const BlockLayout& layout, const FieldStates& states, const CodecEnv& env,
                                          std::string& bad, std::span<const uint8_t> block = {});
// Encodes the fields in layout order. A field whose control has no state, a list without a
// selection (unless the field states its NoSelectionValue and the list has items), a text that
// FindUnsendableTextField refuses and a code page that is not a number leave their bytes as they
// are; so does every field that does not lie
// inside the block or would touch byte 0 or the last two bytes. A text field's bytes in the block
// are the ones its text was read from: the characters the user left keep them (EncodeTextField).
void EncodeBlock(const BlockLayout& layout, const FieldStates& states, const CodecEnv& env,
                 std::span<uint8_t> block);

// Whether width bytes at offset lie inside a block of blockSize bytes, clear of the marker and
// the checksum (for the custom codecs).
bool BlockFieldInside(size_t blockSize, int offset, int width);

// The text field: the text exactly in the code page, the rest of width zero; the characters of
// the bytes read (the field's bytes up to the first byte <= 32) that the user left keep those bytes
// (EncodeTextKeepingReadWithin). False, with nothing to write, when the code page does not hold
// one of its characters (that character in bad) or when its bytes are more than width (bad
// empty): a text is never cut and never written with stand-ins. And the reading side: at most
// width bytes up to the first byte <= 32.
bool EncodeTextField(const std::string& text, int width, const std::string& codePage, std::vector<uint8_t>& out,
                     std::string& bad, std::span<const uint8_t> read = {});
std::string DecodeTextField(std::span<const uint8_t> bytes, const std::string& codePage);

// The value check of a numeric edit when it loses the focus: an empty (trimmed) text becomes "0";
// above max it becomes max; then below min it becomes min. A text that is no decimal number
// counts as 0 (and so becomes the lower bound when that is above 0).
std::string CheckNumberText(const std::string& text, int min, int max);

// Key filters of the block windows; key 8 Backspace, 13 Enter, 127 DEL. The address fields take
// IsDigitKey (core/general.h).
bool BlockNameKeyPasses(char32_t key);                              // 8, 13, 33..127
bool BlockPinKeyPasses(char32_t key);                               // 8, 13, 0-9, 127
bool BlockNumberKeyPasses(char32_t key, const std::string& extra);  // 8, 13, 0-9, 127, extra

// ---- the G784 / G651 layout ----
inline constexpr int G784LangFlagOffset = 219;
inline constexpr int G784SercalLangFlagOffset = 227;
// txtBTName, txtBTPWD, chkSimplePairing, txtPowerDown, txtStandBy, cmbDensity, cmbCodepage,
// cmbPaperType, cmbLanguageMode (bytes 81, 133 and env.LangFlagOffset).
BlockLayout G784BlockLayout();
