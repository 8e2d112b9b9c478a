#pragma once
// A fake list of attached USB devices: fixed id texts, with a record of which indexes were read.
#include <string>
#include <vector>

#include "core/usb_ids.h"

class FakeUsbDeviceList final : public IUsbDeviceList {
public:
    FakeUsbDeviceList() = default;
    explicit FakeUsbDeviceList(std::vector<std::string> ids) : ids(std::move(ids)) {}
    int DeviceCount() override {
        ++countCalls;
        return static_cast<int>(ids.size());
    }
    std::string DeviceId(int index) override {
        readIndexes.push_back(index);
        if (index < 0 || index >= static_cast<int>(ids.size())) return "";
        return ids[static_cast<size_t>(index)];
    }

    std::vector<std::string> ids;
    int countCalls = 0;
    std::vector<int> readIndexes;
};
