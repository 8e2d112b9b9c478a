#pragma once
// Names that travel inside a printer command between double quotes (file and object names of the
// text commands, the target of a download or delete request). The command language has no
// escaping, so a name with a double quote, a backslash, a control character or DEL could end the
// quoted field early or change the command; such a name is refused before anything is sent.
// Use this wherever a name from the user, a file or the printer itself is embedded in a command.
//
// The check judges the bytes that will be sent, never the text they came from: in a double-byte
// code page the second byte of a character may be a backslash (CP932 "表" is 95 5C) and a
// character may have no form of its own ("¥" would go out as 5C). A name the printer listed is
// its own bytes and is sent back as it came; a name the user chose goes out as its bytes in the
// ANSI code page (CommandNameBytes).
#include <cstddef>
#include <optional>
#include <string>

struct Context;

// True when the bytes hold none of: '"', '\\', bytes 0x00..0x1F, 0x7F. Bytes from 0x80 (UTF-8 or
// ANSI letters) and the empty name pass.
bool IsSafeCommandName(const std::string& bytes);

// The bytes a name the user chose (a file name) goes out as: the text in the ANSI code page
// (Context::AnsiCodePage), exactly. nullopt when the code page does not hold every character of
// it: the printer would get another name. The bytes are not judged here.
std::optional<std::string> CommandNameBytes(const Context& ctx, const std::string& text);

// A name the user chose: true when the code page holds it (CommandNameBytes) and its bytes pass
// IsSafeCommandName.
bool IsSafeChosenName(const Context& ctx, const std::string& text);

// The name's bytes as text in the code page, with the unsafe characters shown as <xx>
// (hexadecimal), for lists and boxes.
std::string VisibleCommandName(const std::string& bytes, const std::string& codePage);

// The message for a refused name: the language text of "_Err_UnsafeName" followed by the name
// (bytes in the ANSI code page) with its unsafe characters shown as <xx> (hexadecimal), so the box
// itself stays readable.
std::string UnsafeCommandNameText(Context& ctx, const std::string& bytes);
// The same for a name the user chose (text; a character the code page does not hold shows as "?").
std::string UnsafeChosenNameText(Context& ctx, const std::string& text);

// The message for a typed text that the ANSI code page does not hold (it is refused, never sent
// with stand-ins): the language text of "_Err_TextOutsideCodePage" naming the field. The text
// itself stays out of the message (it may be a password).
std::string TextOutsideCodePageText(Context& ctx, const std::string& field);
// The message for a typed text that takes more bytes than its field holds (it is refused, never
// cut): the language text of "_Err_TextTooLong" naming the field and the bytes it holds.
std::string TextTooLongText(Context& ctx, const std::string& field, size_t maxBytes);
// The message for a text key's value that cannot go out (AnsiKeyTextBytes, KeyTextBytes): bad is
// the character the code page lacks, empty for a text longer than its key's maxBytes.
std::string UnsendableTextText(Context& ctx, const std::string& field, const std::string& bad, size_t maxBytes);

// Values that the user types for a setval (a Wi-Fi name or password) travel between double quotes
// as well. A backslash is an ordinary character there; a double quote, a control character
// (0x00..0x1F) or DEL is not. True when the value holds none of those.
bool IsSafeCommandValue(const std::string& value);
