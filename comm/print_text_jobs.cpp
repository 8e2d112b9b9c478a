/*
 * Turns typed text into a print job in a language the selected model takes, and sends it through
 * the current port. PrintTextGeneral saves the shared print settings and hands over to
 * GeneralPrint, whose Run opens the port, chooses a label builder by model list, printer answer or
 * PrintType, and passes the result to Send for encoding and writing. PrintTextLabel builds its
 * TSPL commands as separate writes, and PrintTextPlain sends the text with line ends. The three
 * share the open, encode and write helpers at the top, and PortCloser ends the connection when
 * their scope is left.
 */
#include "comm/print_text_jobs.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/print_text_cmd.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The answer to this key means different things in different branches: 0 selects the CPCL label
// for PrintTextCmdSetOpenModels but a ZPL label for PrintTextR846ProModels, so the branches of Run
// cannot share one mapping.
constexpr uint16_t CmdSetKey = 312;
constexpr char kCrLf3[] = "\r\n\r\n\r\n";
// The private text command of the Vietnamese prints (not in the printer command vocabulary).
constexpr char kVietModeName[] = "\"viet_mode\"";

bool IsOpen(int code) { return code == 0 || code == 5; }

int OpenPort(Context& ctx) {
    ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
    return ctx.LastResult;
}

// Closes the port when the print ends, however it ends.
class PortCloser {
public:
    explicit PortCloser(Context& ctx) : ctx_(ctx) {}
    // The close puts its own code into LastResult, so after a print that opened the port
    // LastResult no longer tells how the write went.
    ~PortCloser() { ctx_.LastResult = PrtPortClose(ctx_); }
    // Not copyable, because a second object would close the same port again.
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;

private:
    Context& ctx_;
};

// The settings one print may change for itself, put back when it ends.
class PrintSettingsKeeper {
public:
    // PrintType changes these values and Send reads them afterwards, so the keeper has to outlive
    // the whole Run. PrintTextEncodingSel and PrintTextInitDone, which PrintType also sets, are
    // not kept here and hold their new values after the print.
    explicit PrintSettingsKeeper(Context& ctx)
        : ctx_(ctx), int_(ctx.PrintTextIntSetting), b1_(ctx.PrintTextByteSetting1), b2_(ctx.PrintTextByteSetting2) {}
    ~PrintSettingsKeeper() {
        ctx_.PrintTextIntSetting = int_;
        ctx_.PrintTextByteSetting1 = b1_;
        ctx_.PrintTextByteSetting2 = b2_;
    }
    PrintSettingsKeeper(const PrintSettingsKeeper&) = delete;
    PrintSettingsKeeper& operator=(const PrintSettingsKeeper&) = delete;

private:
    Context& ctx_;
    int int_, b1_, b2_;
};

// The text in the code page, or false after telling the user which character it cannot print.
bool Encode(Context& ctx, const std::string& text, const std::string& codePage, Bytes& out) {
    std::string bad;
    if (EncodeTextExact(text, codePage, out, bad)) return true;
    std::string message = LangText(ctx, LangKey("FormPrintText_ErrEncode", "{0}", "{1}"));
    message = ReplaceTextFirst(message, "{0}", codePage);
    // The rejected piece may itself be broken UTF-8, which cannot be shown as a character; the
    // message then gets a question mark.
    message = ReplaceTextFirst(message, "{1}", IsValidUtf8(bad) ? bad : std::string("?"));
    ShowErrorBox(ctx, message);
    return false;
}

// One write; an empty piece writes nothing and counts as written.
bool Write(Context& ctx, const Bytes& bytes) {
    if (bytes.empty()) return true;
    ctx.LastResult = PrtWriteData(ctx, bytes);
    return ctx.LastResult == 0;
}

// Copies byte for byte without any conversion, so it suits fixed commands; typed text has to go
// through Encode.
Bytes AsciiBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A combo text as an integer; otherwise the fallback, which is also written back.
int ComboInteger(std::string& text, int fallback) {
    const std::string t = TrimText(text);
    int value = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars does not accept a leading plus, so it is skipped here: " +30 " gives 30. "30mm"
    // stops before the end, and a number too large for int sets an error, so both give the
    // fallback.
    if (!t.empty() && *begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, value);
    if (t.empty() || ec != std::errc() || p != end) {
        text = std::to_string(fallback);
        return fallback;
    }
    return value;
}

// One object serves one print. The text is split into lines once, on construction, and the
// builders share that result; the request is held by reference so that a corrected combo text
// reaches the caller.
class GeneralPrint {
public:
    GeneralPrint(Context& ctx, PrintTextRequest& r) : ctx_(ctx), r_(r), lines_(PrintTextLines(r.Text)) {}

    void Run();

private:
    bool In(const char* list) const { return IsModelInList(ctx_.CurPrinterModel, list); }
    // The text goes in the chosen code page (else in the ANSI code page).
    bool Converted() const { return r_.LanguageTicked && r_.CodePage > 0; }
    std::string CpclLabel();
    bool ReadCmdSetForFamily(uint8_t& value);
    int PrintType();
    const std::string& Ppl();
    bool SendsEscS();
    void Send(const std::string& text, const Bytes& lead = {});

    Context& ctx_;
    PrintTextRequest& r_;
    std::vector<std::string> lines_;
    bool cp866_ = false, utf8_ = false;
    // The printer's answer to the ppl value, asked for at most once per print. An empty answer is
    // kept too, which is why this is an optional and not a plain string.
    std::optional<std::string> ppl_;
};

// The height stays 500 and the row step 40 unless the model is in the matching list. A model in
// PrintTextLineBreakModels gets 30, or the user's row height if it is in PrintTextRowHeightModels
// as well; with 30, the first two lines stand at y 40 and 70.
std::string GeneralPrint::CpclLabel() {
    CpclTextLabelLayout layout;
    if (IsModelInList(ctx_.CurPrinterModel, ctx_.PrintTextHeightModels))
        layout.Height = ComboInteger(r_.PrintableHeight, 80);
    if (IsModelInList(ctx_.CurPrinterModel, ctx_.PrintTextLineBreakModels))
        layout.RowStep = IsModelInList(ctx_.CurPrinterModel, ctx_.PrintTextRowHeightModels)
                             ? ComboInteger(r_.RowHeight, 30)
                             : 30;
    return BuildCpclTextLabel(lines_, layout);
}

// The command-set query of the CPCL family: the getkey frame of key 312 through the dispatcher,
// then one byte; true only when the write and the read went well and the byte came.
bool GeneralPrint::ReadCmdSetForFamily(uint8_t& value) {
    // Without this mode and list hit nothing is sent, and PrintType treats the false result just
    // like a failed read.
    if (ctx_.PrintTextModeSel != 2 || ctx_.PrintTextListHit != 1) return false;
    const int written = PrtWriteData(ctx_, BuildGetKeyFrame(static_cast<uint8_t>(ctx_.AreaFlag), CmdSetKey, 1));
    // The read is made even after a failed write, and its code then replaces this one in
    // LastResult; both are kept in locals for the test below.
    ctx_.LastResult = written;
    WaitDispatcherReply(ctx_, ctx_.Timing.KeyReadWaitMs);
    uint8_t b = 0;
    int got = 0;
    const int read = PrtReadData(ctx_, &b, 1, got);
    ctx_.LastResult = read;
    if (written != 0 || read != 0 || got != 1) return false;
    value = b;
    return true;
}

// Returns the number that Run's switch turns into a label. The R846PRO_PrintText list is asked
// before the command family, so a listed model gets type 1 whatever its family is. The port must
// be open, since the CPCL branch may query the printer.
int GeneralPrint::PrintType() {
    int type = 5;
    if (IsModelInList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "R846PRO_PrintText"))) {
        type = 1;
    } else if (ctx_.CmdFamily == CmdFamilyCpcl) {
        type = 2;
        if (ctx_.PrintTextAllowed) {
            uint8_t value = 0;
            if (ReadCmdSetForFamily(value)) {
                ctx_.PrintTextInitDone = 1;
                // With PrintTextCmdSel 1, an answer of 1 gives 3 (type 6, CPCL) and any other
                // gives 4 (type 3, ZPL). With 2, an answer of 0 gives 3 and any other gives 0.
                // Another selection leaves the earlier PrintTextEncodingSel in force for the
                // switch.
                if (ctx_.PrintTextCmdSel == 1) ctx_.PrintTextEncodingSel = value == 1 ? 3 : 4;
                else if (ctx_.PrintTextCmdSel == 2) ctx_.PrintTextEncodingSel = value == 0 ? 3 : 0;
                switch (ctx_.PrintTextEncodingSel) {
                    case 3:
                        type = 6;
                        ctx_.PrintTextByteSetting2 = 1;
                        // A count of 0 keeps Send from adding line ends after the label.
                        ctx_.PrintTextIntSetting = 0;
                        break;
                    case 4: type = 3; break;
                    // The type stays 2, so Run builds the CPCL label, and the flag lets Send add
                    // PrintTextIntSetting line ends after it.
                    case 0: ctx_.PrintTextByteSetting1 = 1; break;
                    default: break;
                }
            } else {
                // The print goes on after this box: the type is still 2, which leads to the
                // default case in Run.
                const std::string what = ctx_.ConstLangV ? ctx_.ConstLangV->GetText("Lang_Word_ProtocolType") : "";
                ShowInfoBox(ctx_, ReplaceTextFirst(KeyedText(ctx_, "Lang_All_00010011_11"), "{0}", what));
            }
        }
    } else if (ctx_.CmdFamily == CmdFamilyZpl) {
        type = 3;
    } else if (ctx_.CmdFamily == 5) {
        type = 4;
    }
    if (ctx_.DeveloperMode) {
        const std::string typed =
            TrimText(DevInputBox(ctx_, "Title:Test - PrintTextType", "PrintTextType:", std::to_string(type)));
        int chosen = 0;
        auto [p, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), chosen);
        // Replaces the type only when the whole entry is a number. A number without a case of its
        // own ends in the default case of Run.
        if (ec == std::errc() && p == typed.data() + typed.size()) type = chosen;
    }
    return type;
}

const std::string& GeneralPrint::Ppl() {
    if (!ppl_) {
        std::string answer;
        GetVal(ctx_, std::string(PCmdVal_ppl), answer);
        ppl_ = answer;
    }
    return *ppl_;
}

bool GeneralPrint::SendsEscS() {
    const std::string lists = ReadParameterSet(ctx_, "Send1B53First") + PrintTextEscSModels;
    if (IsModelInTailList(ctx_.CurPrinterModel, lists)) return true;
    // The ppl value is asked only for these models; others are spared the extra exchange with the
    // printer.
    return In(PrintTextVN577Models) && Ppl() == "esc";
}

// Steps after the text is chosen: encode, ESC "S" for the models that want it, the text, the
// extra line ends of the settings.
void GeneralPrint::Send(const std::string& text, const Bytes& lead) {
    const std::string codePage = Converted() ? CodePageName(r_.CodePage) : ctx_.AnsiCodePage;
    Bytes job;
    if (!Encode(ctx_, text, codePage, job)) return;
    // The lead is already command bytes and must not pass through the encoder, so it is put in
    // front afterwards. Lead and text then leave in one write.
    job.insert(job.begin(), lead.begin(), lead.end());
    if (SendsEscS()) Write(ctx_, {0x1B, 0x53});
    if (!Write(ctx_, job)) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
        return;
    }
    // Needs both a count above 0 and the flag: a count of 2 with the flag set gives two further
    // writes of one CR LF each.
    if (ctx_.PrintTextIntSetting > 0 && ctx_.PrintTextByteSetting1)
        for (int i = 0; i < ctx_.PrintTextIntSetting; ++i) Write(ctx_, AsciiBytes("\r\n"));
}

void GeneralPrint::Run() {
    std::string sdkModel = ctx_.SdkModelName;
    if (ctx_.DeveloperMode) sdkModel = InputTextBox(ctx_, "set PrinterModel", "PrinterModel", sdkModel);
    ctx_.LastResult = PrtPrinterCreator(ctx_, IsModelInList(sdkModel, PrintTextQZ577SdkModels) ? "QZ577" : "KG742");
    if (!IsOpen(OpenPort(ctx_))) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort);
        return;
    }
    PortCloser closer(ctx_);
    // In developer mode an empty text may be printed. The test follows the open, so a port that
    // does not open is reported first.
    if (!ctx_.DeveloperMode && TrimText(r_.Text).empty()) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_ImportNull);
        return;
    }
    // Old input has to go before the queries below, or a leftover byte could be taken for the
    // one-byte command-set answer.
    DrainPrinterInput(ctx_);
    cp866_ = r_.LanguageTicked && r_.CodePage == 866;
    utf8_ = r_.LanguageTicked && r_.CodePage == 65001;

    std::string text;
    // QV-K715ES is also in PrintTextCmdSetOpenModels; testing it first gives it the CPCL label
    // without a query.
    if (In(PrintTextK715ESModels)) {
        Send(CpclLabel() + kCrLf3);
        return;
    }
    if (In(PrintTextCmdSetOpenModels)) {
        uint8_t value = 0;
        if (CmdGetKeyU8Open(ctx_, 1, CmdSetKey, value) < 0) return;
        if (value == 0) text = CpclLabel() + kCrLf3;
        else if (value == 1) text = r_.Text + kCrLf3;
        Send(text);
        return;
    }
    if (In(PrintTextR846Models)) {
        // Not sent yet: this text lasts only if the switch below reaches its default case, which
        // fills in the CPCL label just for an empty text. Other types replace it.
        text = r_.Text + kCrLf3;
    } else if (In(PrintTextR846ProModels)) {
        uint8_t value = 0;
        if (CmdGetKeyU8(ctx_, static_cast<uint8_t>(ctx_.AreaFlag), CmdSetKey, value) < 0) {
            ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
            return;
        }
        if (value == 2) {
            Send(r_.Text + kCrLf3);
        } else if (value != 0) {
            Send(CpclLabel() + kCrLf3);
        } else if (cp866_) {
            // UTF-8 as it stands, whatever the language item says.
            Bytes job;
            if (!Encode(ctx_, BuildZplCi28Label(lines_), "UTF-8", job)) return;
            if (!Write(ctx_, job)) ShowErrorBox(ctx_, ctx_.Lang_Err_WriteData);
        } else {
            Send(BuildZplCi14Label(lines_, Converted() ? 0 : 80, 15));
        }
        return;
    }

    Bytes lead;
    switch (PrintType()) {
        case 1: text = BuildZplTrueTypeLabel(lines_); break;
        case 3:
            if (utf8_ && IsModelInList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "QZ677_PrintText"))) {
                // The setting has to reach the printer ahead of the label, so it travels as the
                // lead of the same write.
                BuildSetValCommand(ctx_, kVietModeName, "2", lead);
                text = BuildZplCi32Label(lines_);
            } else if (!In(PrintTextVN577Models)) {
                text = BuildZplCi14Label(lines_, 0, 10);
            } else if (Ppl() == "esc") {
                // Seven CR LF in all: three from kCrLf3 and four here.
                text = r_.Text + kCrLf3 + "\r\n\r\n\r\n\r\n";
            }
            break;
        case 4: text = BuildEplTextLabel(lines_); break;
        case 5: text = r_.Text + "\n"; break;
        case 6: text = CpclLabel(); break;
        default:
            // The CPCL family without a language of its own gets the CPCL label.
            if (text.empty()) text = CpclLabel();
            break;
    }
    Send(text, lead);
}

}  // namespace

void PrintTextGeneral(Context& ctx, PrintTextRequest& request) {
    // Declared before the print starts, so the settings are put back after Run has returned and
    // the port is closed.
    PrintSettingsKeeper keep(ctx);
    GeneralPrint(ctx, request).Run();
}

void PrintTextLabel(Context& ctx, const PrintTextLabelRequest& r) {
    const int code = OpenPort(ctx);
    if (!IsOpen(code)) {
        ShowErrorBox(ctx, ctx.Lang_Err_OpenPort, code);
        return;
    }
    PortCloser closer(ctx);
    if (TrimText(r.Text).empty()) {
        ShowErrorBox(ctx, ctx.Lang_Err_ImportNull);
        return;
    }
    DrainPrinterInput(ctx);
    const bool utf8 = r.LanguageTicked && r.CodePage == 65001;
    const bool viet = utf8 && IsModelInList(ctx.CurPrinterModel, ReadParameterSet(ctx, "QZ677_PrintText"));
    const bool large = IsModelInList(ctx.CurPrinterModel, ",QV-K715E-F6,");

    // Commands are collected first and written only when every line has been encoded, so an
    // unprintable character in the last line does not leave half a label in the printer.
    std::vector<Bytes> writes;
    if (viet) {
        Bytes setval;
        BuildSetValCommand(ctx, kVietModeName, "2", setval);
        writes.push_back(std::move(setval));
    }
    std::string cls;
    GetTsplClsCmd(cls);
    writes.push_back(AsciiBytes(cls));
    Bytes size;
    if (!Encode(ctx, BuildTsplSize(TrimText(r.WidthMm), TrimText(r.HeightMm)), ctx.AnsiCodePage, size)) return;
    writes.push_back(std::move(size));
    // Lines stand 54 apart: y is 10, 64, 118 and so on.
    int y = 10;
    for (const std::string& line : PrintTextLines(r.Text)) {
        // The viet case takes precedence over the large one. It alone uses font "Z" and the chosen
        // code page; otherwise the text goes in the ANSI code page even when a language is ticked.
        const std::string command = viet ? BuildTsplText(10, y, "Z", 1, line) : BuildTsplText(10, y, "0", large ? 24 : 1, line);
        Bytes bytes;
        if (!Encode(ctx, command, viet ? CodePageName(r.CodePage) : ctx.AnsiCodePage, bytes)) return;
        writes.push_back(std::move(bytes));
        y += 54;
    }
    writes.push_back(AsciiBytes("PRINT 1\r\n"));
    for (const Bytes& w : writes) {
        if (!Write(ctx, w)) {
            ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
            return;
        }
    }
}

void PrintTextPlain(Context& ctx, const std::string& text) {
    if (!IsOpen(OpenPort(ctx))) {
        ShowErrorBox(ctx, ctx.Lang_Err_OpenPort);
        return;
    }
    PortCloser closer(ctx);
    DrainPrinterInput(ctx);
    Bytes job;
    // There is no test for empty text here: an empty text still sends the five line ends.
    if (!Encode(ctx, text + "\r\n\r\n\r\n\r\n\r\n", ctx.AnsiCodePage, job)) return;
    if (!Write(ctx, job)) ShowErrorBox(ctx, ctx.Lang_Err_WriteData);
}
