#pragma once
// The code-page list of the key-based parameter windows: "key=caption" rows whose key is the
// printer's code-page number. The rows differ by printer family and, for one family, by the
// command set the printer runs (ParaCmdSetText). Independent of the code-page tables of the block
// windows (core/codepage_tables.h).
#include <string>
#include <vector>

struct Context;

// Empties the list and adds the rows for the selected model; nothing when list is null.
void FillCodePageListByModel(Context& ctx, std::vector<std::string>* list);
