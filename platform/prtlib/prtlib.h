#pragma once
// The command-family printer library: one implementation, three instances (ESC/POS, CPCL, TSPL;
// the ZPL family uses the TSPL instance). Each instance keeps a registry of printer objects named
// by ids (never pointers), so a stale or unknown handle gives BadHandle, never a crash. A printer
// object owns at most one open port; the port string chooses the transport:
//   "USB"                        libusb-1.0, first printer-class interface, bulk out and in
//   "NET,<ip>,<tcp port>"        TCP
//   "LPTn" or a /dev/.../lp* path the parallel device (write only; reads answer "no byte")
//   anything else                a serial port: "<device>,<baud>,<parity>,<data>,<stop>,<flow>"
//                                where <device> is a device path or an old "COMn" name
//
// Reads: ReadData waits up to the first-byte deadline, then gathers until `size` bytes are in or
// the line has been idle for the idle gap; ReadDataEOF also stops after the end byte, except that
// an end byte of 0 ends nothing (printers pad text replies with zeros), so that read takes the
// whole reply. A read with nothing pending answers ReadTimeout within its deadline and never
// blocks beyond it; ReadTimeout with no byte is "nothing came", not a broken line. Every read
// ends, whatever the printer sends, within its first-byte deadline and ReadSpanMs(size): a
// printer that trickles its reply cannot hold a read longer; what it has not sent by then stays
// for the next read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/usb_ids.h"

struct Context;

using PrtHandle = std::uintptr_t;  // 0: no printer object

namespace prtcode {
constexpr int Ok = 0;
constexpr int AlreadyOpen = 5;      // PortOpen on an object whose port is open; the port stays open
constexpr int NoPrinterObject = -6; // the program's own answer for a handle of 0
constexpr int BadHandle = 101;      // unknown, stale or foreign printer handle
constexpr int BadPortString = 102;  // the port string names no transport or has a bad field
constexpr int OpenFailed = 103;     // the device or peer could not be opened or reached
constexpr int NotOpen = 104;        // write or read on an object without an open port
constexpr int WriteFailed = 105;    // not every byte could be written
constexpr int ReadTimeout = 106;    // no byte came within the deadline
constexpr int ReadError = 107;      // read error, or the peer closed the connection
constexpr int BadArgument = 108;    // an ESC/POS extra got an argument out of its range
constexpr int BadPicture = 109;     // a picture file is missing or not a readable bitmap
constexpr int UsbAccessDenied = kUsbOpenAccessDenied;  // a USB printer is there; the user may not open it
constexpr int UsbBusy = kUsbOpenBusy;                  // a USB printer is there; another program holds it
}  // namespace prtcode

enum class PrtLibFamily { Esc, Cpcl, Tspl };

// How a caller looks in between the steps of a port call that has to wait for the port (a write
// the port does not take at once, a connect): goOn is called, outside the library's lock, at
// least every stepMs while the call waits; false from it ends the call (a write with WriteFailed,
// the bytes not yet written left unsent; an open with OpenFailed). The caller keeps its window
// alive and looks at its stop request there.
struct PortCallWatch {
    int stepMs = 10;
    std::function<bool()> goOn;
};

// The seven functions every instance exports, the ESC/POS extras, and WaitInput, with which the
// program turns "wait for the reply" pauses into deadlines that end when the first byte is in.
class IPrinterLibrary {
public:
    virtual ~IPrinterLibrary() = default;

    // Creates a printer object; *handle receives its id.
    virtual int PrinterCreator(PrtHandle* handle, const std::string& modelName) = 0;
    // Closes the object's port; the object stays usable (the handle variable is kept).
    virtual int PrinterDestroy(PrtHandle* handle) = 0;
    // Closes the object's port and removes the object: its handle is unknown from then on. The
    // program calls it for an object that nothing holds any more, so the registry stays small.
    virtual int PrinterRelease(PrtHandle) { return prtcode::Ok; }
    // The number of printer objects in the registry.
    virtual size_t ObjectCount() { return 0; }
    virtual int PortOpen(PrtHandle handle, const std::string& portString) = 0;
    virtual int PortClose(PrtHandle handle) = 0;
    virtual int WriteData(PrtHandle handle, const uint8_t* data, int count) = 0;
    // PortOpen and WriteData with their waits for the port in the caller's steps (PortCallWatch).
    // A library whose calls never wait leaves them to the plain calls.
    virtual int PortOpenWatched(PrtHandle handle, const std::string& portString, const PortCallWatch&) {
        return PortOpen(handle, portString);
    }
    virtual int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch&) {
        return WriteData(handle, data, count);
    }
    virtual int ReadData(PrtHandle handle, uint8_t* buffer, int size, int* count) = 0;
    // ReadData (endByte < 0) or ReadDataEOF (the end byte) whose waits look at the caller in the
    // watch's steps: false from goOn (also before the first byte) ends the read at once with what
    // it has (ReadTimeout when that is nothing). A library whose reads never wait leaves it to the
    // plain reads.
    virtual int ReadDataWatched(PrtHandle handle, uint8_t* buffer, int size, int endByte, int* count,
                                const PortCallWatch&) {
        if (endByte < 0) return ReadData(handle, buffer, size, count);
        return ReadDataEOF(handle, buffer, 0, size, 0, static_cast<uint8_t>(endByte), count);
    }
    // zero1 and zero2 are passed as 0 by every caller and have no meaning here.
    virtual int ReadDataEOF(PrtHandle handle, uint8_t* buffer, int zero1, int wanted, uint8_t zero2,
                            uint8_t endByte, int* count) = 0;
    // True as soon as input is pending (or the connection has ended, so a read answers at once);
    // false when ms passed without either. False at once for a bad handle or a closed port.
    virtual bool WaitInput(PrtHandle handle, int ms) = 0;

    // ESC/POS extras (generated bytes are written to the object's port).
    // The text in the ANSI code page.
    virtual int PrintTextS(PrtHandle handle, const std::string& text) = 0;
    // ESC a n; 0 left, 1 centre, 2 right.
    virtual int SetAlign(PrtHandle handle, int alignment) = 0;
    // GS ( L / GS 8 L function 67: defines the picture as NV graphics under the key code
    // keyCode1 keyCode2 (each a byte 32..126).
    virtual int DefineNVImage(PrtHandle handle, const std::string& pictureFile, int32_t keyCode1,
                              uint8_t keyCode2) = 0;
    // GS ( L function 69: prints the NV graphics keyCode1 keyCode2 scaled by scaleX, scaleY (1, 2).
    virtual int PrintNVImage(PrtHandle handle, int32_t keyCode1, int32_t keyCode2, int32_t scaleX,
                             int32_t scaleY) = 0;
    // FS q: stores the pictures as NV bit images 1..count in list order.
    virtual int DefineNVImageCompatible(PrtHandle handle, const std::string* pictureFiles,
                                        int32_t count) = 0;
    // FS p n m: prints NV bit image n in mode m (0..3).
    virtual int PrintNVImageCompatible(PrtHandle handle, int32_t imageNumber, int32_t mode) = 0;
};

// How long a read of size bytes may go on after its first-byte deadline: the size at the slowest
// line the program opens (SlowestSerialBaud at LineBitsPerByte, platform/prtlib/transport.h),
// rounded up to a millisecond.
int ReadSpanMs(int size);

// A library instance over the real transports. It reads the waits (Timing), the ANSI code page and
// the old port names' devices (PortDeviceMap, then [PortMap] of Option.ini) at each call.
std::shared_ptr<IPrinterLibrary> CreatePrinterLibrary(Context& ctx, PrtLibFamily family);

// The context's instance of the family, created on first use (tests may install fakes first).
IPrinterLibrary& PrinterLibraryOf(Context& ctx, PrtLibFamily family);
