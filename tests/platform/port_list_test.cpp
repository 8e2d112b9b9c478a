/*
 * Checks which device paths the port listing offers for a port kind, using a made-up /dev and /sys
 * tree in a temporary folder. The fixture writes the tree before each of its tests, and
 * ListSystemPortsIn gets the two roots as arguments, so the results do not depend on the machine.
 * Message boxes are recorded in the test context, which lets tests tell an empty answer from a
 * reported error. The last test alone looks at the real system.
 */
#include "platform/port_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

namespace ZORV_UNITY_ID {

namespace fs = std::filesystem;

// A /dev and /sys tree: serial ports with and without hardware, printers, other devices.
class PortListTree : public ::testing::Test {
protected:
    TestContext tc;
    std::string dev, sys;
    void SetUp() override {
        dev = tc.root.str() + "dev";
        sys = tc.root.str() + "sys";
        // ttyS0 and ttyS10 have a UART, ttyS1 is a placeholder of the 8250 driver.
        Serial("ttyS0", "4");
        Serial("ttyS1", "0");
        Serial("ttyS10", "4");
        Serial("ttyS2", "4");
        Serial("ttyUSB0", "");
        Serial("ttyACM1", "");
        // A tty class entry without a device behind it, and one without a /dev node.
        tc.root.Write("sys/class/tty/ttyUSB5/dev", "188:5");
        // This port has a /dev node but no device entry, while ttyACM9 below has the entry but no
        // node; serial listing needs both.
        tc.root.Write("dev/ttyUSB5", "");
        tc.root.Write("sys/class/tty/ttyACM9/device/x", "");
        // Not serial ports.
        Serial("tty1", "");
        Serial("console", "");
        // Printers.
        tc.root.Write("dev/lp0", "");
        tc.root.Write("dev/usb/lp1", "");
        tc.root.Write("dev/usb/lp0", "");
        // Near misses: neither lpfoo nor hiddev0 is lp followed by a number, and neither may be
        // listed.
        tc.root.Write("dev/lpfoo", "");
        tc.root.Write("dev/usb/hiddev0", "");
    }
    void Serial(const std::string& name, const std::string& type) {
        tc.root.Write("sys/class/tty/" + name + "/device/uevent", "");
        // An empty type leaves the file out, as for the USB ports. A missing type must not hide a
        // port; only type 0 does.
        if (!type.empty()) tc.root.Write("sys/class/tty/" + name + "/type", type + "\n");
        tc.root.Write("dev/" + name, "");
    }
};

TEST_F(PortListTree, SerialPortsWithHardwareInNaturalOrder) {
    auto ports = ListSystemPortsIn(tc.ctx, "COM", dev, sys);
    // ttyS2 comes before ttyS10 because the digits count as a number; plain text order would swap
    // them.
    std::vector<std::string> want = {dev + "/ttyACM1", dev + "/ttyS0", dev + "/ttyS2", dev + "/ttyS10",
                                     dev + "/ttyUSB0"};
    EXPECT_EQ(ports, want);
    EXPECT_TRUE(tc.boxes->boxes.empty());
}

TEST_F(PortListTree, ParallelAndUsbPrinterDevices) {
    auto ports = ListSystemPortsIn(tc.ctx, "LPT", dev, sys);
    std::vector<std::string> want = {dev + "/lp0", dev + "/usb/lp0", dev + "/usb/lp1"};
    EXPECT_EQ(ports, want);
}

TEST_F(PortListTree, NothingForNetworkAndOtherKinds) {
    EXPECT_TRUE(ListSystemPortsIn(tc.ctx, "TCPIP", dev, sys).empty());
    // The kind is case sensitive: "com" is unknown and gives an empty list without a message.
    EXPECT_TRUE(ListSystemPortsIn(tc.ctx, "com", dev, sys).empty());
    EXPECT_TRUE(tc.boxes->boxes.empty());
}

TEST_F(PortListTree, UnreadableDeviceFolderShowsTheSystemErrorAndGivesNothing) {
    auto ports = ListSystemPortsIn(tc.ctx, "COM", dev, tc.root.str() + "missing");
    EXPECT_TRUE(ports.empty());
    ASSERT_EQ(tc.boxes->boxes.size(), 1u);
    EXPECT_FALSE(tc.boxes->boxes[0].text.empty());
}

TEST(PortList, RealMachineAnswersWithoutFailing) {
    TestContext tc;
    // The list may be empty on a machine without ports, so only the form of the paths is checked.
    for (const auto& p : ListSystemPorts(tc.ctx, "COM")) EXPECT_EQ(p.rfind("/dev/tty", 0), 0u) << p;
    for (const auto& p : ListSystemPorts(tc.ctx, "LPT")) EXPECT_NE(p.find("lp"), std::string::npos) << p;
}

}  // namespace
