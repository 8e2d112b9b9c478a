/*
 * Builds the object that ties a printer connection to one command-family library and fills in the
 * key ids, command words and starting values its users read. Port calls pass through to the
 * library with the stored handle. An open or a write first looks for a stopped exchange, and a
 * read first waits for a first byte. A new object has handle 0, so SetHandle must come before
 * PortOpen can reach the library.
 */
#include "comm/port_objects.h"

#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"

TDevData::TDevData() {
    const TConstVar codes;
    // The off code comes from the constants table, so it replaces the field's plain 0.
    BtState = static_cast<uint8_t>(codes.BtStateOff);
}

TDevBasePrt::TDevBasePrt() {
    CmdPrefix.assign(KeyCmdPrefix.begin(), KeyCmdPrefix.end());
    CrLf = "\r\n";
    GetKeyWord = KeyWordGet;
    SetKeyWord = KeyWordSet;

    IKey_BtNameA = 104;
    IKey_BtPin = 105;
    IKey_BtSimplePairing = 106;
    IKey_BtMac = 107;
    IKey_BtApplet = 115;
    IKey_BtNameB = 116;
    IKey_BtMultiLink = 118;
    IKey_BtServiceMask = 119;
    IKey_WifiState = 120;
    IKey_WifiMode = 121;
    // These two share id 121 with IKey_WifiMode, although TDevData pairs the three names with
    // three different fields. The id alone does not tell which field a value belongs to.
    IKey_WifiMode2 = 121;
    IKey_WifiMode3 = 121;
    IKey_WifiApSsid = 122;
    IKey_WifiApPassword = 123;
    IKey_WifiStaSsid = 124;
    WifiNameValue = PCmdVal_wifi_name;
    IKey_WifiStaPassword = 125;
    IKey_WifiApIp = 128;
    IKey_WifiStaIp = 129;
    IKey_WifiStaDhcp = 130;
    IKey_WifiGateway = 133;
    IKey_113 = 113;
    IKey_WifiSubnetMask = 134;
    IKey_NetPort = 136;
    IKey_BtState = 138;
    IKey_Wifi151 = 151;
    IKey_WifiDns = 158;
    IKey_WifiSecurityType = 159;
    IKey_PrintSpeed = 202;
    IKey_PaperType = 206;
    IKey_Density = 203;
    IKey_PrintWidth = 204;
    IKey_FirstPageFeed = 207;
    IKey_FeedAfterLocation = 208;
    IKey_FeedAfterCoverClose = 215;
    IKey_BlackMarkPosition = 230;
    IKey_FeedAfterPowerOn = 234;
    IKey_CodePage = 301;
    IKey_CmdSet = 312;
    IKey_StandbyTime = 400;
    IKey_PowerDownTime = 401;
    IKey_BuzzerOn = 403;
    IKey_BuzzerVolume = 404;

    ActResetPrinter = PCmdAct_reset_printer;
    ActResetWifi = PCmdAct_reset_wifi;
    ActBtParaReset = PCmdAct_bt_para_reset;
    ActResetBt = "\"reset_bt\"";  // sent by no one; not in the printer's vocabulary
    ActSaveParamZone = PCmdAct_save_param_zone;
    ActUnlockPara = PCmdAct_unlock_para;

    CpclSelfPrint = "R-SELFPRINT";
    CpclResetWifi = "R-REST_WIFI";
    CpclResetBt = "R-REST_BT";

    // Both snapshots exist from construction on and belong to this object, so users need not
    // create them.
    ReadValues = std::make_unique<TDevData>();
    EditValues = std::make_unique<TDevData>();

    const TConstVar codes;
    WifiCacheMode = codes.WifiModeNone;
    WifiCacheStaDhcp = codes.WifiDhcpOff;
    PrinterCmdSet = codes.ProtocolTypeCpcl;
}

TDevBasePrt::~TDevBasePrt() = default;

// For CpclResetBt the result is "! UTILITIES", "R-REST_BT" and "PRINT", each ended by CrLf.
std::string TDevBasePrt::BuildCpclUtilityCmd(const std::string& word) const {
    return "! UTILITIES" + CrLf + word + CrLf + "PRINT" + CrLf;
}

// ctx is kept as a reference and must outlive the object. library picks the code that is called,
// while family is only the number stored for others to read; the two must name the same family.
TDevLibPrt::TDevLibPrt(Context& ctx, PrtLibFamily library, int32_t family) : ctx_(ctx), library_(library) {
    Family = family;
    NoHandleResult = prtcode::NoPrinterObject;
}

IPrinterLibrary& TDevLibPrt::Lib() { return PrinterLibraryOf(ctx_, library_); }

// Does not look at the stop, so the port can still be closed after an exchange was stopped.
void TDevLibPrt::PortClose() { Lib().PortClose(Handle); }

// The connect and a write the port does not take at once wait in the window's message steps, and
// a stop of the GUI thread's exchange ends them (CallWatch).
int TDevLibPrt::PortOpen(const std::string& portString) {
    // Tested before the stop, so a missing handle is reported as such even during a stopped
    // exchange.
    if (Handle == 0) return NoHandleResult;
    if (ExchangeStopped(ctx_)) return prtcode::OpenFailed;
    return Lib().PortOpenWatched(Handle, portString, CallWatch(ctx_, nullptr));
}

int TDevLibPrt::WriteData(const uint8_t* data, int count) {
    // A stopped exchange answers WriteFailed before any byte of this call reaches the library.
    if (ExchangeStopped(ctx_)) return prtcode::WriteFailed;
    return Lib().WriteDataWatched(Handle, data, count, CallWatch(ctx_, nullptr));
}

int TDevLibPrt::ReadData(uint8_t* buffer, int size, int& count) {
    // Cleared first, so a timeout leaves the caller with 0 bytes and not an old count.
    count = 0;
    if (!FirstByteKeepingAlive(ctx_, Lib(), Handle)) return prtcode::ReadTimeout;
    return Lib().ReadData(Handle, buffer, size, &count);
}

// Waits for the first byte as ReadData does, then passes zero1, zero2 and endByte to the library
// unchanged.
int TDevLibPrt::ReadDataEOF(uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte, int& count) {
    count = 0;
    if (!FirstByteKeepingAlive(ctx_, Lib(), Handle)) return prtcode::ReadTimeout;
    return Lib().ReadDataEOF(Handle, buffer, zero1, wanted, zero2, endByte, &count);
}

TDevBaseEscPrt::TDevBaseEscPrt(Context& ctx) : TDevLibPrt(ctx, PrtLibFamily::Esc, CmdFamilyEsc) {}

TDevBaseCpclPrt::TDevBaseCpclPrt(Context& ctx) : TDevLibPrt(ctx, PrtLibFamily::Cpcl, CmdFamilyCpcl) {}

TDevBaseTsplTscPrt::TDevBaseTsplTscPrt(Context& ctx) : TDevLibPrt(ctx, PrtLibFamily::Tspl, CmdFamilyTspl) {}

// The retry happens once, so a second AlreadyOpen goes back to the caller. It runs through the
// base open again, so a stop that arrives in between gives OpenFailed with the port already
// closed.
int TDevBaseTsplTscPrt::PortOpen(const std::string& portString) {
    if (Handle == 0) return NoHandleResult;
    int r = TDevLibPrt::PortOpen(portString);
    if (r == prtcode::AlreadyOpen) {
        Lib().PortClose(Handle);
        r = TDevLibPrt::PortOpen(portString);
    }
    return r;
}

// An unknown family number is not refused but gets the TSPL object.
std::unique_ptr<TDevBasePrt> CreatePortObject(Context& ctx, int cmdFamily) {
    if (cmdFamily == CmdFamilyEsc) return std::make_unique<TDevBaseEscPrt>(ctx);
    if (cmdFamily == CmdFamilyCpcl) return std::make_unique<TDevBaseCpclPrt>(ctx);
    return std::make_unique<TDevBaseTsplTscPrt>(ctx);
}
