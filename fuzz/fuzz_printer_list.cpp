// PrinterList.txt: loading any file, splitting its lines, replacing an address, and an append,
// after which the file holds the lines it held and the new one.
#include "core/context.h"
#include "core/printer_list_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static Context ctx;
    ctx.FilesDir = FuzzTempDir();
    ctx.AnsiCodePage = in.Byte() & 1 ? "CP1251" : "CP1252";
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

    const std::string added = "Added|NET|NET,10.0.0.2,9100|note";
    FUZZ_CHECK(AppendPrinterListLine(ctx, added));
    std::vector<std::string> expected = lines;
    expected.push_back(added);
    FUZZ_CHECK(LoadPrinterListLines(ctx) == expected);
    return 0;
}
