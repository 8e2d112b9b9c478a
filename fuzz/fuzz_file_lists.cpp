// The stored-file listings of label printers: the TSPL file list ("ZZZFILES"), the "~!F" picture,
// template and auto-template listings, the DPL picture listing, the object store list and the ZPL
// graphics listing. Every name taken is a name: not empty and free of the bytes that end it; it is
// the printer's bytes, byte for byte as the listing gave them (so the commands naming it name
// the file the printer holds); and a name that may travel in a command gives a command that the
// simulator's parser reads as one command naming that file, so a name from the printer cannot
// change what the command does.
#include "comm/object_store.h"
#include "comm/printer_cmd.h"
#include "comm/stored_files.h"
#include "comm/tspl_files.h"
#include "comm/zpl_graphics.h"
#include "core/context.h"
#include "core/general.h"
#include "fuzz/fuzz_sim.h"

namespace {

using printer_sim::CmdKind;
using printer_sim::CommandFamily;
using printer_sim::detail::Parsed;

// Printer file names are short; the simulator waits for at most a line of 4 KiB.
constexpr size_t MaxCheckedName = 256;

void CheckTsplCommands(const std::string& name) {
    if (name.size() > MaxCheckedName || !IsSafeFileCommandName(FileLanguage::Tspl, {}, name)) return;
    const std::optional<TsplBytes> run = TsplRunCommand(name);
    FUZZ_CHECK(run);
    const Parsed p = ParseWholeCommand(*run, CommandFamily::Tspl);
    FUZZ_CHECK(p.kind == CmdKind::TsplLine && p.name == "RUN");
    const std::string line(p.value.begin(), p.value.end());
    FUZZ_CHECK(line == "RUN \"" + name + "\"");
    for (int storage : {TsplStorageFlash, TsplStorageRam}) {
        const std::optional<TsplBytes> kill = TsplKillCommand(storage, name);
        FUZZ_CHECK(kill);
        FUZZ_CHECK(ParseWholeCommand(*kill, CommandFamily::Tspl).name == "KILL");
    }
}

void CheckZplPrint(const std::string& name) {
    if (name.size() > MaxCheckedName || !IsSafeFileCommandName(FileLanguage::Zpl, {}, name)) return;
    const Parsed p = ParseWholeCommand(ZplPicturePrint(name), CommandFamily::Zpl);
    FUZZ_CHECK(p.kind == CmdKind::ZplFormat && p.name == "XG" && p.item == "E:" + name);
}

// The object store entry names the file by the listed bytes; a safe one travels as them.
void CheckObjectStoreCommand(const Context& ctx, const StoredObjectEntry& e) {
    if (e.Target().size() > MaxCheckedName || !e.Safe()) return;
    const Parsed p = ParseWholeCommand(BuildDoObjectCommand(ctx, "\"delete\"", "\"bitmaps\"", e.Target()),
                                       CommandFamily::Tspl);
    FUZZ_CHECK(p.kind == CmdKind::Do && p.item == e.Target());
}

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t which = in.Byte();
    const std::string text = in.Rest();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    switch (which % 6) {
        case 0: {
            const std::vector<std::string> names = ParseTsplFileList(bytes);
            // The names are the listing's own bytes: its pieces up to the first blank or control byte.
            std::string listed;
            for (uint8_t b : bytes) {
                if (b <= 32) break;
                listed += static_cast<char>(b);
            }
            std::vector<std::string> pieces;
            if (bytes.size() > 1) SplitTextNoEmpty(listed, ",", &pieces);
            FUZZ_CHECK(names == pieces);
            for (const std::string& name : names) {
                FUZZ_CHECK(!name.empty());
                for (char c : name) FUZZ_CHECK(static_cast<uint8_t>(c) > 32 && c != ',');
                CheckTsplCommands(name);
            }
            break;
        }
        case 1:
            for (const std::string& name : TsplPictureNamesOfListing(text)) {
                FUZZ_CHECK(name.find('\r') == std::string::npos && Contains(text, name));
                CheckTsplCommands(name);
                CheckZplPrint(name);
            }
            for (const std::string& name : TsplTemplateNamesOfListing(text)) {
                FUZZ_CHECK(name.find(".BAS") != std::string::npos && name.find('\r') == std::string::npos);
                FUZZ_CHECK(Contains(text, name));
                CheckTsplCommands(name);
            }
            (void)TsplAutoTemplateLine(text);
            break;
        case 2: {
            static const char* const codes[] = {"standard", "alternate", "alternate-2"};
            const DplControlBytes dpl = DplControlBytesOf(codes[(which >> 2) % 3]);
            for (const std::string& name : DplPictureNamesOfListing(text, dpl.terminator)) {
                FUZZ_CHECK(name.size() >= 4 && name.compare(name.size() - 4, 4, ".BMP") == 0);
                FUZZ_CHECK(name.find(static_cast<char>(dpl.terminator)) == std::string::npos);
                FUZZ_CHECK(Contains(text, name.substr(0, name.size() - 4)));
                if (IsSafeFileCommandName(FileLanguage::Dpl, dpl, name)) (void)DplDeletePicture(dpl, name);
            }
            break;
        }
        case 4: {
            static const Context ctx;
            const std::vector<StoredObjectEntry> entries = ParseStoredObjectList(text);
            std::vector<std::string> pieces;
            if (!text.empty()) pieces = SplitText(text, ",");
            FUZZ_CHECK(entries.size() == pieces.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                // An entry listed with its store's prefix is named by exactly the listed bytes.
                // One without it is kept as listed and never named in a command.
                if (pieces[i].rfind("R_", 0) == 0 || pieces[i].rfind("E_", 0) == 0)
                    FUZZ_CHECK(entries[i].Target() == pieces[i]);
                else
                    FUZZ_CHECK(entries[i].Target() == pieces[i] && !entries[i].Safe());
                CheckObjectStoreCommand(ctx, entries[i]);
            }
            break;
        }
        case 5:
            for (const std::string& name : ZplGraphicNamesOfListing(text, (which >> 3) & 1)) {
                FUZZ_CHECK(Contains(text, ":" + name));
                CheckZplPrint(name);
            }
            break;
        default:
            for (int storage = 0; storage < 3; ++storage) {
                const std::optional<TsplSpace> space = ParseTsplSpace(bytes, storage);
                FUZZ_CHECK(space.has_value() == (bytes.size() == 16));
                if (space) (void)TsplSpaceText("{0} KB of {1} KB", *space);
            }
            break;
    }
    return 0;
}
