// PrinterList.txt: loading any file, splitting its lines, replacing an address, a deletion, after
// which the file holds every other entry as it read, and an append, after which the file holds the
// lines it held and the new one.
#include <iterator>

#include "core/context.h"
#include "core/printer_list_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static Context ctx;
    ctx.FilesDir = FuzzTempDir();
    static const char* const kCodePages[] = {"CP1252", "CP1251", "CP936", "CP949"};
    const uint8_t pick = in.Byte();
    ctx.AnsiCodePage = kCodePages[pick % std::size(kCodePages)];
    FuzzWriteFile(PrinterListFileName, in.Rest());

    const std::vector<std::string> lines = LoadPrinterListLines(ctx);
    for (const std::string& line : lines) {
        PrinterListEntry e;
        if (ParsePrinterListLine(line, e)) {
            (void)ParseSerialPortFields(e.PortSettings);
            (void)NetPortAddress(e.PortSettings);
            (void)NetPortTcpPort(e.PortSettings);
        }
        const std::string replaced = ReplaceLineAddress(line, "10.0.0.1");
        PrinterListEntry r;
        if (ParsePrinterListLine(replaced, r)) FUZZ_CHECK(NetPortAddress(r.PortSettings) == "10.0.0.1");
    }

    std::vector<std::string> expected = lines;
    const int index = pick / static_cast<int>(std::size(kCodePages));
    if (static_cast<size_t>(index) < lines.size()) {
        FUZZ_CHECK(DeletePrinterListLine(ctx, index));
        expected.erase(expected.begin() + index);
        FUZZ_CHECK(LoadPrinterListLines(ctx) == expected);
    } else {
        FUZZ_CHECK(!DeletePrinterListLine(ctx, index));
    }

    const std::string added = "Added|NET|NET,10.0.0.2,9100|note";
    FUZZ_CHECK(AppendPrinterListLine(ctx, added));
    expected.push_back(added);
    FUZZ_CHECK(LoadPrinterListLines(ctx) == expected);
    return 0;
}
