#pragma once
// Small loopback TCP and UDP clients for the simulator's own tests: they read with deadlines,
// so a missing reply ends a read instead of hanging a test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline sockaddr_in Loopback(uint16_t port, const char* host = "127.0.0.1") {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host, &a.sin_addr);
    return a;
}

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient() { Close(); }
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Returns 0 on success, else the errno of the connect.
    int Connect(uint16_t port) {
        Close();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a = Loopback(port);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            int e = errno;
            Close();
            return e;
        }
        return 0;
    }
    bool Send(const Bytes& b) {
        size_t off = 0;
        while (off < b.size()) {
            ssize_t n = ::send(fd_, b.data() + off, b.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads until `want` bytes came or the deadline passed; records the size of each recv.
    Bytes Read(size_t want, int timeoutMs) {
        Bytes out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < want) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) break;
            uint8_t buf[4096];
            ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, want - out.size()), 0);
            if (n <= 0) {
                closedByPeer = true;
                break;
            }
            pieces.push_back(static_cast<size_t>(n));
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
    // True when the peer closes the connection within the deadline.
    bool WaitClosed(int timeoutMs) {
        Read(1 << 20, timeoutMs);
        return closedByPeer;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool closedByPeer = false;
    std::vector<size_t> pieces;

private:
    int fd_ = -1;
};

class UdpSocket {
public:
    explicit UdpSocket(uint16_t port = 0) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        sockaddr_in a = Loopback(port);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpSocket() { ::close(fd_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    uint16_t Port() const { return port_; }
    bool SendTo(const Bytes& b, uint16_t port, const char* host = "127.0.0.1") {
        sockaddr_in a = Loopback(port, host);
        return ::sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
               static_cast<ssize_t>(b.size());
    }
    // One datagram, or empty when none came within the deadline.
    Bytes Receive(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return {};
        uint8_t buf[2048];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? Bytes(buf, buf + n) : Bytes{};
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// The discovery request of the network search, naming `address` as the reply address.
inline Bytes DiscoveryRequest(const std::string& address) {
    return Cat(Hex("1B 1C 26 20 56 31 20"), B("getval \"printer_message\"\r\n\"" + address + "\"\r\n"));
}

}  // namespace simtest
