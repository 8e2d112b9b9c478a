// The printer library over a serial port string and a parallel device, on a pseudo-terminal pair.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/prtlib/prtlib.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

class PtyPair {
public:
    PtyPair() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
    }
    ~PtyPair() {
        CloseMaster();
        if (slave_ >= 0) ::close(slave_);
    }
    const std::string& Path() const { return path_; }
    void Send(const std::string& s) { ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    std::string Receive(size_t n) {
        std::string out;
        while (out.size() < n) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buf[256];
            ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - out.size()));
            if (r <= 0) break;
            out.append(buf, static_cast<size_t>(r));
        }
        return out;
    }
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    // The test's own slave descriptor is closed so that a closed master hangs the line up.
    void CloseSlave() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string path_;
};

class PrtLibSerial : public ::testing::Test {
protected:
    TestContext tc;
    std::shared_ptr<IPrinterLibrary> lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Cpcl);
    PrtHandle h = 0;
    PtyPair pty;
    void SetUp() override {
        ASSERT_FALSE(pty.Path().empty());
        ASSERT_EQ(lib->PrinterCreator(&h, "M"), 0);
    }
    int Write(const std::string& s) {
        return lib->WriteData(h, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
    }
};

TEST_F(PrtLibSerial, BytesBothWaysUnchanged) {
    ASSERT_EQ(lib->PortOpen(h, pty.Path() + ",115200,n,8,1,n"), 0);
    EXPECT_EQ(lib->PortOpen(h, pty.Path() + ",115200,n,8,1,n"), prtcode::AlreadyOpen);
    // Every byte value passes: CR, LF, NUL, XON/XOFF, 0xFF.
    const std::string sent("\x1B\x1C& V1 getval\r\n\x00\x11\x13\xFF", 19);
    EXPECT_EQ(Write(sent), 0);
    EXPECT_EQ(pty.Receive(sent.size()), sent);

    // A zero byte ends nothing: the whole reply is read. A real end byte ends the read, and what
    // came behind it is the next read's.
    pty.Send(std::string("reply\r\n\0tail", 12));
    uint8_t buf[32] = {};
    int count = 0;
    EXPECT_EQ(lib->ReadDataEOF(h, buf, 0, 32, 0, 0, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(count)), std::string("reply\r\n\0tail", 12));
    pty.Send("list\rtail");
    EXPECT_EQ(lib->ReadDataEOF(h, buf, 0, 32, 0, 13, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(count)), "list\r");
    EXPECT_EQ(lib->ReadData(h, buf, 4, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(count)), "tail");

    tc.ctx.Timing.ReadFirstByteMs = 20;
    EXPECT_EQ(lib->ReadData(h, buf, 4, &count), prtcode::ReadTimeout);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lib->PortClose(h), 0);
}

TEST_F(PrtLibSerial, OldComNameMapsToTheConfiguredDevice) {
    tc.ctx.PortDeviceMap["COM7"] = pty.Path();
    ASSERT_EQ(lib->PortOpen(h, "COM7,9600,e,7,2,n"), 0);
    EXPECT_EQ(Write("ping"), 0);
    EXPECT_EQ(pty.Receive(4), "ping");
}

TEST_F(PrtLibSerial, OldComNameMapsThroughTheOptionFile) {
    tc.ctx.FilesDir = tc.FilesDir();
    tc.root.Write("prog/files/Option.ini", "[Option]\r\nToolType=Mobile\r\n[PortMap]\r\nCOM9=" + pty.Path() + "\r\n");
    ASSERT_EQ(lib->PortOpen(h, "COM9,9600,n,8,1,n"), 0);
    EXPECT_EQ(Write("ini"), 0);
    EXPECT_EQ(pty.Receive(3), "ini");
}

TEST_F(PrtLibSerial, HangUpEndsReads) {
    ASSERT_EQ(lib->PortOpen(h, pty.Path() + ",9600,n,8,1,n"), 0);
    pty.CloseSlave();
    pty.CloseMaster();
    uint8_t buf[4];
    int count = 0;
    EXPECT_EQ(lib->ReadData(h, buf, 4, &count), prtcode::ReadError);
    EXPECT_EQ(count, 0);
}

TEST_F(PrtLibSerial, DevicesThatAreNoSerialPortAreRefused) {
    EXPECT_EQ(lib->PortOpen(h, "/dev/null,9600,n,8,1,n"), prtcode::OpenFailed);     // not a terminal
    EXPECT_EQ(lib->PortOpen(h, "/dev/ttyNoSuch9,9600,n,8,1,n"), prtcode::OpenFailed);
    EXPECT_EQ(lib->PortOpen(h, pty.Path() + ",12345,n,8,1,n"), prtcode::OpenFailed);  // no such speed
    EXPECT_EQ(lib->PortOpen(h, "/tmp/x,9600,n,8,1,n"), prtcode::BadPortString);
    // The root directory reached from /dev, and a rate of 0 (which hangs the line up), are no port
    // strings: error 102, nothing opened.
    for (const std::string& bad : {std::string("/dev/.."), std::string("/dev/./.."), std::string("/dev/..,9600,n,8,1,n"),
                                   pty.Path() + ",0,n,8,1,n"})
        EXPECT_EQ(lib->PortOpen(h, bad), 102) << bad;
}

TEST_F(PrtLibSerial, ParallelWritesAndReadsAnswerNoByteAtOnce) {
    tc.ctx.PortDeviceMap["LPT1"] = pty.Path();
    ASSERT_EQ(lib->PortOpen(h, "LPT1"), 0);
    EXPECT_EQ(Write("page"), 0);
    EXPECT_EQ(pty.Receive(4), "page");
    tc.ctx.Timing.ReadFirstByteMs = 60000;  // must not be waited for
    uint8_t buf[4];
    int count = 5;
    EXPECT_EQ(lib->ReadData(h, buf, 4, &count), prtcode::ReadTimeout);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(lib->WaitInput(h, 60000));
}

// A mapped name is a device path as a typed one is: one outside /dev is a bad port string, and
// nothing is opened.
TEST_F(PrtLibSerial, ParallelNameMappedToARegularFileIsRefusedAndTheFileKept) {
    std::string file = tc.root.Write("notadevice", "keep");
    tc.ctx.PortDeviceMap["LPT2"] = file;
    EXPECT_EQ(lib->PortOpen(h, "LPT2"), prtcode::BadPortString);
    EXPECT_EQ(ReadFileText(file), "keep");
    tc.ctx.FilesDir = tc.FilesDir();
    tc.root.Write("prog/files/Option.ini", "[Option]\r\nToolType=Mobile\r\n[PortMap]\r\nCOM8=" + file + "\r\n");
    EXPECT_EQ(lib->PortOpen(h, "COM8,9600,n,8,1,n"), prtcode::BadPortString);
    EXPECT_EQ(ReadFileText(file), "keep");
}

}  // namespace
