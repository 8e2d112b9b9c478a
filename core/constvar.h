#pragma once
// TConstVar: the integer codes that the settings windows, the value tables and the printer
// connection use as the values of Wi-Fi, Bluetooth, command-set and paper-type settings. Set once
// when the object is made and never changed.
#include <cstdint>

struct Context;

class TConstVar {
public:
    const int32_t WifiStateOn = 1;
    const int32_t WifiStateOff = 0;
    const int32_t WifiModeNone = 0;
    const int32_t WifiModeSta = 1;
    const int32_t WifiModeAp = 2;
    const int32_t WifiModeStaAlt = 2;  // station mode in the reversed coding of some models
    const int32_t WifiModeApAlt = 1;   // access-point mode in the reversed coding
    const int32_t WifiDhcpOff = 0;
    const int32_t WifiDhcpOn = 1;
    const int32_t WifiApPwdNeededYes = 1;
    const int32_t WifiApPwdNeededNo = 0;
    const int32_t BtStateOn = 1;
    const int32_t BtStateOff = 0;  // also the start value of a parameter snapshot's Bluetooth state
    const int32_t BtPairingCodeA = 0;
    const int32_t BtPairingCodeB = 1;
    const int32_t BtAppletOn = 1;
    const int32_t BtAppletOff = 0;
    const int32_t ProtocolTypeCpcl = 0;
    const int32_t ProtocolTypeEsc = 1;
    const int32_t PaperTypeReceipt = 0;
    const int32_t PaperTypeBlackMark = 1;
    const int32_t PaperTypeLabel = 2;
};

// Creates ctx.ConstVar unless it exists.
void CreateConstVar(Context& ctx);
// Clears ctx.ConstVar first, then frees the object; nothing when it is already clear.
void FreeConstVar(Context& ctx);
