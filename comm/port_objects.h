#pragma once
// Port objects: the printer connection's binding to one command-family library, plus the words,
// key ids and snapshots that the connection and the settings windows share. One subclass per
// library; TDevBasePrt itself is never created.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/prtlib/prtlib.h"

struct Context;

// One snapshot of Wi-Fi, Bluetooth and command-set values; each field is written with the key
// named beside it.
class TDevData {
public:
    TDevData();

    uint8_t WifiState = 0;              // IKey_WifiState (0 off, else the Wi-Fi mode)
    std::string StaSsid;                // IKey_WifiStaSsid (ANSI)
    uint8_t StaDhcp = 0;                // IKey_WifiStaDhcp
    std::array<uint8_t, 4> StaIp{};     // IKey_WifiStaIp
    std::array<uint8_t, 4> SubnetMask{};  // IKey_WifiSubnetMask
    std::array<uint8_t, 4> Gateway{};   // IKey_WifiGateway
    uint8_t StaAuth = 0;                // IKey_WifiMode3
    std::string StaPassword;            // IKey_WifiStaPassword (ANSI)
    uint8_t Wifi151 = 0;                // IKey_Wifi151
    std::string ApSsid;                 // IKey_WifiApSsid (sent as ANSI)
    uint8_t ApPwdNeeded = 0;            // IKey_WifiMode
    std::array<uint8_t, 4> ApIp{};      // IKey_WifiApIp
    uint8_t ApAuth = 0;                 // IKey_WifiMode2
    std::string ApPassword;             // IKey_WifiApPassword (ANSI)
    uint8_t BtState = 0;                // IKey_BtState
    std::string BtName;                 // IKey_BtNameB (ANSI)
    std::string BtPin;                  // IKey_BtPin (ANSI)
    uint8_t BtPairing = 0;              // IKey_BtSimplePairing
    uint8_t BtApplet = 0;               // IKey_BtApplet
    std::string BtMultiLink;            // IKey_BtMultiLink (decimal number text)
    std::array<uint8_t, 6> BtMac{};     // cleared by the Bluetooth window
    uint8_t CmdSet = 0;                 // IKey_CmdSet
    std::string CodePageText;           // code page number text (one parameter window)
    std::string MachineCodeText;        // machine code text (one parameter window)
};

class TDevBasePrt {
public:
    virtual ~TDevBasePrt();
    TDevBasePrt(const TDevBasePrt&) = delete;
    TDevBasePrt& operator=(const TDevBasePrt&) = delete;

    // Virtual operations in slot order.
    virtual void Placeholder() {}
    virtual void SetHandle(PrtHandle handle) { Handle = handle; }
    virtual void PortClose() {}
    virtual int PortOpen(const std::string&) { return NoHandleResult; }
    virtual int WriteData(const uint8_t*, int) { return NoHandleResult; }
    virtual int ReadData(uint8_t*, int, int& count) {
        count = 0;
        return NoHandleResult;
    }
    virtual int ReadDataEOF(uint8_t*, int, int, uint8_t, uint8_t, int& count) {
        count = 0;
        return NoHandleResult;
    }

    // "! UTILITIES" CR LF word CR LF "PRINT" CR LF.
    std::string BuildCpclUtilityCmd(const std::string& word) const;
    std::string GetCpclSelfTestCmd() const { return BuildCpclUtilityCmd(CpclSelfPrint); }
    std::string GetCpclResetWifiCmd() const { return BuildCpclUtilityCmd(CpclResetWifi); }
    std::string GetCpclResetBtCmd() const { return BuildCpclUtilityCmd(CpclResetBt); }
    // ESC/POS GS ( A self-test as hexadecimal text.
    std::string GetEscSelfTestHex() const { return "1D 28 41 02 00 00 02"; }

    // ---- fields, in declaration order ----
    std::string ModelName;  // CurPrinterModel of the selection
    std::string SdkModel;   // SdkModelName of the selection
    int32_t Family = 0;     // 0, 1 or 3
    PrtHandle Handle = 0;   // library printer handle; 0 until SetHandle
    std::string CmdPrefix;  // ESC FS "& V1 "
    std::string CrLf;
    std::string GetKeyWord, SetKeyWord;

    uint16_t IKey_BtNameA = 0, IKey_BtPin = 0, IKey_BtSimplePairing = 0, IKey_BtMac = 0, IKey_BtApplet = 0,
             IKey_BtNameB = 0, IKey_BtMultiLink = 0, IKey_BtServiceMask = 0, IKey_WifiState = 0, IKey_WifiMode = 0,
             IKey_WifiMode2 = 0, IKey_WifiMode3 = 0, IKey_WifiApSsid = 0, IKey_WifiApPassword = 0,
             IKey_WifiStaSsid = 0;
    std::string WifiNameValue;  // "\"wifi_name\"" (read by nothing)
    uint16_t IKey_WifiStaPassword = 0, IKey_WifiApIp = 0, IKey_WifiStaIp = 0, IKey_WifiStaDhcp = 0,
             IKey_WifiGateway = 0, IKey_113 = 0, IKey_WifiSubnetMask = 0, IKey_NetPort = 0, IKey_BtState = 0,
             IKey_Wifi151 = 0, IKey_WifiDns = 0, IKey_WifiSecurityType = 0, IKey_PrintSpeed = 0,
             IKey_PaperType = 0, IKey_Density = 0, IKey_PrintWidth = 0, IKey_FirstPageFeed = 0,
             IKey_FeedAfterLocation = 0, IKey_FeedAfterCoverClose = 0, IKey_BlackMarkPosition = 0,
             IKey_FeedAfterPowerOn = 0, IKey_CodePage = 0, IKey_CmdSet = 0, IKey_StandbyTime = 0,
             IKey_PowerDownTime = 0, IKey_BuzzerOn = 0, IKey_BuzzerVolume = 0;

    // Action names, each with its enclosing double quotes.
    std::string ActResetPrinter, ActResetWifi, ActBtParaReset, ActResetBt, ActSaveParamZone, ActUnlockPara;
    // CPCL utility words.
    std::string CpclSelfPrint, CpclResetWifi, CpclResetBt;

    std::unique_ptr<TDevData> ReadValues;   // values last read by a settings window
    std::unique_ptr<TDevData> EditValues;  // values a settings window is about to write

    // Wi-Fi cache: last values shown by the Wi-Fi windows.
    int32_t WifiCacheState = 0;
    int32_t WifiCacheMode = 0;
    std::string WifiCacheMac;  // six two-digit hex groups joined by ":"
    std::string WifiCacheVersion;
    std::string WifiCacheStaSsid;
    int32_t WifiCacheStaDhcp = 0;
    std::string WifiCacheStaIp, WifiCacheSubnetMask, WifiCacheGateway, WifiCacheStaPassword;
    int32_t WifiCacheValue = 0;
    std::string WifiCacheApSsid;
    int32_t WifiCacheApPwdNeeded = 0;
    std::string WifiCacheApIp, WifiCacheApPassword;
    // Bluetooth cache: last values shown by the Bluetooth window.
    int32_t BtCacheState = 0;
    std::string BtCacheName, BtCachePin;
    int32_t BtCachePairing = 0;
    int32_t BtCacheValue2 = 0;
    std::string BtCacheSetting;  // "1" or "0"
    std::string BtCacheMac;

    int32_t PrinterCmdSet = 0;  // ProtocolTypeCpcl after construction

    // The answer of PortOpen without a library handle.
    int NoHandleResult = prtcode::NoPrinterObject;

protected:
    TDevBasePrt();
};

// Base of the three library-bound subclasses: slots 2 to 6 call the library of the family with
// the handle first; only PortOpen tests the handle.
class TDevLibPrt : public TDevBasePrt {
public:
    void PortClose() override;
    int PortOpen(const std::string& portString) override;
    int WriteData(const uint8_t* data, int count) override;
    int ReadData(uint8_t* buffer, int size, int& count) override;
    int ReadDataEOF(uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) override;

protected:
    TDevLibPrt(Context& ctx, PrtLibFamily library, int32_t family);
    IPrinterLibrary& Lib();
    Context& ctx_;
    PrtLibFamily library_;
};

class TDevBaseEscPrt final : public TDevLibPrt {
public:
    explicit TDevBaseEscPrt(Context& ctx);
};

class TDevBaseCpclPrt final : public TDevLibPrt {
public:
    explicit TDevBaseCpclPrt(Context& ctx);
};

// An open answered with 5 is closed and opened once more; the second answer is returned.
class TDevBaseTsplTscPrt final : public TDevLibPrt {
public:
    explicit TDevBaseTsplTscPrt(Context& ctx);
    int PortOpen(const std::string& portString) override;
};

// The subclass of a command family: 0 ESC, 3 CPCL, every other value TSPL.
std::unique_ptr<TDevBasePrt> CreatePortObject(Context& ctx, int cmdFamily);
