/*
 * Reads how much the printer has printed and turns the answer into a figure for display.
 * ReadPrintedLength chooses between two exchanges by model: a binary counter that
 * PrintedLengthFromCounter scales, or a decimal text that goes through ParseMileageCount and then
 * MileageMetresText. The parser limits the count so that the arithmetic of the formatter cannot
 * overflow, so the two must be changed together.
 */
#include "comm/printed_length.h"

#include <cctype>
#include <limits>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string ErrorCodeText(int code) { return "Error Code:" + std::to_string(code); }

}  // namespace

uint32_t PrintedLengthFromCounter(std::span<const uint8_t, 4> counter) {
    // Each byte is widened before its shift, so the top byte cannot run into a sign bit. The bytes
    // 40 1F 00 00 make 8000 and give 1; 15999 also gives 1.
    const uint32_t n = static_cast<uint32_t>(counter[0]) | static_cast<uint32_t>(counter[1]) << 8 |
                       static_cast<uint32_t>(counter[2]) << 16 | static_cast<uint32_t>(counter[3]) << 24;
    return n / 8000;
}

// The count is written only on success. "-12" with a line end after it gives -12; a lone sign, an
// empty text or a blank between digits is refused.
bool ParseMileageCount(const std::string& text, long long& count) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
    if (b == e) return false;
    // The count in metres is count x 254 / 10000; keep count x 254 inside 64 bits.
    constexpr long long limit = std::numeric_limits<long long>::max() / 254;
    long long n = 0;
    for (size_t i = b; i < e; ++i) {
        // isdigit needs a value in the unsigned char range; a plain char above 127 could be
        // negative.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c)) return false;
        // Tests before multiplying, so that n x 10 plus the digit never passes the limit and the
        // multiplication itself cannot overflow.
        if (n > (limit - (c - '0')) / 10) return false;
        n = n * 10 + (c - '0');
    }
    count = negative ? -n : n;
    return true;
}

std::string MileageMetresText(const Context& ctx, long long count, bool twoDecimals) {
    // Hundredths of a metre: count x 2.54, rounded half away from zero.
    const bool negative = count < 0;
    const long long magnitude = negative ? -count : count;
    // Adding 50 before dividing by 100 rounds the half up: a count of 25 gives 6350 + 50 = 6400,
    // so 64 hundredths, or "0.64". At the parser's limit, count x 254 still lies 127 below the
    // largest value, which leaves room for the 50.
    const long long hundredths = (magnitude * 254 + 50) / 100;
    std::string text = (negative && hundredths != 0 ? "-" : "") + std::to_string(hundredths / 100);
    const int fraction = static_cast<int>(hundredths % 100);
    std::string digits = {static_cast<char>('0' + fraction / 10), static_cast<char>('0' + fraction % 10)};
    // The short form drops zeros from the end: for a count of 1000 "40" becomes "4" and the text
    // "25.4". When both digits go, the separator is left out as well.
    if (!twoDecimals) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
    if (!digits.empty()) text += ctx.DecimalSeparator + digits;
    return text;
}

bool ReadPrintedLength(Context& ctx, bool openPort, std::string& value, std::string& error) {
    value = "0";
    error.clear();
    bool ok = false;

    // The steps sit in a lambda so that each early return still reaches the close below.
    const auto run = [&]() {
        if (openPort) {
            ctx.LastResult = PrtPortOpen(ctx, ctx.CurPortString);
            if (ctx.LastResult != 0) {
                error = ctx.Lang_Err_OpenPort + ":" + std::to_string(ctx.LastResult);
                return;
            }
        }

        if (!IsModelInTailList(ctx.CurPrinterModel, PrintedLengthMileageModels)) {
            ctx.LastResult = PrtWriteData(ctx, PrintedLengthCounterCmd, static_cast<int>(sizeof PrintedLengthCounterCmd));
            if (ctx.LastResult != 0) {
                error = ErrorCodeText(ctx.LastResult);
                return;
            }
            WaitDispatcherReply(ctx, ctx.Timing.PrintedLengthReplyWaitMs);
            uint8_t counter[4] = {0, 0, 0, 0};
            int got = 0;
            ctx.LastResult = PrtReadData(ctx, counter, 4, got);
            if (ctx.LastResult != 0) {
                error = ErrorCodeText(ctx.LastResult);
                return;
            }
            // A short answer is no counter: reading the missing bytes as 0 would show a wrong
            // length as if it were the printer's.
            if (got < 4) {
                error = ctx.Lang_Err_ReadData;
                return;
            }
            value = std::to_string(PrintedLengthFromCounter(std::span<const uint8_t, 4>(counter)));
            ok = true;
            return;
        }

        int count = 0;
        std::string text;
        PrtGetValRetry(ctx, std::string(PCmdVal_mileage), count, text);
        // A text that did arrive is used even if the read also left an error code.
        if (text.empty() && ctx.TsplLastResult != 0) {
            // The named-value read keeps its own code apart from LastResult.
            error = ErrorCodeText(ctx.TsplLastResult);
            return;
        }
        // An answer without a character in it says nothing: the printer did not answer the value.
        if (text.empty()) {
            error = LangText(ctx, "Lang_PrinterNoAnswer");
            return;
        }
        long long n = 0;
        if (!ParseMileageCount(text, n)) {
            error = ReplaceTextFirst(LangText(ctx, LangKey("Lang_PrintedLength_NotNumber", "{0}")), "{0}", text);
            return;
        }
        value = MileageMetresText(ctx, n, true);
        ok = true;
    };
    run();

    // Runs after a failed open too. The result is not stored, so LastResult keeps the code of the
    // step that ended the read.
    if (openPort) PrtPortClose(ctx);
    return ok;
}
