// A write to a device that keeps refusing bytes while poll() calls it writable (the parallel
// printer driver has no poll of its own) ends at its stall deadline instead of spinning.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "platform/prtlib/transport.h"

namespace ZORV_UNITY_ID {

TEST(FdTransportWrite, ADeviceThatKeepsRefusingBytesEndsAtTheStallDeadline) {
    std::atomic<int> writes{0}, polls{0};
    FdSysCalls busy;
    busy.write = [&](int, const void*, size_t) -> ssize_t {
        ++writes;
        errno = EAGAIN;
        return -1;
    };
    busy.send = busy.write;
    busy.poll = [&](pollfd* fds, nfds_t, int) {
        ++polls;
        fds[0].revents = POLLOUT;  // always "writable"
        return 1;
    };
    int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto port = WrapFdTransport(fd, FdKind::Parallel, busy);
    const uint8_t data[8] = {0x1B, 0x40, 'a', 'b', 'c', 'd', 'e', '\n'};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->Write(data, sizeof data, 200));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 150);  // the stall deadline, not the first refusal
    EXPECT_LT(ms, 5000);
    // A short pause between the tries: a few hundred, not millions.
    EXPECT_LE(writes.load(), 400);
    EXPECT_GE(polls.load(), 1);
}

// A device that takes its bytes a few at a time still gets all of them.
TEST(FdTransportWrite, PartialWritesAddUp) {
    std::vector<uint8_t> received;
    int calls = 0;
    FdSysCalls slow;
    slow.write = [&](int, const void* data, size_t size) -> ssize_t {
        if (++calls % 2 == 0) {
            errno = EAGAIN;
            return -1;
        }
        const size_t n = std::min<size_t>(size, 3);
        const auto* p = static_cast<const uint8_t*>(data);
        received.insert(received.end(), p, p + n);
        return static_cast<ssize_t>(n);
    };
    slow.send = slow.write;
    slow.poll = [](pollfd* fds, nfds_t, int) {
        fds[0].revents = POLLOUT;
        return 1;
    };
    int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto port = WrapFdTransport(fd, FdKind::Parallel, slow);
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(port->Write(data.data(), data.size(), 1000));
    EXPECT_EQ(received, data);
}

}  // namespace
