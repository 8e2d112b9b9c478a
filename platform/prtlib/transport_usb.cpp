// USB transport through libusb-1.0: a printer-class (7) interface setting with a bulk out
// endpoint; its bulk in endpoint, when there is one, carries the replies. Of a printer's
// settings the two-way one is taken (protocol 2, bulk out and in), as the kernel's usblp driver
// takes it; a one-way setting only when the printer has no other (SettingRank). A kernel driver
// bound to the interface (usblp) is detached while we hold it and attached again afterwards.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/libusb_lib.h"
#include "platform/prtlib/prtlib.h"
#include "platform/prtlib/transport.h"

namespace {

struct PrinterInterface {
    int number = -1;
    int altSetting = 0;
    uint8_t outEndpoint = 0;
    uint8_t inEndpoint = 0;
    int inMaxPacket = 64;
};

// How well a setting serves the port, the higher the better, in the order of usblp: two-way
// (protocol 2 with bulk in), then another setting that has bulk in, then a one-way one (writes
// only), and last IEEE 1284.4 (protocol 3), whose channels speak a packet protocol of their own.
int SettingRank(const libusb_interface_descriptor& d, const PrinterInterface& p) {
    constexpr uint8_t kBidirectional = 2, kIeee1284_4 = 3;
    if (d.bInterfaceProtocol == kIeee1284_4) return 0;
    if (!p.inEndpoint) return 1;
    return d.bInterfaceProtocol == kBidirectional ? 3 : 2;
}

bool FindPrinterInterface(const LibUsbFns& usb, libusb_device* dev, PrinterInterface& found) {
    libusb_config_descriptor* cfg = nullptr;
    if (usb.libusb_get_active_config_descriptor(dev, &cfg) != 0 && usb.libusb_get_config_descriptor(dev, 0, &cfg) != 0)
        return false;
    int bestRank = -1;
    for (int i = 0; i < cfg->bNumInterfaces; ++i) {
        const libusb_interface& itf = cfg->interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor& d = itf.altsetting[a];
            if (d.bInterfaceClass != LIBUSB_CLASS_PRINTER) continue;
            PrinterInterface p;
            p.number = d.bInterfaceNumber;
            p.altSetting = d.bAlternateSetting;
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                    if (!p.inEndpoint) {
                        p.inEndpoint = ep.bEndpointAddress;
                        p.inMaxPacket = std::max<int>(ep.wMaxPacketSize & 0x7FF, 8);
                    }
                } else if (!p.outEndpoint) {
                    p.outEndpoint = ep.bEndpointAddress;
                }
            }
            if (!p.outEndpoint) continue;
            // The first of the best: settings of equal rank keep their order.
            const int rank = SettingRank(d, p);
            if (rank > bestRank) {
                found = p;
                bestRank = rank;
            }
        }
    }
    usb.libusb_free_config_descriptor(cfg);
    return bestRank >= 0;
}

// The time-out of a bulk transfer: libusb takes 0 as "wait for ever", so a wait whose time is
// used up gets the shortest one it has.
unsigned BulkTimeoutMs(int waitMs) { return static_cast<unsigned>(std::max(waitMs, 1)); }

class UsbTransport final : public ITransport {
public:
    UsbTransport(std::shared_ptr<const LibUsbFns> fns, std::function<void()> unplugged, libusb_context* usb,
                 libusb_device_handle* dev, PrinterInterface itf, bool detached)
        : fns_(std::move(fns)), unplugged_(std::move(unplugged)), usb_(usb), dev_(dev), itf_(itf), detached_(detached) {
        // A whole number of packets per transfer, so a packet is never cut (overflow).
        chunk_.resize(static_cast<size_t>(((4096 + itf_.inMaxPacket - 1) / itf_.inMaxPacket) * itf_.inMaxPacket));
    }
    ~UsbTransport() override {
        fns_->libusb_release_interface(dev_, itf_.number);
        if (detached_) fns_->libusb_attach_kernel_driver(dev_, itf_.number);
        fns_->libusb_close(dev_);
        fns_->libusb_exit(usb_);
    }

    long WriteSome(const uint8_t* data, size_t size, int waitMs) override {
        if (broken_) return -1;
        size_t done = 0;
        while (done < size) {
            int part = static_cast<int>(std::min<size_t>(size - done, 16384));
            int sent = 0;
            int r = fns_->libusb_bulk_transfer(dev_, itf_.outEndpoint, const_cast<uint8_t*>(data + done), part, &sent,
                                                  BulkTimeoutMs(waitMs));
            if (sent > 0) done += static_cast<size_t>(sent);
            if (r == 0) continue;
            if (r == LIBUSB_ERROR_TIMEOUT) break;  // the device takes nothing more within waitMs
            if (r == LIBUSB_ERROR_NO_DEVICE) Gone();
            return done > 0 ? static_cast<long>(done) : -1;
        }
        return static_cast<long>(done);
    }

    int Read(uint8_t* buffer, size_t max, int timeoutMs) override {
        if (max == 0) return 0;
        if (leftover_.empty()) {
            int r = Fill(timeoutMs);
            if (r <= 0) return r;
        }
        size_t n = std::min(max, leftover_.size());
        std::memcpy(buffer, leftover_.data(), n);
        leftover_.erase(leftover_.begin(), leftover_.begin() + static_cast<long>(n));
        return static_cast<int>(n);
    }

    int WaitReadable(int timeoutMs) override {
        if (!leftover_.empty()) return 1;
        return Fill(timeoutMs) > 0 ? 1 : (broken_ ? -1 : 0);
    }

    bool CanRead() const override { return itf_.inEndpoint != 0; }
    // Bytes taken in before the device went are still read first; the next read then fails.
    bool Broken() override { return broken_ && leftover_.empty(); }

private:
    // One bulk-in transfer into leftover_: > 0 bytes, 0 time-out, -1 error.
    int Fill(int timeoutMs) {
        if (!itf_.inEndpoint) return 0;
        if (broken_) return -1;
        int got = 0;
        int r = fns_->libusb_bulk_transfer(dev_, itf_.inEndpoint, chunk_.data(), static_cast<int>(chunk_.size()), &got,
                                           BulkTimeoutMs(timeoutMs));
        if (got > 0) {
            leftover_.insert(leftover_.end(), chunk_.begin(), chunk_.begin() + got);
            return got;
        }
        if (r == 0 || r == LIBUSB_ERROR_TIMEOUT) return 0;
        if (r == LIBUSB_ERROR_NO_DEVICE) Gone();
        if (r == LIBUSB_ERROR_IO || r == LIBUSB_ERROR_PIPE) broken_ = true;
        return -1;
    }

    // The device was unplugged: every later call fails at once.
    void Gone() {
        if (!broken_ && unplugged_) unplugged_();
        broken_ = true;
    }

    std::shared_ptr<const LibUsbFns> fns_;
    std::function<void()> unplugged_;
    libusb_context* usb_;
    libusb_device_handle* dev_;
    PrinterInterface itf_;
    bool detached_;
    bool broken_ = false;
    std::vector<uint8_t> chunk_;
    std::vector<uint8_t> leftover_;
};

}  // namespace

std::unique_ptr<ITransport> OpenUsbTransport(std::shared_ptr<const LibUsbFns> fns, std::function<void()> unplugged,
                                             int* openCode, std::string* error) {
    const LibUsbFns& usb = *fns;
    *openCode = prtcode::OpenFailed;
    libusb_context* session = nullptr;
    if (usb.libusb_init(&session) != 0) {
        *error = "USB: libusb could not start";
        return nullptr;
    }
    libusb_device** list = nullptr;
    ssize_t count = usb.libusb_get_device_list(session, &list);
    std::unique_ptr<ITransport> result;
    *error = "USB: no printer found";
    // The reason of a printer that is there but could not be taken; a later one replaces it.
    auto refused = [&](int r) {
        *error = std::string("USB: ") + usb.libusb_strerror(r);
        if (r == LIBUSB_ERROR_ACCESS) *openCode = prtcode::UsbAccessDenied;
        else if (r == LIBUSB_ERROR_BUSY) *openCode = prtcode::UsbBusy;
        else *openCode = prtcode::OpenFailed;
    };
    for (ssize_t i = 0; i < count && !result; ++i) {
        PrinterInterface itf;
        if (!FindPrinterInterface(usb, list[i], itf)) continue;
        libusb_device_handle* dev = nullptr;
        int r = usb.libusb_open(list[i], &dev);
        if (r != 0) {
            refused(r);
            continue;
        }
        bool detached = false;
        if (usb.libusb_kernel_driver_active(dev, itf.number) == 1) {
            if (usb.libusb_detach_kernel_driver(dev, itf.number) == 0) detached = true;
        }
        r = usb.libusb_claim_interface(dev, itf.number);
        if (r == 0 && itf.altSetting != 0) r = usb.libusb_set_interface_alt_setting(dev, itf.number, itf.altSetting);
        if (r != 0) {
            refused(r);
            usb.libusb_release_interface(dev, itf.number);
            if (detached) usb.libusb_attach_kernel_driver(dev, itf.number);
            usb.libusb_close(dev);
            continue;
        }
        result = std::make_unique<UsbTransport>(fns, unplugged, session, dev, itf, detached);
    }
    if (list) usb.libusb_free_device_list(list, 1);
    if (!result) usb.libusb_exit(session);
    return result;
}
