/*
 * Checks how a port string typed or stored by the user is split into kind, device, serial settings
 * or network address. ParsePortString reports a bad string as PortKind::Invalid with an error
 * text, which the tests print on failure. Old COM and LPT names go through an optional map to
 * device paths, and a mapped path has to meet the same rules as a typed one. Tables cover kinds
 * and map targets; the later tests look at the parsed numbers.
 */
#include "platform/prtlib/port_string.h"

#include <gtest/gtest.h>

namespace ZORV_UNITY_ID {

// One row of the table below. device is compared only for serial and parallel rows and ignored for
// the others.
struct PortCase {
    const char* text;
    PortKind kind;
    const char* device;
};

TEST(PortString, KindsAndDevices) {
    // The key "com3" serves the text "COM3", so names are matched without regard to case. Names
    // missing from the map fall back to a device numbered one lower: COM1 is /dev/ttyS0 and LPT1
    // is /dev/lp0.
    const std::map<std::string, std::string> map = {{"com3", "/dev/ttyUSB0"}, {"LPT2", "/dev/usb/lp1"}};
    // A path must stay below /dev by its text alone, so "." and ".." are refused as path parts,
    // even where the result would be in /dev again; a name that merely begins with a dot, such as
    // .ttyS0, passes. The TCP port runs from 1 to 65535, hence the rows with 0 and 65536. Serial
    // settings may be left out, but one that is present has to be valid.
    const PortCase cases[] = {
        {"USB", PortKind::Usb, ""},
        {"usb", PortKind::Usb, ""},
        {"USB,1", PortKind::Invalid, ""},
        {"NET,192.168.0.33,9100", PortKind::Net, ""},
        {"NET, 127.0.0.1 , 9100", PortKind::Net, ""},
        {"NET,192.168.0.33", PortKind::Invalid, ""},
        {"NET,192.168.0.33,0", PortKind::Invalid, ""},
        {"NET,192.168.0.33,65536", PortKind::Invalid, ""},
        {"NET,192.168.0.33,91x", PortKind::Invalid, ""},
        {"NET,255.255.255.255,9100", PortKind::Invalid, ""},
        {"NET,1.2.3.4 x,9100", PortKind::Invalid, ""},
        {"LPT1", PortKind::Parallel, "/dev/lp0"},
        {"LPT2", PortKind::Parallel, "/dev/usb/lp1"},
        {"/dev/usb/lp0", PortKind::Parallel, "/dev/usb/lp0"},
        {"LPT1,9600", PortKind::Invalid, ""},
        {"COM1,9600,n,8,1,n", PortKind::Serial, "/dev/ttyS0"},
        {"COM3,115200,n,8,1,n", PortKind::Serial, "/dev/ttyUSB0"},
        {"COM3:", PortKind::Serial, "/dev/ttyUSB0"},
        {"/dev/ttyACM0,9600,e,7,2,p", PortKind::Serial, "/dev/ttyACM0"},
        {"/dev/ttyUSB0", PortKind::Serial, "/dev/ttyUSB0"},
        {"/dev/../etc/passwd,9600", PortKind::Invalid, ""},
        {"/dev/..", PortKind::Invalid, ""},  // the root directory
        {"/dev/./..", PortKind::Invalid, ""},
        {"/dev/..,9600,n,8,1,n", PortKind::Invalid, ""},
        {"/dev/.", PortKind::Invalid, ""},
        {"/dev/", PortKind::Invalid, ""},
        {"/dev/../tmp/lp0", PortKind::Invalid, ""},
        {"/dev/usb/../../tmp/lp0", PortKind::Invalid, ""},
        {"/dev/./ttyS0/..", PortKind::Invalid, ""},
        {"COM1,0,n,8,1,n", PortKind::Invalid, ""},  // baud 0 hangs up the line
        {"/dev/ttyUSB0,0", PortKind::Invalid, ""},
        {"COM1,_0,n,8,1,n", PortKind::Invalid, ""},
        {"/dev/.ttyS0", PortKind::Serial, "/dev/.ttyS0"},
        {"/etc/passwd,9600,n,8,1,n", PortKind::Invalid, ""},
        {"COM0,9600", PortKind::Invalid, ""},
        {"COM1,9600,q,8,1,n", PortKind::Invalid, ""},
        {"COM1,9600,n,9,1,n", PortKind::Invalid, ""},
        {"COM1,9600,n,8,3,n", PortKind::Invalid, ""},
        {"COM1,9600,n,8,1,z", PortKind::Invalid, ""},
        {"COM1,fast,n,8,1,n", PortKind::Invalid, ""},
        {"COM1,9600,n,8,1,n,extra", PortKind::Invalid, ""},
        {"", PortKind::Invalid, ""},
        {"PRINTER", PortKind::Invalid, ""},
    };
    for (const auto& c : cases) {
        PortSpec s = ParsePortString(c.text, map);
        EXPECT_EQ(s.kind, c.kind) << c.text << " " << s.error;
        if (c.kind == PortKind::Serial || c.kind == PortKind::Parallel) {
            EXPECT_EQ(s.device, c.device) << c.text;
        }
    }
}

// A port map entry is a device path as a typed one is: anything else refuses the old name it maps.
TEST(PortString, MappedNamesNameDevicePathsOnly) {
    // The last target is given with its length, 12 + 1 + 11 = 24, because a plain literal would
    // end at the zero byte and leave the valid /dev/ttyUSB0.
    const std::pair<std::string, bool> targets[] = {
        {"/dev/ttyUSB1", true},
        {"/dev/usb/lp2", true},
        {"/etc/passwd", false},
        {"/tmp/printer", false},
        {"ttyUSB0", false},
        {"dev/ttyUSB0", false},
        {"/dev/../etc/passwd", false},
        {"/dev/./ttyS0", false},
        {"/dev/usb/..", false},
        {"/dev/", false},
        {"", false},
        {std::string("/dev/ttyUSB0\0/etc/passwd", 24), false},
    };
    for (const auto& [target, ok] : targets)
        for (const char* name : {"COM4", "LPT3"}) {
            const std::map<std::string, std::string> map = {{name, target}};
            const PortSpec s = ParsePortString(std::string(name) == "COM4" ? "COM4,9600,n,8,1,n" : "LPT3", map);
            // The comparison works in both directions: a good target must be accepted and a bad
            // one refused, for the serial and the parallel name alike.
            EXPECT_EQ(s.kind == PortKind::Invalid, !ok) << name << " -> " << target << " " << s.error;
            if (ok) {
                EXPECT_EQ(s.device, target) << name;
            }
        }
}

TEST(PortString, SerialSettings) {
    // The order is baud, parity, data bits, stop bits, flow control, and the values differ from
    // the defaults so that an ignored field shows.
    PortSpec s = ParsePortString("COM2,115200,o,7,2,x");
    ASSERT_EQ(s.kind, PortKind::Serial);
    EXPECT_EQ(s.baud, 115200);
    EXPECT_EQ(s.parity, SerialParity::Odd);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.flow, SerialFlow::XonXoff);

    // The printer dialog writes some baud fields as "<text>_<baud>"; the part after "_" counts.
    s = ParsePortString("COM2,B_19200,E,8,1,P");
    // Capital E and P are accepted like small ones, and P stands for RTS/CTS flow control.
    ASSERT_EQ(s.kind, PortKind::Serial);
    EXPECT_EQ(s.baud, 19200);
    EXPECT_EQ(s.parity, SerialParity::Even);
    EXPECT_EQ(s.flow, SerialFlow::RtsCts);

    // Missing settings take 9600,n,8,1,n.
    s = ParsePortString("COM2");
    ASSERT_EQ(s.kind, PortKind::Serial);
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, SerialParity::None);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_EQ(s.flow, SerialFlow::None);
}

TEST(PortString, NetAddressAndPort) {
    PortSpec s = ParsePortString("NET,192.168.0.33,9100");
    ASSERT_EQ(s.kind, PortKind::Net);
    // The first part of the address is the highest byte: 192 is C0, 168 is A8, 0 is 00 and 33 is
    // 21.
    EXPECT_EQ(s.ipAddress, 0xC0A80021u);
    EXPECT_EQ(s.tcpPort, 9100);
}

}  // namespace
