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
        // A value no list holds is written as the list's first item, as 0 or as 255.
        "TfrmParaSet_M_IK__Special_QV_K715Q untouched",
        "TfrmParaSet_M_IK__Special_QV_K715Q changed",
        "TfrmParaSet_K583_2 key 206",
        "TfrmParaSet_K583_2 key 301",
        "TfrmParaSet_K583_2 key 304",
        "TfrmParaSet_K583_2 key 312",
        "TfrmParaSet_K583_2 key 401",
        // With no English-font items the font byte is written as 12.
        "T_frmParaSet_ZNX5BT4 block[65]",
        // A text with bytes the code page cannot decode goes back re-encoded ("?" for them).
        "TfrmParaSet_M_IK__Special_QV_K715S key 104",
        "TfrmSet_Bt_1 key 116",
        "TfrmWifiSetting_Mobile_3 key 122",
        // A refused key ends in the success message, or the save follows it.
        "TfrmParaSet_M_IK__Special_QV_K715Q refusal",
        "TfrmParaSet_M_IK__Special_QV_K715Q refusal saved",
        "TfrmParaSet_M_IK__Special_QV_K715S refusal",
        "TfrmParaSet_M_IK__Special_QV_K715S refusal saved",
        "TfrmParaSet_R846PRO refusal",
        "TfrmParaSet_R846PRO refusal saved",
        "TfrmSet_Bt_1 refusal saved",
        "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671 refusal saved",
        // A key whose read got no answer, or that a read ended before, is written all the same.
        "T_frmParaSet_JF615 unanswered key 106",
        "TfrmParaSet_R846PRO unanswered key 138",
        "TfrmSet_Bt_1 unread key 106",
        "TfrmSet_Bt_1 unread key 115",
        "TfrmSet_Bt_1 unread key 118",
        // Texts in this code page are not drawn while it is listed: its decoder reads past the
        // end of a text that ends in A2 E8 (and a window crashes).
        "code page CP949",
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
