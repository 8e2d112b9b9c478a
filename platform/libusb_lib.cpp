/*
 * Fills a table of libusb function pointers at run time, all from one library or, failing that,
 * with only an init that reports an error. The table is built once and shared by contexts that
 * have none of their own.
 */
#include "platform/libusb_lib.h"

#include <memory>

#include "core/context.h"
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
// Bind stands left of && so that it still runs for the remaining names after one has failed.
#define ZORV_LIBUSB_BIND(name) all = module->Bind(fns.name, #name) && all;
    ZORV_LIBUSB_FUNCTIONS(ZORV_LIBUSB_BIND)
#undef ZORV_LIBUSB_BIND
    return all ? fns : unavailable;
}

}  // namespace

std::shared_ptr<const LibUsbFns> SystemLibUsb() {
    // Opened once; stays loaded for the program's life.
    static const std::shared_ptr<const LibUsbFns> fns = std::make_shared<const LibUsbFns>(BindLibUsb());
    return fns;
}

std::shared_ptr<const LibUsbFns> LibUsbOf(Context& ctx) {
    if (!ctx.LibUsb) ctx.LibUsb = SystemLibUsb();
    return ctx.LibUsb;
}
