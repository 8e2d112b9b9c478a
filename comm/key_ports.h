#pragma once
// The two key ports of the key engine (comm/key_engine.h):
// - DevNewPrtKeyPort speaks through the printer connection TDevNewPrt: one open per engine run,
//   every frame with the same key area byte, acknowledged writes with the connection's
//   Set...Ack calls.
// - CmdKeyPort speaks through the key command module CMD_Key (comm/cmd_key.h): its reads open
//   and close the port themselves, writes go out on the port the run opened; the read and the
//   write key areas are given apart (some windows read with one area and write with another).
// A read is "got" only when exactly the key's byte count came (a text key: when bytes came, even
// if all of them are NUL: an empty text); "failed" when the connection reports a failed read (a
// text key of the key command module: also a read that ended in an error, or a port that did not
// open); otherwise "nothing". A read that is not "got" is silent when not a byte came within its
// bound (the connection's reads brought nothing; the key command module's read counted none).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/key_engine.h"

struct Context;
class TDevNewPrt;

class DevNewPrtKeyPort final : public IKeyPort {
public:
    DevNewPrtKeyPort(Context& ctx, TDevNewPrt& dev, uint8_t area) : ctx_(ctx), dev_(dev), area_(area) {}
    bool Open() override;
    void Close() override;
    void Drain() override;
    std::vector<uint8_t> DrainKept(size_t owedBytes = 0) override;
    KeyReadResult Read(const KeyItem& item) override;
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override;
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override;
    bool ReadAck(uint16_t keyId) override;
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override;
    KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override;
    KeyAckAnswer WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override;
    KeyAckAnswer ReadAnotherAck(uint16_t keyId, AckLook look) override;
    bool ReadStatusByte() override;
    bool Do(const std::string& action) override;
    void Pause(int ms) override;
    std::optional<uint64_t> BytesHeard() const override;

private:
    KeyReadResult ReadValue(const KeyItem& item);
    // The acknowledgement read as the look says; answers: the key's whole answers it read.
    KeyAckAnswer ReadAckLook(uint16_t keyId, AckLook look, int& answers);
    Context& ctx_;
    TDevNewPrt& dev_;
    uint8_t area_;
};

class CmdKeyPort final : public IKeyPort {
public:
    CmdKeyPort(Context& ctx, uint8_t readArea, uint8_t writeArea)
        : ctx_(ctx), readArea_(readArea), writeArea_(writeArea) {}
    bool Open() override;
    void Close() override;
    void Drain() override;
    std::vector<uint8_t> DrainKept(size_t owedBytes = 0) override;
    KeyReadResult Read(const KeyItem& item) override;
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override;
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override;
    bool ReadAck(uint16_t keyId) override;
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override;
    KeyAckAnswer WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override;
    KeyAckAnswer WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) override;
    KeyAckAnswer ReadAnotherAck(uint16_t keyId, AckLook look) override;
    bool ReadStatusByte() override;
    bool Do(const std::string& action) override;
    void Pause(int ms) override;

private:
    KeyAckAnswer ReadAckLook(uint16_t keyId, AckLook look, int& answers, bool leaveWhatFollows = false);
    // A key's own area (KeyItem::Area) wins over the port's.
    uint8_t ReadArea(const KeyItem& item) const { return item.Area >= 0 ? static_cast<uint8_t>(item.Area) : readArea_; }
    uint8_t WriteArea(const KeyItem& item) const { return item.Area >= 0 ? static_cast<uint8_t>(item.Area) : writeArea_; }
    Context& ctx_;
    uint8_t readArea_, writeArea_;
};

// A text key: the field's text with the blanks around it dropped (the port refuses one that does
// not fit its key); shown as it came.
KeyConverter TrimmedTextConverter();
