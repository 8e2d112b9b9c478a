/*
 * Sends and receives IPv4 datagrams through one kernel socket, turning host-order addresses into
 * socket structures and system errors into text. Bind has to succeed before SendTo or Receive can
 * do anything, as both test fd_ first. A step that fails inside Bind closes the socket again,
 * while a failed SendTo or Receive leaves it open for another try. The address listing at the end
 * does not use the socket.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The kernel wants network byte order: 0x7F000001 and port 9100 are stored as the bytes 7F 00 00
// 01 and 23 8C.
sockaddr_in Endpoint(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

UdpSocket::~UdpSocket() { Close(); }

void UdpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// The text is made before Close, because ::close may change errno.
bool UdpSocket::Fail(const char* what) {
    error_ = std::string(what) + ": " + std::strerror(errno);
    Close();
    return false;
}

bool UdpSocket::Bind(uint32_t address, uint16_t port) {
    Close();
    error_.clear();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Fail("socket");
    const int on = 1;
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return Fail("SO_BROADCAST");
    const sockaddr_in local = Endpoint(address, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return Fail("bind");
    return true;
}

bool UdpSocket::SendTo(std::span<const uint8_t> bytes, uint32_t address, uint16_t port) {
    if (fd_ < 0) {
        error_ = "the socket is not bound";
        return false;
    }
    const sockaddr_in to = Endpoint(address, port);
    ssize_t n;
    do {
        n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    // A full send buffer ends here too, since the socket does not wait; the datagram is not kept
    // for later.
    if (n < 0) {
        error_ = std::string("sendto: ") + std::strerror(errno);
        return false;
    }
    return static_cast<size_t>(n) == bytes.size();
}

std::optional<UdpSocket::Datagram> UdpSocket::Receive(size_t maxBytes) {
    if (fd_ < 0) return std::nullopt;
    Datagram d;
    d.Bytes.resize(maxBytes);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n;
    do {
        n = ::recvfrom(fd_, d.Bytes.data(), d.Bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                       &fromLength);
    } while (n < 0 && errno == EINTR);
    // No waiting datagram and a receive error look the same to the caller, and LastError is left
    // as it was.
    if (n < 0) return std::nullopt;
    d.Bytes.resize(static_cast<size_t>(n));
    d.Sender = ntohl(from.sin_addr.s_addr);
    return d;
}

std::vector<uint32_t> LocalIpv4Addresses() {
    std::vector<uint32_t> own, loopback;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return own;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        ((a >> 24) == 127 ? loopback : own).push_back(a);
    }
    ::freeifaddrs(list);
    own.insert(own.end(), loopback.begin(), loopback.end());
    return own;
}
