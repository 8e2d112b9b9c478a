#pragma once
// Names that travel inside a printer command between double quotes (file and object names of the
// text commands, the target of a download or delete request). The command language has no
// escaping, so a name with a double quote, a backslash, a control character or DEL could end the
// quoted field early or change the command; such a name is refused before anything is sent.
// Use this wherever a name from the user, a file or the printer itself is embedded in a command.
#include <string>

struct Context;

// True when the name holds none of: '"', '\\', bytes 0x00..0x1F, 0x7F. Bytes from 0x80 (UTF-8 or
// ANSI letters) and the empty name pass.
bool IsSafeCommandName(const std::string& name);

// The name with its unsafe characters shown as <xx> (hexadecimal), for lists and boxes.
std::string VisibleCommandName(const std::string& name);

// The message for a refused name: the language text of "_Err_UnsafeName" followed by the name
// with its unsafe characters shown as <xx> (hexadecimal), so the box itself stays readable.
std::string UnsafeCommandNameText(Context& ctx, const std::string& name);

// Values that the user types for a setval (a Wi-Fi name or password) travel between double quotes
// as well. A backslash is an ordinary character there; a double quote, a control character
// (0x00..0x1F) or DEL is not. True when the value holds none of those.
bool IsSafeCommandValue(const std::string& value);
