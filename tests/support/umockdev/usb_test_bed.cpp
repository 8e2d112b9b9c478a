/*
 * Puts emulated USB devices into a umockdev testbed: the program under test opens a device node
 * and sends usbfs requests, which are answered here, while bulk data goes to and from a simulator
 * over a loopback TCP connection. A submitted URB waits in a queue for its direction, a bridge
 * thread per device moves its bytes, and the finished URB waits in a third queue until the program
 * reaps it. The request handler, the bridge threads and the test's own calls share the device
 * state under one mutex. At the end, a guard drops the thread's capabilities that override file
 * permissions and later restores them.
 */
#include "support/umockdev/usb_test_bed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/usbdevice_fs.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The character-device major Linux gives to USB device nodes. Plug pairs it with minor address -
// 1, which is right for bus 1.
constexpr int kUsbDeviceMajor = 189;

// An URB the program submitted, with the bed's copies of its structure and buffer (umockdev
// writes them back to the program when the URB is reaped).
struct Urb {
    // Owned references, but copying an Urb copies only the pointers. One copy at a time may count
    // as the owner, and just that one is passed to Release.
    UMockdevIoctlData* urb = nullptr;
    UMockdevIoctlData* buffer = nullptr;
    unsigned long address = 0;  // the URB's address in the program
    uint8_t endpoint = 0;
    uint16_t maxPacket = 64;
    size_t length = 0;
    // For an IN URB also the offset in the buffer where the next packet goes.
    size_t done = 0;  // bytes transferred so far

    // Writes through this change the bed's copy; the program sees them after the reap.
    usbdevfs_urb& Fields() const { return *reinterpret_cast<usbdevfs_urb*>(urb->data); }
};

// Nulls the pointers, so a second call on the same object does nothing; other copies of the Urb
// keep pointers that must not be used any more.
void Release(Urb& u) {
    if (u.buffer) g_object_unref(u.buffer);
    if (u.urb) g_object_unref(u.urb);
    u.buffer = u.urb = nullptr;
}

// Builds the device descriptor followed by its one configuration, with 16-bit values low byte
// first. One interface with a bare setting and a setting of two endpoints gives a configuration of
// 9 + 9 + 9 + 2 * 7 = 41 bytes.
std::vector<uint8_t> Descriptors(const UsbDeviceSpec& d) {
    std::vector<uint8_t> out = {18, 1, 0x00, 0x02, 0, 0, 0, 64, static_cast<uint8_t>(d.vendorId),
                                static_cast<uint8_t>(d.vendorId >> 8), static_cast<uint8_t>(d.productId),
                                static_cast<uint8_t>(d.productId >> 8), 0x00, 0x01, 0, 0, 0, 1};
    // Bytes 2 and 3, the total length, stay 0 until the interfaces and endpoints have been
    // appended.
    std::vector<uint8_t> cfg = {9, 2, 0, 0, static_cast<uint8_t>(d.interfaces.size()), 1, 0, 0xC0, 50};
    for (size_t i = 0; i < d.interfaces.size(); ++i) {
        const auto& alts = d.interfaces[i].altSettings;
        for (size_t a = 0; a < alts.size(); ++a) {
            const UsbAltSettingSpec& s = alts[a];
            // Each alternate setting is an interface descriptor of its own that repeats the
            // interface number i.
            cfg.insert(cfg.end(), {9, 4, static_cast<uint8_t>(i), static_cast<uint8_t>(a),
                                   static_cast<uint8_t>(s.endpoints.size()), s.interfaceClass, s.subClass, s.protocol, 0});
            for (const UsbEndpointSpec& e : s.endpoints)
                cfg.insert(cfg.end(), {7, 5, e.address, e.attributes, static_cast<uint8_t>(e.maxPacket),
                                       static_cast<uint8_t>(e.maxPacket >> 8), 0});
        }
    }
    // The total covers the configuration only, not the 18 bytes of the device descriptor: 41 is
    // stored as 41, 0.
    cfg[2] = static_cast<uint8_t>(cfg.size());
    cfg[3] = static_cast<uint8_t>(cfg.size() >> 8);
    out.insert(out.end(), cfg.begin(), cfg.end());
    return out;
}

}  // namespace

// The endpoints are in alternate setting 1, while a plugged device starts in setting 0, so a
// program must select setting 1 before a submit finds an endpoint.
UsbDeviceSpec BedPrinter(uint16_t vendorId, uint16_t productId, uint16_t simPort, bool bulkIn, uint16_t maxPacket) {
    UsbDeviceSpec d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.simPort = simPort;
    UsbAltSettingSpec bare;  // a printer-class setting without endpoints: nothing to print through
    bare.endpoints.clear();
    d.interfaces.push_back({{bare, PrinterAltSetting(bulkIn, 0x02, 0x81, maxPacket)}, false});
    return d;
}

// One device of the bed: its usbfs state, its URBs and the bridge to the simulator.
struct BedDevice {
    UsbDeviceSpec described;
    std::string syspath, devnode;
    int master = -1, slave = -1;  // the node's pseudo-terminal
    int wake = -1;                // eventfd: the bridge has something new to look at
    int bridge = -1;              // the connection to the simulator
    // Set once by Unplug and never cleared; the device keeps its place in the list, so device
    // numbers stay valid.
    bool gone = false;
    // Indexed by interface number, like alt, and sized in Plug: claimed by the program under test,
    // held by another program, bound to usblp.
    std::vector<bool> claimed, heldElsewhere, usblp;
    std::vector<int> alt;
    // inHalted ends IN URBs with -EPIPE until a clear-halt request on an IN endpoint; the other
    // two stay set for the life of the device.
    bool inHalted = false, noZlp = false, refuseAlt = false;
    bool outLimitArmed = false;
    // Compared with the bytes done of the URB at the front of out, so it limits each URB by itself
    // and not their sum.
    size_t outLimit = 0;
    // First in, first out. An Urb is in one of the three at a time, as its references have one
    // owner.
    std::deque<Urb> in, out, done;
    // Byte counts of finished URBs in order of completion. An IN URB that brought nothing is left
    // out, an OUT URB is recorded even with 0.
    std::vector<int> ins, outs;
    std::vector<std::string> refused;
    UMockdevIoctlBase* handler = nullptr;
    std::thread thread;
    bool stop = false;
};

// The helpers below take no lock themselves: apart from Wake and the teardown, their callers hold
// m, and locking it again would deadlock.
struct UsbTestBed::Impl {
    UMockdevTestbed* bed = nullptr;
    mutable std::mutex m;
    // Notified when an URB is submitted, for WaitForWaitingUrb.
    std::condition_variable changed;
    // Held by pointer, so that the threads and request handlers can keep a BedDevice's address
    // while the vector grows.
    std::vector<std::unique_ptr<BedDevice>> devices;

    // A number that Plug did not return, -1 included, throws std::out_of_range.
    BedDevice& Device(int n) const { return *devices.at(static_cast<size_t>(n)); }

    // poll() on the node reports POLLOUT while an URB is ready to reap (the terminal's output
    // flows), nothing while none is (its output is stopped).
    static void Signal(BedDevice& d) {
        // Once the device is gone, the hang-up of the terminal makes poll() return by itself.
        if (d.gone || d.slave < 0) return;
        ::tcflow(d.slave, d.done.empty() ? TCOOFF : TCOON);
    }
    // Makes the bridge's poll() return and look at the state again. That poll() has no timeout, so
    // without this an URB queued while it sleeps could wait for ever.
    static void Wake(const BedDevice& d) {
        const uint64_t one = 1;
        // A failed write needs no handling: a full eventfd counter is readable anyway and wakes
        // the bridge as well.
        if (d.wake >= 0 && ::write(d.wake, &one, sizeof one) < 0) {
        }
    }
    // Takes over the URB's references, so the caller must already have removed it from in or out.
    // An OUT URB of 4096 bytes discarded after 1000 ends with status -ENOENT, an actual length of
    // 1000 and a 1000 in outs.
    static void Finish(BedDevice& d, Urb u, int status) {
        u.Fields().status = status;
        u.Fields().actual_length = static_cast<int>(u.done);
        if (u.endpoint & 0x80) {
            if (u.done > 0) d.ins.push_back(static_cast<int>(u.done));
        } else {
            d.outs.push_back(static_cast<int>(u.done));
        }
        d.done.push_back(u);
        Signal(d);
    }
    // Notes the reason for Refused() and returns the error unchanged and positive; Answer and
    // Submit negate it. The note reads like "claim: usblp is bound".
    static int Refuse(BedDevice& d, const char* request, const std::string& why, int error) {
        d.refused.push_back(std::string(request) + ": " + why);
        return error;
    }

    // The endpoint of the selected alternate setting of interface number, or nullptr.
    static const UsbEndpointSpec* Endpoint(const BedDevice& d, uint8_t address, size_t* number) {
        // Looks only at the selected setting of each interface, so an address that exists just in
        // another setting is not found. *number is written only on success.
        for (size_t i = 0; i < d.described.interfaces.size(); ++i) {
            const auto& alts = d.described.interfaces[i].altSettings;
            const size_t a = static_cast<size_t>(d.alt[i]);
            if (a >= alts.size()) continue;
            for (const UsbEndpointSpec& e : alts[a].endpoints)
                if (e.address == address) {
                    *number = i;
                    return &e;
                }
        }
        return nullptr;
    }
    static bool Exists(const BedDevice& d, unsigned number) { return number < d.described.interfaces.size(); }

    // Claims for this program: 0 or the kernel's error.
    static int Claim(BedDevice& d, unsigned number, const char* request) {
        if (!Exists(d, number)) return Refuse(d, request, "no interface " + std::to_string(number), ENOENT);
        // Claiming again succeeds without effect; set-interface and submit rely on this, as they
        // claim on every call.
        if (d.claimed[number]) return 0;
        if (d.usblp[number]) return Refuse(d, request, "usblp is bound", EBUSY);
        if (d.heldElsewhere[number]) return Refuse(d, request, "another program holds it", EBUSY);
        d.claimed[number] = true;
        // The first claim connects to the simulator; the release of the last one ends the
        // connection.
        OpenBridge(d);
        return 0;
    }
    static void OpenBridge(BedDevice& d) {
        // One connection serves the whole device. With simPort 0 there is none, and URBs wait
        // until they are discarded, stalled or unplugged.
        if (d.bridge >= 0 || d.described.simPort == 0) return;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(d.described.simPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The connect blocks, and only then is the socket made non-blocking: the bridge sends and
        // receives while it holds m, so a blocking call there would hold up every request. If the
        // connect fails, the claim still succeeds and bridge stays -1.
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            d.bridge = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
        // The bridge may be asleep in a poll() that does not yet watch the new socket.
        Wake(d);
    }
    // The simulator sees the connection end at once, also while the bridge's poll() still holds
    // the socket.
    static void CloseBridge(BedDevice& d) {
        if (d.bridge < 0) return;
        ::shutdown(d.bridge, SHUT_RDWR);
        ::close(d.bridge);
        // Makes a second call harmless. A new connection comes only from a claim that newly takes
        // an interface.
        d.bridge = -1;
        Wake(d);
    }

    // The request's answer: >= 0, or -errno.
    long Answer(BedDevice& d, UMockdevIoctlClient* client) {
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        // The request code carries its argument's size. Requests without one, such as
        // USBDEVFS_RESET, give 0 and have nothing to resolve.
        const size_t size = _IOC_SIZE(request);
        GError* error = nullptr;
        UMockdevIoctlData* data = size > 0 ? umockdev_ioctl_data_resolve(arg, 0, size, &error) : nullptr;
        if (error) g_clear_error(&error);
        // Drops the resolved argument on every way out; Submit takes a reference of its own for
        // what it keeps.
        struct Unref {
            UMockdevIoctlData* p;
            ~Unref() {
                if (p) g_object_unref(p);
            }
        } unref{data};
        if (size > 0 && !data) return -EFAULT;
        std::lock_guard<std::mutex> g(m);
        // These come before the check for a gone device, because URBs that Unplug finished must
        // still be reapable.
        switch (request) {
            case USBDEVFS_GET_CAPABILITIES: {
                const uint32_t caps = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                      USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
                std::memcpy(data->data, &caps, sizeof caps);
                return d.gone ? -ENODEV : 0;
            }
            case USBDEVFS_REAPURB:
            case USBDEVFS_REAPURBNDELAY: {
                // Both reap requests answer at once; USBDEVFS_REAPURB does not block here either.
                // -ENODEV comes only after the last finished URB has been handed out.
                if (d.done.empty()) return d.gone ? -ENODEV : -EAGAIN;
                Urb u = d.done.front();
                d.done.pop_front();
                umockdev_ioctl_data_set_ptr(data, 0, u.urb);
                // Must follow the pop: when that was the last URB, the terminal's output stops
                // again and poll() no longer announces something to reap.
                Signal(d);
                // The bed's copies stay with the reap's data until umockdev has written them back.
                Release(u);
                return 0;
            }
            default: break;
        }
        // A discard also ends here after Unplug, which has already finished all queued URBs.
        if (d.gone) return -ENODEV;
        switch (request) {
            case USBDEVFS_CLAIMINTERFACE: return -Claim(d, *reinterpret_cast<unsigned*>(data->data), "claim");
            case USBDEVFS_RELEASEINTERFACE: {
                const unsigned number = *reinterpret_cast<unsigned*>(data->data);
                if (!Exists(d, number) || !d.claimed[number]) return -Refuse(d, "release", "not claimed", EINVAL);
                d.claimed[number] = false;
                // Another interface still claimed keeps the connection open.
                if (std::none_of(d.claimed.begin(), d.claimed.end(), [](bool b) { return b; })) CloseBridge(d);
                return 0;
            }
            case USBDEVFS_SETINTERFACE: {
                const auto* s = reinterpret_cast<usbdevfs_setinterface*>(data->data);
                // Claims the interface if needed and refuses an unknown number, which makes the
                // index into interfaces on the next line valid.
                if (const int r = Claim(d, s->interface, "set interface")) return -r;
                if (s->altsetting >= d.described.interfaces[s->interface].altSettings.size())
                    return -Refuse(d, "set interface", "no alternate setting " + std::to_string(s->altsetting), EINVAL);
                // The refusal comes after the claim, so the interface stays claimed and its old
                // setting stays selected.
                if (d.refuseAlt) return -EPIPE;
                d.alt[s->interface] = static_cast<int>(s->altsetting);
                return 0;
            }
            case USBDEVFS_GETDRIVER: {
                auto* g2 = reinterpret_cast<usbdevfs_getdriver*>(data->data);
                if (!Exists(d, g2->interface)) return -ENODATA;
                // A claim shows as the driver "usbfs", whether this program or another holds it.
                const char* name = d.usblp[g2->interface] ? "usblp"
                                   : d.claimed[g2->interface] || d.heldElsewhere[g2->interface] ? "usbfs"
                                                                                                : nullptr;
                if (!name) return -ENODATA;
                std::snprintf(g2->driver, sizeof g2->driver, "%s", name);
                return 0;
            }
            case USBDEVFS_IOCTL: {
                const auto* c = reinterpret_cast<usbdevfs_ioctl*>(data->data);
                if (c->ifno < 0 || !Exists(d, static_cast<unsigned>(c->ifno))) return -EINVAL;
                const size_t n = static_cast<size_t>(c->ifno);
                // Unbinds usblp, which a claim needs first: while it is bound, Claim answers
                // EBUSY.
                if (c->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
                    if (!d.usblp[n]) return -ENODATA;
                    d.usblp[n] = false;
                    return 0;
                }
                if (c->ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
                    // The interface must be released before the kernel driver can be bound again.
                    if (d.claimed[n] || d.heldElsewhere[n])
                        return -Refuse(d, "connect", "the interface is claimed", EBUSY);
                    // The answer is 0 also for an interface that has no kernel driver to bind.
                    if (d.described.interfaces[n].kernelDriver) d.usblp[n] = true;
                    return 0;
                }
                return -ENOTTY;
            }
            case USBDEVFS_CLEAR_HALT: {
                const unsigned ep = *reinterpret_cast<unsigned*>(data->data);
                size_t number = 0;
                if (!Endpoint(d, static_cast<uint8_t>(ep), &number)) return -ENOENT;
                // The halt is kept per device, so any IN endpoint of a selected setting clears it;
                // for an OUT endpoint there is nothing to clear.
                if (ep & 0x80) d.inHalted = false;
                return 0;
            }
            // Claims, settings and queued URBs stay as they are.
            case USBDEVFS_RESET: return 0;
            case USBDEVFS_SUBMITURB: return Submit(d, data);
            case USBDEVFS_DISCARDURB: {
                // This request's argument is the URB's address itself, not a pointer to data, so
                // it is compared with the address kept at submit.
                const unsigned long address = *reinterpret_cast<unsigned long*>(arg->data);
                for (auto* q : {&d.in, &d.out})
                    for (auto it = q->begin(); it != q->end(); ++it)
                        if (it->address == address) {
                            // Copied before erase() destroys the element; the return below leaves
                            // the loops before the invalid iterator could be used.
                            Urb u = *it;
                            q->erase(it);
                            if (q == &d.out) d.outLimitArmed = false;  // the device takes bytes again
                            Finish(d, u, -ENOENT);
                            return 0;
                        }
                return -EINVAL;  // already completed
            }
            default: return -ENOTTY;
        }
    }

    // Returns 0 once the URB is accepted; how the transfer went shows only in the status of the
    // reaped URB.
    long Submit(BedDevice& d, UMockdevIoctlData* data) {
        const auto* f = reinterpret_cast<usbdevfs_urb*>(data->data);
        size_t number = 0;
        const UsbEndpointSpec* ep = Endpoint(d, f->endpoint, &number);
        char what[32];
        std::snprintf(what, sizeof what, "submit to 0x%02X", f->endpoint);
        if (!ep) return -Refuse(d, what, "no such endpoint in the selected settings", ENOENT);
        const int type = ep->attributes & 0x03;
        // A bulk URB also fits an interrupt endpoint, but an interrupt URB does not fit a bulk
        // one.
        const bool fits = (f->type == USBDEVFS_URB_TYPE_BULK && (type == LIBUSB_TRANSFER_TYPE_BULK ||
                                                                  type == LIBUSB_TRANSFER_TYPE_INTERRUPT)) ||
                          (f->type == USBDEVFS_URB_TYPE_INTERRUPT && type == LIBUSB_TRANSFER_TYPE_INTERRUPT);
        if (!fits) return -Refuse(d, what, "transfer type " + std::to_string(f->type) + " on this endpoint", EINVAL);
        // Checked before the cast to size_t below, which would turn a negative length into a huge
        // one.
        if (f->buffer_length < 0) return -EINVAL;
        // An interface that is not claimed is claimed by the submit, as the kernel does.
        if (const int r = Claim(d, static_cast<unsigned>(number), what)) return -r;
        Urb u;
        u.address = data->client_addr;
        u.endpoint = f->endpoint;
        // The low 11 bits are the packet size: 0x1400 gives 0x400, 1024 bytes. At least 1, since
        // with 0 TakeIn would never ask for a byte.
        u.maxPacket = std::max<uint16_t>(ep->maxPacket & 0x7FF, 1);
        u.length = static_cast<size_t>(f->buffer_length);
        GError* error = nullptr;
        // A URB of length 0 has no buffer; SendOut and TakeIn never touch the buffer for it.
        u.buffer = u.length > 0
                       ? umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), u.length, &error)
                       : nullptr;
        if (error) {
            g_clear_error(&error);
            return -EFAULT;
        }
        // Taken after the error check, so a failed submit leaves nothing to release.
        u.urb = UMOCKDEV_IOCTL_DATA(g_object_ref(data));
        // On a halted endpoint the submit itself succeeds and the URB is ready to reap at once
        // with -EPIPE.
        if ((u.endpoint & 0x80) && d.inHalted) {
            Finish(d, u, -EPIPE);
        } else {
            (u.endpoint & 0x80 ? d.in : d.out).push_back(u);
            Wake(d);
        }
        changed.notify_all();
        return 0;
    }

    // The device's side: moves bytes between the URBs and the simulator.
    void Bridge(BedDevice& d) {
        for (;;) {
            // poll() ignores an entry with descriptor -1, so without a connection only the eventfd
            // is watched.
            pollfd p[2] = {{d.wake, POLLIN, 0}, {-1, 0, 0}};
            {
                std::lock_guard<std::mutex> g(m);
                if (d.stop) return;
                if (!d.gone && d.bridge >= 0) {
                    p[1].fd = d.bridge;
                    // POLLOUT is asked for only while the first OUT URB may send more. A socket is
                    // writable most of the time, so asking with the limit reached would make this
                    // loop spin.
                    const bool outReady = !d.out.empty() && !(d.outLimitArmed && d.out.front().done >= d.outLimit);
                    p[1].events = static_cast<short>((d.in.empty() ? 0 : POLLIN) | (outReady ? POLLOUT : 0));
                }
            }
            if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
            if (p[0].revents & POLLIN) {
                // Reading sets the eventfd's counter back to 0, so several wakes in a row cost one
                // round.
                uint64_t n;
                if (::read(d.wake, &n, sizeof n) < 0) {
                }
            }
            std::lock_guard<std::mutex> g(m);
            if (d.stop) return;
            // The device may have been unplugged or the connection closed while poll() ran without
            // the lock.
            if (d.gone || d.bridge < 0) continue;
            if ((p[1].revents & POLLOUT) && !d.out.empty()) SendOut(d);
            if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) && !d.in.empty()) TakeIn(d);
        }
    }
    // Sends what the socket takes of the first OUT URB. With a length of 4096 and a limit of 1000
    // it stops at 1000, and the URB stays in front and holds back those behind it.
    void SendOut(BedDevice& d) {
        Urb& u = d.out.front();
        size_t room = u.length - u.done;
        // The inner min keeps the unsigned subtraction from wrapping when the limit was set late:
        // with 1500 done and a limit of 1000, room is 0.
        if (d.outLimitArmed) room = std::min(room, d.outLimit - std::min(d.outLimit, u.done));
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the test. A URB of length 0 sends nothing and finishes below.
        const ssize_t n = room > 0 ? ::send(d.bridge, u.buffer->data + u.done, room, MSG_NOSIGNAL) : 0;
        if (n > 0) u.done += static_cast<size_t>(n);
        if (u.done < u.length) return;  // more to send, or the device takes nothing more (NAK)
        // u refers to the front element, which the pop destroys.
        Urb whole = u;
        d.out.pop_front();
        Finish(d, whole, 0);
    }
    // Fills the first IN URB. With packets of 512 and 1300 bytes pending it takes 512, 512 and
    // 276, and the short packet ends the transfer.
    void TakeIn(BedDevice& d) {
        Urb& u = d.in.front();
        const size_t limit = d.described.inTransferMax ? d.described.inTransferMax : SIZE_MAX;
        // Packet by packet: what the device has to send now, in packets of maxPacket.
        for (;;) {
            uint8_t packet[2048];
            const size_t want = std::min<size_t>({u.maxPacket, sizeof packet, limit - u.done});
            // Only peeks, so a packet that does not fit stays in the socket for a later URB.
            const ssize_t n = want > 0 ? ::recv(d.bridge, packet, want, MSG_PEEK) : -1;
            if (n == 0) {  // the simulator ended the connection: the device sends nothing more
                CloseBridge(d);
                return;
            }
            if (n < 0) break;
            const size_t got = static_cast<size_t>(n);
            // With packets of 64 and a buffer of 100, a second full packet finds only 36 bytes
            // left: the URB ends with -EOVERFLOW and 64 bytes.
            if (got > u.length - u.done) {  // babble: the packet does not fit in the buffer
                Urb ended = u;
                d.in.pop_front();
                Finish(d, ended, -EOVERFLOW);
                return;
            }
            // Removes the bytes just peeked at; only this thread reads from the socket.
            if (::recv(d.bridge, u.buffer->data + u.done, got, 0) != n) break;
            u.done += got;
            if (got < u.maxPacket || u.done == u.length || u.done >= limit) {
                Urb ended = u;
                d.in.pop_front();
                Finish(d, ended, 0);
                return;
            }
        }
        // Nothing more to send right now: the transfer ends with a zero-length packet, unless the
        // device sends none.
        if (u.done > 0 && !d.noZlp) {
            Urb ended = u;
            d.in.pop_front();
            Finish(d, ended, 0);
        }
    }
};

namespace {

// Turns Answer's single number into the result and errno of an ioctl: -EBUSY becomes -1 with errno
// EBUSY. TRUE tells umockdev that the request is handled.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    auto* pair = static_cast<std::pair<UsbTestBed::Impl*, BedDevice*>*>(self);
    const long r = pair->first->Answer(*pair->second, client);
    umockdev_ioctl_client_complete(client, r < 0 ? -1 : r, r < 0 ? static_cast<int>(-r) : 0);
    return TRUE;
}

// Owns the pairs given to the signal handlers as user data; held by pointer, they keep their
// addresses as the list grows.
std::vector<std::unique_ptr<std::pair<UsbTestBed::Impl*, BedDevice*>>> g_links;

}  // namespace

UsbTestBed::UsbTestBed() : impl_(std::make_unique<Impl>()) { impl_->bed = umockdev_testbed_new(); }

UsbTestBed::~UsbTestBed() {
    for (auto& d : impl_->devices) {
        {
            // The lock is released before the join, because the bridge needs it to see stop.
            std::lock_guard<std::mutex> g(impl_->m);
            d->stop = true;
        }
        Impl::Wake(*d);
        if (d->thread.joinable()) d->thread.join();
    }
    // Starts only after all bridges have been joined, so nothing else uses the queues and
    // descriptors any more.
    for (auto& d : impl_->devices) {
        if (!d->gone) umockdev_testbed_detach_ioctl(impl_->bed, d->devnode.c_str(), nullptr);
        // URBs the program never reaped still hold their references.
        for (auto* q : {&d->in, &d->out, &d->done})
            for (Urb& u : *q) Release(u);
        Impl::CloseBridge(*d);
        // After Unplug master is -1 and is not closed twice.
        for (int fd : {d->master, d->slave, d->wake})
            if (fd >= 0) ::close(fd);
        if (d->handler) g_object_unref(d->handler);
    }
    g_object_unref(impl_->bed);
}

// Returns the number the other methods take, or -1 when no pseudo-terminal can be opened. The
// node, handler and thread are set up before the "add" event, so a program that reacts to it finds
// a device that answers.
int UsbTestBed::Plug(const UsbDeviceSpec& described) {
    auto d = std::make_unique<BedDevice>();
    d->described = described;
    const size_t n = described.interfaces.size();
    d->claimed.assign(n, false);
    // A described claim error of "busy" is played as another program holding every interface.
    d->heldElsewhere.assign(n, described.claimError == LIBUSB_ERROR_BUSY);
    d->alt.assign(n, 0);
    for (size_t i = 0; i < n; ++i) d->usblp.push_back(described.interfaces[i].kernelDriver);
    const int number = static_cast<int>(impl_->devices.size());
    // Device 0 gets address 2, node /dev/bus/usb/001/002, device number 189:1 and the name
    // usb1/1-1.
    const int address = number + 2;  // the root hub is 1
    char node[64], devnum[16], dev[32], name[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", address);
    std::snprintf(devnum, sizeof devnum, "%03d", address);
    std::snprintf(dev, sizeof dev, "%d:%d", kUsbDeviceMajor, address - 1);
    std::snprintf(name, sizeof name, "usb1/1-%d", number + 1);
    char vid[8], pid[8], product[24];
    std::snprintf(vid, sizeof vid, "%04x", described.vendorId);
    std::snprintf(pid, sizeof pid, "%04x", described.productId);
    std::snprintf(product, sizeof product, "%x/%x/100", described.vendorId, described.productId);
    const std::string nl = "\n";  // sysfs attributes end with a newline
    gchar* syspath = umockdev_testbed_add_device(
        impl_->bed, "usb", name, nullptr, "idVendor", (vid + nl).c_str(), "idProduct", (pid + nl).c_str(),
        "busnum", "1\n", "devnum", (std::to_string(address) + nl).c_str(), "speed", "480\n", "bConfigurationValue", "1\n",
        "bNumConfigurations", "1\n", "bNumInterfaces", (std::to_string(n) + nl).c_str(), "dev", dev, nullptr, "DEVNAME", node, "DEVTYPE", "usb_device",
        "BUSNUM", "001", "DEVNUM", devnum, "PRODUCT", product, "TYPE", "0/0/0", "DRIVER", "usb", nullptr);
    d->syspath = syspath;
    g_free(syspath);
    std::vector<uint8_t> descriptors = Descriptors(described);
    umockdev_testbed_set_attribute_binary(impl_->bed, d->syspath.c_str(), "descriptors", descriptors.data(),
                                          static_cast<int>(descriptors.size()));
    d->devnode = node;

    // The node: a pseudo-terminal in raw mode with its output stopped (nothing to reap yet).
    gchar* root = umockdev_testbed_get_root_dir(impl_->bed);
    // The leading slash must go: joined with an absolute path, the root would be dropped and the
    // real /dev meant.
    const std::filesystem::path file = std::filesystem::path(root) / std::string(node).substr(1);
    g_free(root);
    std::filesystem::create_directories(file.parent_path());
    char pts[128];
    if (::openpty(&d->master, &d->slave, pts, nullptr, nullptr) != 0) return -1;
    termios t{};
    ::tcgetattr(d->slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(d->slave, TCSANOW, &t);
    ::tcflow(d->slave, TCOOFF);
    // create_symlink throws if something already exists at the path.
    std::filesystem::remove(file);
    if (described.openError == LIBUSB_ERROR_ACCESS) {
        // A node this user may not open (no udev rule gives it to the user).
        ::close(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        ::chmod(file.c_str(), 0);
    } else {
        std::filesystem::create_symlink(pts, file);
    }
    d->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    // d is moved into the list below, but the object itself stays where it is.
    BedDevice* raw = d.get();
    g_links.push_back(std::make_unique<std::pair<Impl*, BedDevice*>>(impl_.get(), raw));
    d->handler = umockdev_ioctl_base_new();
    g_signal_connect(d->handler, "handle-ioctl", G_CALLBACK(OnIoctl), g_links.back().get());
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(impl_->bed, node, d->handler, &error)) {
        std::fprintf(stderr, "usb test bed: %s\n", error ? error->message : "attach failed");
        g_clear_error(&error);
    }
    {
        std::lock_guard<std::mutex> g(impl_->m);
        impl_->devices.push_back(std::move(d));
    }
    raw->thread = std::thread([this, raw] { impl_->Bridge(*raw); });
    umockdev_testbed_uevent(impl_->bed, raw->syspath.c_str(), "add");
    return number;
}

void UsbTestBed::Unplug(int device) {
    BedDevice& d = impl_->Device(device);
    {
        std::lock_guard<std::mutex> g(impl_->m);
        if (d.gone) return;
        // Set before the URBs are finished, so that Signal leaves the terminal alone.
        d.gone = true;
        for (auto* q : {&d.in, &d.out})
            while (!q->empty()) {
                Urb u = q->front();
                q->pop_front();
                // The URBs move to done with the bytes they had so far and can still be reaped.
                Impl::Finish(d, u, -ESHUTDOWN);
            }
        Impl::CloseBridge(d);
        // The master's close hangs the terminal up: poll() on the node reports POLLERR, as on
        // the node of a disconnected device.
        ::close(d.master);
        d.master = -1;
    }
    // m is free again here, so requests that the event sets off can be answered.
    umockdev_testbed_uevent(impl_->bed, d.syspath.c_str(), "remove");
    umockdev_testbed_remove_device(impl_->bed, d.syspath.c_str());
    impl_->changed.notify_all();
}

// Bytes an URB has already sent count too. The limit holds until an OUT URB is discarded.
void UsbTestBed::TakeOnlyOutBytes(int device, size_t bytes) {
    std::lock_guard<std::mutex> g(impl_->m);
    BedDevice& d = impl_->Device(device);
    d.outLimitArmed = true;
    d.outLimit = bytes;
}

// Ends the waiting IN URBs at once, with the bytes they had; later ones end in Submit until the
// halt is cleared.
void UsbTestBed::StallIn(int device) {
    std::lock_guard<std::mutex> g(impl_->m);
    BedDevice& d = impl_->Device(device);
    d.inHalted = true;
    while (!d.in.empty()) {
        Urb u = d.in.front();
        d.in.pop_front();
        Impl::Finish(d, u, -EPIPE);
    }
}

// A reply that ends on a packet boundary, such as 128 bytes in packets of 64, then leaves its URB
// waiting unless the buffer or the transfer limit is full.
void UsbTestBed::NoZeroLengthPackets(int device) {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->Device(device).noZlp = true;
}

void UsbTestBed::RefuseAltSetting(int device) {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->Device(device).refuseAlt = true;
}

// Also true for an URB queued before the call. One that the bridge finishes quickly can be missed,
// so this suits URBs that stay waiting, such as a read without data.
bool UsbTestBed::WaitForWaitingUrb(int device, int timeoutMs) {
    std::unique_lock<std::mutex> g(impl_->m);
    const BedDevice& d = impl_->Device(device);
    return impl_->changed.wait_for(g, std::chrono::milliseconds(timeoutMs),
                                   [&] { return !d.in.empty() || !d.out.empty(); });
}

bool UsbTestBed::Claimed(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& c = impl_->Device(device).claimed;
    return std::any_of(c.begin(), c.end(), [](bool b) { return b; });
}

// Looks at interface 0 only, as AltSetting does.
bool UsbTestBed::KernelDriverBound(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& b = impl_->Device(device).usblp;
    return !b.empty() && b[0];
}

int UsbTestBed::AltSetting(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    const auto& a = impl_->Device(device).alt;
    return a.empty() ? 0 : a[0];
}

std::vector<int> UsbTestBed::InUrbs(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->Device(device).ins;
}

std::vector<int> UsbTestBed::OutUrbs(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->Device(device).outs;
}

// Holds only what went through Refuse; a refused alternate setting or a request to a gone device
// is not listed.
std::vector<std::string> UsbTestBed::Refused(int device) const {
    std::lock_guard<std::mutex> g(impl_->m);
    return impl_->Device(device).refused;
}

namespace {

// With these, root passes the permission checks that a node of mode 0 is meant to fail. All three
// numbers are below 32, so they sit in the first of the two capability words.
constexpr uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Version 3 of the interface splits the 64 capability bits over two structures, hence the array of
// two.
bool ThreadCaps(__user_cap_data_struct (&caps)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    return ::syscall(set ? SYS_capset : SYS_capget, &header, caps) == 0;
}

}  // namespace

OrdinaryFileAccess::OrdinaryFileAccess() {
    __user_cap_data_struct caps[2] = {};
    if (!ThreadCaps(caps, false) || !(caps[0].effective & kOverrides)) return;
    saved_[0] = caps[0].effective;
    saved_[1] = caps[1].effective;
    // Only the effective set is lowered. The permitted set keeps the bits, which is what lets the
    // destructor raise them again.
    caps[0].effective &= ~kOverrides;
    changed_ = ThreadCaps(caps, true);
}

// Must run on the thread that ran the constructor, since capabilities belong to a thread. The
// current sets are read again so that only the effective one is replaced.
OrdinaryFileAccess::~OrdinaryFileAccess() {
    if (!changed_) return;
    __user_cap_data_struct caps[2] = {};
    if (!ThreadCaps(caps, false)) return;
    caps[0].effective = saved_[0];
    caps[1].effective = saved_[1];
    ThreadCaps(caps, true);
}
