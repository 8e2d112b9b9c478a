#pragma once
// An IPv4 UDP socket of our own (the network search needs nothing more, and the program does not
// load a network library for it). Addresses are 32-bit values in host byte order (0x7F000001 is
// 127.0.0.1). The socket never blocks: Receive gives nothing when no datagram waits, and the
// caller learns of waiting datagrams by watching Handle(). A failed call keeps the system's text
// in LastError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // A new socket bound to the address (0: every address of the host) and port (0: any free
    // one), which no other socket may hold; broadcasts may be sent from it. A socket bound before
    // is closed first.
    bool Bind(uint32_t address, uint16_t port);
    bool IsBound() const { return fd_ >= 0; }
    void Close();
    // One datagram of all the bytes; false when it did not go out whole.
    bool SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port);

    struct Datagram {
        std::vector<uint8_t> Bytes;  // at most the maximum asked for; the rest is dropped
        uint32_t Sender = 0;
    };
    // The next waiting datagram, or nothing.
    std::optional<Datagram> Receive(size_t maxBytes);

    int Handle() const { return fd_; }
    const std::string& LastError() const { return error_; }

private:
    bool Fail(const char* what);
    int fd_ = -1;
    std::string error_;
};

// The host's IPv4 addresses in the order the system lists its interfaces; loopback addresses
// come last.
std::vector<uint32_t> LocalIpv4Addresses();
