#pragma once
// How much the selected printer has printed, and the printed distance ("mileage") it reports.
//
// Most models answer the ESC/POS maintenance counter GS g 2 with four bytes, lowest first, in
// units of 1/8000; one model (QV-K715E-F6) answers the named value "mileage" instead, a decimal
// count in units of 2.54 cm. The information window shows the same count (ui/main/form14_info).
#include <cstdint>
#include <span>
#include <string>

struct Context;

// The model that answers the printed length through getval "mileage".
inline constexpr char PrintedLengthMileageModels[] = ",QV-K715E-F6,";

// The counter command GS g 2 with counter number 20: 1D 67 32 00 14 00.
inline constexpr uint8_t PrintedLengthCounterCmd[] = {0x1D, 0x67, 0x32, 0x00, 0x14, 0x00};

// The figure of a counter answer: the four bytes as an unsigned number, lowest byte first,
// divided by 8000 with the fraction cut off. counter must hold 4 bytes.
uint32_t PrintedLengthFromCounter(std::span<const uint8_t, 4> counter);

// A "mileage" answer as a count: decimal digits with an optional sign, blanks and line ends
// around it allowed. False for anything else, and for a count too large to turn into metres.
bool ParseMileageCount(const std::string& text, long long& count);

// count x 2.54 / 100 metres, rounded to two decimals (halves away from zero), with the user's
// decimal separator (Context::DecimalSeparator). twoDecimals: always two decimals ("25.40");
// otherwise the shortest form, without trailing zeros ("25.4", "0").
std::string MileageMetresText(const Context& ctx, long long count, bool twoDecimals);

// Asks the selected printer (CurPrinterModel, CurPortString, the library of CmdFamily) for its
// printed length.
//
//  openPort  true: the routine opens CurPortString itself and closes it again before it returns,
//            on every path; false: the port is already open and stays as it is.
//  value     the figure on success ("1" for a counter of 8000; "25.40" for a mileage count of
//            1000); "0" otherwise.
//  error     empty on success; otherwise the text to show in an error box:
//              "<open-port text>:<code>"   the port did not open
//              "Error Code:<code>"         the command could not be written or read (the code of
//                                          the library call that failed)
//              the read-data text          the counter answer was shorter than 4 bytes
//              the no-answer text          the mileage read ended without an error code but
//                                          brought no character ("Lang_PrinterNoAnswer")
//              "<not a number text>"       the mileage answer is not a whole number (it names the
//                                          answer)
//
// True when value holds the figure. Codes of the open, write and counter read go to LastResult.
// Shows no message box.
bool ReadPrintedLength(Context& ctx, bool openPort, std::string& value, std::string& error);
