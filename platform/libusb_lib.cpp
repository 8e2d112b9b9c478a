#include "platform/libusb_lib.h"

#include <memory>

#include "platform/dynlib.h"

namespace {

int InitWithoutLibUsb(libusb_context**) { return LIBUSB_ERROR_NOT_SUPPORTED; }

LibUsbFns BindLibUsb() {
    LibUsbFns unavailable;
    unavailable.libusb_init = InitWithoutLibUsb;
    static std::unique_ptr<DynLib> module = DynLib::Open(ZORV_LIBUSB_PATH);
    if (!module) return unavailable;
    LibUsbFns fns;
    bool all = true;
#define ZORV_LIBUSB_BIND(name) all = module->Bind(fns.name, #name) && all;
    ZORV_LIBUSB_FUNCTIONS(ZORV_LIBUSB_BIND)
#undef ZORV_LIBUSB_BIND
    return all ? fns : unavailable;
}

}  // namespace

const LibUsbFns& LibUsb() {
    static const LibUsbFns fns = BindLibUsb();  // opened once; stays loaded for the program's life
    return fns;
}
