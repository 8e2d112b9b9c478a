// A selected USB printer that does not open, through the connection test of the main window's
// world: no printer, a printer this user may not open, and one another program holds each give
// their own message from the language file, in both languages, and once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "comm/printer_actions.h"
#include "core/constlangv.h"
#include "support/qt/sim_window_harness.h"

namespace ZORV_UNITY_ID {

TEST(UsbOpenFailures, EachFailureGivesItsOwnMessage) {
    struct Case {
        const char* what;
        std::function<void(UsbDeviceSpec&)> fault;  // empty: no printer on the bus
        std::string TConstLangV::*text;
    };
    const Case cases[] = {
        {"no printer", {}, &TConstLangV::WordCannotFindUSBPrinter},
        {"access denied", [](UsbDeviceSpec& s) { s.openError = LIBUSB_ERROR_ACCESS; }, &TConstLangV::WordUsbAccessDenied},
        {"held by another program", [](UsbDeviceSpec& s) { s.claimError = LIBUSB_ERROR_BUSY; },
         &TConstLangV::WordUsbPrinterBusy},
    };
    for (const char* lang : {"1033", "2052"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.what);
            SimWindowHarness h;
            h.StartOverUsb("QV-R846PRO");
            h.UseLanguage(lang);
            h.usb->Clear();
            if (c.fault) {
                UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9008, h.sim->TcpPort());
                c.fault(described);
                h.usb->Plug(described);
            }
            EXPECT_FALSE(ConnectTest(h.ctx));
            const std::string expected = (*h.ctx.ConstLangV).*c.text;
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected});
        }
    }
    // The texts are three different ones; the access text names the udev rule to install.
    SimWindowHarness h;
    const TConstLangV& t = *h.ctx.ConstLangV;
    EXPECT_NE(t.WordUsbAccessDenied, t.WordCannotFindUSBPrinter);
    EXPECT_NE(t.WordUsbPrinterBusy, t.WordCannotFindUSBPrinter);
    EXPECT_NE(t.WordUsbAccessDenied.find("70-zorvutility-printers.rules"), std::string::npos);
}

// The printer plugged back after a failed open is found by the next one.
TEST(UsbOpenFailures, APrinterPluggedInAfterAFailedOpenIsFound) {
    SimWindowHarness h;
    h.StartOverUsb("QV-R846PRO");
    h.usb->Clear();
    EXPECT_FALSE(ConnectTest(h.ctx));
    h.usb->Plug(UsbPrinterDevice(0x6FCE, 0x9008, h.sim->TcpPort()));
    h.t.boxes->boxes.clear();
    EXPECT_TRUE(ConnectTest(h.ctx));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ConnectOK});
}

}  // namespace
