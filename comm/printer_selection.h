#pragma once
// The printer selection without its window: what choosing an entry of the printer list sets for
// every tool. From the entry's name it identifies the model (feature set, the command library's
// name transformation, USB identification), sets the selection state of the context
// (CurPrinterModel, CurBaseModel, CurPrinterModelCopy, CurModelByMachineCode, SdkModelName,
// CmdFamily, CurPortString, ParaBlockLength), recomputes the capability values and value tables,
// creates the library's printer object and a fresh port object bound to it. Nothing is opened or
// sent to a printer. The main window lays out its feature buttons afterwards.
#include <string>

#include "core/printer_list_file.h"

struct Context;

struct IdentifiedModel {
    std::string EntryName;  // the entry's name, as the list shows it
    std::string ModelName;  // the identified model name
};

// The feature set of the entry's name with its flags; the name through the command library's name
// transformation (its text whatever flag comes back; the entry's name without the library); then,
// when an attached USB device identifies a variant of the entry's family, that variant's name.
IdentifiedModel IdentifySelectedModel(Context& ctx, const std::string& entryName);

// The capability values, the command library's permissions and the value tables of the tool-state
// object, for the current model.
void RefreshModelCapabilities(Context& ctx);

// CmdFamily from CurPrinterModel: the first of ProtocolModels_TSPL (1), _ESC (0), _CPCL (3) and
// _ZPL (4) in which the model name followed by "," occurs; unchanged when none holds it.
void ChooseProtocolFamily(Context& ctx);

// Every step of a selection of entry up to the new port object, in order (see the top of the
// file). A failed creation of the library's printer object shows "Lang_Err_CreatePrinter:<code>"
// in an error box and the selection goes on; LastResult holds the creation's result.
void ApplyPrinterSelection(Context& ctx, const PrinterListEntry& entry);

// The paper width of the current model as text ("48", "56", "72", "80", "108"; "720" for the
// models of "FTN_PaperWidth_1" in developer mode), from the "ParameterSet" lists of the
// printer-type file read at each call.
std::string GetPaperWidthMm(Context& ctx);
