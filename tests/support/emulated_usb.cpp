/*
 * Answers the libusb calls of the program under test from a table of in-memory devices and carries
 * their bulk transfers over a loopback socket. The Emu functions have C signatures with no room
 * for a bus, so they find it through g_bus, which the EmulatedUsbBus constructor sets and the
 * destructor clears. Test controls and Emu functions meet in Impl, whose mutex guards the device
 * state. A bulk transfer gives up that mutex while it waits on the socket, and an unplug wakes it
 * through the device's eventfd. A transfer works only after open, claim and, where needed, the
 * choice of an alternate setting.
 */
#include "support/emulated_usb.h"

#include "core/context.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <limits>
#include <map>
#include <mutex>

// The library's opaque types, as this emulation keeps them.
struct libusb_context {
    int unused = 0;
};

// A device stays allocated until the bus is destroyed, even after an unplug, so the pointers held
// by lists, handles and waiting transfers remain valid.
struct libusb_device {
    int number = 0;
    UsbDeviceSpec described;
    bool gone = false;
    int wakeFd = -1;  // readable once the device is unplugged
    // These and alt have one item per described interface, sized by Plug; the interface number is
    // the index.
    std::vector<bool> driverBound, claimed;
    std::vector<int> alt;
    int bridge = -1;  // the connection to the simulator while an interface is claimed
    // Works once: the next bulk-out transfer clears it. inStalled, by contrast, stays set.
    bool outTimeoutArmed = false;
    size_t outTimeoutAfter = 0;
    bool inStalled = false;
    int waiting = 0;  // transfers waiting for the simulator
    std::vector<int> ins, outs;
};

// Claims, alternate settings and the bridge belong to the device, not to the handle, so two
// handles of one device share them.
struct libusb_device_handle {
    libusb_device* dev = nullptr;
};

struct EmulatedUsbBus::Impl {
    // Not recursive: a function that holds it must not call another that takes it. It is mutable
    // so that the const queries can lock it.
    mutable std::mutex m;
    std::condition_variable changed;
    bool present = true;
    std::vector<std::unique_ptr<libusb_device>> devices;  // every device ever plugged, in order
    // Each rises when the program obtains something and falls when it gives it back, so a test can
    // find leaks by comparing with 0.
    int handles = 0, sessions = 0, lists = 0;
    // Owns the arrays that the raw pointers in cfg lead to. None of the vectors may be resized
    // once those pointers are set, or the program would read freed memory.
    struct Config {
        libusb_config_descriptor cfg{};
        std::vector<libusb_interface> interfaces;
        std::vector<std::vector<libusb_interface_descriptor>> alts;
        std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> endpoints;
    };
    // Keyed by the address handed to the program, which is all that the free call passes back.
    std::map<const libusb_config_descriptor*, std::unique_ptr<Config>> configs;

    // The caller holds m. An unknown number throws from at(); a negative one turns into a huge
    // index and throws too.
    libusb_device& Device(int number) const { return *devices.at(static_cast<size_t>(number)); }
};

namespace {

std::atomic<EmulatedUsbBus::Impl*> g_bus{nullptr};

// Does not check for null, so a bus must be alive; EmuInit loads g_bus itself to handle the case
// without one.
EmulatedUsbBus::Impl& Bus() { return *g_bus.load(); }

void CloseBridge(libusb_device& d) {
    if (d.bridge >= 0) ::close(d.bridge);
    d.bridge = -1;
}

// Also succeeds when the bridge is already open, so several claimed interfaces share one
// connection, and when simPort is 0, where bridge stays -1.
bool OpenBridge(libusb_device& d) {
    if (d.bridge >= 0 || d.described.simPort == 0) return true;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(d.described.simPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return false;
    }
    d.bridge = fd;
    return true;
}

// The bulk endpoint of a claimed interface in its selected alternate setting, or nullptr.
const UsbEndpointSpec* ClaimedEndpoint(const libusb_device& d, uint8_t address) {
    for (size_t i = 0; i < d.described.interfaces.size(); ++i) {
        if (!d.claimed[i]) continue;
        const auto& alts = d.described.interfaces[i].altSettings;
        const size_t a = static_cast<size_t>(d.alt[i]);
        // Holds for an interface described without alternate settings, whose selected setting is
        // still 0.
        if (a >= alts.size()) continue;
        // The low two bits of the attributes give the transfer type; the address is compared
        // whole, with its direction bit, so 0x82 does not match 0x02.
        for (const UsbEndpointSpec& e : alts[a].endpoints)
            if (e.address == address && (e.attributes & 0x03) == LIBUSB_TRANSFER_TYPE_BULK) return &e;
    }
    return nullptr;
}

// Must hold before the number is cast and used as an index into the per-interface vectors.
bool InterfaceKnown(const libusb_device& d, int number) {
    return number >= 0 && static_cast<size_t>(number) < d.described.interfaces.size();
}

// A request on interface number of the device: 0, or the error it answers at once.
int Reachable(const libusb_device& d, int number) {
    // Checked first, so an unplugged device answers NO_DEVICE even for an interface it did not
    // have.
    if (d.gone) return LIBUSB_ERROR_NO_DEVICE;
    return InterfaceKnown(d, number) ? 0 : LIBUSB_ERROR_NOT_FOUND;
}

// Waits for fd (events) or the unplug; 1 ready, 0 timed out, -1 unplugged.
int WaitFor(const libusb_device& d, int fd, short events, unsigned timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps the total wait the same when poll is interrupted by a signal and has
    // to start again.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p[2] = {{d.wakeFd, POLLIN, 0}, {fd, events, 0}};
        int wait = -1;
        if (timeoutMs != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = static_cast<int>(std::max<long long>(left, 0));
        }
        // A negative fd leaves only the unplug to wait for, as with bulk in on a device without a
        // bridge: it ends by timeout or by unplug.
        const int r = ::poll(p, fd >= 0 ? 2 : 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        // Looked at before the socket, so an unplug wins over data that is ready at the same time.
        if (p[0].revents) return -1;
        // A hangup or socket error also counts as ready; the send or recv that follows then
        // reports it.
        if (r > 0) return 1;
        if (timeoutMs != 0) return 0;
    }
}

int EmuInit(libusb_context** ctx) {
    EmulatedUsbBus::Impl* bus = g_bus.load();
    // Reached when the function table is used after its bus was destroyed, or before another
    // exists.
    if (!bus) return LIBUSB_ERROR_NOT_SUPPORTED;
    std::lock_guard<std::mutex> g(bus->m);
    if (!bus->present) return LIBUSB_ERROR_OTHER;
    *ctx = new libusb_context;
    ++bus->sessions;
    return 0;
}

void EmuExit(libusb_context* ctx) {
    std::lock_guard<std::mutex> g(Bus().m);
    delete ctx;
    --Bus().sessions;
}

// Accepts any option and reads none of its arguments.
int EmuSetOption(libusb_context*, libusb_option, ...) { return 0; }

const char* EmuStrError(int code) {
    switch (code) {
        case LIBUSB_SUCCESS: return "Success";
        case LIBUSB_ERROR_IO: return "Input/Output Error";
        case LIBUSB_ERROR_ACCESS: return "Access denied (insufficient permissions)";
        case LIBUSB_ERROR_NO_DEVICE: return "No such device (it may have been disconnected)";
        case LIBUSB_ERROR_NOT_FOUND: return "Entity not found";
        case LIBUSB_ERROR_BUSY: return "Resource busy";
        case LIBUSB_ERROR_TIMEOUT: return "Operation timed out";
        case LIBUSB_ERROR_PIPE: return "Pipe error";
        default: return "Other error";
    }
}

// Gives the devices still plugged in, in plug order. The array has one extra slot for the closing
// null: with 2 devices it holds 3 pointers and the result is 2.
ssize_t EmuGetDeviceList(libusb_context*, libusb_device*** list) {
    std::lock_guard<std::mutex> g(Bus().m);
    std::vector<libusb_device*> present;
    for (auto& d : Bus().devices)
        if (!d->gone) present.push_back(d.get());
    auto** out = new libusb_device*[present.size() + 1];
    std::copy(present.begin(), present.end(), out);
    out[present.size()] = nullptr;
    *list = out;
    ++Bus().lists;
    return static_cast<ssize_t>(present.size());
}

// The second argument, which asks libusb to drop its device references, has no effect: devices are
// not reference counted here.
void EmuFreeDeviceList(libusb_device** list, int) {
    std::lock_guard<std::mutex> g(Bus().m);
    delete[] list;
    --Bus().lists;
}

int EmuGetDeviceDescriptor(libusb_device* dev, libusb_device_descriptor* d) {
    std::lock_guard<std::mutex> g(Bus().m);
    *d = libusb_device_descriptor{};
    d->bLength = LIBUSB_DT_DEVICE_SIZE;
    d->bDescriptorType = LIBUSB_DT_DEVICE;
    d->bcdUSB = 0x0200;
    d->bMaxPacketSize0 = 64;
    d->idVendor = dev->described.vendorId;
    d->idProduct = dev->described.productId;
    d->bNumConfigurations = 1;
    return 0;
}

int EmuGetConfigDescriptor(libusb_device* dev, uint8_t index, libusb_config_descriptor** config) {
    std::lock_guard<std::mutex> g(Bus().m);
    // Each device has one configuration, so index 0 is the only one that exists.
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    auto c = std::make_unique<EmulatedUsbBus::Impl::Config>();
    const auto& described = dev->described;
    const size_t n = described.interfaces.size();
    // The outer vectors get their final size before any address is taken from them.
    c->interfaces.resize(n);
    c->alts.resize(n);
    c->endpoints.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& alts = described.interfaces[i].altSettings;
        c->alts[i].resize(alts.size());
        c->endpoints[i].resize(alts.size());
        for (size_t a = 0; a < alts.size(); ++a) {
            for (const UsbEndpointSpec& e : alts[a].endpoints) {
                libusb_endpoint_descriptor ed{};
                ed.bLength = LIBUSB_DT_ENDPOINT_SIZE;
                ed.bDescriptorType = LIBUSB_DT_ENDPOINT;
                ed.bEndpointAddress = e.address;
                ed.bmAttributes = e.attributes;
                ed.wMaxPacketSize = e.maxPacket;
                c->endpoints[i][a].push_back(ed);
            }
            libusb_interface_descriptor& d = c->alts[i][a];
            d = libusb_interface_descriptor{};
            d.bLength = LIBUSB_DT_INTERFACE_SIZE;
            d.bDescriptorType = LIBUSB_DT_INTERFACE;
            d.bInterfaceNumber = static_cast<uint8_t>(i);
            d.bAlternateSetting = static_cast<uint8_t>(a);
            d.bNumEndpoints = static_cast<uint8_t>(alts[a].endpoints.size());
            d.bInterfaceClass = alts[a].interfaceClass;
            d.bInterfaceSubClass = alts[a].subClass;
            d.bInterfaceProtocol = alts[a].protocol;
            // Taken after the loop above has added every endpoint, since push_back may move the
            // array.
            d.endpoint = c->endpoints[i][a].data();
        }
        c->interfaces[i].altsetting = c->alts[i].data();
        c->interfaces[i].num_altsetting = static_cast<int>(alts.size());
    }
    c->cfg.bLength = LIBUSB_DT_CONFIG_SIZE;
    c->cfg.bDescriptorType = LIBUSB_DT_CONFIG;
    c->cfg.bNumInterfaces = static_cast<uint8_t>(n);
    c->cfg.bConfigurationValue = 1;
    c->cfg.interface = c->interfaces.data();
    *config = &c->cfg;
    // std::move is only a cast, so c still points to the object when the key is computed. The
    // object itself stays where it is on the heap, which keeps the address already given to the
    // caller valid.
    Bus().configs[&c->cfg] = std::move(c);
    return 0;
}

// Takes no lock of its own, as the call it makes locks the mutex. Configuration 0 serves as the
// active one.
int EmuGetActiveConfigDescriptor(libusb_device* dev, libusb_config_descriptor** config) {
    return EmuGetConfigDescriptor(dev, 0, config);
}

void EmuFreeConfigDescriptor(libusb_config_descriptor* config) {
    std::lock_guard<std::mutex> g(Bus().m);
    // An address that is not in the map, null included, changes nothing.
    Bus().configs.erase(config);
}

int EmuOpen(libusb_device* dev, libusb_device_handle** handle) {
    std::lock_guard<std::mutex> g(Bus().m);
    if (dev->gone) return LIBUSB_ERROR_NO_DEVICE;
    // A described fault leaves *handle unwritten and the handle count as it was.
    if (dev->described.openError) return dev->described.openError;
    *handle = new libusb_device_handle{dev};
    ++Bus().handles;
    return 0;
}

// Drops claims that were not released and closes the bridge with them. A detached kernel driver
// stays detached; only EmuAttachKernelDriver binds it again.
void EmuClose(libusb_device_handle* handle) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    std::fill(d.claimed.begin(), d.claimed.end(), false);
    CloseBridge(d);
    delete handle;
    --Bus().handles;
}

// One result carries three outcomes: 1 for a bound driver, 0 for none, negative for an error.
int EmuKernelDriverActive(libusb_device_handle* handle, int number) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (const int r = Reachable(d, number)) return r;
    return d.driverBound[static_cast<size_t>(number)] ? 1 : 0;
}

int EmuDetachKernelDriver(libusb_device_handle* handle, int number) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (const int r = Reachable(d, number)) return r;
    // Comes before the described fault, so detachError shows only while a driver is bound.
    if (!d.driverBound[static_cast<size_t>(number)]) return LIBUSB_ERROR_NOT_FOUND;
    if (d.described.detachError) return d.described.detachError;
    d.driverBound[static_cast<size_t>(number)] = false;
    return 0;
}

int EmuAttachKernelDriver(libusb_device_handle* handle, int number) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (const int r = Reachable(d, number)) return r;
    const size_t i = static_cast<size_t>(number);
    // The program has to release the interface before it gives it back to the kernel driver.
    if (d.driverBound[i] || d.claimed[i]) return LIBUSB_ERROR_BUSY;
    d.driverBound[i] = true;
    return 0;
}

int EmuClaimInterface(libusb_device_handle* handle, int number) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (const int r = Reachable(d, number)) return r;
    if (d.described.claimError) return d.described.claimError;
    const size_t i = static_cast<size_t>(number);
    if (d.driverBound[i]) return LIBUSB_ERROR_BUSY;
    // The connection comes before the claim is recorded, so a simulator that cannot be reached
    // leaves the interface unclaimed.
    if (!OpenBridge(d)) return LIBUSB_ERROR_IO;
    d.claimed[i] = true;
    return 0;
}

// Does its cleanup on an unplugged device as well and only then answers NO_DEVICE, so the claim
// and the bridge do not linger.
int EmuReleaseInterface(libusb_device_handle* handle, int number) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (!InterfaceKnown(d, number) || !d.claimed[static_cast<size_t>(number)]) return LIBUSB_ERROR_NOT_FOUND;
    d.claimed[static_cast<size_t>(number)] = false;
    d.alt[static_cast<size_t>(number)] = 0;
    // The connection is shared, so it closes with the last claim: with interfaces 0 and 1 claimed,
    // releasing 0 leaves it open.
    if (std::none_of(d.claimed.begin(), d.claimed.end(), [](bool c) { return c; })) CloseBridge(d);
    return d.gone ? LIBUSB_ERROR_NO_DEVICE : 0;
}

int EmuSetAltSetting(libusb_device_handle* handle, int number, int alt) {
    std::lock_guard<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    if (const int r = Reachable(d, number)) return r;
    if (!d.claimed[static_cast<size_t>(number)]) return LIBUSB_ERROR_NOT_FOUND;
    // Keeps the stored setting within the described ones, which ClaimedEndpoint uses as an index.
    if (alt < 0 || static_cast<size_t>(alt) >= d.described.interfaces[static_cast<size_t>(number)].altSettings.size())
        return LIBUSB_ERROR_NOT_FOUND;
    d.alt[static_cast<size_t>(number)] = alt;
    return 0;
}

// Entered and left with g locked; the lock is open only while the socket is in use. Bytes sent
// before a failure are still reported in *transferred.
int BulkOut(libusb_device& d, std::unique_lock<std::mutex>& g, unsigned char* data, int length, int* transferred,
            unsigned timeoutMs) {
    size_t take = static_cast<size_t>(std::max(length, 0));
    bool timesOut = false;
    if (d.outTimeoutArmed) {
        d.outTimeoutArmed = false;
        // With the fault armed at 10, a transfer of 100 bytes sends 10, reports 10 and answers
        // TIMEOUT; with a transfer of 4, all 4 go out and it still times out.
        take = std::min(take, d.outTimeoutAfter);
        timesOut = true;
    }
    // Copied under the lock, because a release or close may change d.bridge once the lock is open.
    const int fd = d.bridge;
    // Counted and announced before the lock opens, so WaitForWaitingTransfer can see this
    // transfer.
    ++d.waiting;
    Bus().changed.notify_all();
    g.unlock();
    size_t sent = 0;
    int result = 0;
    while (sent < take) {
        if (fd < 0) {
            sent = take;  // a device without a bridge takes everything
            break;
        }
        const int w = WaitFor(d, fd, POLLOUT, timeoutMs);
        if (w < 0) {
            result = LIBUSB_ERROR_NO_DEVICE;
            break;
        }
        if (w == 0) {
            result = LIBUSB_ERROR_TIMEOUT;
            break;
        }
        // MSG_NOSIGNAL turns a connection closed by the simulator into an error instead of a
        // SIGPIPE that would end the test process. MSG_DONTWAIT keeps the waiting in WaitFor,
        // where the timeout and the unplug are noticed.
        const ssize_t n = ::send(fd, data + sent, take - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            result = LIBUSB_ERROR_IO;
            break;
        }
        sent += static_cast<size_t>(n);
    }
    g.lock();
    --d.waiting;
    // The armed timeout does not hide a real error, but an unplug, checked next, replaces every
    // other result.
    if (result == 0 && timesOut) result = LIBUSB_ERROR_TIMEOUT;
    if (d.gone) result = LIBUSB_ERROR_NO_DEVICE;
    *transferred = static_cast<int>(sent);
    // Failed transfers are recorded too, with the bytes they managed to send, possibly 0.
    d.outs.push_back(static_cast<int>(sent));
    return result;
}

// Like BulkOut, starts and ends with g locked. It receives once and returns what is there, without
// trying to fill the buffer.
int BulkIn(libusb_device& d, std::unique_lock<std::mutex>& g, unsigned char* data, int length, int* transferred,
           unsigned timeoutMs) {
    // A stall answers at once, before the transfer counts as waiting.
    if (d.inStalled) return LIBUSB_ERROR_PIPE;
    size_t max = static_cast<size_t>(std::max(length, 0));
    // What exceeds the limit stays in the socket for later transfers: with a limit of 16 and 40
    // bytes ready, a large buffer gets 16, 16 and 8.
    if (d.described.inTransferMax > 0) max = std::min(max, d.described.inTransferMax);
    const int fd = d.bridge;
    ++d.waiting;
    Bus().changed.notify_all();
    g.unlock();
    const int w = WaitFor(d, fd, POLLIN, timeoutMs);
    ssize_t n = 0;
    if (w > 0) n = ::recv(fd, data, max, MSG_DONTWAIT);
    g.lock();
    --d.waiting;
    // Errors leave *transferred at the 0 set by EmuBulkTransfer and add nothing to ins.
    if (w < 0 || d.gone) return LIBUSB_ERROR_NO_DEVICE;
    if (w == 0) return LIBUSB_ERROR_TIMEOUT;
    if (n <= 0) return LIBUSB_ERROR_IO;  // the simulator ended the connection
    *transferred = static_cast<int>(n);
    d.ins.push_back(static_cast<int>(n));
    return 0;
}

// Checks the device and endpoint under the lock, then passes the held lock on, so nothing can
// change between the check and the start of the transfer.
int EmuBulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                    int* transferred, unsigned int timeoutMs) {
    std::unique_lock<std::mutex> g(Bus().m);
    libusb_device& d = *handle->dev;
    *transferred = 0;
    if (d.gone) return LIBUSB_ERROR_NO_DEVICE;
    if (!ClaimedEndpoint(d, endpoint)) return LIBUSB_ERROR_NOT_FOUND;
    if (endpoint & LIBUSB_ENDPOINT_IN) return BulkIn(d, g, data, length, transferred, timeoutMs);
    return BulkOut(d, g, data, length, transferred, timeoutMs);
}

}  // namespace

UsbAltSettingSpec PrinterAltSetting(bool twoWay, uint8_t out, uint8_t in, uint16_t maxPacket) {
    UsbAltSettingSpec alt;
    alt.protocol = twoWay ? 2 : 1;  // bidirectional or unidirectional
    alt.endpoints.push_back({out, maxPacket, LIBUSB_TRANSFER_TYPE_BULK});
    if (twoWay) alt.endpoints.push_back({in, maxPacket, LIBUSB_TRANSFER_TYPE_BULK});
    return alt;
}

UsbDeviceSpec UsbPrinterDevice(uint16_t vendorId, uint16_t productId, uint16_t simPort, bool bulkIn) {
    const UsbAltSettingSpec alt = PrinterAltSetting(bulkIn, 0x01, 0x82);
    UsbDeviceSpec described;
    described.vendorId = vendorId;
    described.productId = productId;
    described.simPort = simPort;
    // One interface with a single alternate setting and no kernel driver bound; a test that needs
    // a driver sets it in the result before Plug.
    described.interfaces.push_back({{alt}, false});
    return described;
}

// simPort stays 0, so nothing answers behind this device: bulk out accepts all bytes, and bulk in
// waits until its timeout or an unplug.
UsbDeviceSpec UsbOtherDevice(uint16_t vendorId, uint16_t productId, uint8_t interfaceClass) {
    UsbAltSettingSpec alt;
    alt.interfaceClass = interfaceClass;
    alt.subClass = 0;
    alt.protocol = 0;
    alt.endpoints = {{0x01, 64, LIBUSB_TRANSFER_TYPE_BULK}, {0x81, 64, LIBUSB_TRANSFER_TYPE_BULK}};
    UsbDeviceSpec described;
    described.vendorId = vendorId;
    described.productId = productId;
    described.interfaces.push_back({{alt}, false});
    return described;
}

EmulatedUsbBus::EmulatedUsbBus() : impl_(std::make_unique<Impl>()) {
    Impl* expected = nullptr;
    // The exchange succeeds only if no bus is registered; a second one ends the process instead of
    // silently taking over the first one's calls.
    if (!g_bus.compare_exchange_strong(expected, impl_.get())) std::abort();  // one bus at a time
}

// The program must have finished its USB calls by now: after this no Emu function can reach the
// bus, and the device pointers in its handles are dead.
EmulatedUsbBus::~EmulatedUsbBus() {
    g_bus.store(nullptr);
    for (auto& d : impl_->devices) {
        CloseBridge(*d);
        if (d->wakeFd >= 0) ::close(d->wakeFd);
    }
}

// The table holds plain function pointers and no reference to this bus, so keeping it does not
// keep the bus alive.
std::shared_ptr<const LibUsbFns> EmulatedUsbBus::Functions() const {
    auto f = std::make_shared<LibUsbFns>();
    f->libusb_init = EmuInit;
    f->libusb_exit = EmuExit;
    f->libusb_set_option = EmuSetOption;
    f->libusb_strerror = EmuStrError;
    f->libusb_get_device_list = EmuGetDeviceList;
    f->libusb_free_device_list = EmuFreeDeviceList;
    f->libusb_get_device_descriptor = EmuGetDeviceDescriptor;
    f->libusb_get_config_descriptor = EmuGetConfigDescriptor;
    f->libusb_get_active_config_descriptor = EmuGetActiveConfigDescriptor;
    f->libusb_free_config_descriptor = EmuFreeConfigDescriptor;
    f->libusb_open = EmuOpen;
    f->libusb_close = EmuClose;
    f->libusb_kernel_driver_active = EmuKernelDriverActive;
    f->libusb_detach_kernel_driver = EmuDetachKernelDriver;
    f->libusb_attach_kernel_driver = EmuAttachKernelDriver;
    f->libusb_claim_interface = EmuClaimInterface;
    f->libusb_release_interface = EmuReleaseInterface;
    f->libusb_set_interface_alt_setting = EmuSetAltSetting;
    f->libusb_bulk_transfer = EmuBulkTransfer;
    return f;
}

void EmulatedUsbBus::SetPresent(bool present) {
    std::lock_guard<std::mutex> g(impl_->m);
    // Only EmuInit looks at this; sessions already open go on working.
    impl_->present = present;
}

int EmulatedUsbBus::Plug(const UsbDeviceSpec& described) {
    std::lock_guard<std::mutex> g(impl_->m);
    auto d = std::make_unique<libusb_device>();
    // The number is the index in devices, and entries are never removed, so it stays valid after
    // an unplug.
    d->number = static_cast<int>(impl_->devices.size());
    d->described = described;
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC);
    const size_t n = described.interfaces.size();
    d->claimed.assign(n, false);
    d->alt.assign(n, 0);
    for (const auto& itf : described.interfaces) d->driverBound.push_back(itf.kernelDriver);
    impl_->devices.push_back(std::move(d));
    return impl_->devices.back()->number;
}

void EmulatedUsbBus::Unplug(int device) {
    std::lock_guard<std::mutex> g(impl_->m);
    libusb_device& d = impl_->Device(device);
    d.gone = true;
    const uint64_t one = 1;
    // Nothing reads the eventfd back, so it stays readable: the write ends the waits in progress
    // and any that start later.
    [[maybe_unused]] ssize_t w = ::write(d.wakeFd, &one, sizeof one);
    impl_->changed.notify_all();
}

// Takes no lock itself, since Unplug and SetPresent each take it. The old devices stay in the
// table, so the next Plug continues the numbering.
void EmulatedUsbBus::Clear() {
    for (size_t i = 0; i < impl_->devices.size(); ++i) Unplug(static_cast<int>(i));
    SetPresent(true);
}

void EmulatedUsbBus::TimeOutNextOutAfter(int device, size_t bytes) {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->Device(device).outTimeoutArmed = true;
    impl_->Device(device).outTimeoutAfter = bytes;
}

// There is no way to lift the stall; plugging in a new device gives one without it.
void EmulatedUsbBus::StallIn(int device) {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->Device(device).inStalled = true;
}

// Returns at once if a transfer is already waiting. The count rises just before the transfer
// polls, but an Unplug that comes in between still ends it, as wakeFd stays readable.
bool EmulatedUsbBus::WaitForWaitingTransfer(int device, int timeoutMs) {
    std::unique_lock<std::mutex> g(impl_->m);
    return impl_->changed.wait_for(g, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->Device(device).waiting > 0; });
}

int EmulatedUsbBus::OpenHandles() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->handles;
}
int EmulatedUsbBus::Sessions() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->sessions;
}
int EmulatedUsbBus::ListsOut() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->lists;
}
int EmulatedUsbBus::ConfigsOut() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return static_cast<int>(impl_->configs.size());
}
// True if any interface is claimed, whereas the two queries below look at interface 0 only.
bool EmulatedUsbBus::Claimed(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& c = impl_->Device(device).claimed;
    return std::any_of(c.begin(), c.end(), [](bool b) { return b; });
}
bool EmulatedUsbBus::KernelDriverBound(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& b = impl_->Device(device).driverBound;
    return !b.empty() && b[0];
}
int EmulatedUsbBus::AltSetting(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& a = impl_->Device(device).alt;
    return a.empty() ? 0 : a[0];
}
// Returns a copy, so the test can read it while further transfers are being recorded.
std::vector<int> EmulatedUsbBus::InTransfers(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->Device(device).ins;
}
std::vector<int> EmulatedUsbBus::OutTransfers(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->Device(device).outs;
}

// The context keeps only the function table, so the caller must keep the bus alive for as long as
// the program uses USB.
int PlugSimPrinter(EmulatedUsbBus& bus, Context& ctx, uint16_t simPort, size_t inTransferMax) {
    UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9008, simPort);
    described.inTransferMax = inTransferMax;
    ctx.LibUsb = bus.Functions();
    return bus.Plug(described);
}
