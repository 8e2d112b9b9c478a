#pragma once
// A text used as one folder or file name (a printer model name, for instance) becomes exactly one
// safe path component: "/", "\", NUL and control characters are replaced by "_", "." and ".."
// are refused (become "_"), and an empty text becomes "_". The result can never leave the folder
// it is appended to.
#include <string>

std::string SafePathComponent(const std::string& name);
