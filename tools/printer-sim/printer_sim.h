// Printer simulator: a fake printer on loopback TCP (commands) and UDP (discovery).
//
// Usage in a test:
//
//   printer_sim::SimOptions opt;              // loopback, ports chosen by the system
//   opt.profile = "esc";                      // see ProfileNames()
//   printer_sim::PrinterSim sim(opt);
//   ASSERT_TRUE(sim.Start()) << sim.LastError();
//   std::string port = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
//   sim.SetKey(1, 312, {1});                  // state may be changed while it serves
//   sim.SetFault("getkey:312", printer_sim::Fault::NoReply());
//   ... let the code under test talk to the port ...
//   auto e = sim.WaitForEntry([](const printer_sim::LogEntry& e) {
//       return e.kind == printer_sim::CmdKind::GetKey && e.keyId == 312; }, 2000);
//   ASSERT_TRUE(e); EXPECT_EQ(e->raw, expectedBytes);
//   sim.Stop();                               // also done by the destructor
//
// Every public member is thread-safe: tests call them while the simulator's threads serve.
// The simulator answers at once unless a fault says otherwise; it never binds a non-loopback
// address, never accepts or answers a non-loopback peer and never sends to one.
// A command is logged before its reply goes out, so a client that got its reply finds the
// command in Log() at once; a connection's end is logged before the client sees the close.
// Connections open at once are served side by side, but what came on a connection the client
// has closed is handled before anything on a newer one, as a printer serving one at a time does.
//
// It takes text commands as strictly as a printer: ESC FS "& V1 ", "do ", "setval " or "getval ",
// the names (and a setval's value) each between double quotes, one blank apart, and CR LF (do: an
// action, or an action, an object and an item; setval: a name and a value; getval: a name). A
// text command in any other form (a bare name, a line ended by LF alone or not at all, another
// word after the prefix) is logged as CmdKind::Refused with its bytes and the reason in the note,
// and is neither carried out nor answered.
//
// What it answers (state in SimState): getval text values end with one 00 byte; "printer_status"
// is the 20 raw bytes, "arabic_mode" one raw byte; unknown names and keys get no answer. getkey
// answers exactly the asked number of bytes (cut or zero-padded); key 312 is the command set in
// every area. The object lists and capacities of the stores are computed from the stored objects
// (sim_objects.cpp): getval "fonts", "bitmaps", "labels", "autoform" answer the item names joined
// by commas and ListingForms::objectListEnd (00); "use_capacity[_ram]" and "remain_capacity[_ram]"
// the bytes used by and left of the flash (RAM) store; do "delete" <kind> "<item>" removes the
// item and answers "OK". setkey is acknowledged (id low, id high, status) by the AckPolicy
// (default Never); a printer that refuses every setkey (SimState::setKeyRefusal) answers each
// with its refusing status whatever the policy and keeps the value it had (the entry's note says
// "refused: not stored", as for a key refused on its own: SimState::refusedKeys).
// The machine-code query answers 8 bytes when a machine code is set. Blocks are written only
// with marker 0x78 and the right checksum. Discovery answers "address,state,unused,serial,mac,
// name,firmware" to the address named in the request at SimOptions::replyPort.
//
// Fault names (SetFault/ClearFault): a fault is looked up for each received command as
// "<kind>:<name>" first, then "<kind>:<key id>" (key frames), then "<kind>", where <kind> is
// KindName() of the command ("do", "getval", "getkey", "block_read", "discovery", ...) and
// <name> the action or value name without quotes ("do:reset_printer", "getval:printer_status")
// or the first word of a CPCL/TSPL line ("tspl_line:SELFTEST").
//
// Late stores (Fault::storeDelayMs, e.g. SetFault("block_write", Fault::StoreLate(150))): the
// write is checked, logged and answered as at once (a block with a bad marker or sum is still not
// stored), but the block, the value ("setval:<name>") or the mode ("setval:arabic_mode") it stores
// takes its place only the delay after the write came, as in a printer that writes its flash
// after it has taken the command. Until then every read (block_read, getval) and State(),
// ParamBlock(), Value(), ArabicMode() give what was held; a later write of the same block or
// value, or the test's own SetParamBlock, SetValue, SetArabicMode, SetState, ApplyProfile or
// LoadState, replaces a store still waiting. The entry's note says "stored late: <ms> ms".
//
// Listing forms (SimState::listingForms, ListingForms below): printers differ in the bytes around
// the names of a listing (a tail after the ZPL listing's ETX or none, names of a TSPL listing
// ended by CR LF, CR, LF, NUL or a blank, an empty storage answered with one byte, the "~!F" names
// joined by CR or CR LF, a getval list with its 00 byte or without it ...). Each default is the
// form described here; the others are forms a printer may send and the program must take.
//
// Line rate (Fault::lineBaud, e.g. SetFault("getval", Fault::LineRate(9600)); SimState::lineBaud
// or SetLineBaud for every reply): the reply goes out as a serial line at 8N1 would carry it, 10
// bits a byte at that many bits per second, in pieces of about 10 ms of line time, each piece
// once the line would have carried its last byte, so that a reply of N bytes takes at least
// N * 10 / baud seconds to arrive whole. A fault's rate comes before the state's; it combines with
// the fault's delay (first) and its split pieces (each piece at the rate, the gaps between them).
// Only the connection that asked waits: the others, discovery and the test's calls go on, and a
// stop or a dropped connection ends the reply at once. Discovery replies and PushToConnections go
// out at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace printer_sim {

using Bytes = std::vector<uint8_t>;

// What a received piece of the stream was recognised as.
enum class CmdKind {
    Raw,            // bytes no recogniser took
    Refused,        // a private text command not in the protocol's form; name = its word, note =
                    // why; carried out and answered never
    Do,             // private text command: do "action" [object "item"]
    SetVal,         // setval "name" "value"
    GetVal,         // getval "name"
    GetKey,         // key frame, read
    SetKey,         // key frame, write
    MachineCode,    // ESC FS "ZZZGETMACH" CR LF
    BlockRead,      // DC2 b, or "ZZZCR" LF
    BlockWrite,     // DC2 c or "ZZZCW " followed by the block
    Dc2W,           // DC2 W (self-test page)
    GsParenA,       // GS ( A pL pH ... (ESC/POS test print)
    GsParenL,       // GS ( L pL pH ... (graphics; fn 64 "KC" lists the NV key codes)
    GsA,            // GS a n (automatic status back: 4 status bytes)
    GsG,            // GS g 2 m nL nH (maintenance counter: 4 bytes)
    GsU,            // GS u U AA (enter firmware update)
    EscT,           // ESC t n (code page)
    EscH,           // ESC h (1 status byte)
    EscEscNul,      // ESC ESC NUL (self-test page)
    CpclUtilities,  // "! UTILITIES" CR LF word CR LF "PRINT" CR LF; name = the word
    CpclLabel,      // "! 0 ..." header line; following lines are CpclLine until PRINT/END
    CpclLine,       // a line inside a CPCL label block; name = its first word
    TsplLine,       // a TSPL text line ("SELFTEST", "CLS", ...); name = its first word
    Discovery,      // UDP getval "printer_message" request; name = the reply address
    Connect,        // a TCP connection was accepted (connection number in LogEntry)
    Disconnect,     // a TCP connection ended (peer closed, dropped by a fault or by Stop)
    Dc2F,           // DC2 F (12 46): packet mode for a font ("OK"); see sim_packets.cpp
    DownloadBlock,  // a download packet in packet mode; name = the packet index in decimal
    OtaChunk,       // a CRC chunk (sim_ota.cpp); name = its file offset in decimal, object = the action
    Other,          // recognised by a recogniser added with AddRecogniser()
    ZplGraphic,     // ZPL ~DG download graphic; name = "<device>:<name>"; see sim_zpl.cpp
    ZplFormat,      // ZPL ^XA ... ^XZ; name = "HW", "ID", "XG" or "XA"; see sim_zpl.cpp
    FsQ,            // FS q n, n images (NV bit images); see sim_nv.cpp
    FsP,            // FS p n m (print NV bit image n); item = n in decimal
    Dpl,            // DPL command; name = "WG", "xEG", "IEB", "label" or the line; see sim_dpl.cpp
    TsplFileList,   // TSPL "~!F" file listing; see sim_dpl.cpp
    WifiCert,       // the PEM text after a certificate do command; name = the action; see sim_wifi_keys.cpp
};

// Stable lower-case name of a kind ("do", "getkey", "block_read", "tspl_line", ...).
std::string KindName(CmdKind kind);

// One received command, in arrival order.
struct LogEntry {
    uint64_t seq = 0;    // 1, 2, 3 ... over the simulator's life
    int connection = 0;  // TCP connection number (1, 2, ...); 0 for UDP datagrams
    CmdKind kind = CmdKind::Raw;
    std::string name;    // action / value name without quotes; CPCL/TSPL first word; key
                         // frames: the key id in decimal; fixed commands: "DC2 b", "ZZZCR",
                         // "DC2 c", "ZZZCW", "GS a", "ESC h" ...; Discovery: the named
                         // reply address; Other: the recogniser's name
    std::string object;  // do on an object: object name without quotes ("fonts")
    std::string item;    // do on an object: item name without quotes
    int keyId = -1;      // key frames
    int area = -1;       // key frames
    int length = -1;     // key frames: the length byte
    Bytes value;         // setval value, setkey value, written block, ESC t n, ...
    Bytes raw;           // exactly the bytes of the command as received
    Bytes reply;         // what the simulator answers (after faults); empty when nothing
    std::string note;    // remarks: "not stored: bad checksum", "incomplete", fault applied
    int64_t timeMs = 0;  // milliseconds since Start()
};

// Fault injected for one command name (see the top of this file for how names are looked up).
struct Fault {
    int delayMs = 0;                 // wait before answering
    std::vector<size_t> splitSizes;  // send the reply in pieces of these sizes (rest last)
    int splitGapMs = 0;              // pause between the pieces
    size_t shortBy = 0;              // leave this many bytes off the end of the reply
    bool corruptMarker = false;      // block read: first byte not 0x78
    bool corruptChecksum = false;    // block read: checksum bytes wrong
    bool corruptEchoedId = false;    // setkey acknowledgement: echoed key id + 1
    bool noReply = false;            // answer nothing
    bool dropConnection = false;     // close the connection instead of answering
    bool echoRequest = false;        // discovery: send the request itself back (before any reply)
    Bytes replaceReply;              // answer these bytes instead (e.g. "NG" to a download start)
    Bytes appendBytes;               // add these bytes to the end of the reply
    bool corruptEchoedIndex = false; // download packet answer: echoed index + 1 (sum kept right)
    bool setReservedBytes = false;   // download packet answer: bytes 8, 9 = 01 00 (sum kept right)
    bool notStored = false;          // taken and answered as usual, but the store is left as it was
                                     // (a printer that ignores a write, e.g. "block_write",
                                     // "setval:arabic_mode"); the entry's note says "not stored: fault"
    bool notCarriedOut = false;      // the command changes nothing and is not answered (a setkey is
                                     // not stored); replaceReply may stand in for its answer
    size_t cutAnswerTo = 0;          // setkey: the key keeps its old value and its acknowledgement
                                     // is answered with only its first this many bytes (1: the id's
                                     // low byte, 2: the echo without its status), whatever the
                                     // AckPolicy; the entry's note says "not stored: answer cut"
    int storeDelayMs = 0;            // a printer that stores late: a block write or a setval is
                                     // taken and answered as usual, but what it stores changes the
                                     // store only this long after it came; reads before then answer
                                     // what was held (see "Late stores" above)
    std::shared_ptr<const Fault> busyReads;  // with storeDelayMs: a printer busy while it stores;
                                     // until the late store is made, every block_read and getval
                                     // is answered as this fault shapes it (see StoreLateBusy)
    int lineBaud = 0;                // > 0: the reply goes out at this line rate, bits per second
                                     // (see "Line rate" above); 0: SimState::lineBaud
    int times = -1;                  // how many commands it applies to; -1 (or 0) = until cleared

    static Fault Delay(int ms) {
        Fault f;
        f.delayMs = ms;
        return f;
    }
    static Fault NoReply() {
        Fault f;
        f.noReply = true;
        return f;
    }
    static Fault Drop() {
        Fault f;
        f.dropConnection = true;
        return f;
    }
    static Fault Short(size_t by) {
        Fault f;
        f.shortBy = by;
        return f;
    }
    static Fault NotStored() {
        Fault f;
        f.notStored = true;
        return f;
    }
    // A printer that takes nothing of the command and sends one stray byte instead of its answer
    // (a status byte, line noise).
    static Fault StrayByte(uint8_t byte = 0x00) {
        Fault f;
        f.notCarriedOut = true;
        f.replaceReply = {byte};
        return f;
    }
    // A printer that keeps the key's old value and answers its setkey with the first one or two
    // bytes of the acknowledgement only.
    static Fault CutAnswer(size_t bytes) {
        Fault f;
        f.cutAnswerTo = bytes;
        return f;
    }
    static Fault StoreLate(int ms) {
        Fault f;
        f.storeDelayMs = ms;
        return f;
    }
    // A printer that stores late (StoreLate) and is busy while it stores: until the store is made
    // it answers every block_read and getval as `reads` shapes it (nothing; or a cut block, a bad
    // marker or sum), in place of that read's own fault. The entry's note says "busy storing".
    static Fault StoreLateBusy(int ms, const Fault& reads = NoReply()) {
        Fault f = StoreLate(ms);
        f.busyReads = std::make_shared<const Fault>(reads);
        return f;
    }
    // A reply carried by a slow line: 10 bits a byte at `baud` bits per second.
    static Fault LineRate(int baud) {
        Fault f;
        f.lineBaud = baud;
        return f;
    }
    // A printer whose 3-byte setkey answer is followed by these bytes (a second answer, a stray
    // byte): at once, or gapMs after the answer.
    static Fault AnswerFollowedBy(Bytes after, int gapMs = 0) {
        Fault f;
        f.appendBytes = std::move(after);
        if (gapMs > 0) {
            f.splitSizes = {3};
            f.splitGapMs = gapMs;
        }
        return f;
    }
    static Fault Split(std::vector<size_t> sizes, int gapMs) {
        Fault f;
        f.splitSizes = std::move(sizes);
        f.splitGapMs = gapMs;
        return f;
    }
};

enum class AckPolicy { Always, Never, PerKey };

enum class CommandFamily { Esc = 0, Tspl = 1, Cpcl = 3, Zpl = 4 };  // the program's CmdFamily codes

// What the discovery reply says: "address,state,unused,serial,mac,name,firmware".
struct DiscoveryIdentity {
    std::string address;          // empty: the address the simulator listens on
    std::string state = "ready";  // "ready", "error", "warning"
    std::string unused = "0";
    std::string serial = "SN0001";
    std::string mac = "02:00:00:00:00:01";
    std::string name = "Simulated printer";
    std::string firmware = "V1.0";
};

// The form of each listing the printer sends (see "Listing forms" above). Each default is the
// form the simulator has always sent.
struct ListingForms {
    // ZPL ^HW listing: the bytes after its ETX byte: CR LF, or none.
    Bytes zplAfterEtx = {'\r', '\n'};
    // TSPL "ZZZFILES F|N|E": the bytes after the names (joined by commas): CR LF, CR, LF, NUL or a
    // blank, each a byte of value 32 or less that ends the names.
    Bytes tsplFilesEnd = {'\r', '\n'};
    // The whole "ZZZFILES" answer for an empty storage, e.g. one byte NUL or CR; empty:
    // tsplFilesEnd alone.
    Bytes tsplFilesEmpty;
    // TSPL "~!F": the bytes between two names, CR or CR LF, and the two bytes after the last name
    // (CR LF, two NULs, "OK" ...), which are the whole answer for an empty card storage.
    Bytes tsplCardListJoin = {'\r'};
    Bytes tsplCardListTail = {'\r', '\n'};
    // getval "fonts", "bitmaps", "labels", "autoform": the bytes after the names (joined by
    // commas): 00, nothing, CR LF, or 00 CR LF. The capacities keep their 00.
    Bytes objectListEnd = {0x00};
    // DPL "WG": the bytes after "AVAIL <free>": the terminator byte, as after every other line of
    // the listing, when not set; else these (CR LF, nothing, 00 ...).
    std::optional<Bytes> dplAvailEnd;
    // GS ( L key-code list: the bytes after the key codes of each group: 00, or nothing.
    Bytes nvGroupEnd = {0x00};
};

// Everything the simulated printer keeps across connections (and saves with --state).
struct SimState {
    CommandFamily family = CommandFamily::Esc;
    std::string model;                                            // the model the profile imitates
    std::map<int, std::map<int, Bytes>> keys;                     // area -> key id -> value bytes
    std::map<std::string, std::string> values;                    // named values for getval / setval
    Bytes paramBlock;                                             // 256 or 512 bytes, marker + checksum
    Bytes printerStatus = Bytes(20, 0);                           // getval "printer_status" answer
    Bytes gsAStatus = Bytes(4, 0);                                // GS a 1 answer
    uint8_t escHStatus = 0;                                       // ESC h answer
    uint32_t printedLength = 0;                                   // GS g 2 counter (units of 1/8000)
    Bytes machineCode;                                            // 8 raw bytes; empty: no answer
    uint8_t commandSet = 1;                                       // key 312: 0 CPCL, 1 ESC, 2 TSPL
    uint8_t arabicMode = 0;                                       // getval "arabic_mode" raw byte
    std::vector<std::string> nvKeyCodes;                          // stored NV graphics key codes ("00")
    std::map<std::string, std::map<std::string, Bytes>> objects;  // object kind -> item -> data
                                                                  // (a DC2 F font: "dc2f" -> "font")
    uint64_t ramCapacity = 256 * 1024;                            // bytes of the RAM store ("R_" items)
    uint64_t flashCapacity = 4 * 1024 * 1024;                     // bytes of the flash store (the others)
    DiscoveryIdentity identity;
    AckPolicy ackPolicy = AckPolicy::Never;  // setkey acknowledgements
    std::set<int> ackKeys;                   // keys acknowledged under PerKey
    std::map<int, uint8_t> ackStatus;        // status byte per key (default 0)
    int setKeyRefusal = -1;                  // 0..255: every setkey refused with this status, not stored
    std::map<std::string, Bytes> doReplies;  // reply bytes per do action (e.g. "OK")
    Bytes packLength;                        // getval "pack_length" answer, raw (4 bytes LE); empty: none
    bool resetDropsConnection = false;       // do "reset_printer" reboots ...
    int resetDropDelayMs = 0;                // ... after this delay
    // Wi-Fi module over named values (sim_wifi_values.cpp). Off: the "wifi_" values are plain
    // named values. On: a setval of a module setting ("wifi_mode", "wifi_name", "wifi_password",
    // "wifi_dhcp", "wifi_ip", "wifi_ap_channel", "wifi_port") waits in wifiPending until do
    // "wifi_update_params" applies it (an answer beginning with "NG" drops it instead);
    // "wifi_dhcp" takes "enable" / "disable" and reads back "0" / "1"; "wifi_version" and
    // "wifi_mac" are not written; do "wifi_default" restores the factory settings. The two
    // confirmed actions answer their doReplies entry, "OK" and 00 when there is none.
    bool wifiModule = false;
    std::map<std::string, std::string> wifiPending;
    // RFID module (sim_rfid.cpp). setval "rfid_wr" "<op>,h,<word address>,<bank>,..." reads ("r",
    // then the byte count), writes ("w", then hexadecimal data) or writes and reads back ("s", the
    // count, then the data) the tag memory of the bank (0 to 3) from byte 2 * word address on; a
    // read answers the bytes as upper-case hexadecimal text, a write "ok" 00 "ok" 00; a command it
    // cannot take answers "NG" 00 (a read) or "NG" 00 "NG" 00 (a write). An rfidReplies entry for
    // the operation letter is answered instead (the tag memory then stays as it was). setval of
    // "rfid_power_level" and "rfid_rssi_level" stores the value and answers "ok".
    std::map<int, Bytes> rfidBanks;          // bank -> tag memory (unwritten bytes read as 00)
    std::map<std::string, Bytes> rfidReplies;  // "r", "w" or "s" -> the reply to give
    // Wi-Fi keys (sim_wifi_keys.cpp): with this set, a setkey of a Wi-Fi key whose length is not
    // the key's width is logged with the note "width <n> expected" (and stored as it came).
    bool wifiKeyWidths = false;
    // Writes the printer refuses. A setkey of a key listed here is answered at once (id low, id
    // high, the status given), whatever the AckPolicy, and its value is not stored; a setval of a
    // name listed here is answered "NG" 00 and not stored (nor kept for the Wi-Fi module). Both are
    // logged with the note "refused: not stored".
    std::map<int, uint8_t> refusedKeys;
    std::set<std::string> refusedValues;
    // ZPL graphics kept in the printer's own case (sim_zpl.cpp): a ~DG stores its graphic under
    // the name upper-cased (a-z to A-Z), and ^ID deletes a graphic whatever the case of the name
    // it gives; the listing shows the stored names.
    bool zplUpperCaseNames = false;
    // The form of each listing (ListingForms; the defaults are the forms described at the top).
    ListingForms listingForms;
    // > 0: every reply goes out at this line rate, bits per second, unless its fault gives one
    // (see "Line rate" at the top); 0: at once.
    int lineBaud = 0;
};

struct SimOptions {
    std::string profile = "esc";        // see ProfileNames()
    std::string tcpHost = "127.0.0.1";  // must be a loopback address
    uint16_t tcpPort = 0;               // 0: chosen by the system
    std::string udpHost = "127.0.0.1";  // must be a loopback address
    uint16_t udpPort = 0;               // 0: chosen by the system
    bool udpEnabled = true;
    uint16_t replyPort = 6000;  // discovery replies go to the request's address at this port
    std::string stateFile;      // loaded by Start() when it exists, saved by Stop()
    std::string logFile;        // every log entry is appended as one JSON line
    int idleFlushMs = 500;      // an unfinished command this long without new bytes is
                                // logged as raw bytes
    int receiveBufferBytes = 0;  // > 0: the receive buffer of every connection (SO_RCVBUF), so
                                 // that a frozen printer's buffers fill after a few kilobytes
};

// A frozen printer (a printer, or a printer process, that has stopped): from the chosen point on
// it keeps its connections open and takes new ones (as the system does for a stopped process), but
// reads and answers nothing, so its buffers fill and the client's writes stall. The points count
// from the call that arms the freeze, over all connections: at once; after N bytes received (the
// commands complete within them are answered); after N commands answered (bytes of later commands
// that came already stay unhandled). Nor does it see a client close its connection: what came
// before the close is handled, and the end logged, once it goes on. Thaw() takes up reading and
// answering where it stopped.
struct FreezePoint {
    enum class When { Never, AtOnce, AfterBytes, AfterCommands };
    When when = When::Never;
    size_t count = 0;

    static FreezePoint AtOnce() { return {When::AtOnce, 0}; }
    static FreezePoint AfterBytes(size_t n) { return {When::AfterBytes, n}; }
    static FreezePoint AfterCommands(size_t n) { return {When::AfterCommands, n}; }
    // "now" (at once), "bytes:N" or "commands:N"; nullopt for any other text.
    static std::optional<FreezePoint> Parse(const std::string& text);
};

// Packet mode (sim_packets.cpp). A download start puts the connection into packet mode: the
// object request do "download" "<kind>" "<item>" (answered "OK", the object emptied) or DC2 F
// (answered "OK", the object "dc2f" / "font" emptied). Each following packet DD CC BB AA ... is
// taken when its index is the next one and its sum is right; its data is appended to the object
// and the 12-byte answer goes back (a packet with a wrong index or sum is logged with a note and
// answered all the same, echoing what came). The payload size (1024 or 2048) is learnt from the
// first packet's sum. Faults: "dc2f", "do:download", "download_block:<index>", "download_block".
inline constexpr const char* kDc2FObjectKind = "dc2f";
inline constexpr const char* kDc2FObjectItem = "font";

// CRC chunks (sim_ota.cpp): do "ota" or do "font_download" (with the quotes) followed by the
// 12-byte header (offset, length L, CRC-32 of the data; little-endian) and L data bytes. A chunk
// whose CRC is right is written into the object <action> / kOtaObjectItem at its offset (a chunk
// at offset 0 starts a new image; a resent chunk overwrites its place) and answered 1B 1C 26, four
// bytes 00 and the status 00; a wrong CRC is answered with status 01 and not stored. Faults: "ota_chunk:<offset>" (e.g. "ota_chunk:4096"), "ota_chunk".
inline constexpr const char* kOtaObjectItem = "image";
// TSPL file store (sim_tspl.cpp): the files of each storage are the objects of one kind, by name.
// DOWNLOAD [F,|E,]"name",n,<n bytes> and DOWNLOAD [F,|E,]"name" CR LF <lines> EOP CR LF are logged
// as tspl_line "DOWNLOAD" with object the storage letter ("F", "E", "N" for RAM), item the name
// and value the file; KILL and RUN entries carry the storage letter and name the same way.
inline constexpr const char* kTsplFlashKind = "tspl_flash";
inline constexpr const char* kTsplRamKind = "tspl_ram";
inline constexpr const char* kTsplCardKind = "tspl_card";
inline constexpr uint32_t kTsplFlashCapacity = 4u * 1024u * 1024u;  // "ZZZFILESSIZE": capacity, then
inline constexpr uint32_t kTsplRamCapacity = 2u * 1024u * 1024u;    // the free bytes (capacity - used)
// ZPL graphics store (sim_zpl.cpp). "~DG<device>:<name>,<total bytes>,<bytes per row>,<data>"
// (data: two hexadecimal digits a byte, with or without a blank after each, counted across as
// many reads as it takes) stores the decoded raster rows as the object kZplGraphicKind /
// "<device>:<name>" and the bytes per row, as decimal text, as kZplRowBytesKind / the same item.
// Data that ends early or holds a non-hexadecimal byte is logged with a note and not stored.
// In "^XA ... ^XZ": "^HW<device>:<pattern>" is answered with the listing STX CR LF, "- DIR
// <device>:<pattern>" CR LF, one "* <device>:<name> <bytes>" CR LF per stored graphic that
// matches ("*" stands for any text), "-<n> bytes free" CR LF (n: the value "remain_capacity" or
// 0), ETX and ListingForms::zplAfterEtx (CR LF); "^ID<device>:<name>" deletes the graphic (a
// block may hold several); "^XG<device>:<name>" is logged with the name in item (nothing is
// printed). The block ends with "^XZ": line ends after it are raw bytes, however the stream is
// cut.
inline constexpr const char* kZplGraphicKind = "zpl_graphic";
inline constexpr const char* kZplRowBytesKind = "zpl_row_bytes";
// NV graphics memory (sim_nv.cpp). GS ( L (or GS 8 L with its 32-bit length) 30 fn: fn 00/30 is
// answered 37 30, the capacity in decimal digits, 00 (the value "nv_capacity", else
// kNvGraphicsCapacity); fn 03/33 37 33, the capacity less the stored rows, 00; fn 43 (a kc1 kc2 01
// xL xH yL yH 31 rows) stores the raster rows as kNvGraphicKind / "kc1kc2" and "x,y" as
// kNvGraphicSizeKind, and appends the key code to SimState::nvKeyCodes unless it is there; fn 41
// "CLR" deletes all; fn 42 kc1 kc2 deletes one; fn 45 kc1 kc2 x y is logged with the key code in
// item. FS q n stores the image set (replacing the old one) as kNvBitImageKind / "1".."n", each
// decoded to raster rows, top row first, with "width,height" in dots as kNvBitImageSizeKind; FS p
// is logged with the image number in item. Entries that are not carried out have a note.
inline constexpr const char* kNvGraphicKind = "nv_graphic";
inline constexpr const char* kNvGraphicSizeKind = "nv_graphic_size";
inline constexpr const char* kNvBitImageKind = "nv_bit_image";
inline constexpr const char* kNvBitImageSizeKind = "nv_bit_image_size";
inline constexpr size_t kNvGraphicsCapacity = 1048576;
// DPL picture store (sim_dpl.cpp): the BMP files of the <s>D<p>IEB download, by name.
inline constexpr const char* kDplPictureKind = "dpl_picture";
// Wi-Fi over numbered keys (sim_wifi_keys.cpp). The Wi-Fi keys and their widths: 113 MAC (8; read
// 6 or 8), 120 state and mode, 121 authentication, 130 DHCP, 151 roaming, 159 security type (1
// each), 122, 123, 124, 125, 160, 161 texts (32), 128, 129, 133, 134, 158 addresses (4), 136 port
// (2). The certificate actions do "wifi_client_key", "wifi_client_cert" and "wifi_root_ca" put the
// connection into PEM mode: the bytes that follow, through the first "-----END ...-----" (and the
// line end that comes with it), are one WifiCert entry (name = the action), stored as the object
// kWifiCertKind / action and answered "OK" (faults: "wifi_cert:<action>", e.g. Split({1}) for
// "O" then "K", appendBytes CR LF, NoReply). Text that stops before its END line is logged as
// raw bytes once the connection is idle, and the mode ends.
inline constexpr const char* kWifiCertKind = "wifi_cert";
// Access-point scan (sim_wifi_scan.cpp): do "wifi_scan" is answered with its doReplies entry
// (SetDoReply; nothing when there is none; a delay with the fault "do:wifi_scan"). The fixture
// below is one reply of LF-separated lines "[SSID]:name [AUTH]:mode [RSSI]:value" (most ending in
// CR LF) with an empty line, a name given twice with two modes, a line given twice, lines without
// a name, without the RSSI part, with a mode that is no number and with the name after the mode,
// a line of other text, and a UTF-8 name with a blank.
Bytes WifiScanFixtureReply();

// A recogniser for a command the built-in table does not know (transfer packets, ...).
// Match looks at the unparsed bytes at the head of a connection's stream.
struct Recogniser {
    enum class Result { NoMatch, NeedMore, Match };
    std::string name;
    // Returns Match with `length` set to the number of bytes the command takes.
    std::function<Result(const uint8_t* data, size_t size, size_t& length)> match;
    // Builds the reply for the matched bytes (may change the state through the simulator).
    std::function<Bytes(const Bytes& command, LogEntry& entry)> handle;
};

class PrinterSim {
public:
    explicit PrinterSim(SimOptions options = {});
    ~PrinterSim();
    PrinterSim(const PrinterSim&) = delete;
    PrinterSim& operator=(const PrinterSim&) = delete;

    static std::vector<std::string> ProfileNames();  // "esc", "cpcl", "tspl", "zpl", "esc512", "machine-code",
                                                     // "ppl-v1", "ppl-tsc", "ppl-dpl", "ppl-zpl" (label
                                                     // printers answering getval "ppl")
    static std::optional<SimState> ProfileState(const std::string& profile);

    bool Start();  // binds, loads the state file, starts the threads
    void Stop();   // stops serving, closes connections, saves the state file
    bool Running() const;
    std::string LastError() const;
    uint16_t TcpPort() const;
    uint16_t UdpPort() const;

    // Whole state.
    SimState State() const;
    void SetState(const SimState& state);
    bool ApplyProfile(const std::string& profile);  // replaces the state with the profile's
    bool SaveState(const std::string& path) const;
    bool LoadState(const std::string& path);

    // Parts of the state.
    void SetKey(int area, int keyId, const Bytes& value);
    std::optional<Bytes> Key(int area, int keyId) const;
    void SetValue(const std::string& name, const std::string& text);
    std::optional<std::string> Value(const std::string& name) const;
    void SetParamBlock(const Bytes& block, bool fixChecksum = true);
    Bytes ParamBlock() const;
    void SetPrinterStatus(const Bytes& twentyBytes);
    void SetGsAStatus(const Bytes& fourBytes);
    void SetEscHStatus(uint8_t status);
    void SetPrintedLength(uint32_t counter);
    void SetMachineCode(const Bytes& eightBytes);
    void SetCommandSet(uint8_t commandSet);
    uint8_t CommandSet() const;
    void SetArabicMode(uint8_t mode);
    uint8_t ArabicMode() const;
    void SetNvKeyCodes(const std::vector<std::string>& codes);
    void SetObject(const std::string& kind, const std::string& item, const Bytes& data);
    std::optional<Bytes> Object(const std::string& kind, const std::string& item) const;
    void SetIdentity(const DiscoveryIdentity& identity);
    void SetAckPolicy(AckPolicy policy, const std::set<int>& keys = {});
    void SetAckStatus(int keyId, uint8_t status);
    // Every setkey refused with the status (stored never, answered always); -1 takes them again.
    void SetSetKeyRefusal(int status);
    // The printer refuses every write of the key (status: the refusing status byte of its answer,
    // not 0 or 4, which accept) or of the named value, until RefuseNoWrites (which also takes back
    // SetSetKeyRefusal); see SimState.
    void RefuseKeyWrite(int keyId, uint8_t status = 1);
    void RefuseValueWrite(const std::string& name);
    void RefuseNoWrites();
    void SetDoReply(const std::string& action, const Bytes& reply);
    void SetResetDropsConnection(bool drop, int delayMs = 0);
    // Switches the Wi-Fi module on or off (SimState::wifiModule); on, the module's factory values
    // fill the "wifi_" values that are not set yet.
    void SetWifiModule(bool on);
    // The Wi-Fi keys of the area at their factory values and widths, and the width notes on.
    void SetWifiKeys(int area);
    // The form of every listing (SimState::listingForms).
    void SetListingForms(const ListingForms& forms);
    // Every reply at this line rate, bits per second (SimState::lineBaud); 0: at once.
    void SetLineBaud(int baud);

    // Faults.
    void SetFault(const std::string& name, const Fault& fault);
    void ClearFault(const std::string& name);
    void ClearFaults();
    void SetRefuseConnections(bool refuse);  // connects fail (nothing listens) until cleared
    // Connects hang until cleared: the printer takes no connection (its queue of connections is
    // full, as that of a stopped printer process fills), so a connect neither completes nor fails.
    // Connections it has taken (logged as Connect) go on.
    void SetConnectsHang(bool hang);
    void DropConnections();                  // closes every open connection now
    // Sends the bytes at once on every open connection, unasked: the late answer of a printer that
    // reports when a job is done.
    void PushToConnections(const Bytes& bytes);
    // The frozen printer (FreezePoint): arms the freeze (When::Never thaws), and takes it back.
    void Freeze(FreezePoint point);
    void Thaw();
    // True once the armed freeze has taken effect (and until Thaw()).
    bool Frozen() const;

    // Extension of the stream parser; recognisers added here are tried before the built-in ones.
    void AddRecogniser(Recogniser recogniser);

    // Log.
    std::vector<LogEntry> Log() const;
    void ClearLog();  // also forgets the transcripts below
    // Every byte each TCP connection has received so far, in arrival order, by connection number
    // (as in LogEntry::connection): a whole job compares byte for byte, also in the languages
    // the parser does not know (ZPL, EPL, plain text). Transcript of an unknown number: empty.
    std::map<int, Bytes> Transcripts() const;
    Bytes Transcript(int connection) const;
    // Waits until the log satisfies `pred` (checked at once and after each new entry).
    bool WaitForLog(const std::function<bool(const std::vector<LogEntry>&)>& pred, int timeoutMs) const;
    // Waits for the first entry (from the start of the log) that satisfies `pred`.
    std::optional<LogEntry> WaitForEntry(const std::function<bool(const LogEntry&)>& pred,
                                         int timeoutMs) const;
    // Waits until no connection is open and no entry has come for settleMs (a
    // client may close the port and open it again at once); false when that has not happened
    // within timeoutMs.
    bool WaitUntilQuiet(int settleMs, int timeoutMs) const;
    // The logged commands, the connection events left out.
    std::vector<LogEntry> Commands() const;
    int ConnectionCount() const;      // connections accepted so far
    int OpenConnectionCount() const;  // connections open now

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Helpers shared by the simulator and its tests.
uint16_t Sum16(const uint8_t* data, size_t size);
void FixBlockChecksum(Bytes& block);  // puts Sum16 of bytes 0..L-3 into L-2 (low), L-1 (high)
std::string LogEntryToJson(const LogEntry& entry);

}  // namespace printer_sim
