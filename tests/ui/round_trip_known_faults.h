#pragma once
// The faults the round trips (round_trip_table_test.cpp, round_trip_random_test.cpp) still find,
// one entry each: "<window class> <case>" for a row of the table ("untouched", "changed"), "<window
// class> <place>" for the randomized round trip over its default seeds ("key 203", "block[65]",
// "unanswered key 138", "unread key 115", "refusal", "refusal saved" ...), and "code page <name>"
// for a code page whose texts the randomized round trip leaves out. A listed fault is printed as
// a known fault and does not fail its test; a listed fault that no longer occurs fails it, so
// that the list is emptied entry by entry as the faults are mended. The goal is an empty list.
#include <gtest/gtest.h>

#include <set>
#include <string>

inline const std::set<std::string>& RoundTripKnownFaults() {
    static const std::set<std::string> faults = {
    };
    return faults;
}

// Whether the check of `fault` is settled by the list: true when the fault is listed (a failed
// check is then a known fault; a passing one fails the test, the entry being out of date).
inline bool RoundTripKnownFault(const std::string& fault, bool passed) {
    if (!RoundTripKnownFaults().count(fault)) return false;
    if (passed) ADD_FAILURE() << "\"" << fault << "\" no longer fails: remove it from RoundTripKnownFaults";
    return true;
}
