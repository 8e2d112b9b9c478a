// Profiles, state (de)serialisation and the small helpers of the printer simulator.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "tools/printer-sim/printer_sim.h"
#include "tools/printer-sim/sim_internal.h"

namespace printer_sim {

using nlohmann::json;

// Adds the bytes modulo 65536. Wrapping of the 32-bit sum would do no harm, as 2^32 is a multiple
// of 2^16.
uint16_t Sum16(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

// Writes the sum of all bytes but the last two into those two, low byte first: a sum of 0x1234 is
// stored as 34 12. The old checksum bytes are not part of the sum, so calling it again changes
// nothing. A block of fewer than three bytes has no room for data and checksum and is left as it
// is.
void FixBlockChecksum(Bytes& block) {
    if (block.size() < 3) return;
    uint16_t s = Sum16(block.data(), block.size() - 2);
    block[block.size() - 2] = static_cast<uint8_t>(s & 0xFF);
    block[block.size() - 1] = static_cast<uint8_t>(s >> 8);
}

// LogEntryToJson writes these texts as "kind", so changing one changes the log format. The switch
// has no default label, which lets a compiler warn when an enumerator has no case; a value outside
// the enumeration falls through to "raw".
std::string KindName(CmdKind kind) {
    switch (kind) {
        case CmdKind::Raw:
            return "raw";
        case CmdKind::Refused:
            return "refused";
        case CmdKind::Do:
            return "do";
        case CmdKind::SetVal:
            return "setval";
        case CmdKind::GetVal:
            return "getval";
        case CmdKind::GetKey:
            return "getkey";
        case CmdKind::SetKey:
            return "setkey";
        case CmdKind::MachineCode:
            return "machine_code";
        case CmdKind::BlockRead:
            return "block_read";
        case CmdKind::BlockWrite:
            return "block_write";
        case CmdKind::Dc2W:
            return "dc2_w";
        case CmdKind::GsParenA:
            return "gs_paren_a";
        case CmdKind::GsParenL:
            return "gs_paren_l";
        case CmdKind::GsA:
            return "gs_a";
        case CmdKind::GsG:
            return "gs_g";
        case CmdKind::GsU:
            return "gs_u";
        case CmdKind::EscT:
            return "esc_t";
        case CmdKind::EscH:
            return "esc_h";
        case CmdKind::EscEscNul:
            return "esc_esc_nul";
        case CmdKind::CpclUtilities:
            return "cpcl_utilities";
        case CmdKind::CpclLabel:
            return "cpcl_label";
        case CmdKind::CpclLine:
            return "cpcl_line";
        case CmdKind::TsplLine:
            return "tspl_line";
        case CmdKind::Discovery:
            return "discovery";
        case CmdKind::Connect:
            return "connect";
        case CmdKind::Disconnect:
            return "disconnect";
        case CmdKind::Dc2F:
            return "dc2f";
        case CmdKind::DownloadBlock:
            return "download_block";
        case CmdKind::OtaChunk:
            return "ota_chunk";
        case CmdKind::Other:
            return "other";
        case CmdKind::ZplGraphic:
            return "zpl_graphic";
        case CmdKind::ZplFormat:
            return "zpl_format";
        case CmdKind::FsQ:
            return "fs_q";
        case CmdKind::FsP:
            return "fs_p";
        case CmdKind::Dpl:
            return "dpl";
        case CmdKind::TsplFileList:
            return "tspl_file_list";
        case CmdKind::WifiCert:
            return "wifi_cert";
    }
    return "raw";
}

namespace detail {

// Writes upper-case pairs with one space between them, such as "1A 00 FF", and an empty string for
// no bytes. FromHex reads this form back, and the state file depends on that round trip.
std::string ToHex(const Bytes& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

// Reads pairs of hexadecimal digits in either case. Spaces may stand around pairs but not inside
// one: "1A 00" and "1A00" give the same two bytes, while "1 A0" and "1A0" are refused. Empty text
// succeeds with no bytes. After a failure `out` holds the pairs read so far, so callers must look
// at the result before using it.
bool FromHex(const std::string& text, Bytes& out) {
    out.clear();
    int nibbles = 0, cur = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ') {
            // One pending digit means the space splits a pair.
            if (nibbles == 1) return false;
            continue;
        } else
            return false;
        cur = cur * 16 + v;
        if (++nibbles == 2) {
            out.push_back(static_cast<uint8_t>(cur));
            nibbles = cur = 0;
        }
    }
    // A digit left without its partner makes the text invalid.
    return nibbles == 0;
}

Bytes TextBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace detail

namespace {

using detail::FromHex;
using detail::TextBytes;
using detail::ToHex;

// Builds a parameter block whose bytes follow their index, so a wrong offset shows up in a dump,
// and whose checksum is valid. For length 256, bytes 1 to 253 hold 1 to 253; with the first byte
// the sum is 32251 (0x7DFB), so the block ends in FB 7D. The length must be at least 1, because
// b[0] is written without a test.
Bytes PatternBlock(size_t length) {
    Bytes b(length, 0);
    b[0] = 0x78;
    // The condition is written as i + 2 < length because length - 2 would wrap around for a length
    // below 2. From index 256 on the values start again at 0.
    for (size_t i = 1; i + 2 < length; ++i)
        b[i] = static_cast<uint8_t>(i & 0xFF);
    FixBlockChecksum(b);
    return b;
}

// Common ground of the profiles: ProfileState calls this and then changes only what differs.
// Members not set here keep the defaults of SimState.
SimState BaseState(CommandFamily family, const std::string& model, uint8_t commandSet) {
    SimState s;
    s.family = family;
    s.model = model;
    s.commandSet = commandSet;
    s.paramBlock = PatternBlock(256);
    // The information window drops the first character of "printer" and "serial_no".
    s.values = {{"printer", " " + model},
                {"serial_no", " SN0001"},
                {"printer_version", "V1.0"},
                {"mileage", "1000"},
                {"dpi", "203"}};
    // The length 3 takes in the NUL that ends the literal, so each reply is the three bytes 4F 4B
    // 00.
    s.doReplies = {{"wifi_read_params", TextBytes(std::string("OK", 3))},
                   {"wifi_update_params", TextBytes(std::string("OK", 3))}};
    s.identity.name = model;
    s.identity.serial = "SN0001";
    s.identity.firmware = "V1.0";
    return s;
}

}  // namespace

std::vector<std::string> PrinterSim::ProfileNames() {
    // Kept in step with ProfileState by hand: a name added here needs a branch there, or asking
    // for its state gives nullopt.
    return {"esc", "cpcl", "tspl", "zpl", "esc512", "machine-code", "ppl-v1", "ppl-tsc", "ppl-dpl", "ppl-zpl"};
}

std::optional<SimState> PrinterSim::ProfileState(const std::string& profile) {
    if (profile == "esc") return BaseState(CommandFamily::Esc, "QV-R846PRO", 1);
    if (profile == "cpcl") return BaseState(CommandFamily::Cpcl, "QV-R671", 0);
    if (profile == "tspl") return BaseState(CommandFamily::Tspl, "QV-K715", 2);
    if (profile == "zpl") return BaseState(CommandFamily::Zpl, "ZPL label printer", 2);
    if (profile == "esc512") {
        SimState s = BaseState(CommandFamily::Esc, "G784", 1);
        // Replaces the 256-byte block from BaseState; PatternBlock computes the checksum anew for
        // the longer one.
        s.paramBlock = PatternBlock(512);
        return s;
    }
    // Label printers that report their language (getval "ppl"), with "control_codes" and "dpi".
    if (profile.rfind("ppl-", 0) == 0) {
        const std::string ppl = profile.substr(4);
        // "v1" and "dpl" have no branch of their own and take the Esc family. An unknown suffix
        // gets Esc here too, which is why the next statement must turn it away.
        const CommandFamily family = ppl == "tsc" ? CommandFamily::Tspl
                                     : ppl == "zpl" ? CommandFamily::Zpl
                                                    : CommandFamily::Esc;
        if (ppl != "v1" && ppl != "tsc" && ppl != "dpl" && ppl != "zpl") return std::nullopt;
        // The command set follows from the family: 1 for Esc ("v1" and "dpl"), 2 for Tspl and Zpl.
        SimState s = BaseState(family, "QZ677", family == CommandFamily::Esc ? 1 : 2);
        s.values["ppl"] = ppl;
        s.values["control_codes"] = "standard";
        return s;
    }
    if (profile == "machine-code") {
        SimState s = BaseState(CommandFamily::Esc, "QV-K583", 1);
        // The final 0 is part of the code, which makes it eight bytes long.
        s.machineCode = {'K', '5', '8', '3', 'M', 'B', '6', 0};
        return s;
    }
    return std::nullopt;
}

namespace detail {

// Text that is not UTF-8 (ANSI bytes) is kept byte for byte as {"hex": "..."}.
json TextToJson(const std::string& text) {
    // The dump is made only for its check: with the default error handler nlohmann::json throws on
    // invalid UTF-8. The text it produces is thrown away.
    try {
        (void)json(text).dump();
        return text;
    } catch (const json::exception&) {
        return json{{"hex", ToHex(TextBytes(text))}};
    }
}

// Counterpart of TextToJson: a plain string is taken as it is, and otherwise an object with "hex"
// is expected. Another JSON type, a missing "hex" or bad digits throw, which LoadStateFile turns
// into an error message.
std::string TextFromJson(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    Bytes b;
    if (!FromHex(v.at("hex").get<std::string>(), b)) throw std::runtime_error("bad hexadecimal bytes");
    return std::string(b.begin(), b.end());
}

// Member names and value forms must match StateFromJson, so a new member needs a line in both
// functions. Byte strings go through ToHex, and number-keyed maps get text keys because JSON
// object names are strings.
json StateToJson(const SimState& s) {
    json j;
    // Stored as a number, so reordering the enumerators of CommandFamily would change the meaning
    // of saved files.
    j["family"] = static_cast<int>(s.family);
    j["model"] = s.model;
    // Starting from json::object() makes an empty map come out as {} and not as null.
    json keys = json::object();
    for (const auto& [area, m] : s.keys) {
        json a = json::object();
        for (const auto& [id, v] : m)
            a[std::to_string(id)] = ToHex(v);
        keys[std::to_string(area)] = a;
    }
    j["keys"] = keys;
    json values = json::object();
    // Values may hold ANSI bytes, which a JSON string cannot carry; TextToJson switches to the
    // hexadecimal form for those.
    for (const auto& [name, text] : s.values)
        values[name] = TextToJson(text);
    j["values"] = values;
    j["paramBlock"] = ToHex(s.paramBlock);
    j["printerStatus"] = ToHex(s.printerStatus);
    j["gsAStatus"] = ToHex(s.gsAStatus);
    j["escHStatus"] = s.escHStatus;
    j["printedLength"] = s.printedLength;
    j["machineCode"] = ToHex(s.machineCode);
    j["commandSet"] = s.commandSet;
    j["arabicMode"] = s.arabicMode;
    j["packLength"] = ToHex(s.packLength);
    j["nvKeyCodes"] = s.nvKeyCodes;
    json objects = json::object();
    for (const auto& [kind, m] : s.objects) {
        json o = json::object();
        for (const auto& [item, v] : m)
            o[item] = ToHex(v);
        objects[kind] = o;
    }
    j["objects"] = objects;
    j["ramCapacity"] = s.ramCapacity;
    j["flashCapacity"] = s.flashCapacity;
    j["identity"] = {{"address", s.identity.address},  {"state", s.identity.state},
                     {"unused", s.identity.unused},    {"serial", s.identity.serial},
                     {"mac", s.identity.mac},          {"name", s.identity.name},
                     {"firmware", s.identity.firmware}};
    j["ackPolicy"] = s.ackPolicy == AckPolicy::Always  ? "always"
                     : s.ackPolicy == AckPolicy::Never ? "never"
                                                       : "per_key";
    j["ackKeys"] = s.ackKeys;
    json st = json::object();
    for (const auto& [id, v] : s.ackStatus)
        st[std::to_string(id)] = v;
    j["ackStatus"] = st;
    j["setKeyRefusal"] = s.setKeyRefusal;
    json dr = json::object();
    for (const auto& [a, v] : s.doReplies)
        dr[a] = ToHex(v);
    j["doReplies"] = dr;
    j["resetDropsConnection"] = s.resetDropsConnection;
    j["resetDropDelayMs"] = s.resetDropDelayMs;
    j["wifiModule"] = s.wifiModule;
    j["wifiKeyWidths"] = s.wifiKeyWidths;
    j["zplUpperCaseNames"] = s.zplUpperCaseNames;
    const ListingForms& f = s.listingForms;
    // "dplAvailEnd" is optional: null stands for not set, while an empty string stands for set to
    // no bytes. The other forms have no such third case.
    j["listingForms"] = {{"zplAfterEtx", ToHex(f.zplAfterEtx)},
                         {"tsplFilesEnd", ToHex(f.tsplFilesEnd)},
                         {"tsplFilesEmpty", ToHex(f.tsplFilesEmpty)},
                         {"tsplCardListJoin", ToHex(f.tsplCardListJoin)},
                         {"tsplCardListTail", ToHex(f.tsplCardListTail)},
                         {"objectListEnd", ToHex(f.objectListEnd)},
                         {"dplAvailEnd", f.dplAvailEnd ? json(ToHex(*f.dplAvailEnd)) : json(nullptr)},
                         {"nvGroupEnd", ToHex(f.nvGroupEnd)}};
    j["lineBaud"] = s.lineBaud;
    json pending = json::object();
    for (const auto& [name, text] : s.wifiPending)
        pending[name] = TextToJson(text);
    j["wifiPending"] = pending;
    json refusedKeys = json::object();
    for (const auto& [id, status] : s.refusedKeys)
        refusedKeys[std::to_string(id)] = status;
    j["refusedKeys"] = refusedKeys;
    j["refusedValues"] = s.refusedValues;
    return j;
}

// Reads what the JSON holds over `s` (missing members keep their values). Throws on bad data.
void StateFromJson(const json& j, SimState& s) {
    // Decodes one hexadecimal string; a value that is not a string throws as well.
    auto hex = [](const json& v) {
        Bytes b;
        if (!FromHex(v.get<std::string>(), b)) throw std::runtime_error("bad hexadecimal bytes");
        return b;
    };
    if (j.contains("family")) s.family = static_cast<CommandFamily>(j["family"].get<int>());
    if (j.contains("model")) s.model = j["model"].get<std::string>();
    if (j.contains("keys")) {
        // A map that is present replaces the old one and is not merged into it. With "values"
        // holding only "dpi", the other values of the profile are gone after loading. The same
        // goes for the other maps cleared below.
        s.keys.clear();
        // std::stoi throws on a name that does not start with a number. An area without keys is
        // not created, since only the inner loop writes.
        for (const auto& [area, m] : j["keys"].items())
            for (const auto& [id, v] : m.items())
                s.keys[std::stoi(area)][std::stoi(id)] = hex(v);
    }
    if (j.contains("values")) {
        s.values.clear();
        for (const auto& [name, v] : j["values"].items())
            s.values[name] = TextFromJson(v);
    }
    if (j.contains("paramBlock")) s.paramBlock = hex(j["paramBlock"]);
    if (j.contains("printerStatus")) s.printerStatus = hex(j["printerStatus"]);
    if (j.contains("gsAStatus")) s.gsAStatus = hex(j["gsAStatus"]);
    if (j.contains("escHStatus")) s.escHStatus = j["escHStatus"].get<uint8_t>();
    if (j.contains("printedLength")) s.printedLength = j["printedLength"].get<uint32_t>();
    if (j.contains("machineCode")) s.machineCode = hex(j["machineCode"]);
    if (j.contains("commandSet")) s.commandSet = j["commandSet"].get<uint8_t>();
    if (j.contains("arabicMode")) s.arabicMode = j["arabicMode"].get<uint8_t>();
    if (j.contains("packLength")) s.packLength = hex(j["packLength"]);
    if (j.contains("nvKeyCodes")) s.nvKeyCodes = j["nvKeyCodes"].get<std::vector<std::string>>();
    if (j.contains("objects")) {
        s.objects.clear();
        for (const auto& [kind, m] : j["objects"].items())
            for (const auto& [item, v] : m.items())
                s.objects[kind][item] = hex(v);
    }
    if (j.contains("ramCapacity")) s.ramCapacity = j["ramCapacity"].get<uint64_t>();
    if (j.contains("flashCapacity")) s.flashCapacity = j["flashCapacity"].get<uint64_t>();
    if (j.contains("identity")) {
        const json& i = j["identity"];
        // value() gives the present setting as the fallback, so a file may name just some of the
        // identity members.
        s.identity.address = i.value("address", s.identity.address);
        s.identity.state = i.value("state", s.identity.state);
        s.identity.unused = i.value("unused", s.identity.unused);
        s.identity.serial = i.value("serial", s.identity.serial);
        s.identity.mac = i.value("mac", s.identity.mac);
        s.identity.name = i.value("name", s.identity.name);
        s.identity.firmware = i.value("firmware", s.identity.firmware);
    }
    if (j.contains("ackPolicy")) {
        std::string p = j["ackPolicy"].get<std::string>();
        // Any text other than "always" and "never" selects PerKey.
        s.ackPolicy = p == "always" ? AckPolicy::Always : p == "never" ? AckPolicy::Never : AckPolicy::PerKey;
    }
    if (j.contains("ackKeys")) s.ackKeys = j["ackKeys"].get<std::set<int>>();
    if (j.contains("ackStatus")) {
        s.ackStatus.clear();
        for (const auto& [id, v] : j["ackStatus"].items())
            s.ackStatus[std::stoi(id)] = v.get<uint8_t>();
    }
    if (j.contains("setKeyRefusal")) s.setKeyRefusal = j["setKeyRefusal"].get<int>();
    if (j.contains("doReplies")) {
        s.doReplies.clear();
        for (const auto& [a, v] : j["doReplies"].items())
            s.doReplies[a] = hex(v);
    }
    if (j.contains("resetDropsConnection")) s.resetDropsConnection = j["resetDropsConnection"].get<bool>();
    if (j.contains("resetDropDelayMs")) s.resetDropDelayMs = j["resetDropDelayMs"].get<int>();
    if (j.contains("wifiModule")) s.wifiModule = j["wifiModule"].get<bool>();
    if (j.contains("wifiKeyWidths")) s.wifiKeyWidths = j["wifiKeyWidths"].get<bool>();
    if (j.contains("zplUpperCaseNames")) s.zplUpperCaseNames = j["zplUpperCaseNames"].get<bool>();
    if (j.contains("listingForms")) {
        const json& f = j["listingForms"];
        ListingForms& forms = s.listingForms;
        // Pairs each member name with the field it fills, so one loop can serve them all; a name
        // that is absent leaves its field alone. "dplAvailEnd" is handled apart because its field
        // is an optional.
        for (auto [name, bytes] : {std::pair{"zplAfterEtx", &forms.zplAfterEtx},
                                   {"tsplFilesEnd", &forms.tsplFilesEnd},
                                   {"tsplFilesEmpty", &forms.tsplFilesEmpty},
                                   {"tsplCardListJoin", &forms.tsplCardListJoin},
                                   {"tsplCardListTail", &forms.tsplCardListTail},
                                   {"objectListEnd", &forms.objectListEnd},
                                   {"nvGroupEnd", &forms.nvGroupEnd}})
            if (f.contains(name)) *bytes = hex(f[name]);
        // A missing member keeps the present setting, whereas an explicit null clears it.
        if (f.contains("dplAvailEnd"))
            forms.dplAvailEnd = f["dplAvailEnd"].is_null() ? std::nullopt : std::optional<Bytes>(hex(f["dplAvailEnd"]));
    }
    // Negative rates become 0.
    if (j.contains("lineBaud")) s.lineBaud = std::max(j["lineBaud"].get<int>(), 0);
    if (j.contains("wifiPending")) {
        s.wifiPending.clear();
        for (const auto& [name, v] : j["wifiPending"].items())
            s.wifiPending[name] = TextFromJson(v);
    }
    if (j.contains("refusedKeys")) {
        s.refusedKeys.clear();
        for (const auto& [id, v] : j["refusedKeys"].items())
            s.refusedKeys[std::stoi(id)] = v.get<uint8_t>();
    }
    if (j.contains("refusedValues")) s.refusedValues = j["refusedValues"].get<std::set<std::string>>();
}

// Writes the whole state to path + ".tmp" and then renames it over the target. A failure before
// the rename leaves the earlier state file untouched. Failures are reported through `error` and
// the result, exceptions included.
bool SaveStateFile(const SimState& s, const std::string& path, std::string& error) {
    try {
        std::string tmp = path + ".tmp";
        {
            // The stream lives in its own block so that it is closed, and its buffer written out,
            // before the rename.
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            if (!f) {
                error = "cannot write the state file " + path;
                return false;
            }
            // The replace handler puts a substitute character where a string is not UTF-8, for
            // example in the model, which does not pass through TextToJson. With the default
            // handler such a string would make the save throw.
            f << StateToJson(s).dump(2, ' ', false, json::error_handler_t::replace) << "\n";
            if (!f.good()) {
                error = "cannot write the state file " + path;
                return false;
            }
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            // The temporary file is of no use once the rename has failed, so it is not left
            // behind.
            std::remove(tmp.c_str());
            error = "cannot replace the state file " + path;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = std::string("cannot save the state: ") + e.what();
        return false;
    }
}

// Lays the file over `s`, either completely or not at all: on false, `s` is as it was and `error`
// tells why.
bool LoadStateFile(const std::string& path, SimState& s, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read the state file " + path;
        return false;
    }
    try {
        json j = json::parse(f);
        // StateFromJson may throw after it has already changed some members, so it works on a
        // copy. The copy starts from `s` and not from an empty state, because members missing in
        // the file keep their present values.
        SimState loaded = s;
        StateFromJson(j, loaded);
        s = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        error = "the state file " + path + " is not valid: " + e.what();
        return false;
    }
}

}  // namespace detail

// Leaves out empty members to keep entries short, while "raw", "name" and "kind" are written even
// when empty, so a reader must treat the others as optional. Byte strings are in the form of
// ToHex.
std::string LogEntryToJson(const LogEntry& e) {
    json j;
    j["seq"] = e.seq;
    j["connection"] = e.connection;
    j["kind"] = KindName(e.kind);
    j["name"] = e.name;
    if (!e.object.empty()) j["object"] = e.object;
    if (!e.item.empty()) j["item"] = e.item;
    // A negative keyId marks an entry without a key; area and length are then left out too.
    if (e.keyId >= 0) {
        j["keyId"] = e.keyId;
        j["area"] = e.area;
        j["length"] = e.length;
    }
    if (!e.value.empty()) j["value"] = ToHex(e.value);
    j["raw"] = ToHex(e.raw);
    if (!e.reply.empty()) j["reply"] = ToHex(e.reply);
    if (!e.note.empty()) j["note"] = e.note;
    j["timeMs"] = e.timeMs;
    // The indent of -1 gives a single line, as line breaks inside strings are escaped. The replace
    // handler keeps a name or note with bytes that are not UTF-8 from throwing; the exact bytes
    // can still be read from "raw".
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace printer_sim
