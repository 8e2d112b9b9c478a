#pragma once
// The serial and parallel ports of this machine, offered in the printer dialog.
#include <string>
#include <vector>

struct Context;

// kind "COM": the serial devices that have hardware behind them (ttyS with a known UART type,
// ttyUSB, ttyACM), as device paths ("/dev/ttyUSB0"); "LPT": the parallel and USB printer-class
// devices present ("/dev/lp0", "/dev/usb/lp0"); "TCPIP" and anything else: nothing. Names are in
// natural order (ttyS2 before ttyS10). When the device folders cannot be read, the system's
// error text is shown in a plain box and the list is empty.
std::vector<std::string> ListSystemPorts(Context& ctx, const std::string& kind);

// The same with other roots for /dev and /sys (tests).
std::vector<std::string> ListSystemPortsIn(Context& ctx, const std::string& kind, const std::string& devRoot,
                                           const std::string& sysRoot);
