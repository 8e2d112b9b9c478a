// The randomized round trip. Every parameter window (key windows, block windows, Bluetooth,
// Wi-Fi over keys and over named values, both RFID windows' parameter rows) is opened on a
// printer whose keys, parameter block and named values come from a fixed-seed generator: values
// in and outside every list and range, texts of every length up to the key's with bytes the
// code page cannot decode, bytes under hidden and disabled controls; now and then one read is
// left unanswered and one write refused. The window reads; Set is pressed without a touch. Then:
// - every key, block byte and value written equals what the window read (a value is its bytes
//   zero-padded to its width), or is not written at all, except where a rule of AllowedRules()
//   names what it goes back as;
// - a key whose read got no answer, or that was never read, is not written (unless a rule says
//   what it goes back as);
// - a refused write never ends in the window's success message, and nothing is saved after a
//   refused key.
// A mismatch is reported with its window, place, the bytes read and written and the rules that
// were tried. The faults still known are listed in round_trip_known_faults.h.
//
// Seeds: ZORV_ROUNDTRIP_SEEDS (how many, default 3) and ZORV_ROUNDTRIP_FIRST_SEED (default 1) for
// long runs by hand, for example ZORV_ROUNDTRIP_SEEDS=200 with --gtest_filter='*RandomRoundTrip*'.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "round_trip_known_faults.h"
#include "core/language.h"
#include "core/zorvvar.h"
#include "support/qt/paraset_harness.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/window_read_wait.h"
#include "ui/wireless/rfid_window_common.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using Sim = printer_sim::PrinterSim;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

// ------------------------------------------------------------------------------------------------
// The generator: a fixed-seed Mersenne twister with its own ranges (the standard distributions
// differ between libraries; the seeds must give the same printers everywhere).
class Gen {
public:
    // The C++ standard fixes the output of std::mt19937 for a given seed, so the seed decides the
    // whole sequence of draws. Adding, dropping or reordering a draw changes the values after it,
    // and a seed noted from a failure then no longer gives the same printer.
    explicit Gen(uint32_t seed) : rng_(seed) {}
    // lo..hi inclusive.
    int64_t Int(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(rng_() % static_cast<uint64_t>(hi - lo + 1)); }
    // Takes one draw from 1 to 100 whatever the percentage: Chance(30) is true for 1 to 30,
    // Chance(0) never and Chance(100) always.
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // Keeps the low eight bits of a full draw and drops the rest, so Raw(n) costs n draws.
    uint8_t Byte() { return static_cast<uint8_t>(rng_() & 0xFF); }
    Bytes Raw(size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = Byte();
        return b;
    }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        // The list must not be empty: with size 0 the range is 0..-1 and Int takes a remainder by
        // 0. Number and TextBytes test the lists that may be empty before they come here. The
        // reference returned points into the caller's list.
        return v[static_cast<size_t>(Int(0, static_cast<int64_t>(v.size()) - 1))];
    }

private:
    std::mt19937 rng_;
};

// The code pages texts are drawn for: byte sequences each decodes, sequences it cannot decode
// (undefined bytes, user-defined characters, a pair with a bad trail byte) and its lead bytes (one
// at a text's end has no trail).
struct CodePageBytes {
    // Goes into the context as AnsiCodePage and, after the words "code page ", is looked up in the
    // list of known faults, so an entry there must spell it exactly like this.
    const char* name;
    std::vector<Bytes> decodable;
    std::vector<Bytes> undecodable;
    // Empty for CP1252, whose characters are single bytes; TextBytes then draws an undecodable
    // sequence where it would have placed a lone lead byte.
    std::vector<uint8_t> leads;
};

const std::vector<CodePageBytes>& CodePages() {
    // Static, because CodePageOfRun and Env keep pointers to the entries while the runs go on.
    static const std::vector<CodePageBytes> pages = {
        {"CP1252", {{0xE9}, {0xD1}, {0x99}, {0x80}, {0xFF}, {0xA0}}, {{0x81}, {0x8D}, {0x8F}, {0x90}, {0x9D}}, {}},
        {"CP936", {{0xB4, 0xF2}, {0xD3, 0xA1}, {0xBB, 0xFA}, {0x80}}, {{0xFF}, {0x81, 0x7F}, {0xA1, 0x40}, {0xFE, 0xFE}, {0xA2, 0xE3}},
         {0x81, 0xB4, 0xFE}},
        {"CP950", {{0xA4, 0xA4}, {0xC6, 0xA1}, {0xF9, 0xFE}}, {{0xFA, 0x40}, {0xFF}, {0xFE, 0xFE}}, {0xA1, 0xA4}},
        {"CP949", {{0xB0, 0xA1}, {0xC7, 0xD1}}, {{0xC9, 0xA1}, {0xFE, 0xA1}, {0x80}, {0xA2, 0xE8}}, {0xB0, 0xC7}},
    };
    return pages;
}

// The code page of a run. A code page listed as a known fault ("code page <name>": its decoder is
// known to fail outright on some texts) is replaced by CP936 for the run, without another draw,
// so that the other seeds stay as they are when the entry goes.
const CodePageBytes* CodePageOfRun(Gen& g) {
    // Holds the listed pages as well. Pick takes its draw modulo the length of the list, so
    // leaving a listed page out here would change the page that the other seeds get.
    static const std::vector<const CodePageBytes*> all = [] {
        std::vector<const CodePageBytes*> v;
        for (const CodePageBytes& cp : CodePages()) v.push_back(&cp);
        return v;
    }();
    const CodePageBytes* cp = g.Pick(all);
    // With "code page CP950" listed, a run that drew CP950 goes on with CP936, while a run that
    // drew CP1252 keeps it. The replacement is found by name and costs no draw.
    if (RoundTripKnownFaults().count(std::string("code page ") + cp->name))
        for (const CodePageBytes* other : all)
            if (std::string(other->name) == "CP936") cp = other;
    return cp;
}

// What a generator has to know beside Gen. RunSeed sets the pointer before the first value is
// made, and TextBytes follows it without a null test when it draws an Ansi text.
struct Env {
    const CodePageBytes* cp = nullptr;
};

using MakeBytes = std::function<Bytes(Gen&, const Env&)>;

// One byte: an item of the list (most of the time: `percent` in a hundred), else any byte.
MakeBytes Item(std::vector<int> items, int percent = 65) {
    // The list is copied into the closure, which outlives the argument. Both branches take one
    // more draw, so the outcome of the chance does not shift the values that follow. The random
    // byte may itself be an item: for the items 0..3 at 65 percent, an item comes out about 65.5
    // times in a hundred.
    return [items, percent](Gen& g, const Env&) {
        if (g.Chance(percent)) return Bytes{static_cast<uint8_t>(g.Pick(items))};
        return Bytes{g.Byte()};
    };
}

// The value passes through an unsigned type so that a negative number keeps its two's complement
// bits when shifted. 600 (0x0258) in two bytes gives 58 02, and -8 gives F8 FF. Higher bits that
// do not fit are dropped. At most eight bytes make sense, since a shift by 64 is undefined.
Bytes LittleEndian(int64_t v, int bytes) {
    Bytes b(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    return b;
}
// The inverse of LittleEndian. F8 FF is 65528 unsigned; when signed, the top bit of the last byte
// is set, so the bits from 16 up are filled with ones and the result is -8. With eight bytes there
// is nothing to fill, and the size test keeps the shift below 64. No bytes at all give 0.
int64_t NumberOf(const Bytes& b, bool isSigned = false) {
    uint64_t v = 0;
    for (size_t i = 0; i < b.size() && i < 8; ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
    if (isSigned && !b.empty() && b.size() < 8 && (b.back() & 0x80)) v |= ~uint64_t(0) << (8 * b.size());
    return static_cast<int64_t>(v);
}

// A number of `bytes` bytes, low byte first: one of the items, a value in lo..hi, or any bytes.
MakeBytes Number(int bytes, int64_t lo, int64_t hi, std::vector<int64_t> items = {}) {
    // A single draw splits the cases: with items, 1 to 50 takes an item, 51 to 88 a value in
    // lo..hi and 89 to 100 raw bytes. Without items, 1 to 88 is all range. The raw bytes are what
    // reaches values far outside the range, so that the rules for numbers no list shows are
    // exercised.
    return [=](Gen& g, const Env&) {
        const int64_t r = g.Int(1, 100);
        if (!items.empty() && r <= 50) return LittleEndian(g.Pick(items), bytes);
        if (r <= 88) return LittleEndian(g.Int(lo, hi), bytes);
        return g.Raw(static_cast<size_t>(bytes));
    };
}
// A number that a list shows: one of its items most of the time, else any bytes.
MakeBytes ListNumber(int bytes, std::vector<int64_t> items) {
    // Has no middle case of unlisted values near the items, unlike Number: what is not an item
    // comes from raw bytes, and in four bytes that is nearly always a huge number.
    return [=](Gen& g, const Env&) {
        if (g.Chance(85)) return LittleEndian(g.Pick(items), bytes);
        return g.Raw(static_cast<size_t>(bytes));
    };
}

MakeBytes AnyBytes(size_t n) {
    return [n](Gen& g, const Env&) { return g.Raw(n); };
}

// Steps: every multiple of step from lo to hi.
std::vector<int64_t> Steps(int64_t lo, int64_t hi, int64_t step) {
    // Counts up from lo, so lo decides where the steps fall and hi is included only when a step
    // lands on it. Steps(0, 80, 8) gives the eleven values 0, 8, ... 80. The step must be positive
    // or the loop does not end.
    std::vector<int64_t> v;
    for (int64_t x = lo; x <= hi; x += step) v.push_back(x);
    return v;
}
// Both ends are included: Range(0, 3) has four entries, which suits a list byte that holds the
// index of one of four items.
std::vector<int> Range(int lo, int hi) {
    std::vector<int> v;
    for (int x = lo; x <= hi; ++x) v.push_back(x);
    return v;
}

// Chooses the branch that TextBytes takes for each piece. An Ascii text never looks at the code
// page of the run; a Utf8 text draws from its own two tables instead.
enum class TextKind {
    Ansi,   // printable ASCII, blanks, code-page characters, undecodable bytes
    Ascii,  // printable ASCII and blanks only
    Utf8,   // printable ASCII, UTF-8 characters and bytes that are no UTF-8
};

// A text of 0..width bytes (no zero byte inside), zero-padded to width.
Bytes TextBytes(Gen& g, const Env& env, size_t width, TextKind kind, size_t minLength = 0) {
    // One text in five fills the whole width, which leaves no terminating zero, and eight in a
    // hundred have just the minimum length; the rest fall anywhere between. For width 32 and
    // minimum 8, a draw of 15 gives 32 bytes, 25 gives 8 and 60 gives something from 8 to 32.
    const int64_t r = g.Int(1, 100);
    size_t length = r <= 20   ? width
                    : r <= 28 ? minLength
                              : static_cast<size_t>(g.Int(static_cast<int64_t>(minLength), static_cast<int64_t>(width)));
    static const std::vector<Bytes> utf8Good = {{0xC3, 0xA9}, {0xE2, 0x84, 0xA2}, {0xC3, 0x91}, {0xE6, 0x89, 0x93}};
    static const std::vector<Bytes> utf8Bad = {{0xC3}, {0xFF}, {0xED, 0xA0, 0x80}, {0x80}};
    // Half the texts hold only what the code page decodes.
    const bool clean = g.Chance(50);
    Bytes t;
    while (t.size() < length) {
        // The number k picks the kind of the next piece. In a clean text a value above 84 is drawn
        // again from 61..84, which leaves only blanks and good characters: 61 to 66 is a blank, 67
        // to 84 a decodable sequence, or a good UTF-8 one in a Utf8 text.
        int64_t k = g.Int(1, 100);
        if (clean && k > 84) k = g.Int(61, 84);
        Bytes piece;
        if (kind == TextKind::Ascii || k <= 60) {
            // About one piece in ten is a blank, when k is a multiple of ten. The other characters
            // run from 0x21 to 0x7E, so neither a zero nor a control byte comes from here.
            piece = {static_cast<uint8_t>(k % 10 == 0 ? ' ' : g.Int(0x21, 0x7E))};
        } else if (k <= 66) {
            piece = {' '};
        } else if (kind == TextKind::Utf8) {
            // For UTF-8 the border is 88 and not 84: 67 to 88 is a good character and 89 to 100 a
            // sequence that is no UTF-8.
            piece = k <= 88 ? g.Pick(utf8Good) : g.Pick(utf8Bad);
        } else if (k <= 84) {
            piece = g.Pick(env.cp->decodable);
        } else if (k <= 94 || env.cp->leads.empty()) {
            // Takes 85 to 94, and also 95 to 100 when the code page has no lead bytes, because
            // Pick cannot work on an empty list.
            piece = g.Pick(env.cp->undecodable);
        } else {
            piece = {g.Pick(env.cp->leads)};  // a lead byte as the text's last byte: it has no trail
            // Ends the text after this byte: the loop condition fails once it is appended. The
            // text may then be shorter than minLength, which bounds only the length drawn at the
            // start.
            length = t.size() + 1;
        }
        // Only the bytes that still fit are taken, so the drawn length is met exactly. With one
        // byte left, a two-byte character contributes its first byte alone, which gives a text cut
        // in the middle of a character.
        for (uint8_t b : piece)
            if (t.size() < length) t.push_back(b);
    }
    // The loop stops at a length no greater than width, so this only adds zeros and never cuts.
    t.resize(width, 0);
    return t;
}

MakeBytes Text(size_t width, TextKind kind = TextKind::Ansi, size_t minLength = 0) {
    return [=](Gen& g, const Env& env) { return TextBytes(g, env, width, kind, minLength); };
}

// A PIN: four digits most of the time (the windows' checks take nothing else), else any text.
MakeBytes Pin(size_t width) {
    // Digits have to be the usual case, or the check of the window would stop nearly every run
    // before anything is written and the comparison would have nothing to look at. The width must
    // be at least 4, as it is in every row, because the resize would otherwise cut the digits.
    // Width 6 gives four digits and two zero bytes.
    return [width](Gen& g, const Env& env) {
        if (!g.Chance(88)) return TextBytes(g, env, width, TextKind::Ansi);
        Bytes b;
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>('0' + g.Int(0, 9)));
        b.resize(width, 0);
        return b;
    };
}

// ------------------------------------------------------------------------------------------------
// The windows and how their printer is seeded.
enum class Store { Block, Keys };

// A seeded key does more than hold a value: its number also forms "getkey:<id>" and "setkey:<id>",
// the candidates for the read left unanswered and the write refused in a run.
struct KeySeed {
    int id;
    MakeBytes make;
};
// Every named value listed is a candidate for an unanswered read, but only the names in
// refusableValues can be refused when written.
struct ValueSeed {
    std::string name;
    std::function<std::string(Gen&, const Env&)> make;
};
// Used twice: RunSeed lays the drawn bytes over the random block, and FieldPlace names a mismatch
// after the field it falls in. Offset plus width must stay within the 256 bytes of the block.
struct FieldSeed {
    int offset;
    int width;
    MakeBytes make;
};

// The rows of Windows() fill this struct by position, so the order of the members is part of the
// table: a member put in between would shift the values behind it. New members belong at the end,
// with a default.
struct WindowSpec {
    // Serves as the name given to the window factory, as the first word of an entry in the known
    // faults, as the key of the rules in MakeAllowedRules, and as part of the random seed.
    // Renaming a window therefore also gives it other printers.
    const char* window;
    const char* model;
    const char* profile;
    int family;
    const char* lang;  // "1033" or "2052"
    // Chooses the harness: Block starts ParaSetHarness with a prepared block, Keys starts
    // SimWindowHarness. The windows over named values are Keys rows as well, and a Block row may
    // seed named values too.
    Store store;
    // Runs after the harness has started and before the keys and values are seeded and the window
    // is made, so what it changes in the context is in place when the window opens.
    std::function<void(Context&, Sim&)> setup = {};  // the context and the simulator's manners
    std::vector<KeySeed> keys = {};
    std::vector<ValueSeed> values = {};
    std::vector<FieldSeed> fields = {};  // Store::Block: over 256 random bytes
    std::string writeButton = "btnSet";
    // Passed to ShowAndAwaitRead; left empty for the windows whose read needs no press.
    std::string readButton = {};  // a window that reads on this button
    bool successBox = true;       // false: the window shows no box after a write that went well
    // A function and not a string, because the text is looked up in the context of the run, after
    // the language has been set.
    std::function<std::string(Context&)> successText = {};  // empty: the common "_ParaSet_OK"
    std::vector<std::string> refusableValues = {};           // named values the printer may refuse
    bool refusableUpdate = false;  // the Wi-Fi module may answer "NG" to "wifi_update_params"
};

std::string ValueText(Gen& g, std::vector<std::string> items, bool any = true) {
    if (!any || g.Chance(88)) return g.Pick(items);
    // The remaining 12 in a hundred are shared evenly by a plain number, an empty text and one to
    // six random bytes.
    const int64_t k = g.Int(1, 3);
    if (k == 1) return std::to_string(g.Int(0, 100000));
    if (k == 2) return "";
    Bytes b = g.Raw(static_cast<size_t>(g.Int(1, 6)));
    std::string s;
    // A zero byte is left out, since it would end the value early. The text can therefore be
    // shorter than drawn, or empty.
    for (uint8_t x : b)
        if (x) s.push_back(static_cast<char>(x));
    return s;
}

// Cuts the zero padding off again. TextBytes puts no zero inside a text, so nothing else is lost;
// a text that fills its width has no zero and is taken whole.
std::string TextOf(const Bytes& b) {
    std::string s;
    for (uint8_t x : b) {
        if (!x) break;
        s.push_back(static_cast<char>(x));
    }
    return s;
}

// The key windows' common manners: language texts loaded, the acknowledgement policy.
std::function<void(Context&, Sim&)> KeySetup(printer_sim::AckPolicy ack, std::function<void(Context&, Sim&)> more = {}) {
    // The extra step comes last so that it can override what the common part has set. It is tested
    // first because calling an empty std::function throws.
    return [ack, more](Context& ctx, Sim& sim) {
        LoadLanguageStrings(ctx);
        sim.SetAckPolicy(ack);
        if (more) more(ctx, sim);
    };
}

std::vector<WindowSpec> Windows() {
    using printer_sim::AckPolicy;
    // The index of a row is only the test parameter. RunSeed mixes the seed with the name of the
    // window and not with the index, so rows can be added or moved without changing the printers
    // of the other windows.
    std::vector<WindowSpec> w;
    // Half the draws are whole millimetres, which must survive unchanged; the others test the
    // rounding. A drawn 13 may go back as 13 or, by the feed rule, as 8; -13 may go back as -8.
    const auto feed8 = Number(2, -80, 80, Steps(-80, 80, 8));   // dots, 8 a millimetre
    const auto feed8pos = Number(2, 0, 80, Steps(0, 80, 8));
    // The range goes past 360 on purpose. 130 may go back as 120, but 420 is seven hours, beyond
    // the six that hoursKey allows, and so may only go back as read.
    const auto hours = Number(4, 0, 420, Steps(0, 360, 60));    // minutes in whole hours, and others
    const auto ip = AnyBytes(4);

    // ---- block windows: every byte random, the fields drawn from their ranges ----
    auto pinField = [](int offset, int width) { return FieldSeed{offset, width, Pin(static_cast<size_t>(width))}; };
    auto nameField = [](int offset, int width) { return FieldSeed{offset, width, Text(static_cast<size_t>(width))}; };
    auto byteField = [](int offset, std::vector<int> items) { return FieldSeed{offset, 1, Item(std::move(items))}; };
    auto u16Field = [](int offset) { return FieldSeed{offset, 2, Number(2, 0, 65535, {0, 10, 600, 9999})}; };
    // Mixes numbers that EscPageNumbers holds for every family (0, 1, 2, 16, 33, 45, 66), some
    // that it holds only for one family (67, 68, 69), and two that it never holds (70 and 7). The
    // same byte thus meets both the keep case and the first-item case.
    const std::vector<int> escPages = {0, 1, 2, 16, 33, 45, 66, 67, 68, 69, 70, 7};
    // The counterpart for AltPageNumbers: 19 and 61 are the two numbers here that the set lacks.
    const std::vector<int> altPages = {0, 16, 17, 30, 60, 19, 61};
    // Shared by the next two windows, whose rows differ in name and language. Bytes 81, 133 and
    // 219 belong together: the language-mode rules work out all three from 81 and 219.
    std::vector<FieldSeed> g784 = {nameField(10, 16), pinField(28, 4), u16Field(34), u16Field(36), byteField(42, Range(0, 3)),
                                   byteField(45, escPages), byteField(78, Range(0, 6)), byteField(81, {0, 1}),
                                   byteField(133, {0, 1, 2}), byteField(219, {0, 1}), byteField(227, {0, 1}),
                                   byteField(88, {0, 1})};
    w.push_back({"T_frmParaSet_G784", "QV-G651X", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {}, g784});
    w.push_back({"T_frmParaSet_G651", "QV-G651X", "esc", CmdFamilyEsc, "2052", Store::Block, {}, {}, {}, g784});
    // Bytes 45 and 147 have no entry in MakeAllowedRules for this window, so whatever is drawn
    // there, item or not, has to go back unchanged. The minutes at 36 are drawn up to 500 to reach
    // the case of 420 and more, which may go back as 0.
    w.push_back({"T_frmParaSet_K715", "QV-K715", "tspl", CmdFamilyTspl, "1033", Store::Block,
                 [](Context& ctx, Sim&) { ctx.ParaPaperTypeSel = 2; }, {}, {},
                 {nameField(10, 16), pinField(28, 6), byteField(34, {0, 10, 20, 30, 40, 50, 60}),
                  FieldSeed{36, 2, Number(2, 0, 500, Steps(0, 360, 60))}, byteField(42, {2, 3, 4}),
                  byteField(45, escPages), byteField(64, Range(0, 15)), byteField(78, Range(0, 5)), byteField(88, {0, 1}),
                  FieldSeed{138, 2, Number(2, 0, 260, Steps(0, 240, 24))}, FieldSeed{140, 2, Number(2, 0, 260, Steps(0, 240, 24))},
                  byteField(147, {1, 0}), byteField(161, Range(0, 5)), byteField(238, {0, 1})}});
    // Byte 212 has no rule, so it must return as read, also when the draw lands above 100.
    w.push_back({"T_frmParaSet_R846", "QV-R846", "cpcl", CmdFamilyCpcl, "1033", Store::Block,
                 [](Context& ctx, Sim&) { ctx.ParaPaperTypeSel = 2; }, {}, {},
                 {nameField(10, 16), pinField(28, 6), u16Field(34), u16Field(36), byteField(42, Range(0, 4)),
                  byteField(45, altPages), byteField(64, Range(0, 15)), byteField(78, Range(0, 5)), byteField(88, {0, 1}),
                  byteField(212, Range(0, 100)), byteField(246, Range(0, 3))}});
    // The base for two windows, which add their own fields to a copy. The name is seeded 18 bytes
    // wide and the PIN 6, which puts random text into 26..27 and 32..33, the bytes that the rule
    // for wider writes is about.
    std::vector<FieldSeed> znx5 = {byteField(4, Range(0, 4)), byteField(5, {1, 2}), nameField(10, 18), pinField(28, 6),
                                   u16Field(34), u16Field(36), byteField(42, Range(0, 9)), byteField(45, escPages),
                                   byteField(65, {12, 8, 9, 10}), byteField(66, {1, 2}), byteField(67, {0, 8, 9, 7, 3}),
                                   byteField(68, {0, 1})};
    std::vector<FieldSeed> znx5lv = znx5;
    znx5lv.push_back(byteField(83, {0, 1}));
    w.push_back({"T_frmParaSet_ZNX5LV", "ND-KT631", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {}, znx5lv});
    std::vector<FieldSeed> bt4 = znx5;
    bt4.push_back(byteField(9, {0, 1}));
    bt4.push_back(byteField(43, {0, 1}));
    bt4.push_back(byteField(82, {24, 16, 17}));
    // A block window that also depends on a named value: the answer to "font_language" decides
    // which English fonts are offered, and so what bytes 65 and 82 may go back as. Its read can be
    // left unanswered like any other, which is the case without items.
    w.push_back({"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", "esc", CmdFamilyEsc, "2052", Store::Block, {}, {},
                 {{"font_language", [](Gen& g, const Env&) { return ValueText(g, {"0", "1", "3", "4"}); }}}, bt4});
    w.push_back({"T_frmParaSet_DRG7", "DRG7-X", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {},
                 {byteField(4, Range(0, 4)), nameField(10, 18), pinField(28, 4), u16Field(34), u16Field(36),
                  byteField(42, Range(0, 9)), byteField(45, escPages), byteField(63, {0xAA, 0x55}), byteField(66, {0, 1}),
                  FieldSeed{88, 4, Text(4, TextKind::Ascii)}}});
    // The name at 39 matters only together with byte 38: with 0x55 there it must go back as read,
    // with anything else 15 zero bytes are allowed too. The next row has the same pair in bytes 39
    // and 79.
    w.push_back({"T_frmParaSet_ZNX56", "RKZ47", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {},
                 {byteField(4, Range(0, 5)), byteField(5, {1, 2}), byteField(6, Range(0, 3)), byteField(7, Range(0, 5)),
                  nameField(10, 10), pinField(20, 4), u16Field(26), u16Field(28), byteField(34, Range(0, 9)),
                  byteField(37, escPages), byteField(38, {0x55, 0xAA}), nameField(39, 15), byteField(55, {0xAA, 0x55}),
                  byteField(56, Range(0, 15)), byteField(57, {12, 8, 9, 10}), byteField(58, {1, 2}), byteField(59, {0, 8, 9}),
                  byteField(60, {0, 1})}});
    w.push_back({"T_frmParaSet_XWB9", "DROVANTEK 07S", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {},
                 {byteField(4, Range(0, 4)), nameField(10, 10), pinField(20, 4), u16Field(26), u16Field(28),
                  nameField(39, 15), byteField(79, {0xFF, 0x00}), byteField(105, {0xFF, 0x00})}});
    // The address as twelve digits, cut short now and then, or any text.
    auto ipDigits = [](Gen& g, const Env& env) {
        if (g.Chance(15)) return TextBytes(g, env, 12, TextKind::Ascii);
        Bytes b;
        for (int part = 0; part < 4; ++part) {
            // Adding 1000 and dropping the first digit pads to three places: 7 becomes 1007 and
            // then "007".
            const std::string t = std::to_string(1000 + g.Int(0, 255)).substr(1);
            b.insert(b.end(), t.begin(), t.end());
        }
        // Shortened first and padded with zeros afterwards, so the block holds a text that ends
        // early, such as "19216" followed by seven zero bytes.
        if (g.Chance(20)) b.resize(static_cast<size_t>(g.Int(0, 11)));
        b.resize(12, 0);
        return b;
    };
    w.push_back({"T_frmParaSet_ZNX4", "QV-J6", "esc", CmdFamilyEsc, "1033", Store::Block, {}, {}, {},
                 {FieldSeed{4, 2, Number(2, 1, 99)}, FieldSeed{6, 2, Number(2, 10, 1000)}, byteField(10, Range(0, 4)),
                  byteField(12, {0, 1}), byteField(14, {0, 1}), byteField(38, escPages), nameField(44, 16), pinField(66, 6),
                  byteField(75, {0, 1}), FieldSeed{77, 12, ipDigits}}});

    // ---- key windows ----
    w.push_back({"T_frmParaSet_K583", "QV-K583", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, KeySetup(AckPolicy::Always),
                 {{105, Pin(4)}, {106, Item({0, 1})}, {206, Item({0, 2})}, {203, Item(Range(0, 2))},
                  {400, ListNumber(4, Steps(0, 60, 10))}, {401, hours}, {208, feed8pos}, {207, feed8pos},
                  {312, Item({0, 1})}, {215, Item({0, 1})}}});
    // The PIN is drawn five bytes wide because the window reads five and writes four. A fifth byte
    // that is not zero, possible only in the draws that are no plain PIN, is what brings its rule
    // into play.
    w.push_back({"T_frmParaSet_JF615", "QV-JF615", "esc", CmdFamilyEsc, "1033", Store::Keys, KeySetup(AckPolicy::Always),
                 {{104, Text(32)}, {105, Pin(5)}, {106, Item({0, 1})}, {401, Number(4, 5, 360)}, {203, Item({1, 2, 3})}}});
    w.push_back({"T_frmParaSet_K715S", "QV-R589", "esc", CmdFamilyEsc, "2052", Store::Keys,
                 KeySetup(AckPolicy::Always,
                          [](Context& ctx, Sim&) { ctx.ModelCap_0128000050 = ctx.ModelCap_0122000050 = ctx.ModelCap_0121000002 = 0; }),
                 {{104, Text(32)}, {105, Pin(4)}, {106, Item({0, 1})}, {206, Item({0, 1, 2})}, {203, Item({1, 2, 3})},
                  {400, Number(4, 0, 700, Steps(0, 600, 60))}, {401, hours}, {208, Number(2, 0, 72, Steps(0, 60, 12))},
                  {207, Number(2, 0, 72, Steps(0, 60, 12))}}});
    // The numbers have gaps. Key 405 has no rule for this window, so a number that falls in a gap
    // must go back as read or not at all.
    const std::vector<int> sensorRows = {0, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 17, 18, 19, 20, 24, 28};
    w.push_back({"TfrmParaSet_M_IK__Special_QV_K715S", "QV-K715S", "esc", CmdFamilyEsc, "1033", Store::Keys,
                 KeySetup(AckPolicy::Always),
                 {{105, Pin(32)}, {312, Item({0, 1, 2})}, {106, Item({0, 1})}, {104, Text(32)}, {206, Item({0, 2})},
                  {400, ListNumber(4, Steps(0, 60, 5))}, {401, hours}, {208, feed8}, {207, feed8}, {405, Item(sensorRows)},
                  {203, Item({0, 1, 2, 3})}, {215, Item({0, 1})}, {304, Item(Range(0, 3))}, {301, Item(Range(0, 20))}}});
    w.push_back({"TfrmParaSet_M_IK__Special_QV_K715Q", "QV-K715Q", "esc", CmdFamilyEsc, "1033", Store::Keys,
                 KeySetup(AckPolicy::Always),
                 {{105, Pin(4)}, {106, Item({0, 1})}, {206, Item({0, 2})}, {203, Item(Range(0, 2))},
                  {400, ListNumber(4, Steps(0, 60, 10))}, {401, hours}, {208, feed8pos}, {207, feed8pos},
                  {405, Item(Range(0, 6))}, {215, Item({0, 1})}, {301, Item(Range(0, 20))}}});
    // Sets the context up by itself instead of through KeySetup. Standby is drawn up to 6000
    // seconds although the steps end at 5400, that is 90 minutes: 6000 is 100 minutes, beyond the
    // limit of the rule, and so has to go back as read.
    w.push_back({"TfrmParaSet_K583_2", "QV-K583", "cpcl", CmdFamilyCpcl, "1033", Store::Keys,
                 [](Context& ctx, Sim& sim) {
                     ctx.ModelCap_0142020002 = 1;
                     ctx.ModelCap_0127000051 = 0;
                     ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
                     ctx.CapRfidFactoryOnly = false;
                     sim.SetAckPolicy(AckPolicy::Always);
                 },
                 {{206, Item({0, 1, 2, 4, 5, 6})}, {203, Item(Range(0, 3))}, {215, Item({0, 1})},
                  {400, Number(4, 0, 6000, Steps(0, 5400, 60))}, {401, Number(4, 0, 400, Steps(0, 360, 60))},
                  {208, Number(2, 0, 44, Steps(0, 40, 8))}, {207, Number(2, 0, 44, Steps(0, 40, 8))}, {312, Item({0, 1})},
                  {301, Item(Range(0, 20))}, {304, Item(Range(0, 3))}},
                 {}, {}, "btnWrite"});
    // The feed of key 208 is drawn with negative values and its rule reads it signed; keys 204 and
    // 207 are drawn from 0 up and read unsigned. Keys 403 and 404 are linked: the rule for the
    // buzzer looks at both.
    w.push_back({"TfrmParaSet_R846PRO", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys,
                 [](Context&, Sim& sim) { sim.SetAckPolicy(AckPolicy::Always); },
                 {{138, Item({0, 1})}, {104, Text(31, TextKind::Ascii)}, {119, Text(8, TextKind::Ascii)}, {106, Item({0, 1})},
                  {105, Pin(31)}, {118, Item({0, 1})}, {115, Item({0, 1})}, {403, Item({0, 1})}, {404, Item(Range(0, 3))},
                  {230, Item({0, 1, 5})}, {301, Item(Range(0, 20))}, {206, Item({0, 1, 2})}, {203, Item(Range(0, 3))},
                  {215, Item({0, 1})}, {234, Item({0, 1})}, {208, Number(2, -40, 80, Steps(-40, 80, 8))},
                  {204, Number(2, 0, 800, Steps(0, 640, 8))}, {207, Number(2, 0, 80, Steps(0, 80, 8))}, {202, Item({2, 3, 4})},
                  {400, Number(4, 0, 1100)}, {401, Number(4, 0, 1100)}, {312, Item({0, 1})}},
                 {}, {}, "btnWrite"});
    w.push_back({"TfrmSet_Bt_1", "QV-K583", "cpcl", CmdFamilyCpcl, "2052", Store::Keys,
                 [](Context& ctx, Sim&) {
                     ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
                     ctx.CapRfidFactoryOnly = false;
                 },
                 {{138, Item({0, 1})}, {116, Text(32)}, {105, Pin(32)}, {106, Item({0, 1})}, {115, Item({0, 1})},
                  {118, Item({0, 1})}},
                 {}, {}, "btnSet", {}, false});
    // Wi-Fi over numbered keys: the module's keys at their widths.
    const MakeBytes password = [](Gen& g, const Env& env) {
        // The length starts at 8 so that most passwords are long enough to be used. Half are plain
        // ASCII; the others may hold bytes that the code page cannot decode.
        return TextBytes(g, env, 32, g.Chance(50) ? TextKind::Ascii : TextKind::Ansi, 8);
    };
    // Key 120, the mode, is an item more often than other bytes are, because the rules for key 121
    // depend on it: a mode that is no item leaves 121 with no exception at all.
    const std::vector<KeySeed> wifi2 = {
        {120, Item({0, 1, 2}, 88)}, {121, Item({0, 1, 2, 3, 8})}, {122, Text(32)}, {123, password}, {124, Text(32)},
        {125, password},        {128, ip},                     {129, ip},       {130, Item({0, 1})}, {133, ip},
        {134, ip},              {136, Number(2, 0, 65535)},   {158, ip},       {159, Item({0})}, {113, AnyBytes(8)}};
    w.push_back({"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, UseWifiKeyPrinter,
                 wifi2, {}, {}, "btnWrite"});
    w.push_back({"TfrmWifiSetting_Mobile_3", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, UseWifiKeyPrinter,
                 {{120, Item({0, 1, 2}, 88)}, {121, Item({0, 1})}, {122, Text(32)}, {123, password}, {124, Text(32)},
                  {125, password}, {128, ip}, {129, ip}, {130, Item({0, 1})}},
                 {}, {}, "btnWrite"});
    w.push_back({"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "cpcl", CmdFamilyCpcl, "1033", Store::Keys,
                 [](Context& ctx, Sim& sim) {
                     UseWifiKeyPrinter(ctx, sim);
                     sim.SetValue("wifi_version", "V3.0");
                     sim.SetDoReply("wifi_scan", printer_sim::WifiScanFixtureReply());
                     ctx.ModelCap_0103160002 = 1;
                     ctx.ModelCap_0103250002 = 1;
                 },
                 {{113, AnyBytes(8)}, {120, Item({0, 1, 2}, 88)}, {121, Item({0, 1, 3})}, {122, Text(32)}, {123, password},
                  {124, Text(32, TextKind::Utf8)}, {125, password}, {128, ip}, {129, ip}, {130, Item({0, 1})}, {133, ip}},
                 {}, {}, "btnWrite", {}, false});
    // Wi-Fi over named values.
    auto wifiValues = [](Context&, Sim& sim) { sim.SetWifiModule(true); };
    // The rest is mostly "1.2.3", an address with a part missing, and now and then a number, an
    // empty text or random bytes.
    auto dotted = [](Gen& g, const Env&) {
        if (!g.Chance(85)) return ValueText(g, {"1.2.3"});
        return std::to_string(g.Int(0, 255)) + "." + std::to_string(g.Int(0, 255)) + "." + std::to_string(g.Int(0, 255)) +
               "." + std::to_string(g.Int(0, 255));
    };
    // Wraps TextBytes for a named value: the padded bytes are turned into a string that ends at
    // the first zero.
    auto text = [](size_t width, size_t min) {
        return [width, min](Gen& g, const Env& env) {
            return TextOf(TextBytes(g, env, width, g.Chance(50) ? TextKind::Ascii : TextKind::Ansi, min));
        };
    };
    std::vector<std::string> channels;
    for (int c = 1; c <= 11; ++c) channels.push_back(std::to_string(c));
    const std::vector<ValueSeed> values = {
        {"wifi_version", [](Gen& g, const Env&) { return ValueText(g, {"WM-2.3"}); }},
        {"wifi_mac", [](Gen& g, const Env&) { return ValueText(g, {"AA:BB:CC:DD:EE:01"}); }},
        {"wifi_mode", [](Gen& g, const Env&) { return ValueText(g, {"1", "2"}); }},
        {"wifi_name", text(31, 1)},
        {"wifi_password", text(31, 8)},
        {"wifi_dhcp", [](Gen& g, const Env&) { return ValueText(g, {"0", "1"}); }},
        {"wifi_ip", dotted},
        {"wifi_ap_channel", [channels](Gen& g, const Env&) { return ValueText(g, channels); }}};
    // Here the buttons are named against their use: "btnClose" is the one that writes and "btnSet"
    // the one that reads. The row after it is a copy with the names "btnSet" and "btnRead".
    WindowSpec plainValues{"T_frmWifiSetting_Mobile", "QV-G651", "esc", CmdFamilyEsc, "1033", Store::Keys, wifiValues, {},
                           values, {}, "btnClose", "btnSet"};
    plainValues.refusableUpdate = true;
    w.push_back(plainValues);
    WindowSpec g784Values = plainValues;
    g784Values.window = "TfrmWifiSetting_Mobile_QV_G784";
    g784Values.writeButton = "btnSet";
    g784Values.readButton = "btnRead";
    w.push_back(g784Values);
    // The RFID windows' parameter rows.
    auto rfidSetup = [](Context& ctx, Sim& sim) {
        UseRfidWindowWorld(ctx, sim);
        sim.SetValue("rfid_version", "R1.0");
    };
    // Values just outside the range come on purpose: for level(150) the fallback is mostly "151"
    // or "-1".
    auto level = [](int hi) {
        return [hi](Gen& g, const Env&) {
            return g.Chance(88) ? std::to_string(g.Int(0, hi)) : ValueText(g, {std::to_string(hi + 1), "-1"});
        };
    };
    WindowSpec rfid671{"TfrmRfidSet_M_SK__Special_QV_R671", "QV-R671", "esc", CmdFamilyEsc, "1033", Store::Keys, rfidSetup,
                       {{438, Number(4, 0, 100000)}},
                       {{"rfid_power_level", level(150)}, {"rfid_rssi_level", level(255)}}, {}, "btnWritePara", "btnReadPara"};
    // These windows end a good write with another text than the common one. Without it, the check
    // that a refused write shows no success would compare with the wrong message and find nothing.
    rfid671.successText = [](Context& ctx) { return LangText(ctx, "Lang_RfidSettingsWritten"); };
    rfid671.refusableValues = {"rfid_power_level", "rfid_rssi_level"};
    w.push_back(rfid671);
    // Starts as a copy, so it keeps the setup, the named values, the read button and the success
    // text. It has no keys, and only the power level can be refused.
    WindowSpec rfid715 = rfid671;
    rfid715.window = "TfrmRfidSet";
    rfid715.model = "QV-K715";
    rfid715.keys = {};
    rfid715.writeButton = "btnWTranPower";
    rfid715.refusableValues = {"rfid_power_level"};
    w.push_back(rfid715);
    return w;
}

// ------------------------------------------------------------------------------------------------
// What the window read: the printer's answer to its last request of each key, the block, each
// named value. A request that got no answer leaves its key out (and in `unanswered`).
struct Reads {
    // Only the last request counts: a key is either here or in `unanswered`, never in both, since
    // ReadsOf removes it from one when it enters it in the other.
    std::map<int, Bytes> keys;
    std::set<int> unanswered;
    Bytes block;
    std::map<std::string, std::string> values;
    std::set<std::string> valuesUnanswered;

    // A key that was not read gives -1, which equals no byte, so a rule that asks whether key 120
    // is 1 or 2 simply does not apply then.
    int Byte(int id, int none = -1) const {
        auto k = keys.find(id);
        return k == keys.end() || k->second.empty() ? none : k->second[0];
    }
    // Tells no answer from an empty answer: a reply that is just the terminating zero gives "", a
    // missing one gives nothing.
    std::optional<std::string> Value(const std::string& name) const {
        auto v = values.find(name);
        if (v == values.end()) return std::nullopt;
        return v->second;
    }
};

// What may go back besides the value read (none: only the value read, or nothing).
using Allowed = std::function<std::vector<Bytes>(const Bytes& read, const Reads& all)>;

// The rules are permissions and not demands: CheckWrites accepts a value equal to the one read
// before it asks for a rule. An offset of 0 or more marks a block rule; key and value rules keep
// -1 and are found by their place.
struct AllowedRule {
    const char* window;
    std::string place;  // "key 203", "value wifi_dhcp", or for a block "block[o]" with offset and width
    int offset = -1;
    int width = 0;
    const char* rule;  // the rule as the window's protocol states it
    Allowed allowed;
};

// The bytes of a number of `bytes` bytes, low byte first, from a function of the number read.
Allowed NumberIs(int bytes, bool isSigned, std::function<std::optional<int64_t>(int64_t)> f) {
    // `read` is empty when the key had no answer or was never asked for; no number can be worked
    // out then, so nothing is allowed. A function that returns no number means the same: only the
    // value read may go back.
    return [=](const Bytes& read, const Reads&) -> std::vector<Bytes> {
        if (read.empty()) return {};
        std::optional<int64_t> v = f(NumberOf(read, isSigned));
        if (!v) return {};
        return {LittleEndian(*v, bytes)};
    };
}
Allowed ByteIs(std::function<std::optional<int>(int)> f) {
    return [f](const Bytes& read, const Reads&) -> std::vector<Bytes> {
        if (read.empty()) return {};
        std::optional<int> v = f(read[0]);
        if (!v) return {};
        return {Bytes{static_cast<uint8_t>(*v)}};
    };
}
// Division toward zero, as the windows show dots in millimetres and seconds in minutes.
std::function<std::optional<int64_t>(int64_t)> Whole(int64_t unit, int64_t maxUnits = INT64_MAX) {
    // The remainder is lost and the number comes back as a multiple of the unit. With unit 60, 130
    // gives 120; with unit 8, -13 gives -8 because C++ division drops the fraction toward zero.
    // Above maxUnits no list entry exists, so no other value is allowed: with Whole(60, 6), 420
    // returns nothing.
    return [=](int64_t v) -> std::optional<int64_t> {
        if (v / unit > maxUnits) return std::nullopt;
        return v / unit * unit;
    };
}

// Code pages of a block byte (the first numbering): the numbers whose name the family's list
// holds; any other number selects the list's first item, "Default", number 0.
std::set<int> EscPageNumbers(const std::string& family) {
    std::set<int> n = {0, 1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 26, 32, 33, 34, 36, 37, 39, 40,
                       45, 46, 47, 48, 49, 50, 51, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};
    // Any other family, such as the empty name some windows pass, keeps the common set only.
    if (family == "ZORV") n.insert({68, 69});
    if (family == "ZORV_ZNX") n.insert(67);
    return n;
}
// 0 and 16 to 60 without 19. A read of 19 or 61 is therefore one that may go back as 0.
std::set<int> AltPageNumbers() {
    std::set<int> n = {0};
    for (int x = 16; x <= 60; ++x)
        if (x != 19) n.insert(x);
    return n;
}

std::vector<AllowedRule> MakeAllowedRules() {
    // The helpers below append to this vector by reference and build on one another: indexList and
    // switchByte call list, and list and zeros call field. Several rules may name the same place;
    // each of them is tried.
    std::vector<AllowedRule> r;
    auto key = [&r](const char* window, int id, const char* rule, Allowed a) {
        r.push_back({window, "key " + std::to_string(id), -1, 0, rule, std::move(a)});
    };
    auto value = [&r](const char* window, const char* name, const char* rule, Allowed a) {
        r.push_back({window, std::string("value ") + name, -1, 0, rule, std::move(a)});
    };
    // The function gets the whole block and not just the field, so the result for one byte can
    // depend on others, as in the language mode. The size test comes first because the function
    // indexes the block without checks. Returning nothing means that the field must go back as
    // read.
    auto field = [&r](const char* window, int offset, int width, const char* rule, std::function<std::optional<Bytes>(const Bytes&)> f) {
        r.push_back({window, "block[" + std::to_string(offset) + "]", offset, width, rule,
                     [offset, width, f](const Bytes&, const Reads& all) -> std::vector<Bytes> {
                         if (all.block.size() < static_cast<size_t>(offset + width)) return {};
                         std::optional<Bytes> b = f(all.block);
                         if (!b) return {};
                         return {*b};
                     }});
    };
    // An item must return as itself; only a value outside the items may become `first`. With the
    // items 0..3 and first 0, a read 2 must stay 2, while a read 7 may be written as 7 or 0.
    auto list = [&field](const char* window, int offset, std::set<int> items, int first, const char* rule) {
        field(window, offset, 1, rule, [=](const Bytes& b) -> std::optional<Bytes> {
            if (items.count(b[offset])) return std::nullopt;
            return Bytes{static_cast<uint8_t>(first)};
        });
    };
    auto indexList = [&list](const char* window, int offset, int count, const char* rule) {
        std::set<int> items;
        for (int i = 0; i < count; ++i) items.insert(i);
        list(window, offset, items, 0, rule);
    };
    // Allows the zeros whatever was read there. The width covers just the tail of the field, so
    // the part that the window does read must still match.
    auto zeros = [&field](const char* window, int offset, int width, const char* rule) {
        field(window, offset, width, rule, [width](const Bytes&) { return Bytes(static_cast<size_t>(width), 0); });
    };
    // Only `on` counts as an item. For byte 88 with on 1 and off 0, a read 5 may go back as 0, but
    // a read 1 must stay 1.
    auto switchByte = [&list](const char* window, int offset, int on, int off, const char* rule) {
        list(window, offset, {on}, off, rule);
    };
    const char* kFirstItem = "a list byte that is no item shows the first item and goes back as it";
    const char* kWider = "written wider than read: the bytes beyond the read part go back as 0";
    const char* kSwitch = "a switch byte other than its on value shows off and goes back as the off value";
    const char* kCodePage = "a code-page number whose name the list lacks selects the first item, Default (0)";

    // ---- block windows ----
    for (const char* w : {"T_frmParaSet_G784", "T_frmParaSet_G651"}) {
        indexList(w, 42, 4, kFirstItem);
        list(w, 45, EscPageNumbers(std::string(w) == "T_frmParaSet_G784" ? "ZORV" : ""), 0, kCodePage);
        indexList(w, 78, 7, kFirstItem);  // the model is not in "G651_Sercal": seven paper items
        list(w, 88, {0, 1}, 1, "simple pairing: any byte other than 0 ticks the box, written 1");
        // Language mode: byte 81 = 0 shows item 0; otherwise byte L (219: the model is not in
        // "G784_Sercal") not 0 shows item 2, else item 1. Item 0 writes 81 = 0, 133 = 1 and keeps L;
        // item 1 writes 1, 0, 0; item 2 writes 1, 2, 1. Byte 133 is written but never read.
        auto item = [](const Bytes& b) { return b[81] == 0 ? 0 : b[219] != 0 ? 2 : 1; };
        // Traced for bytes 81 = 7, 219 = 5, 133 = 9: 81 is not 0 and 219 is not 0, so item 2 is
        // shown, and 81 may go back as 1, 133 as 2 and 219 as 1. With 219 = 0 it is item 1,
        // written 1, 0 and 0.
        field(w, 81, 1, "language mode: byte 81 goes back as the item shown (0 for item 0, else 1)",
              [item](const Bytes& b) { return Bytes{static_cast<uint8_t>(item(b) == 0 ? 0 : 1)}; });
        field(w, 133, 1, "language mode: byte 133 (written, never read) goes back as 1, 0 or 2 for items 0, 1, 2",
              [item](const Bytes& b) { return Bytes{static_cast<uint8_t>(item(b) == 0 ? 1 : item(b) == 1 ? 0 : 2)}; });
        field(w, 219, 1, "language mode: the language flag (219) goes back as 0 for item 1 and 1 for item 2",
              [item](const Bytes& b) -> std::optional<Bytes> {
                  if (item(b) == 0) return std::nullopt;
                  return Bytes{static_cast<uint8_t>(item(b) == 2 ? 1 : 0)};
              });
    }
    {
        const char* w = "T_frmParaSet_K715";
        // The PIN is seeded in bytes 28..33; the last two of these are the ones that may be
        // cleared.
        zeros(w, 32, 2, kWider);
        list(w, 34, {0, 10, 20, 30, 40, 50, 60}, 0, "standby: a number no item shows selects the first item, 0");
        field(w, 36, 2, "power-off: minutes shown as whole hours (÷ 60) and written as the hour × 60; "
                        "420 minutes or more: no item (left open), written as the first item, 0",
              [](const Bytes& b) {
                  // The two bytes are joined low byte first. C2 01 is 450 minutes: seven hours,
                  // more than six, so 0 is allowed. 82 00 is 130 minutes: two hours, so 120 is
                  // allowed.
                  const int v = b[36] | (b[37] << 8);
                  return LittleEndian(v / 60 <= 6 ? v / 60 * 60 : 0, 2);
              });
        list(w, 42, {2, 3, 4}, 2, "density: item index + 2; a value below 2 or beyond the list selects the first item (2)");
        indexList(w, 64, 16, kFirstItem);
        indexList(w, 78, 6, kFirstItem);
        switchByte(w, 88, 1, 0, kSwitch);
        // 100 dots are four whole units of 24 and may go back as 96. The offset is captured by
        // value, because the rule runs long after the loop has ended.
        for (int o : {138, 140})
            field(w, o, 2, "feed: shown as the stored value ÷ 24 and written as millimetres × 24", [o](const Bytes& b) {
                const int v = b[o] | (b[o + 1] << 8);
                return LittleEndian(v / 24 * 24, 2);
            });
        indexList(w, 161, 6, kFirstItem);
        indexList(w, 238, 2, kFirstItem);
    }
    {
        const char* w = "T_frmParaSet_R846";
        zeros(w, 32, 2, kWider);
        indexList(w, 42, 5, kFirstItem);  // the model is in "IPS4": a fifth density item
        {
            std::set<int> alt = AltPageNumbers();
            list(w, 45, alt, 0, "a code-page number (second numbering) whose name the list lacks selects the first item (0)");
        }
        indexList(w, 64, 16, kFirstItem);
        indexList(w, 78, 6, kFirstItem);
        switchByte(w, 88, 1, 0, kSwitch);
        list(w, 246, {0, 1, 2, 3}, 0, "Arabic mode: a value no caption holds leaves the list empty, written 0");
    }
    for (const char* w : {"T_frmParaSet_ZNX5LV", "T_frmParaSet_ZNX5BT4", "T_frmParaSet_DRG7"}) {
        indexList(w, 4, 5, kFirstItem);
        zeros(w, 26, 2, kWider);
        indexList(w, 42, 10, kFirstItem);
        list(w, 45, EscPageNumbers(std::string(w) == "T_frmParaSet_DRG7" ? "" : "ZORV_ZNX"), 0, kCodePage);
        // This window shares only the rules above; its flow control, data bits and parity have
        // none here, so those bytes must go back as read. Its own rules come further down.
        if (std::string(w) == "T_frmParaSet_DRG7") continue;
        zeros(w, 32, 2, kWider);
        list(w, 5, {1}, 2, "flow control: 1 shows \"HW Flow Control\", any other value \"XON/XOFF\" (written 2)");
        list(w, 66, {2}, 1, "data bits: 2 shows \"7\", any other value \"8\" (written 1)");
        list(w, 67, {8, 9}, 0, "parity: 7 to 9 show item value - 7; 0 and values from 10 show \"NONE\" (0); 1 to 6 no item (left open), written as \"NONE\"");
        indexList(w, 68, 2, kFirstItem);
    }
    list("T_frmParaSet_ZNX5LV", 65, {8, 9, 10}, 12, "English font: 8, 9, 10 show their item; any other value the first item, \"12x24\" (12)");
    switchByte("T_frmParaSet_ZNX5LV", 83, 1, 0, kSwitch);
    {
        const char* w = "T_frmParaSet_ZNX5BT4";
        list(w, 9, {0, 1}, 0, "language mode: a value beyond 1 leaves the list empty (left open), written as item 0");
        switchByte(w, 43, 1, 0, kSwitch);
        // The English-font items by the printer's answer to "font_language": "0" four, "1" and "3"
        // two, "4" one; no answer or another one: none, and both bytes go back as read. A code with
        // no item in the list keeps no selection and writes 12 and 24.
        auto fonts = [](const Reads& all) -> int {
            // No answer counts as no items, like an answer that is none of the four texts.
            std::optional<std::string> a = all.Value("font_language");
            if (!a) return 0;
            return *a == "0" ? 4 : (*a == "1" || *a == "3") ? 2 : *a == "4" ? 1 : 0;
        };
        // The single source for both font rules, so that the code and the height are judged by the
        // same state. With two items, code 8 gives 8 and 16, while 9 falls to 12 and 24. With four
        // items, 9 and 10 allow no change, and a code such as 200 gives 12 and 24. Without items
        // neither byte may change.
        auto font = [fonts](const Reads& all) -> std::optional<std::pair<int, int>> {
            const int n = fonts(all);
            if (n == 0) return std::nullopt;
            const int code = all.block[65];
            if (code == 8 && n >= 2) return std::make_pair(8, 16);
            if ((code == 9 || code == 10) && n == 4) return std::nullopt;
            return std::make_pair(12, 24);
        };
        r.push_back({w, "block[65]", 65, 1,
                     "English font: the items the printer's \"font_language\" answer offers; a code they lack, or any "
                     "other code, goes back as \"12x24\" (12); with no items the byte goes back as read",
                     [font](const Bytes&, const Reads& all) -> std::vector<Bytes> {
                         auto f = font(all);
                         if (!f) return {};
                         return {Bytes{static_cast<uint8_t>(f->first)}};
                     }});
        r.push_back({w, "block[82]", 82, 1,
                     "English font height: \"12x24\" and no selection write 24, \"8x16\" 16, \"9x17\" and \"9x24\" keep "
                     "the byte; with no items it goes back as read",
                     [font](const Bytes&, const Reads& all) -> std::vector<Bytes> {
                         auto f = font(all);
                         if (!f) return {};
                         return {Bytes{static_cast<uint8_t>(f->second)}};
                     }});
    }
    switchByte("T_frmParaSet_DRG7", 63, 0xAA, 0x55, kSwitch);
    indexList("T_frmParaSet_DRG7", 66, 2, kFirstItem);
    {
        const char* w = "T_frmParaSet_ZNX56";
        list(w, 4, {0, 1, 2, 3, 4, 5}, 5,
             "baud rate: codes 0 to 5 show their item; 6 and above the first item, \"4800\" (code 5)");
        list(w, 5, {1}, 2, "flow control: 1 shows \"HW Flow Control\", any other value \"XON/XOFF\" (written 2)");
        indexList(w, 6, 4, kFirstItem);
        list(w, 7, {0, 1, 2, 3, 4, 5}, 5, "infrared baud rate: as byte 4, 6 and above the first item (code 5)");
        zeros(w, 19, 1, kWider);
        indexList(w, 34, 10, kFirstItem);
        list(w, 37, EscPageNumbers("ZORV_ZNX"), 0, kCodePage);
        switchByte(w, 38, 0x55, 0xAA, kSwitch);
        // Looks at byte 38 as it was read: with 0x55 the name has to return unchanged, with any
        // other value it may be cleared as a whole. A name that is only partly cleared is allowed
        // in neither case.
        field(w, 39, 15, "device name: shown only while auto-connect (byte 38) is on; otherwise written as 15 zero bytes",
              [](const Bytes& b) -> std::optional<Bytes> {
                  if (b[38] == 0x55) return std::nullopt;
                  return Bytes(15, 0);
              });
        switchByte(w, 55, 0xAA, 0x55, kSwitch);
        indexList(w, 56, 16, kFirstItem);
        list(w, 57, {8, 9, 10}, 12, "English font: 8, 9, 10 show their item; any other value the first item, \"12x24\" (12)");
        list(w, 58, {2}, 1, "data bits: 2 shows \"7\", any other value \"8\" (written 1)");
        list(w, 59, {0, 8, 9}, 0, "parity: 0 \"NONE\", 8 \"ODD\", 9 \"EVEN\"; 7 shows \"NONE\"; other values no item (left open), written as \"NONE\"");
        indexList(w, 60, 2, kFirstItem);
    }
    {
        const char* w = "T_frmParaSet_XWB9";
        indexList(w, 4, 5, kFirstItem);
        zeros(w, 19, 1, kWider);
        field(w, 39, 15, "host name: shown only while auto-connect (byte 79) is on; otherwise written as 15 zero bytes",
              [](const Bytes& b) -> std::optional<Bytes> {
                  if (b[79] == 0xFF) return std::nullopt;
                  return Bytes(15, 0);
              });
        switchByte(w, 79, 0xFF, 0x00, kSwitch);
        switchByte(w, 105, 0xFF, 0x00, kSwitch);
    }
    {
        const char* w = "T_frmParaSet_ZNX4";
        indexList(w, 10, 5, kFirstItem);
        indexList(w, 12, 2, kFirstItem);
        indexList(w, 14, 2, kFirstItem);
        list(w, 38, EscPageNumbers(""), 0, kCodePage);
        zeros(w, 59, 1, kWider);
        zeros(w, 70, 2, kWider);
        list(w, 75, {0}, 1, "PIN on pairing: 0 ticks the box, any other value clears it (written 1)");
        field(w, 77, 12,
              "network address: the text (up to its first byte of 32 or less) in parts of three characters, each "
              "part a number written in three digits with leading zeros",
              [](const Bytes& b) -> std::optional<Bytes> {
                  // Traced for "19216" followed by zeros: the end is at 82, the first part is 192,
                  // the second has only "16" and becomes 016, and the last two have no characters
                  // and become 000, which gives "192016000000". The upper bound of each part is
                  // the smaller of its own end and the end of the text.
                  size_t end = 77;
                  while (end < 89 && b[end] > 32) ++end;
                  Bytes out;
                  for (size_t part = 0; part < 4; ++part) {
                      int v = 0;
                      for (size_t i = 77 + part * 3; i < std::min(end, 80 + part * 3); ++i) {
                          // One character that is no digit means no other text is allowed, so the
                          // field must go back exactly as read.
                          if (b[i] < '0' || b[i] > '9') return std::nullopt;
                          v = v * 10 + (b[i] - '0');
                      }
                      const std::string t = std::to_string(1000 + v).substr(1);
                      out.insert(out.end(), t.begin(), t.end());
                  }
                  return out;
              });
    }

    // ---- key windows ----
    const char* kPairing1 = "simple pairing: a byte other than 1 shows the box's other state and goes back as 0";
    const char* kFeed8 = "feed: dots shown as millimetres (÷ 8, toward zero) and written as millimetres × 8";
    const char* kHours = "power-off: minutes shown as whole hours (÷ 60) and written as the hour × 60";
    auto pairing = [&key](const char* w, const char* rule) { key(w, 106, rule, ByteIs([](int v) -> std::optional<int> { return v == 1 ? std::nullopt : std::optional<int>(0); })); };
    // Both feeds are read signed: F3 FF is -13 and may go back as -8, that is F8 FF. An unsigned
    // reading would give 65523 and allow 65520 instead.
    auto feeds = [&key](const char* w, int unit, const char* rule) {
        for (int id : {207, 208}) key(w, id, rule, NumberIs(2, true, Whole(unit)));
    };
    auto hoursKey = [&key, kHours](const char* w) { key(w, 401, kHours, NumberIs(4, false, Whole(60, 6))); };
    auto paper02 = [&key](const char* w) {
        key(w, 206, "paper type: 0 shows the first item, any other value the second, written 2",
            ByteIs([](int v) -> std::optional<int> { return v == 0 ? std::nullopt : std::optional<int>(2); }));
    };
    {
        const char* w = "T_frmParaSet_K583";
        pairing(w, "simple pairing: 1 ticks the box, any other value clears it (written 0)");
        paper02(w);
        hoursKey(w);
        feeds(w, 8, kFeed8);
    }
    {
        const char* w = "T_frmParaSet_JF615";
        pairing(w, "pair with PIN: 1 ticks the box, any other value clears it (written 0)");
        // Four digits and a zero in the fifth place already count as equal to the four bytes
        // written, because SameValue pads with zeros. The rule is needed when the fifth byte holds
        // something.
        key(w, 105, "PIN: read with the length byte 5, written with 4 (a fifth byte is not written)",
            [](const Bytes& read, const Reads&) -> std::vector<Bytes> {
                if (read.size() < 4) return {};
                return {Bytes(read.begin(), read.begin() + 4)};
            });
        key(w, 203, "density: read in one byte, written in four (the same number)",
            [](const Bytes& read, const Reads&) -> std::vector<Bytes> {
                if (read.empty()) return {};
                return {Bytes{read[0], 0, 0, 0}};
            });
    }
    {
        const char* w = "T_frmParaSet_K715S";
        pairing(w, "simple pairing: 1 ticks the box, any other value clears it (written 0)");
        hoursKey(w);
        feeds(w, 12, "feed (QV-R589): dots shown as millimetres (÷ 12, toward zero) and written as millimetres × 12");
    }
    {
        const char* w = "TfrmParaSet_M_IK__Special_QV_K715S";
        pairing(w, "simple pairing: 1 clears the box, any other value ticks it (written 0)");
        hoursKey(w);
        feeds(w, 8, kFeed8);
    }
    {
        const char* w = "TfrmParaSet_M_IK__Special_QV_K715Q";
        pairing(w, kPairing1);
        paper02(w);
        hoursKey(w);
        feeds(w, 8, kFeed8);
    }
    {
        const char* w = "TfrmParaSet_K583_2";
        key(w, 400, "standby: seconds shown as whole minutes (÷ 60) and written as minutes × 60",
            NumberIs(4, false, Whole(60, 90)));
        feeds(w, 8, kFeed8);
    }
    {
        const char* w = "TfrmParaSet_R846PRO";
        key(w, 138, "Bluetooth state: any non-zero byte shows on, written 1",
            ByteIs([](int v) -> std::optional<int> { return v == 0 ? std::nullopt : std::optional<int>(1); }));
        // Depends on key 404 as it was last read. If 404 had no answer, Byte gives -1, which is
        // not 0, so 1 is the value allowed.
        key(w, 403, "buzzer: on (non-zero) is written 1; with key 404 = 0 the list shows item 0, off, written 0",
            [](const Bytes& read, const Reads& all) -> std::vector<Bytes> {
                if (read.empty() || read[0] == 0) return {};
                if (all.Byte(404) == 0) return {{0}};
                return {{1}};
            });
        // Read signed because this feed may be negative; the two keys after it are read unsigned,
        // so the same bytes would be rounded differently.
        key(w, 208, kFeed8, NumberIs(2, true, Whole(8)));
        for (int id : {204, 207}) key(w, id, kFeed8, NumberIs(2, false, Whole(8)));
    }
    {
        const char* w = "TfrmSet_Bt_1";
        auto nonZeroIsOne = ByteIs([](int v) -> std::optional<int> { return v == 0 ? std::nullopt : std::optional<int>(1); });
        key(w, 138, "Bluetooth state: any non-zero byte is on, written 1", nonZeroIsOne);
        key(w, 106, "simple pairing: a byte other than code A (0) shows caption B, written its code 1", nonZeroIsOne);
        key(w, 115, "applet: any non-zero byte is on, written 1", nonZeroIsOne);
        key(w, 118, "multi-link: any non-zero byte shows \"1\", written 1", nonZeroIsOne);
    }
    // Wi-Fi over keys. The normal mode coding: 1 station, 2 access point; the R671's swapped one:
    // 2 station, 1 access point.
    for (const char* w : {"TfrmWifiSetting_Mobile_2", "TfrmWifiSetting_Mobile_3", "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671"})
        key(w, 130, "DHCP: 1 is on, any other value off (written 0)",
            ByteIs([](int v) -> std::optional<int> { return v == 1 ? std::nullopt : std::optional<int>(0); }));
    key("TfrmWifiSetting_Mobile_2", 121,
        "key 121 is one byte for both modes: in station mode it goes back as 0 (no password, read 0) or 8 (a password "
        "follows in key 125); in access-point mode as the password-needed code, 3 (read 3) or 0 (any value but 1 to 3)",
        [](const Bytes& read, const Reads& all) -> std::vector<Bytes> {
            if (read.empty()) return {};
            // Traced: in station mode a read 3 may go back as 8, while a read 0 must stay 0. In
            // access-point mode 5 may become 0, while 1, 2 and 3 must return as read. If key 120
            // was not read, neither branch applies.
            if (all.Byte(120) == 1 && read[0] != 0) return {{8}};
            if (all.Byte(120) == 2 && (read[0] < 1 || read[0] > 3)) return {{0}};
            return {};
        });
    key("TfrmWifiSetting_Mobile_3", 121, "AP password needed: 1 is yes, any other value no (written 0)",
        ByteIs([](int v) -> std::optional<int> { return v == 1 ? std::nullopt : std::optional<int>(0); }));
    key("TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", 121,
        "key 121 in access-point mode: first the password-needed byte (1 yes, any other value no: 0), then the "
        "authentication byte (0 for mode 0, any other value mode 3: 3)",
        [](const Bytes& read, const Reads& all) -> std::vector<Bytes> {
            // This window writes the key twice in one go, and each write is checked separately, so
            // both values have to be allowed at once. A read 2 allows 0 and 3. A read 1 allows
            // only 3 beside itself, and a read 0 only 0.
            if (read.empty() || all.Byte(120) != 1) return {};
            std::vector<Bytes> out;
            if (read[0] != 1) out.push_back({0});
            if (read[0] != 0) out.push_back({3});
            return out;
        });
    // Wi-Fi over named values.
    for (const char* w : {"T_frmWifiSetting_Mobile", "TfrmWifiSetting_Mobile_QV_G784"}) {
        auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
        // An unanswered read reaches the rule as an empty text, which is neither "1" nor "2", so
        // "2" is allowed then too.
        value(w, "wifi_mode", "mode: \"1\" station, \"2\" access point; a list without a selection counts as access point (\"2\")",
              [text](const Bytes& read, const Reads&) -> std::vector<Bytes> {
                  const std::string v(read.begin(), read.end());
                  if (v == "1" || v == "2") return {};
                  return {text("2")};
              });
        // Reading and writing use different words for the same state: "0" allows "enable", and
        // everything else, including no answer, allows "disable".
        value(w, "wifi_dhcp", "DHCP: read as the item index (0 on, 1 off), written \"enable\" or \"disable\"; a list "
                              "without a selection counts as off",
              [text](const Bytes& read, const Reads&) -> std::vector<Bytes> {
                  return {text(std::string(read.begin(), read.end()) == "0" ? "enable" : "disable")};
              });
        // Compares texts, not numbers: "01" equals no item and may go back as "1", although it
        // means the same channel.
        value(w, "wifi_ap_channel", "channel: a reply no item equals selects the first item, \"1\"",
              [text](const Bytes& read, const Reads&) -> std::vector<Bytes> {
                  const std::string v(read.begin(), read.end());
                  for (int c = 1; c <= 11; ++c)
                      if (v == std::to_string(c)) return {};
                  return {text("1")};
              });
    }
    return r;
}

// The one table of what the round trip allows beside "as read or not written".
const std::vector<AllowedRule>& AllowedRules() {
    // Built once and kept, because RuleAllowing returns pointers to its entries.
    static const std::vector<AllowedRule> rules = MakeAllowedRules();
    return rules;
}

// ------------------------------------------------------------------------------------------------
std::string Hex(const Bytes& b) {
    // An empty value gets a word of its own, so that a message never shows a blank where bytes are
    // expected. The bytes 5 and 171 print as "05 ab".
    if (b.empty()) return "(nothing)";
    std::ostringstream s;
    for (size_t i = 0; i < b.size(); ++i) s << (i ? " " : "") << std::hex << (b[i] < 16 ? "0" : "") << int(b[i]);
    return s.str();
}

// Two values are the same when they are the same bytes once the shorter is zero-padded.
bool SameValue(Bytes a, Bytes b) {
    // The arguments are copies because they are resized here. {1} equals {1, 0, 0, 0}, so a key
    // may be written wider than it was read; an empty value also equals one that is all zeros, and
    // callers must rule that out themselves where it matters.
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return a == b;
}

// The place is more than a label: together with the name of the window it is the text looked up in
// the known faults, so changing how it is formed makes entries there stop matching. The detail is
// only printed.
struct Finding {
    std::string place;
    std::string detail;
};

struct RunResult {
    std::vector<Finding> findings;
    bool wrote = false;        // anything went to the printer after Set
    bool refusedByCheck = false;  // Set showed a box and sent nothing
    std::string checkMessage;     // its message
    std::set<std::string> rulesUsed;
};

// The rules of the window for a place, and whether one allows `written`.
const AllowedRule* RuleAllowing(const std::string& window, const std::string& place, const Bytes& read,
                                const Bytes& written, const Reads& all, std::string& tried) {
    // Returns the first rule that allows the value and collects the text of every rule tried on
    // the way, so that a failure can show what was considered.
    for (const AllowedRule& r : AllowedRules()) {
        if (window != r.window || place != r.place) continue;
        tried += std::string(tried.empty() ? "" : "; ") + r.rule;
        for (const Bytes& a : r.allowed(read, all))
            if (SameValue(a, written)) return &r;
    }
    return nullptr;
}

Reads ReadsOf(const std::vector<LogEntry>& log) {
    Reads r;
    // The log is taken in order, so a later request of the same key replaces the result of an
    // earlier one, also when the later one got no answer.
    for (const LogEntry& e : log) {
        if (e.kind == CmdKind::GetKey) {
            if (e.reply.empty()) {
                r.keys.erase(e.keyId);
                r.unanswered.insert(e.keyId);
            } else {
                r.keys[e.keyId] = e.reply;
                r.unanswered.erase(e.keyId);
            }
        } else if (e.kind == CmdKind::BlockRead && !e.reply.empty()) {
            // Unlike a key, a block read without an answer does not erase an earlier one: the last
            // block that did arrive is kept.
            r.block = e.reply;
        } else if (e.kind == CmdKind::GetVal) {
            if (e.reply.empty()) {
                r.values.erase(e.name);
                r.valuesUnanswered.insert(e.name);
            } else {
                Bytes b = e.reply;
                // Removes one terminating zero, so that the text can be compared with what is
                // written.
                if (!b.empty() && b.back() == 0) b.pop_back();
                r.values[e.name] = std::string(b.begin(), b.end());
                r.valuesUnanswered.erase(e.name);
            }
        }
    }
    return r;
}

// Gives a stable name: every byte of a seeded field is reported under its first one, so that
// different seeds agree on the place. With a field at 28 of width 6, a mismatch at byte 31 becomes
// "block[28]". A byte outside the fields keeps its own offset.
std::string FieldPlace(const WindowSpec& win, int offset) {
    for (const FieldSeed& f : win.fields)
        if (offset >= f.offset && offset < f.offset + f.width) return "block[" + std::to_string(f.offset) + "]";
    return "block[" + std::to_string(offset) + "]";
}

// Compares what went out after Set with what the window read.
void CheckWrites(const WindowSpec& win, const Reads& reads, const std::vector<LogEntry>& writes, RunResult& out) {
    auto finding = [&out](std::string place, std::string detail) { out.findings.push_back({std::move(place), std::move(detail)}); };
    for (const LogEntry& e : writes) {
        if (e.kind == CmdKind::SetKey) {
            out.wrote = true;
            const std::string place = "key " + std::to_string(e.keyId);
            auto read = reads.keys.find(e.keyId);
            const Bytes r = read == reads.keys.end() ? Bytes{} : read->second;
            // The test that the key was read must come first. An unread key leaves `r` empty, and
            // SameValue would take it as equal to a write of all zeros.
            if (read != reads.keys.end() && SameValue(r, e.value)) continue;
            std::string tried;
            // Asked for unread keys as well, with an empty value, because a rule may still say
            // what goes back.
            if (const AllowedRule* rule = RuleAllowing(win.window, place, r, e.value, reads, tried)) {
                out.rulesUsed.insert(place + ": " + rule->rule);
                continue;
            }
            const std::string how = read != reads.keys.end()        ? "read " + Hex(r)
                                    : reads.unanswered.count(e.keyId) ? "its read got no answer"
                                                                      : "never read";
            // The prefix gives a write without an answer behind it a place of its own, so that a
            // known fault on "key 138" does not also cover "unanswered key 138".
            const std::string prefix = read != reads.keys.end() ? "" : reads.unanswered.count(e.keyId) ? "unanswered " : "unread ";
            finding(prefix + place, how + ", written " + Hex(e.value) + " (area " + std::to_string(e.area) + ")" +
                                        (tried.empty() ? "; no rule" : "; rules tried: " + tried));
        } else if (e.kind == CmdKind::SetVal) {
            out.wrote = true;
            const std::string place = "value " + e.name;
            std::optional<std::string> rv = reads.Value(e.name);
            const Bytes r = rv ? Bytes(rv->begin(), rv->end()) : Bytes{};
            // Named values must be the same text exactly; there is no padding as with keys.
            if (rv && r == e.value) continue;
            std::string tried;
            if (const AllowedRule* rule = RuleAllowing(win.window, place, r, e.value, reads, tried)) {
                out.rulesUsed.insert(place + ": " + rule->rule);
                continue;
            }
            const std::string how = rv ? "read \"" + *rv + "\" (" + Hex(r) + ")"
                                       : reads.valuesUnanswered.count(e.name) ? "its read got no answer" : "never read";
            const std::string prefix = rv ? "" : reads.valuesUnanswered.count(e.name) ? "unanswered " : "unread ";
            finding(prefix + place, how + ", written \"" + std::string(e.value.begin(), e.value.end()) + "\" (" +
                                        Hex(e.value) + ")" + (tried.empty() ? "; no rule" : "; rules tried: " + tried));
        } else if (e.kind == CmdKind::BlockWrite) {
            out.wrote = true;
            if (!e.note.empty()) finding("block", "the block written was not taken: " + e.note);
            // With different lengths the offsets cannot be compared, so the length alone is
            // reported.
            if (reads.block.size() != e.value.size()) {
                finding("block", "read " + std::to_string(reads.block.size()) + " bytes, written " + std::to_string(e.value.size()));
                continue;
            }
            const size_t n = e.value.size() - 2;  // the checksum follows the rest
            // Marks the bytes that a rule has settled. A field counts as settled only as a whole,
            // when it is as read or equals an allowed value; otherwise its bytes stay open and the
            // loop after this one reports those that differ.
            std::vector<bool> handled(n, false);
            for (const AllowedRule& rule : AllowedRules()) {
                if (win.window != std::string(rule.window) || rule.offset < 0) continue;
                const auto o = static_cast<size_t>(rule.offset), w = static_cast<size_t>(rule.width);
                if (o + w > n) continue;
                const Bytes r(reads.block.begin() + static_cast<long>(o), reads.block.begin() + static_cast<long>(o + w));
                const Bytes got(e.value.begin() + static_cast<long>(o), e.value.begin() + static_cast<long>(o + w));
                bool ok = r == got;
                if (!ok)
                    for (const Bytes& a : rule.allowed(r, reads))
                        if (a == got) {
                            ok = true;
                            out.rulesUsed.insert(rule.place + ": " + rule.rule);
                            break;
                        }
                if (ok)
                    for (size_t i = o; i < o + w; ++i) handled[i] = true;
            }
            // Neighbouring bytes that differ are gathered into one finding: if 20 to 23 differ,
            // the message says 20..23 once. The finding is filed under the field of its first
            // byte, and setting i to j makes the loop go on behind it.
            for (size_t i = 0; i < n; ++i) {
                if (handled[i] || reads.block[i] == e.value[i]) continue;
                size_t j = i;
                while (j + 1 < n && !handled[j + 1] && reads.block[j + 1] != e.value[j + 1]) ++j;
                std::string tried;
                for (const AllowedRule& rule : AllowedRules())
                    if (win.window == std::string(rule.window) && rule.offset >= 0 && static_cast<size_t>(rule.offset) <= i &&
                        i < static_cast<size_t>(rule.offset + rule.width))
                        tried += std::string(tried.empty() ? "" : "; ") + rule.rule;
                const Bytes r(reads.block.begin() + static_cast<long>(i), reads.block.begin() + static_cast<long>(j + 1));
                const Bytes got(e.value.begin() + static_cast<long>(i), e.value.begin() + static_cast<long>(j + 1));
                finding(FieldPlace(win, static_cast<int>(i)),
                        "bytes " + std::to_string(i) + ".." + std::to_string(j) + " read " + Hex(r) + ", written " + Hex(got) +
                            (tried.empty() ? "; no rule" : "; rules tried: " + tried));
                i = j;
            }
        }
    }
}

struct Options {
    int seeds = 3;
    uint32_t first = 1;
};
Options SeedOptions() {
    Options o;
    // A text that is no number gives 0 from atoi, and the maximum turns that into one seed, so a
    // run is never empty.
    if (const char* n = std::getenv("ZORV_ROUNDTRIP_SEEDS")) o.seeds = std::max(1, std::atoi(n));
    if (const char* f = std::getenv("ZORV_ROUNDTRIP_FIRST_SEED")) o.first = static_cast<uint32_t>(std::strtoul(f, nullptr, 10));
    return o;
}

// Runs one seed from start to end: draw and start the printer, arrange the faults, open the window
// and let it read, press the write button, then compare. The order of the draws is part of the
// result, so a new draw belongs after the existing ones if old seeds are to keep their printers.
// Stops early, with a failure recorded, when the window or its button is not there.
template <class Harness>
RunResult RunSeed(const WindowSpec& win, uint32_t seed, std::ostream& log) {
    // Each window its own printers: the seed mixed with the window's name (FNV-1a).
    uint32_t name = 2166136261u;
    // Folds the name into 32 bits, one character at a time. The unsigned arithmetic wraps by
    // design, here and in the seed below.
    for (const char* c = win.window; *c; ++c) name = (name ^ static_cast<uint8_t>(*c)) * 16777619u;
    Gen g(seed * 7919u + name);
    Env env;
    // The first draw of the run; the texts depend on it.
    env.cp = CodePageOfRun(g);
    RunResult out;

    Harness h;
    // The answers to keys sent without awaiting them are waited for before the save, this long
    // for the first to begin (the first-byte deadline for them all): long enough here that a
    // loaded machine's late answer is still among them.
    h.ctx.Timing.KeyAckWaitMs = 500;
    if (std::string(win.lang) == "2052") {
        h.ctx.LanguageId = "2052";
        LoadCommonTexts(h.ctx);
        if (h.ctx.ZorvVar) h.ctx.ZorvVar->RebuildValueTables(h.ctx);
    }
    Bytes block;
    // The two harnesses take different arguments in Start, so the branch that does not fit must
    // not be compiled at all, which a plain if would not achieve.
    if constexpr (std::is_same_v<Harness, ParaSetHarness>) {
        block = g.Raw(256);
        block[0] = 0x78;
        // Lays the fields over the random bytes. Whatever no field covers stays random, which
        // shows whether the window keeps bytes it does not know. The copy stops at the width of
        // the field, so a generator that returns more cannot spill into its neighbour.
        for (const FieldSeed& f : win.fields) {
            const Bytes b = f.make(g, env);
            std::copy(b.begin(), b.begin() + std::min<long>(static_cast<long>(b.size()), f.width), block.begin() + f.offset);
        }
        // Has to come after the last change to the block, since the checksum covers what was just
        // written into it.
        printer_sim::FixBlockChecksum(block);
        h.Start(win.model, block, win.profile, win.family);
    } else {
        h.Start(win.model, win.profile);
    }
    // A fatal assertion inside Start leaves only Start, so the run has to look for it here before
    // it uses the printer.
    if (::testing::Test::HasFatalFailure()) return out;
    h.ctx.AnsiCodePage = env.cp->name;
    // Before the seeding, because the keys are stored under the area flag that the context holds
    // at that moment.
    if (win.setup) win.setup(h.ctx, *h.sim);
    for (const KeySeed& k : win.keys) h.sim->SetKey(h.ctx.AreaFlag, k.id, k.make(g, env));
    for (const ValueSeed& v : win.values) h.sim->SetValue(v.name, v.make(g, env));

    // One read left unanswered, one write refused, now and then.
    std::string faults;
    // Names of what can go wrong in this run: reads that may stay unanswered and writes that may
    // be refused. At most one of each is picked below.
    std::vector<std::string> reads, refusals;
    for (const KeySeed& k : win.keys) {
        reads.push_back("getkey:" + std::to_string(k.id));
        refusals.push_back("setkey:" + std::to_string(k.id));
    }
    for (const ValueSeed& v : win.values) reads.push_back("getval:" + v.name);
    for (const std::string& v : win.refusableValues) refusals.push_back("setval:" + v);
    if (win.refusableUpdate) refusals.push_back("do:wifi_update_params");
    if (win.store == Store::Block) refusals.push_back("connection");
    // A block window loses its block read in about 8 runs of 100. Otherwise, and for all other
    // windows, one of the listed reads is picked in about 30 of 100; a block window without named
    // values has none to pick.
    if (win.store == Store::Block && g.Chance(8)) {
        // A block read that never comes ends the window's read; the retries make it slow.
        h.sim->SetFault("block_read", printer_sim::Fault::NoReply());
        faults += " block_read unanswered;";
    } else if (!reads.empty() && g.Chance(30)) {
        const std::string fault = g.Pick(reads);
        h.sim->SetFault(fault, printer_sim::Fault::NoReply());
        faults += " " + fault + " unanswered;";
    }
    bool refuseConnection = false;
    if (!refusals.empty() && g.Chance(30)) {
        const std::string refusal = g.Pick(refusals);
        // Both prefixes, "setkey:" and "setval:", are seven characters long, so the same cut
        // leaves the number or the name.
        if (refusal.rfind("setkey:", 0) == 0) h.sim->RefuseKeyWrite(std::stoi(refusal.substr(7)));
        if (refusal.rfind("setval:", 0) == 0) h.sim->RefuseValueWrite(refusal.substr(7));
        if (refusal == "do:wifi_update_params") h.sim->SetDoReply("wifi_update_params", {'N', 'G', 0});
        // Only noted here and put into force right before the button is pressed, because the
        // window must still be able to connect for its read.
        refuseConnection = refusal == "connection";
        // This text is searched again further down for "wifi_update_params refused", so its
        // wording matters beyond the log.
        faults += " " + refusal + " refused;";
    }
    log << "seed " << seed << " (" << env.cp->name << "):" << (faults.empty() ? " no faults" : faults) << "\n";

    // Declared after the harness and therefore destroyed before it, so the window does not outlive
    // the context and the simulator it was made with.
    std::unique_ptr<QWidget> w(qobject_cast<QWidget*>(h.factory->Create(h.ctx, win.window)));
    if (!w) {
        ADD_FAILURE() << win.window << " is not made by the window factory";
        return out;
    }
    ShowAndAwaitRead(w.get(), *h.sim, win.readButton);
    // A window that closes itself after a failed read does so on a timer.
    for (int i = 0; i < 20 && w->isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Taken before the log is cleared: this is the last moment at which the reads made on opening
    // stand alone.
    const Reads read = ReadsOf(h.sim->Log());
    for (const std::string& box : h.BoxTexts()) log << "  after the read: " << box << "\n";
    for (const auto& [id, b] : read.keys) log << "  read key " << id << ": " << Hex(b) << "\n";
    for (const auto& [name, v] : read.values) log << "  read value " << name << ": \"" << v << "\"\n";
    // From here on the log holds only what follows the press, and the boxes only what it shows.
    h.sim->ClearLog();
    h.t.boxes->boxes.clear();

    auto* set = w->findChild<QPushButton*>(QString::fromStdString(win.writeButton));
    if (!set) {
        ADD_FAILURE() << win.window << " has no " << win.writeButton;
        return out;
    }
    // A window that has closed or has its button disabled after a failed read is not pressed.
    // Nothing is written then, which the checks accept.
    if (w->isVisible() && set->isEnabled()) {
        if (refuseConnection) h.sim->SetRefuseConnections(true);
        set->click();
        // The writes arrive while events are processed, so the log is complete only once the
        // simulator has gone quiet; refusing connections has to last until then.
        h.sim->WaitUntilQuiet(10, 3000);
        h.sim->SetRefuseConnections(false);
    }
    const std::vector<LogEntry> writes = h.sim->Log();
    const std::vector<std::string> boxes = h.BoxTexts();
    for (const std::string& box : boxes) log << "  after Set: " << box << "\n";
    CheckWrites(win, read, writes, out);

    // A refused write never ends in the success message, and nothing is saved after it.
    const std::string success = win.successText ? win.successText(h.ctx) : h.ctx.Lang_ParaSet_OK;
    bool refused = false, keyRefused = false, savedAfter = false;
    for (const LogEntry& e : writes) {
        // The exact text that the simulator puts beside a refused write; it must match letter for
        // letter.
        if ((e.kind == CmdKind::SetKey || e.kind == CmdKind::SetVal) && e.note == "refused: not stored") refused = true;
        if (e.kind == CmdKind::SetKey && e.note == "refused: not stored") keyRefused = true;
        // This command is recognised by the fault arranged at the start and not by a note in its
        // log entry.
        if (e.kind == CmdKind::Do && e.name == "wifi_update_params" && faults.find("wifi_update_params refused") != std::string::npos)
            refused = true;
        // Depends on the order of the log: a save counts only after a refused key, and one that
        // was sent before it is no fault.
        if (keyRefused && e.kind == CmdKind::Do && e.name == "save_param_zone") savedAfter = true;
    }
    if (refuseConnection && out.wrote) out.findings.push_back({"refusal", "the printer refused the connection, yet a block went out"});
    if (refuseConnection) refused = true;
    // The empty text is left out because it is the beginning of every box and would turn each of
    // them into a success message. Only the start is compared, so a message with more behind it
    // still counts.
    for (const std::string& box : boxes)
        if (refused && !success.empty() && box.rfind(success, 0) == 0)
            out.findings.push_back({"refusal", "a refused write ended in the success message: " + box});
    if (savedAfter) out.findings.push_back({"refusal saved", "\"save_param_zone\" was sent after a refused key"});
    // A box without any write, in a run where no write was refused: the window's own check stopped
    // it. This is counted and logged, but it is no finding.
    out.refusedByCheck = !out.wrote && !boxes.empty() && !refused;
    if (out.refusedByCheck) out.checkMessage = boxes.front();
    return out;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The parameter is the index of a row in Windows().
class RandomRoundTrip : public ::testing::TestWithParam<size_t> {};

TEST_P(RandomRoundTrip, AnUntouchedSetWritesWhatWasReadOrNothingAndARefusalIsNeverSaved) {
    const std::vector<WindowSpec> wins = Windows();
    const WindowSpec& win = wins.at(GetParam());
    const Options opt = SeedOptions();
    // Every fault found over all seeds, listed or not; needed at the end to tell which listed
    // entries did not show up.
    std::set<std::string> seen;
    int wrote = 0, checkRefused = 0;
    std::set<std::string> rulesUsed;
    for (int i = 0; i < opt.seeds; ++i) {
        const uint32_t seed = opt.first + static_cast<uint32_t>(i);
        // One log for each seed, printed only with a failure or in verbose mode, so that a passing
        // run stays short.
        std::ostringstream log;
        QElapsedTimer took;
        took.start();
        RunResult r = win.store == Store::Block ? RunSeed<ParaSetHarness>(win, seed, log)
                                                 : RunSeed<SimWindowHarness>(win, seed, log);
        if (r.wrote) ++wrote;
        if (r.refusedByCheck) {
            ++checkRefused;
            log << "  refused by the window's check: " << r.checkMessage << "\n";
        }
        if (std::getenv("ZORV_ROUNDTRIP_VERBOSE"))
            std::cout << win.window << " " << log.str() << "  (" << took.elapsed() << " ms)\n";
        rulesUsed.insert(r.rulesUsed.begin(), r.rulesUsed.end());
        // Findings are grouped by place, so that a seed gives one message for each fault with all
        // its details under it.
        std::set<std::string> places;
        for (const Finding& f : r.findings) places.insert(f.place);
        for (const std::string& place : places) {
            const std::string fault = std::string(win.window) + " " + place;
            seen.insert(fault);
            std::ostringstream all;
            for (const Finding& f : r.findings)
                if (f.place == place) all << "\n    " << f.detail;
            // The look-up that decides between a printed note and a failure; the text must match
            // an entry completely.
            if (RoundTripKnownFaults().count(fault)) {
                std::cout << "known fault: " << fault << " (seed " << seed << ")" << all.str() << "\n";
            } else {
                ADD_FAILURE() << fault << " (seed " << seed << ")" << all.str() << "\n" << log.str();
            }
        }
    }
    std::cout << win.window << ": " << opt.seeds << " seeds, " << wrote << " writes, " << checkRefused
              << " refused by the window's checks\n";
    for (const std::string& rule : rulesUsed) std::cout << "  rule used: " << rule << "\n";
    // A listed fault of this window that none of the default seeds (or more) shows is mended.
    if (opt.first == 1 && opt.seeds >= 3)
        for (const std::string& fault : RoundTripKnownFaults())
            if (fault.rfind(std::string(win.window) + " ", 0) == 0 && !seen.count(fault) && !EndsWith(fault, " untouched") &&
                !EndsWith(fault, " changed"))
                ADD_FAILURE() << "\"" << fault << "\" no longer occurs: remove it from RoundTripKnownFaults";
}

// The table is built while the tests are registered, before any of them runs, and the upper end of
// the range is not included. Each index becomes a test named after its window.
INSTANTIATE_TEST_SUITE_P(Windows, RandomRoundTrip, ::testing::Range<size_t>(0, Windows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = Windows().at(info.param).window;
                             // Test names may hold only letters, digits and underscores, so
                             // anything else is replaced; the names must still differ from each
                             // other afterwards.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
