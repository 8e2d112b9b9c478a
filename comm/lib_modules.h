#pragma once
// The three library modules (one printer handle each, in the context: EscHandle, CpclHandle,
// TsplHandle) and the dispatcher that forwards each call to the module of Context::CmdFamily
// (0 ESC, 3 CPCL, every other value TSPL, so the ZPL family goes to TSPL).
//
// Results are the library's (platform/prtlib/prtlib.h); a module without a printer object
// answers -6 to every open. None of the plain operations stores into LastResult; the callers do.
// PrtOpenCurrentPort and PrtSessionOpen store their open result there.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prtlib/prtlib.h"

struct Context;

// The module that serves a command family.
PrtLibFamily ModuleOfFamily(int cmdFamily);

// True for a port string that the TSPL module keeps open once: one that contains "COM"
// (case-sensitive, anywhere) or that names a serial device path.
bool IsSerialPortString(const std::string& portString);

// A stop request that ends the waits watching it (set from any thread; null: nothing stops them).
using WaitStop = const std::atomic<bool>*;

// Waits up to ms for input on the library's printer object; true as soon as a byte is pending,
// false when ms have passed, at once when the port is closed, and within one step when `stop` is
// set (or the GUI thread's exchange stopped, Context::ExchangeStopped). Where the context can
// process window messages (the program's GUI thread), or a stop can end the wait, the wait runs in steps of Timing.MessageStepMs, the messages processed and the
// stop looked at between them, so a window keeps painting while it waits for a printer.
bool WaitInputKeepingAlive(Context& ctx, IPrinterLibrary& lib, PrtHandle handle, int ms, WaitStop stop = nullptr);

// Before a read of the library (ReadData, ReadDataEOF): where the context can process window
// messages or the GUI thread's exchange can be stopped, the wait for the first byte (up to
// Timing.ReadFirstByteMs) runs as WaitInputKeepingAlive, so that the window stays alive and a stop
// ends it at once. False: the read is to answer ReadTimeout with no byte (nothing came, or a stop);
// true: the library's read is to run (input is pending, or the library answers at once about the
// port). Every module's, the dispatcher's and the port objects' read goes through it.
bool FirstByteKeepingAlive(Context& ctx, IPrinterLibrary& lib, PrtHandle handle);
// The look between the steps of a port call that waits for the port (PortCallWatch): the window's
// messages handled where the context can, and the stop and Context::ExchangeStopped looked at.
// None of them: the call waits whole.
PortCallWatch CallWatch(Context& ctx, WaitStop stop);

// WaitInputKeepingAlive for the module's printer. Used where the exchange only waits for the
// printer: the pause ends as soon as the reply has begun.
bool ModuleWaitReply(Context& ctx, PrtLibFamily module, int ms, WaitStop stop = nullptr);
// A read whose wait for the first byte is waitMs, not the transport's first-byte deadline: waits
// as ModuleWaitReply (a stop ends it), then one read gathers what came (the idle gap ends it, and
// the stop, looked at in the same steps, ends it with what it has).
// Nothing within waitMs: ReadTimeout with no byte, and no read is made.
int ModuleReadWithin(Context& ctx, PrtLibFamily module, uint8_t* buffer, int size, int& count, int waitMs,
                     WaitStop stop = nullptr);
// A write through the module's printer. Where the context can process window messages (the GUI
// thread), or a stop can end it, a write that has to wait for the port (a printer that has stopped
// reading) does so in steps of Timing.MessageStepMs, the messages processed and the stop looked at
// between them, as the waits above do; the write still fails once no byte has left for
// Timing.WriteStallMs. A stop (also one set before the call) ends it with WriteFailed: the bytes
// not written yet are not sent. Every module's and the dispatcher's write goes through it without
// a stop.
int ModuleWriteData(Context& ctx, PrtLibFamily module, const uint8_t* data, int count, WaitStop stop);
// The module's PortOpen (the TSPL module's with its serial rule) whose connect looks at the stop
// and handles the messages in the same steps; a stop, also one set before the call, ends it with
// OpenFailed. Every module's and the dispatcher's open goes through it without a stop.
int ModulePortOpen(Context& ctx, PrtLibFamily module, const std::string& portString, WaitStop stop);
// True when input from the module's printer is pending now (no waiting).
bool ModuleInputPending(Context& ctx, PrtLibFamily module);

// Read with retries: up to `tries` reads, each asking only for the bytes still missing and
// appending them, waiting up to pauseMs for more between the reads, until size bytes are held;
// never more than size. count: the bytes held; the result is the last read's. A read that brings
// nothing does not end the tries: a printer whose answer begins late is read by a later one.
int ModuleReadDataRetry(Context& ctx, PrtLibFamily module, uint8_t* buffer, int size, int& count, int pauseMs,
                        int tries);

// ---- ESC/POS module ----
// Each module's creator replaces the module's printer object: the connection's port object is
// moved to the new one, and the replaced object is released (port closed, handle unknown).
int EscPrinterCreator(Context& ctx, const std::string& modelName);
PrtHandle EscGetHandle(Context& ctx);
int EscPrinterDestroy(Context& ctx);
// Releases the module's printer object (port closed, handle unknown) and clears the handle.
int EscPrinterRelease(Context& ctx);
int EscPortOpen(Context& ctx, const std::string& portString);
int EscPortClose(Context& ctx);
int EscWriteData(Context& ctx, const uint8_t* data, int count);
int EscWriteData(Context& ctx, const std::vector<uint8_t>& data);
int EscReadData(Context& ctx, uint8_t* buffer, int size, int& count);
int EscReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count);
int EscReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries);
int EscPrintTextS(Context& ctx, const std::string& text);
int EscSetAlign(Context& ctx, int alignment);
int EscDefineNVImage(Context& ctx, const std::string& pictureFile, int32_t keyCode1, uint8_t keyCode2);
int EscPrintNVImage(Context& ctx, int32_t keyCode1, int32_t keyCode2, int32_t scaleX, int32_t scaleY);
int EscDefineNVImageCompatible(Context& ctx, const std::vector<std::string>& pictureFiles, int32_t count);
int EscPrintNVImageCompatible(Context& ctx, int32_t imageNumber, int32_t mode);

// ---- CPCL module ----
int CpclPrinterCreator(Context& ctx, const std::string& modelName);
PrtHandle CpclGetHandle(Context& ctx);
int CpclPrinterDestroy(Context& ctx);
int CpclPortOpen(Context& ctx, const std::string& portString);
int CpclPortClose(Context& ctx);
int CpclWriteData(Context& ctx, const uint8_t* data, int count);
int CpclWriteData(Context& ctx, const std::vector<uint8_t>& data);
int CpclReadData(Context& ctx, uint8_t* buffer, int size, int& count);
int CpclReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count);
int CpclReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries);

// ---- TSPL module (also the ZPL family) ----
int TsplPrinterCreator(Context& ctx, const std::string& modelName);
PrtHandle TsplGetHandle(Context& ctx);
int TsplPrinterDestroy(Context& ctx);
// A serial port string is opened once: while TsplComOpen is set the open answers 0 without a
// library call. An answer of 5 closes the port and opens it once more.
int TsplPortOpen(Context& ctx, const std::string& portString);
// Clears TsplComOpen when CurPortString is a serial port string.
int TsplPortClose(Context& ctx);
int TsplWriteData(Context& ctx, const uint8_t* data, int count);
int TsplWriteData(Context& ctx, const std::vector<uint8_t>& data);
int TsplReadData(Context& ctx, uint8_t* buffer, int size, int& count);
int TsplReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count);
int TsplReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries);

// ---- dispatcher ----
int PrtPrinterCreator(Context& ctx, const std::string& modelName);
PrtHandle PrtGetHandle(Context& ctx);
int PrtPrinterDestroy(Context& ctx);
int PrtPortOpen(Context& ctx, const std::string& portString);
int PrtPortClose(Context& ctx);
int PrtWriteData(Context& ctx, const uint8_t* data, int count);
int PrtWriteData(Context& ctx, const std::vector<uint8_t>& data);
int PrtReadData(Context& ctx, uint8_t* buffer, int size, int& count);
int PrtReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count);
int PrtReadDataRetry(Context& ctx, uint8_t* buffer, int size, int& count, int pauseMs, int tries);
// Opens CurPortString; 0 and 5 give true. Otherwise an error box "Lang_Err_OpenPort:<code>" under
// Lang_MSG_Title_Error and false. The open result goes to LastResult.
bool PrtOpenCurrentPort(Context& ctx);
// PrtPortClose, then PrtPrinterDestroy.
void PrtCloseAndDestroy(Context& ctx);
// Does nothing (the windows call it where an exchange has no step to make).
void PrinterCmdNop();
// The open-once bracket: inside it PrtSessionOpen answers true without touching the port. The
// open must answer 0 (5 included in the failures, with the box of PrtOpenCurrentPort); only an
// open that succeeded starts the bracket (PortOpenedOnce), so a failed open leaves nothing to end.
bool PrtSessionOpen(Context& ctx);
void PrtSessionClose(Context& ctx);
// Named-value read: writes getval <name> (BuildGetValCommand; a name it refuses sends and reads
// nothing), waits for the reply and reads up to 128 bytes to the end byte 0; text: the non-zero bytes decoded in
// the ANSI code page, empty when the read failed. Codes go to TsplLastResult; LastResult is changed
// only by the reopen of a failed write.
void PrtGetValRetry(Context& ctx, const std::string& valueName, int& count, std::string& text);

// The error box of a failed open: text "<Lang_Err_OpenPort>:<code>", title Lang_MSG_Title_Error.
void ShowOpenPortError(Context& ctx, int code);
// The error box of a failed open in the printer's own words: the feature object's open-error
// text for the code (Lang_Err_OpenPort with the code without one).
void ShowOpenErrorText(Context& ctx, int code);
// LastResult := PrtPortOpen of CurPortString; anything but 0 (5 included) is shown with
// ShowOpenErrorText and answers false.
bool OpenCurrentPortStrict(Context& ctx);
