#pragma once
// A series of named values read one after another on the open port (getval), as the Wi-Fi module
// windows read theirs. An answer carries no name, so each value is taken only within its own
// read's whole wait (its pause, then the transport's first-byte deadline), and what is still
// pending before a request (the rest of an earlier answer, one that came after its wait) is
// drained, never taken as the next value's.
//
// A module may lack some of the values: a value with no answer at all is missing, and the series
// goes on with the next one, each with its whole wait. A module that has stopped answering is told
// by the rule a working module cannot trip, as the key reads tell a printer that stopped
// (PrinterSilenceRule, comm/printer_silence.h: after two values in a row with no answer, the last
// value it answered asked once more; three values with no answer before any answer).
// A stopped module costs three value waits; the series ends there, and the values not read are
// missing. A series shorter than that which brought no answer at all counts as stopped too, and a
// stop of the exchange (ExchangeStopped) ends the series at once in the same way.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Context;

// How one value is read: GetValBytesReply (the pause Timing.GetValPauseMs, one read of up to 512
// bytes), GetValEOFBytes with the pause Timing.WifiEofReadPauseMs (a read to the end), or
// GetValWaitBytes with the pause Timing.GetValPauseMs (up to three reads, to the first zero byte).
enum class NamedValueRead { GetVal, GetValEof, GetValWait };

struct NamedValueAsk {
    std::string_view Name;  // with its double quotes, as the readers take it
    NamedValueRead Read = NamedValueRead::GetVal;
};

struct NamedValueSeries {
    // One per ask, in order: the answer's bytes without its zero bytes, or nullopt for a value with
    // no answer at all (one the module lacks, or one not asked because the series had ended).
    std::vector<std::optional<std::string>> Values;
    // The module stopped answering, or answered none of the values, or the exchange was stopped.
    bool Stopped = false;
};

// The whole series: every value in order, on the open port. Only the series' own requests count
// for the rule: a request before it that went unanswered (a "prepare your values" action the module
// does not confirm) says nothing of whether the module still answers its values.
NamedValueSeries ReadNamedValueSeries(Context& ctx, std::span<const NamedValueAsk> asks);
