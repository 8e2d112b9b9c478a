#pragma once
// The byte transports under the printer library: TCP, serial (termios), parallel and USB.
#include <cstddef>
#include <poll.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/prtlib/port_string.h"

struct LibUsbFns;

// A caller that looks in between the steps of a long port call (the connect): goOn is called at
// least every stepMs while the call waits; false from it ends the call as failed.
struct PortStepCheck {
    int stepMs = 10;
    std::function<bool()> goOn;  // empty: the call waits its whole time without a look
};

class ITransport {
public:
    virtual ~ITransport() = default;
    // Writes what the port takes: the bytes that go without waiting; when none goes at once, it
    // waits up to waitMs for the port to take some. The bytes written (0: none within waitMs), or
    // -1 for an error.
    virtual long WriteSome(const uint8_t* data, size_t size, int waitMs) = 0;
    // Writes every byte; false on an error or when no byte could be written for stallMs.
    bool Write(const uint8_t* data, size_t size, int stallMs);
    // The stall time of the writes (Write sets it): it also bounds how long the close lets written
    // bytes leave a serial line.
    void SetStallMs(int ms) { stallMs_ = ms; }
    // Waits up to timeoutMs for input: > 0 bytes read (at most max), 0 nothing came in time,
    // -1 read error or end of the stream.
    virtual int Read(uint8_t* buffer, size_t max, int timeoutMs) = 0;
    // 1 input pending, 0 nothing within timeoutMs, -1 error or end of the stream.
    virtual int WaitReadable(int timeoutMs) = 0;
    // False for a transport that never answers (parallel port, USB without an in endpoint).
    virtual bool CanRead() const { return true; }
    // True when the connection is known to be gone (tested without waiting).
    virtual bool Broken() { return false; }

protected:
    int stallMs_ = 2000;
};

// The slowest rate a serial port is opened at (OpenSerialTransport takes 1200 baud and up), and
// the bits a byte takes on the line there (a start bit, 8 data bits, a stop bit): the slowest line
// of every transport, which bounds how long a reply of a given size may take to come.
inline constexpr int SlowestSerialBaud = 1200;
inline constexpr int LineBitsPerByte = 10;

// Each returns nullptr on failure with the reason in *error.
// 0.0.0.0 names no printer and is refused without a connect (Linux would reach the local host
// with it; Windows, where the printer list comes from, refuses to connect to it).
// The connect waits at most connectTimeoutMs, in steps with check.goOn between them.
std::unique_ptr<ITransport> OpenTcpTransport(uint32_t ipAddress, uint16_t port, int connectTimeoutMs,
                                             std::string* error, const PortStepCheck& check = {});
std::unique_ptr<ITransport> OpenSerialTransport(const PortSpec& parsed, std::string* error);
std::unique_ptr<ITransport> OpenParallelTransport(const std::string& device, std::string* error);
// The first USB printer through the libusb-1.0 functions given. Without a port, *openCode says why
// (prtcode::OpenFailed: no printer found; UsbAccessDenied; UsbBusy). unplugged is called once when
// the device goes away while the port is open (its transfer ends with an error at once).
std::unique_ptr<ITransport> OpenUsbTransport(std::shared_ptr<const LibUsbFns> usb, std::function<void()> unplugged,
                                             int* openCode, std::string* error);

// The file-descriptor transports (TCP, serial, parallel) over these system calls; tests pass fakes
// (a device that keeps refusing bytes while poll() calls it writable).
enum class FdKind { Socket, Tty, Parallel };
struct FdSysCalls {
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<ssize_t(int fd, const void* data, size_t size)> send;
    std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;
};
// The transport takes the descriptor (closed with the transport); sys must outlive it.
std::unique_ptr<ITransport> WrapFdTransport(int fd, FdKind kind, const FdSysCalls& sys);
