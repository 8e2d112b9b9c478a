#pragma once
// A base for the printer-library stand-ins of the tests and the fuzz targets that serve only the
// port calls: the ESC/POS extras take everything and send nothing.
#include <cstdint>
#include <string>

#include "platform/prtlib/prtlib.h"

class PrinterLibraryWithoutExtras : public IPrinterLibrary {
public:
    int PrintTextS(PrtHandle, const std::string&) override { return prtcode::Ok; }
    int SetAlign(PrtHandle, int) override { return prtcode::Ok; }
    int DefineNVImage(PrtHandle, const std::string&, int32_t, uint8_t) override { return prtcode::Ok; }
    int PrintNVImage(PrtHandle, int32_t, int32_t, int32_t, int32_t) override { return prtcode::Ok; }
    int DefineNVImageCompatible(PrtHandle, const std::string*, int32_t) override { return prtcode::Ok; }
    int PrintNVImageCompatible(PrtHandle, int32_t, int32_t) override { return prtcode::Ok; }
};
