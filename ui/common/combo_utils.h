#pragma once
// Combo-box routines of the general routines: filling from name=value lines and selecting an
// item by its exact text.
#include <QComboBox>
#include <string>
#include <vector>

// Nothing when list is null; else clears the box and adds the value part of every line in order,
// leaving no selection (FillCombo of ui/common/form_utils.h).
void FillComboValues(QComboBox* combo, const std::vector<std::string>* list);
// Selects the first item exactly equal to text and returns true; false and the selection
// unchanged when there is none.
bool SelectComboTextFound(QComboBox* combo, const std::string& text);
