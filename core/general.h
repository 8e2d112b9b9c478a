#pragma once
// General routines used everywhere: splitting and testing texts, bytes and hexadecimal text,
// the two checksums of the printer links, numbers, times and waits, small file and INI routines,
// key filters, name=value lists and file-name checks.
//
// Texts are UTF-8; "character" means a Unicode code point. Byte arrays come as spans with their
// size: a request for bytes outside the array is refused (nothing read or written, see each
// routine). Routines that raise say so; the others never throw.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct Context;

// A text that is not a number where one is required (the application shows its message).
class ConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A file that cannot be opened or read.
class FileIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- splitting and list texts ----

// Pieces between occurrences of sep (case-sensitive); the rest after the last separator is always
// added, so "a|" gives "a" and "", and "" gives one empty piece. An empty separator gives the text.
std::vector<std::string> SplitText(const std::string& text, const std::string& sep);
void SplitTextTo(const std::string& text, const std::string& sep, std::vector<std::string>& list);
// As SplitText, but only non-empty pieces; nothing when list is null.
void SplitTextNoEmpty(const std::string& text, const std::string& sep, std::vector<std::string>* list);
// The pieces with sep between them ("" for none).
std::string JoinText(const std::vector<std::string>& pieces, const std::string& sep);
// Consecutive pieces of n characters, the last one shorter; no empty piece and no piece that is a
// single NUL character. n <= 0 gives an empty list.
std::vector<std::string> SplitByLength(const std::string& text, int n);
// Lines of an ANSI text file (CR LF or LF) that are not empty after trimming blanks and control
// characters; each line is kept untrimmed. A missing or unreadable file gives what was read.
std::vector<std::string> LoadTextFileLines(const Context& ctx, const std::string& path);
// Occurrences of sub in text ignoring ASCII case; overlapping ones count ("aa" twice in "aaa").
int CountSubstring(const std::string& sub, const std::string& text);

// ---- hexadecimal text and bytes ----
// Digits are upper-case; a byte always gives two.

// Two digits and a blank for each byte of the text exactly in the ANSI code page (EncodeTextExact),
// appended to out. False, out unchanged, when the code page does not hold a character of the
// text (that character in bad): no byte stands in for it.
bool AnsiToHexText(const Context& ctx, const std::string& text, std::string& out, std::string& bad);
void BytesToHexSpaced(std::span<const uint8_t> bytes, std::string& out);
// The first n bytes; nothing is appended when n is negative or beyond the array.
void BytesToHexSpacedN(std::span<const uint8_t> bytes, int n, std::string& out);
// The first n bytes of an array of 16-bit words, in memory order (low byte first).
void BufferToHexSpacedN(std::span<const uint16_t> words, int n, std::string& out);
void BytesToHexN(std::span<const uint8_t> bytes, int n, std::string& out);
// A blank and two digits for each byte of [first, last); "" when last <= first or out of range.
std::string BytesToHexRange(std::span<const uint8_t> bytes, int first, int last);
// At least two digits (10 -> "0A", 500 -> "1F4"); a negative value as its 32-bit pattern.
std::string IntToHex2(long long value);
// Cells of a hexadecimal text such as "1B 1C 26": two characters and one separator each; an
// empty text counts as one cell.
int GetHexadecimalStrNum(const std::string& text);
// Writes the value of each two-character cell to buffer[index + k] (k: the cell's position),
// for the first count cells. Raises ConversionError for a two-character cell that is not
// hexadecimal and std::out_of_range when a cell would land outside the buffer; in both cases
// nothing is written.
void HexadecimalStrToBytes(const std::string& text, int count, std::span<uint8_t> buffer, int index);
int HexDigitValue(char32_t c);  // 0..15; 0 for other characters
// Sum of digit x 16^position over the trimmed text, other characters counting 0, in unsigned
// 32-bit arithmetic (wraps, never undefined).
uint32_t HexTextToInt(const std::string& text);
// Bytes as the characters of the same code (byte b -> U+00bb).
void BytesToTextUntilBlank(std::span<const uint8_t> bytes, std::string& out);
// "" when [start, start + n) is not inside the array.
std::string BytesToTextSkipNul(std::span<const uint8_t> bytes, int start, int n);
// At most n bytes from start, stopping at 0x00 or 0xFF; "" when the range is not inside the array.
std::string BytesToTextUntilNul(std::span<const uint8_t> bytes, int start, int n);
// The low byte of each character from buffer[0]; false with nothing written for an empty text
// or a text longer than the buffer.
bool TextToByteBuffer(const std::string& text, std::span<uint8_t> buffer);
// The text in the given Windows code page; an empty text leaves result untouched.
void TextToCodePageBytes(const std::string& text, int codePage, std::vector<uint8_t>& result);
// The UTF-8 bytes of the text into buffer[offset..]; their number, or -1 (nothing written) when
// they do not fit.
int TextToUtf8Buffer(const std::string& text, std::span<uint8_t> buffer, int offset);
int Utf8ByteCount(const std::string& text);
// bytes[offset] + 256 x bytes[offset + 1]; 0 when out of range.
uint16_t GetUInt16At(std::span<const uint8_t> bytes, int offset);
// Copies n bytes from source[0..] to destination[index..]; nothing when both are the same array.
// False (nothing copied) when either range is outside its array.
bool CopyBytesAt(std::span<const uint8_t> source, std::span<uint8_t> destination, int index, int n);

// ---- checksums ----

// CRC-32 (reflected, polynomial EDB88320) with the register started at 0 and complemented at the
// end: "abc" -> 359A672F, "123456789" -> D202D277. 0 when the range is outside the array.
uint32_t CalcCrc32(std::span<const uint8_t> bytes, int start, int n);
// Low 16 bits of the sum of the first n bytes; 0 when n is out of range.
uint16_t CalcSum16(std::span<const uint8_t> bytes, int n);

// ---- numbers, times and waits ----

// The number plus one with a leading "0" below 10 ("0" -> "01", "9" -> "10"). Raises
// ConversionError when the text is not an integer.
std::string NextNumberText(const std::string& numberText);
// A decimal text with "." (blanks, sign, digits, fraction, exponent); 0 for anything else.
long double TextToFloat(const std::string& text);
// Rounded to n decimals, halves away from zero, independent of the locale.
long double RoundFloatExt(int n, long double value);
double RoundFloat(int n, double value);
// The integer with the user's thousands separator (Context::ThousandsSeparator); "" when the
// text is no integer.
std::string FormatNumberText(const Context& ctx, const std::string& intText);
// Milliseconds from start to now across the wrap-around of the 32-bit tick counter.
uint32_t TickDiff(uint32_t start, uint32_t now);
long long SecondsBetweenTimes(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b);
std::chrono::system_clock::time_point GetNow(const Context& ctx);
// A pause without message processing.
void SleepMs(const Context& ctx, int ms);
// True when the user has asked to leave the GUI thread's running exchange (Context::ExchangeStopped).
bool ExchangeStopped(const Context& ctx);
// Waits in steps of Timing.DelayStepMs (100 ms), handling window messages after each step, until
// the requested time is reached (rounded up to a whole step); 0 or less returns at once. Ends
// after the step in which the exchange was stopped (ExchangeStopped).
void DelayWithMessages(const Context& ctx, int ms);
// Handles window messages in short steps (Timing.MessageStepMs) until more than ms milliseconds
// have passed by the tick count; a negative time returns at once. Ends after the step in which the
// exchange was stopped (ExchangeStopped).
void WaitTicksProcessing(const Context& ctx, int ms);
// WaitTicksProcessing that a stop request (set while the messages are handled, e.g. by a close)
// ends after the step in which it came; false when it or the exchange was stopped (also when it
// was set before).
bool WaitTicksProcessingUnlessStopped(const Context& ctx, int ms, const std::atomic<bool>& stop);

// ---- files, folders and INI files ----

std::string GetExeDir(const Context& ctx);  // the program folder, ending with "/"
std::string GetPathDelim();                 // "/"
// The per-user data root (the XDG data folder) without a trailing "/".
std::string GetLocalAppData(const Context& ctx);
// Size in bytes; -1 when the file cannot be opened for reading.
long long GetFileSizeByName(const std::string& path);
// The whole file. Raise FileIoError for a missing or unreadable file.
void LoadFileToBytes(const std::string& path, std::vector<uint8_t>& bytes);
// The same for a file of at most maxBytes; a larger one is not read (bytes unchanged). The size
// the file had when it was opened.
size_t LoadFileToBytesUpTo(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
// The whole file into buffer[0..]; 0. Raises FileIoError for a missing or unreadable file and for
// a file larger than the buffer (then nothing is written).
int LoadFileToBuffer(const std::string& path, std::span<uint8_t> buffer);
// Creates the file with length 0 unless it exists; false when it does not exist afterwards.
bool CreateEmptyFile(const std::string& path);
// One value into an INI file (file and section created as needed); false when not written.
bool WriteIniString(Context& ctx, const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
// True when the section holds a key of exactly that name (case-sensitive).
bool IniKeyExists(Context& ctx, const std::string& path, const std::string& section, const std::string& key);

// ---- key filters and small routines ----

bool IsAlnumKey(char32_t key);  // backspace (8), 0-9, A-Z, a-z
bool IsDigitKey(char32_t key);  // backspace (8), 0-9
bool UpperCaseKey(char32_t& key);  // a-z to A-Z in place; always true

// name=value lines: the value of the first line with that name / the name of the first line with
// that value (exact comparison); found false and "" otherwise, also for no list.
bool FindValueByName(const std::string& name, const std::vector<std::string>* list, std::string& value);
bool FindNameByValue(const std::string& value, const std::vector<std::string>* list, std::string& name);
// The value parts of name=value lines, in order (what a combo box shows).
std::vector<std::string> ValuesOfNameValueList(const std::vector<std::string>& list);

enum ReplaceFlags : unsigned { ReplaceAll = 1, ReplaceIgnoreCase = 2 };
std::string ReplaceTextEx(const std::string& text, const std::string& pattern, const std::string& replacement,
                          unsigned flags);
// Only the first occurrence, case-sensitive (the "{0}" placeholders of the language texts).
std::string ReplaceTextFirst(const std::string& text, const std::string& pattern, const std::string& replacement);
bool SameTextNoCase(const std::string& a, const std::string& b);  // ASCII case ignored

// A zero-terminated UTF-16 buffer (as the optional libraries use) to a text, and back. The copy
// writes at most buffer.size() - 1 characters and always terminates; false when it had to cut.
std::string PCharToText(std::span<const char16_t> buffer);
bool CopyTextToPChar(const std::string& text, std::span<char16_t> buffer);
std::string BoolToText(bool value);  // "true" / "false"

// "" when the name is acceptable; otherwise the language text "msgASCIIFileName". A name with a
// blank or a character above U+00FF is refused.
std::string CheckFileNameAscii(Context& ctx, const std::string& fileName);
// Longer than maximum characters: "_Err_FileNameLength" with maximum + 1 for its number;
// otherwise CheckFileNameAscii.
std::string CheckFileNameLength(Context& ctx, const std::string& fileName, int maximum);
// For the language ids of the one customer edition's language file: its label before the key.
std::string DecorateLangKey(const std::string& languageId, const std::string& key);
bool IsFactoryMode(const Context& ctx);  // AreaFlag is 0
void SetToolType(Context& ctx, const std::string& toolType);
void AssignText(std::string& variable, const std::string& value);
void AssignAnsiText(std::string& variable, const std::string& value);
void SetIntValue(int& variable, int value);
void SetByteValue(uint8_t& variable, uint8_t value);
void SetByteValue(bool& variable, bool value);
void DebugTrace(const std::string& text);  // trace hook, no effect
void DoNothing();

// Trims blanks and control characters (codes up to 32) from both ends.
std::string TrimText(const std::string& text);
// A label's caption as a name inside a sentence: without its closing colon (":" or the full-width
// "：") and the blanks around it.
std::string CaptionAsName(const std::string& caption);
// The lines of a text ended by CR LF or LF (a last line without an end counts too).
std::vector<std::string> SplitLines(const std::string& text);
bool IsHexDigit(char32_t c);  // 0-9, A-F, a-f
// [start, start + n) lies inside an array of the given size (negative start or n: no).
bool RangeInside(size_t size, long long start, long long n);

// Plain file access that never throws: the whole file (false when it cannot be opened or a read
// fails; what was read stays in bytes), and writing all of data to an open descriptor.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteAllToFd(int fd, const void* data, size_t size);
