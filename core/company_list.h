#pragma once
// The model list offered to the user: the printer dialog offers its names, and a new printer list
// starts with its first one. Built once when the main window is shown, from the company model
// file of the files folder and the customer edition's model list, as the edition's ModelListMode
// says.
#include <string>
#include <vector>

struct Context;

// The lines of FilesDir + CompanyPrinterListFile that are not blank (kept as they are, surrounding
// blanks included); a missing or unreadable file gives no names.
std::vector<std::string> LoadCompanyPrinterList(Context& ctx);

// Refills list by the edition's ModelListMode: 1 the edition's ModelList only, 2 the company model
// file and then the edition's list, any other value (and no edition yet) the company file only.
// In developer mode an information box then shows "Test_PrtList____x:" and ",<entry>" for every
// entry.
void FillPrinterModelList(Context& ctx, std::vector<std::string>& list);
