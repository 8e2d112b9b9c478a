// TCP, serial and parallel transports: one non-blocking file descriptor each, waits through poll().
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

#include "platform/prtlib/transport.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A passed deadline gives 0, never a negative number, which poll() would take as "wait without
// end". Parts of a millisecond are cut off: 9.7 ms left gives 9.
int MsLeft(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// MSG_NOSIGNAL makes a send to a peer that has closed fail with EPIPE; without it the process
// would get SIGPIPE, which ends it by default.
const FdSysCalls kSystemCalls{
    [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
    [](int fd, const void* data, size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); },
    [](pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); },
};

// poll() for one event until the deadline; retries on EINTR. Returns revents, 0 on time-out.
short PollUntil(const FdSysCalls& sys, int fd, short events, SteadyClock::time_point deadline) {
    // The time left is worked out anew on each turn, so signals that interrupt poll() cannot
    // stretch the wait past the deadline. A failure of poll() itself comes back as POLLERR, so
    // callers handle it like an error on the descriptor.
    for (;;) {
        pollfd p{fd, events, 0};
        int r = sys.poll(&p, 1, MsLeft(deadline));
        if (r > 0) return p.revents;
        if (r == 0) return 0;
        if (errno != EINTR) return POLLERR;
    }
}
short PollUntil(int fd, short events, SteadyClock::time_point deadline) {
    return PollUntil(kSystemCalls, fd, events, deadline);
}

// Reads errno, so it has to run before a clean-up call such as close() can change it; the open
// functions build their text first and close afterwards.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Owns the descriptor from construction on and closes it in the destructor. Writes and their waits
// go through sys_, while reads, WaitReadable and Broken use the system calls directly, so
// functions passed in sys affect the write side alone.
class FdTransport : public ITransport {
public:
    using Kind = FdKind;
    FdTransport(int fd, Kind kind, const FdSysCalls& sys = kSystemCalls) : fd_(fd), kind_(kind), sys_(sys) {}
    ~FdTransport() override {
        if (kind_ == Kind::Tty) {
            // Let written bytes leave the line (bounded), then drop the rest so that close() does
            // not hang on a line held back by flow control.
            auto deadline = SteadyClock::now() + std::chrono::milliseconds(stallMs_);
            // With the default stallMs_ of 2000, 960 queued bytes at 9600 baud and 10 bits per
            // byte need about 1 s and get out; at 1200 baud they need 8 s, so the flush drops what
            // is left after 2 s. A failing TIOCOUTQ ends the wait at once.
            int queued = 0;
            while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && MsLeft(deadline) > 0) ::usleep(2000);
            ::tcflush(fd_, TCIOFLUSH);
        }
        ::close(fd_);
    }

    long WriteSome(const uint8_t* data, size_t size, int waitMs) override {
        size_t done = 0;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
        // Set once poll() has reported room and cleared by a write that takes bytes. If it is
        // still set at the next refusal, poll() was wrong, and the 1 ms sleep below keeps the loop
        // from spinning at full speed until the deadline.
        bool pollSaidWritable = false;
        while (done < size) {
            ssize_t n = kind_ == Kind::Socket ? sys_.send(fd_, data + done, size - done)
                                              : sys_.write(fd_, data + done, size - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                pollSaidWritable = false;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            // The port takes nothing more now: what went is the answer; with nothing gone yet the
            // deadline bounds the wait whatever poll() says (a parallel printer driver has no poll
            // of its own and reports "writable" while the busy printer refuses bytes).
            if (done > 0 || MsLeft(deadline) == 0) break;
            if (pollSaidWritable) ::usleep(1000);
            short ev = PollUntil(sys_, fd_, POLLOUT, deadline);
            if (ev == 0) break;  // nothing taken within waitMs
            if (ev & (POLLERR | POLLNVAL)) return -1;
            // A hang-up reported together with POLLOUT is not yet taken as an error: the next
            // write attempt decides.
            if ((ev & POLLHUP) && !(ev & POLLOUT)) return -1;
            pollSaidWritable = true;
        }
        return static_cast<long>(done);
    }

    int Read(uint8_t* buffer, size_t max, int timeoutMs) override {
        // A read of 0 bytes would return 0, which the loop below takes for the end of the stream.
        if (max == 0) return 0;
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Reading comes before polling, so bytes already there are returned even with a
            // timeoutMs of 0. After poll() reports input the loop reads again, and an EAGAIN then
            // goes back to waiting against the same deadline.
            ssize_t n = kind_ == Kind::Socket ? ::recv(fd_, buffer, max, 0) : ::read(fd_, buffer, max);
            if (n > 0) return static_cast<int>(n);
            if (n == 0) return -1;  // peer closed, or the line hung up
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            short ev = PollUntil(fd_, POLLIN, deadline);
            if (ev == 0) return 0;
            // With POLLIN set as well, the remaining input is read first; the end shows up later
            // as a read that returns 0.
            if ((ev & (POLLERR | POLLNVAL | POLLHUP)) && !(ev & POLLIN)) return -1;
        }
    }

    int WaitReadable(int timeoutMs) override {
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
        short ev = PollUntil(fd_, POLLIN, deadline);
        if (ev == 0) return 0;
        // Tested ahead of the error bits, so input still buffered after a hang-up counts as
        // readable.
        if (ev & POLLIN) return 1;
        return -1;
    }

    bool CanRead() const override { return kind_ != Kind::Parallel; }

    bool Broken() override {
        // The parallel device is opened write-only, so it is asked about output; the other kinds
        // are asked about input. The timeout of 0 makes this a look without a wait.
        pollfd p{fd_, static_cast<short>(kind_ == Kind::Parallel ? POLLOUT : POLLIN), 0};
        int r = ::poll(&p, 1, 0);
        // No event, or a failed poll(), does not prove that the connection is gone.
        if (r <= 0) return false;
        if (p.revents & (POLLERR | POLLNVAL)) return true;
        if (kind_ == Kind::Socket && (p.revents & POLLIN)) {
            uint8_t b;
            // POLLIN on a socket means either data or the peer's close, and a one-byte read tells
            // them apart: 0 is the close. MSG_PEEK leaves the byte in place for the next Read.
            ssize_t n = ::recv(fd_, &b, 1, MSG_PEEK | MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
        return (p.revents & POLLHUP) && !(p.revents & POLLIN);
    }

private:
    int fd_;
    Kind kind_;
    const FdSysCalls& sys_;
};

// The lowest rate here is SlowestSerialBaud (transport.h).
speed_t BaudConstant(int baud) {
    switch (baud) {
        case SlowestSerialBaud: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 921600: return B921600;
        // 0 marks a rate outside the table, 300 for example, and OpenSerialTransport refuses it
        // before it touches the device.
        default: return 0;
    }
}

// Opens a character device without following it into anything else: regular files, FIFOs and
// sockets named by a port string are refused before a byte is written.
int OpenCharDevice(const std::string& path, int flags, std::string* error) {
    // O_NONBLOCK keeps the open from waiting, for a carrier on a serial line for instance, and
    // stays on for the transport's later calls. O_NOCTTY keeps a terminal device from becoming the
    // controlling terminal of the process.
    int fd = ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = ErrnoText(path.c_str());
        return -1;
    }
    struct stat st{};
    // The check is made on the open descriptor and not on the path, so it judges the very object
    // that will be written to.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        *error = path + ": not a character device";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool ITransport::Write(const uint8_t* data, size_t size, int stallMs) {
    stallMs_ = stallMs;
    size_t done = 0;
    while (done < size) {
        // stallMs bounds each wait for progress, not the whole call: a slow port that takes some
        // bytes in every round can keep a long write going for many times stallMs.
        const long n = WriteSome(data + done, size - done, stallMs);
        if (n <= 0) return false;  // an error, or no byte taken for stallMs
        done += static_cast<size_t>(n);
    }
    return true;
}

std::unique_ptr<ITransport> OpenTcpTransport(uint32_t ipAddress, uint16_t port, int connectTimeoutMs,
                                             std::string* error, const PortStepCheck& check) {
    if (ipAddress == 0) {
        *error = "connect: 0.0.0.0 is no printer's address";
        return nullptr;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = ErrnoText("socket");
        return nullptr;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(ipAddress);
    int r = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // EINPROGRESS is the normal answer of a non-blocking connect still under way; a result of 0
    // means it is already complete and skips the wait.
    if (r != 0 && errno != EINPROGRESS) {
        *error = ErrnoText("connect");
        ::close(fd);
        return nullptr;
    }
    if (r != 0) {
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(connectTimeoutMs);
        short ev = 0;
        for (;;) {
            // With a check, each wait ends at the next step or at the deadline, whichever is
            // nearer: a connectTimeoutMs of 25 and a stepMs of 10 give waits ending at about 10,
            // 20 and 25 ms. A stepMs below 1 counts as 1.
            auto step = check.goOn ? std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(
                                                                               std::max(check.stepMs, 1)))
                                   : deadline;
            ev = PollUntil(fd, POLLOUT, step);
            if (ev != 0 || SteadyClock::now() >= deadline) break;
            if (!check.goOn()) {
                *error = "connect: ended by the caller";
                ::close(fd);
                return nullptr;
            }
        }
        if (ev == 0) {
            *error = "connect: timed out";
            ::close(fd);
            return nullptr;
        }
        // Writability says that the attempt has finished, not that it succeeded; a refused
        // connection also wakes poll(). SO_ERROR holds the outcome, 0 for a connection.
        int soErr = 0;
        socklen_t len = sizeof soErr;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0 || soErr != 0) {
            errno = soErr;
            *error = ErrnoText("connect");
            ::close(fd);
            return nullptr;
        }
    }
    // Turns off the delay TCP may put on small segments, so a short printer command goes out
    // without waiting for earlier data to be acknowledged.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::make_unique<FdTransport>(fd, FdTransport::Kind::Socket);
}

std::unique_ptr<ITransport> OpenSerialTransport(const PortSpec& parsed, std::string* error) {
    speed_t speed = BaudConstant(parsed.baud);
    if (speed == 0) {
        *error = "unsupported baud rate " + std::to_string(parsed.baud);
        return nullptr;
    }
    int fd = OpenCharDevice(parsed.device, O_RDWR, error);
    if (fd < 0) return nullptr;
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        *error = parsed.device + ": not a serial port";
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    // The fields are cleared before they are set because CSIZE covers several bits: CS7 or-ed onto
    // an existing CS8 would still read as CS8. This also drops parity, stop bit and flow settings
    // left by an earlier user of the port.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
    // the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    switch (parsed.dataBits) {
        case 5: tio.c_cflag |= CS5; break;
        case 6: tio.c_cflag |= CS6; break;
        case 7: tio.c_cflag |= CS7; break;
        // Any value other than 5, 6 or 7 gives 8 data bits; likewise, any stopBits other than 2
        // leaves one stop bit.
        default: tio.c_cflag |= CS8; break;
    }
    if (parsed.parity != SerialParity::None) {
        tio.c_cflag |= PARENB;
        if (parsed.parity == SerialParity::Odd) tio.c_cflag |= PARODD;
    }
    if (parsed.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (parsed.flow == SerialFlow::RtsCts) tio.c_cflag |= CRTSCTS;
    if (parsed.flow == SerialFlow::XonXoff) tio.c_iflag |= IXON | IXOFF;
    // VMIN 1 with O_NONBLOCK: a read with nothing pending answers EAGAIN, and 0 only at a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = ErrnoText(parsed.device.c_str());
        ::close(fd);
        return nullptr;
    }
    ::tcflush(fd, TCIFLUSH);  // nothing of an earlier session is taken for a reply
    return std::make_unique<FdTransport>(fd, FdTransport::Kind::Tty);
}

std::unique_ptr<ITransport> WrapFdTransport(int fd, FdKind kind, const FdSysCalls& sys) {
    // The descriptor is taken as it is and should already be non-blocking: on a blocking one, a
    // write or read could wait beyond the time its caller allows.
    return std::make_unique<FdTransport>(fd, kind, sys);
}

std::unique_ptr<ITransport> OpenParallelTransport(const std::string& device, std::string* error) {
    int fd = OpenCharDevice(device, O_WRONLY, error);
    if (fd < 0) return nullptr;
    return std::make_unique<FdTransport>(fd, FdTransport::Kind::Parallel);
}
