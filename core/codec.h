#pragma once
// Conversions between UTF-8 text and the bytes of a code page, through iconv. Code pages are
// named as iconv knows them ("CP1252", "CP936", "UTF-8"); CodePageName turns a Windows code-page
// number into that name. Nothing here throws.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// "CP<n>" for a Windows code-page number; 65001 gives "UTF-8", 1200 "UTF-16LE", 0 "CP1252".
std::string CodePageName(int codePage);

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// A code page holds a character when it has a whole character for it: bytes that decode, on
// their own, back to that very character. Not held: a character iconv maps one way only (CP932
// takes "¥" to 5C, which reads back as a backslash), a character iconv drops (the tag characters
// U+E0000..U+E007F), and a Latin-1 letter whose byte is a lead byte of a double-byte code page
// (è is E8 in CP1252, but E8 starts a two-byte character in CP932). In a single-byte code page a
// character U+0080..U+00FF is held as the byte of the same value when the code page leaves that
// byte undefined, so that text decoded from such a byte encodes back to it; in a double-byte
// code page the DoubleByteStandIn of a byte is held as that byte, for the same reason.
//
// UTF-8 text to bytes of the code page. A character the code page does not hold becomes "?", as
// the Windows conversion does with its default character; malformed UTF-8 bytes likewise.
// An unknown code page gives the UTF-8 bytes unchanged.
std::vector<uint8_t> EncodeText(std::string_view utf8, const std::string& codePage);
// The same without any replacement, for text that must reach the printer as typed: false when
// the code page does not hold a character, the UTF-8 is malformed or iconv does not know the
// code page; `bad` is then the first such character (empty for an unknown code page) and `out`
// is left empty. What it gives decodes back to the text (in CP1255 and CP1258 a base letter and
// a combining mark may read back composed).
bool EncodeTextExact(std::string_view utf8, const std::string& codePage, std::vector<uint8_t>& out,
                     std::string& bad);
// EncodeTextExact for a value of at most maxBytes bytes: also false, with out and bad empty, when
// the text's bytes are more than that; a text is never cut. For a code page iconv does not know,
// bad is the text itself.
bool EncodeTextWithin(std::string_view utf8, const std::string& codePage, size_t maxBytes, std::vector<uint8_t>& out,
                      std::string& bad);
// The bytes that go back for a text shown from bytes read in the code page (DecodeText) and then
// perhaps edited: what the user left as it was keeps the bytes it was read from, and only the
// edited part is encoded, by EncodeTextExact. A text left whole gives back exactly the bytes
// read, also where the code page has other bytes for the same character (CP932's NEC and IBM
// rows, a few CP950 pairs) or no character for them (a stand-in, U+FFFD). What was left as it was:
// the longest series of the text's characters, in order, that are characters read (each from its
// own bytes; where the code page composes characters on reading, only the whole text). What it
// gives reads back as the text (as far as EncodeTextExact's does): where the bytes kept and
// encoded would read as other characters side by side (a kept lead byte that takes the next byte
// as its trail, kept UTF-8 pieces that join), or where the edited part does not encode, it is the
// plain EncodeTextExact of the text instead, or its refusal (false, out empty, bad as
// EncodeTextExact gives it).
bool EncodeTextKeepingRead(std::string_view utf8, std::span<const uint8_t> read, const std::string& codePage,
                           std::vector<uint8_t>& out, std::string& bad);
// EncodeTextKeepingRead for a value of at most maxBytes bytes: where what it keeps is more than
// that, EncodeTextWithin of the text (so false, with out and bad empty, for a text too long either
// way). A text is never cut.
bool EncodeTextKeepingReadWithin(std::string_view utf8, std::span<const uint8_t> read, const std::string& codePage,
                                 size_t maxBytes, std::vector<uint8_t>& out, std::string& bad);
// True when the code page holds every character of the text (EncodeText puts no "?" in); false
// for malformed UTF-8 too. An unknown code page: true (the bytes pass unchanged).
bool TextFitsCodePage(std::string_view utf8, const std::string& codePage);
// The bytes the text takes in the code page (EncodeTextExact), character by character where that
// refuses the whole: a character the code page does not hold (or a malformed byte) counts as one
// byte; sending refuses it anyway. An unknown code page counts the UTF-8 bytes.
size_t TextByteCount(std::string_view utf8, const std::string& codePage);
// True when iconv knows the code page (or it is UTF-8).
bool IsKnownCodePage(const std::string& codePage);

// The character that stands in, in a double-byte code page (CP932, CP936, CP949, CP950), for a
// byte that is no character on its own (a lead byte without its trail byte, a byte the page
// leaves unassigned): a private-use character for each byte, U+10FF00 plus the byte, that such a
// code page encodes back as that very byte. (No code page maps that plane; the private-use
// characters of the first plane are characters of CP950 and CP932.)
constexpr char32_t DoubleByteStandIn(uint8_t b) { return 0x10FF00 + b; }

// Bytes of the code page to UTF-8. In a single-byte code page a byte that the code page does not
// define becomes the character of the same code (U+0000..U+00FF); a sequence of bytes that iconv
// takes in as one and then finds illegal (the CP949 pair A2 E8) becomes one U+FFFD, and the text
// goes on after it. A double-byte code page is read by its own lead and trail byte ranges: a lead
// byte with a trail byte after it is one character, or one U+FFFD when the page has none for the
// pair; any other byte is its character alone, or its DoubleByteStandIn. Every byte is read once,
// and no character is read from beyond the input. An unknown code page decodes as Latin-1.
std::string DecodeText(std::span<const uint8_t> bytes, const std::string& codePage);
std::string DecodeText(std::string_view bytes, const std::string& codePage);

// Byte value b as the character U+00bb, and back (characters above U+00FF keep their low byte,
// the way a UTF-16 character's low byte is taken).
std::string Latin1ToUtf8(std::span<const uint8_t> bytes);
std::vector<uint8_t> Utf8ToLowBytes(std::string_view utf8);

// The code points of a UTF-8 text (malformed bytes give their byte value), and back.
std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view cps);
void AppendUtf8(std::string& out, char32_t cp);

// UTF-16LE bytes (without byte-order mark) to UTF-8 and back; unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view utf8);

// How a text file is stored: a byte-order mark decides; without one, well-formed UTF-8 is UTF-8
// and anything else is in the "ANSI" code page.
enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Ansi };
TextEncoding DetectTextEncoding(std::string_view bytes);
size_t BomLength(TextEncoding encoding);
// The text of a file's bytes by DetectTextEncoding (byte-order mark dropped); always well-formed
// UTF-8 (a malformed byte behind a UTF-8 byte-order mark becomes the character of its code).
std::string DecodeFileText(std::string_view bytes, const std::string& ansiCodePage);
// The text of bytes stored in that encoding (without the byte-order mark), as DecodeFileText
// reads them once it has told the encoding.
std::string DecodeFileTextAs(std::string_view body, TextEncoding encoding, const std::string& ansiCodePage);
// The bytes of a file that DecodeFileText reads back as this (well-formed UTF-8) text: the ANSI
// code page when that holds every character and its bytes are not taken for UTF-8 or a byte-order
// mark; else UTF-8, behind a byte-order mark of its own when the text begins with U+FEFF.
std::string EncodeFileText(std::string_view text, const std::string& ansiCodePage);
// The bytes, when DecodeFileText reads them as the text; else EncodeFileText of the text. For a
// file whose bytes were edited in place: an edit that made the readers take the remaining bytes
// for another encoding (ANSI bytes that now happen to be UTF-8, ...) gives the text new bytes.
std::string KeepFileTextReadable(std::string bytes, std::string_view text, const std::string& ansiCodePage);
