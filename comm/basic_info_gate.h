#pragma once
// The basic-information gate that the main window runs before most of its tool buttons: it
// connects to the selected printer, reads the printer's command set for the models that support
// it and, for the machine-code models, reads the mainboard code, logs it in the model's result
// file PrtPara_Aa_MachineCode_Res.ini under PgmOrCdr and maps it to a model variant
// (CurModelByMachineCode). For the stop list a code that cannot be read, or that is no known
// mainboard code, stops the button.
#include <string>

struct Context;
class TDevNewPrt;

// goOn: whether the button goes on (not when the user stopped the read, Context::ExchangeStopped).
// BasicInfoOk is true again when the gate returns.
void ReadBasicInfoGate(Context& ctx, bool& goOn);
// ReadBasicInfoFromPrinter without error boxes, for the models of "FTNNo_ReadPrtBasicInfo_0".
void ReadBasicInfo(Context& ctx);
// One exchange: open (no box; a failed open does nothing), the command set, the machine code,
// close. message: empty, or the text of an exception (shown too when showErrors).
void ReadBasicInfoFromPrinter(Context& ctx, bool showErrors, std::string& message);
// Reads the printer's command set (the port object's command-set key, 312 by default) over the
// open connection, up to tries times with the retry pause between them, and makes it the port
// object's command-set kind. False when no read answered.
bool ReadPortCmdSet(Context& ctx, TDevNewPrt& dev, int tries);
