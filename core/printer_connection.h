#pragma once
// What the core asks of the printer connection (TDevNewPrt, built in the communication layer): the
// model name carried by its current port object and the port type of the selected printer-list
// entry. The tool-state object owns the connection through this interface, so the core needs no
// communication header.
#include <string>

class IPrinterConnection {
public:
    virtual ~IPrinterConnection() = default;
    // The model name stored in the current port object; false (name untouched) while no port
    // object exists, that is before the first printer selection.
    virtual bool GetPortModelName(std::string& name) const = 0;
    // The port type text of the selected entry ("USB", "COM", "LPT", "NET"); empty before the
    // first selection.
    virtual std::string GetPortTypeText() const = 0;
};
