// The shipped udev rules for the USB printers: well formed as udev reads them, and giving the
// seat's user access to exactly the maker's printers. udevadm checks the file too when the machine
// has a udevadm with "verify".
#include <fnmatch.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// Reads the shipped rules file as text and tests it twice, without a printer on the bus. Both
// tests parse it anew with ParseRules and share nothing else. One checks the keys, operators,
// jumps and file name; the other hands the rules to TaggedForSeat, a small model of udev that
// knows conditions, GOTO with LABEL and the one tag, and compares its answer for made-up devices.
const char* const kRulesFile = "packaging/udev/70-zorvutility-printers.rules";

// The operator decides the item's part: "==" and "!=" are conditions, the others assign. The key
// keeps its braces, since TaggedForSeat looks it up whole.
struct RuleItem {
    std::string key;  // "ATTR{idVendor}", "TAG", ...
    std::string op;   // "==", "!=", "=", "+=", "-=", ":="
    std::string value;
};
using Rule = std::vector<RuleItem>;

// The rules of the file, each a list of items KEY op "value" separated by commas; a line that is
// not in this form fails the test.
std::vector<Rule> ParseRules(const std::string& text) {
    // The raw string needs its own delimiter because the pattern contains )" itself. An item must
    // end at a comma or the line's end, so two items with no comma between them do not parse.
    static const std::regex item(R"re(^\s*([A-Z_]+(?:\{[A-Za-z0-9_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$))re");
    std::vector<Rule> rules;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        Rule rule;
        std::string rest = line;
        std::smatch m;
        while (!rest.empty() && std::regex_search(rest, m, item)) {
            rule.push_back({m[1], m[2], m[3]});
            // The three parts were copied into the rule first, because m points into the text that
            // this assignment replaces.
            rest = m.suffix();
        }
        // EXPECT, as ASSERT cannot be used in a function that returns a value; the later lines are
        // still parsed.
        EXPECT_TRUE(rest.find_first_not_of(" \t") == std::string::npos) << "not a rule: " << line;
        rules.push_back(rule);
    }
    return rules;
}

// What udev would do with a device's event under the rules: whether the device is tagged "uaccess".
bool TaggedForSeat(const std::vector<Rule>& rules, const std::map<std::string, std::string>& device) {
    bool tagged = false;
    std::string skipTo;
    for (const Rule& rule : rules) {
        // After a GOTO, rules are passed over until a later line holding only the wanted LABEL, so
        // a jump goes forward only.
        if (!skipTo.empty()) {
            if (rule.size() == 1 && rule[0].key == "LABEL" && rule[0].value == skipTo) skipTo.clear();
            continue;
        }
        // A rule without conditions applies to any device.
        bool match = true;
        for (const RuleItem& i : rule) {
            if (i.op != "==" && i.op != "!=") continue;
            auto it = device.find(i.key);
            // A key the device lacks makes "==" fail and "!=" hold. The rule's value is the glob
            // pattern: "*:0701*" matches ":ff0000:070101:" but not ":080107:".
            const bool equal = it != device.end() && fnmatch(i.value.c_str(), it->second.c_str(), 0) == 0;
            match = match && (i.op == "==" ? equal : !equal);
        }
        if (!match) continue;
        // Assignments wait for a second pass, so they take effect only once all the rule's
        // conditions hold.
        for (const RuleItem& i : rule) {
            if (i.key == "TAG" && i.op == "+=" && i.value == "uaccess") tagged = true;
            if (i.key == "GOTO") skipTo = i.value;
        }
    }
    return tagged;
}

TEST(UdevRules, TheFileIsWellFormedAndTakesEffectBeforeTheSeatRules) {
    const std::string text = ReadFileText(SourcePath(kRulesFile));
    ASSERT_FALSE(text.empty());
    const std::vector<Rule> rules = ParseRules(text);
    ASSERT_FALSE(rules.empty());
    static const std::set<std::string> matchKeys = {"ACTION", "SUBSYSTEM", "ENV", "ATTR", "ATTRS"};
    static const std::set<std::string> assignKeys = {"TAG", "GOTO", "LABEL"};
    std::set<std::string> labels, gotos;
    for (const Rule& rule : rules) {
        for (const RuleItem& i : rule) {
            // "ATTR{idVendor}" becomes "ATTR"; a key without a brace stays whole. ENV may also be
            // assigned, hence its exception below.
            const std::string base = i.key.substr(0, i.key.find('{'));
            const bool matchOp = i.op == "==" || i.op == "!=";
            if (assignKeys.count(base)) EXPECT_FALSE(matchOp) << i.key << " is assigned, never compared";
            else EXPECT_TRUE(matchKeys.count(base) && (matchOp || base == "ENV")) << i.key << i.op;
            if (i.key == "LABEL") labels.insert(i.value);
            if (i.key == "GOTO") gotos.insert(i.value);
        }
    }
    for (const std::string& g : gotos) EXPECT_TRUE(labels.count(g)) << "GOTO without its LABEL: " << g;
    // udev reads the files in the order of their names; the seat rules turn the tag into access.
    const std::string name = std::filesystem::path(kRulesFile).filename().string();
    EXPECT_LT(name, "71-seat.rules");
    EXPECT_LT(name, "73-seat-late.rules");

    // The probe fails where udevadm or its "verify" is absent, and the check is then left out
    // instead of failing.
    if (std::system("udevadm verify --help >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("udevadm verify " + SourcePath(kRulesFile)).c_str()), 0);
    }
}

TEST(UdevRules, TheSeatsUserGetsTheMakersPrintersOnly) {
    const std::vector<Rule> rules = ParseRules(ReadFileText(SourcePath(kRulesFile)));
    struct Case {
        const char* what;
        std::string vendor, interfaces, devType, action;
        bool tagged;
    };
    // Each interface is six hex digits between colons: class, subclass, protocol. In "070102"
    // class 07 is printer; in "080107" the 07 is only the protocol. Vendor ids are in lower case,
    // and the match is case-sensitive.
    const Case cases[] = {
        {"printer of 5E3B", "5e3b", ":070102:", "usb_device", "add", true},
        {"printer of 6FCE beside a vendor interface", "6fce", ":ff0000:070101:", "usb_device", "add", true},
        {"6FCE without a printer interface", "6fce", ":ff0000:", "usb_device", "add", false},
        {"6FCE storage whose subclass digits look like a printer's", "6fce", ":080107:", "usb_device", "add", false},
        {"another maker's printer", "04b8", ":070102:", "usb_device", "add", false},
        {"the interface, not the device node", "6fce", ":070102:", "usb_interface", "add", false},
        {"a change event of the printer", "5e3b", ":070102:", "usb_device", "change", true},
        {"the printer going away", "5e3b", ":070102:", "usb_device", "remove", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys must be spelled as the rules spell them; a condition on a key not listed here
        // counts as absent.
        const std::map<std::string, std::string> device = {{"ACTION", c.action},
                                                           {"SUBSYSTEM", "usb"},
                                                           {"ENV{DEVTYPE}", c.devType},
                                                           {"ATTR{idVendor}", c.vendor},
                                                           {"ENV{ID_USB_INTERFACES}", c.interfaces}};
        EXPECT_EQ(TaggedForSeat(rules, device), c.tagged);
    }
}

}  // namespace
