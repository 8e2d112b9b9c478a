// The deletes of the stored-graphics windows (TForm10 ZPL, TForm29 ESC/POS): a row leaves the
// list only when its delete went out and the printer's listing read after it no longer holds it.
// A port that refuses the delete, a printer that keeps the graphic, a printer that answers
// nothing and one that sends no listing: the window's message, and the rows as the printer last
// showed them; nothing came is never nothing stored.
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/general.h"
#include "core/language.h"
#include "support/failing_writes_library.h"
#include "support/qt/graphics_window_world.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::LogEntry;
using printer_sim::Recogniser;

// A command the printer takes, leaves unanswered and does not carry out: from the bytes that
// start it up to the end that `lengthOf` finds (0: more bytes needed; -1: another command).
Recogniser Ignored(const char* name, Bytes head, std::function<long(const uint8_t*, size_t)> lengthOf) {
    Recogniser r;
    r.name = name;
    r.match = [head = std::move(head), lengthOf = std::move(lengthOf)](const uint8_t* data, size_t size,
                                                                      size_t& length) {
        if (!std::equal(data, data + std::min(size, head.size()), head.begin())) return Recogniser::Result::NoMatch;
        if (size < head.size()) return Recogniser::Result::NeedMore;
        const long n = lengthOf(data, size);
        if (n < 0) return Recogniser::Result::NoMatch;
        length = static_cast<size_t>(n);
        return n == 0 ? Recogniser::Result::NeedMore : Recogniser::Result::Match;
    };
    r.handle = [](const Bytes&, LogEntry&) { return Bytes{}; };
    return r;
}

// A ZPL format that starts with `start`, up to its "^XZ".
Recogniser IgnoredZpl(const char* name, const std::string& start) {
    return Ignored(name, Bytes(start.begin(), start.end()), [](const uint8_t* data, size_t size) -> long {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const size_t end = text.find("^XZ");
        return end == std::string::npos ? 0 : static_cast<long>(end + 3);
    });
}

// A GS ( L command of the function fn (its byte after 30): pL pH and that many bytes.
Recogniser IgnoredGsParenL(const char* name, uint8_t fn) {
    return Ignored(name, {0x1D, 0x28, 0x4C}, [fn](const uint8_t* data, size_t size) -> long {
        if (size < 7) return 0;
        if (data[5] != 0x30 || data[6] != fn) return -1;
        const long length = 5 + (data[3] | (data[4] << 8));
        return static_cast<long>(size) < length ? 0 : length;
    });
}

TEST(GraphicsDelete, DeletesThatDidNotHappenKeepTheRows) {
    enum class Printer { RefusingPort, Keeping, Silent, NoListing };
    struct Case {
        const char* what;
        Printer printer;
        bool all;
        const char* box;  // a language key; "" for the message naming what is still stored
        bool deleted;     // the printer deleted the selected graphic all the same (once it went on)
    };
    const std::vector<Case> cases = {
        {"port refuses the delete", Printer::RefusingPort, false, "FormGDL_ErrIO", false},
        {"port refuses the delete of all", Printer::RefusingPort, true, "FormGDL_ErrIO", false},
        {"printer keeps the graphic", Printer::Keeping, false, "", false},
        {"printer keeps every graphic", Printer::Keeping, true, "", false},
        {"printer answers nothing", Printer::Silent, false, "FormDLF_ErrGraphicsList", true},
        {"no listing after the delete", Printer::NoListing, false, "FormDLF_ErrGraphicsList", true},
        {"no listing after the delete of all", Printer::NoListing, true, "FormDLF_ErrGraphicsList", true},
    };
    for (const bool zpl : {true, false}) {
        const std::vector<std::string> names =
            zpl ? std::vector<std::string>{"a.GRF", "b.GRF", "c.GRF"} : std::vector<std::string>{"00", "05", "07"};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zpl ? "ZPL, " : "ESC/POS, ") + c.what);
            GraphicsWindowWorld z(zpl);
            z.w->show();
            z.Store(names);
            z.w->btnGetAllImage->click();
            ASSERT_EQ(z.Listed(), names);
            z.Select(1);
            switch (c.printer) {
                case Printer::RefusingPort:
                    // ZPL ^ID; ESC/POS the delete of one (30 42) and of all (30 41 "CLR").
                    FailWrites(z.h.ctx, zpl ? std::vector<std::string>{"^IDE:"}
                                            : std::vector<std::string>{std::string("\x1D\x28\x4C\x04\x00\x30\x42", 7),
                                                                       "\x30\x41\x43\x4C\x52"});
                    break;
                case Printer::Keeping:
                    if (zpl) {
                        z.h.sim->AddRecogniser(IgnoredZpl("delete_kept", "^XA\r\n^IDE:"));
                    } else {
                        z.h.sim->AddRecogniser(IgnoredGsParenL("delete_kept", 0x42));
                        z.h.sim->AddRecogniser(IgnoredGsParenL("delete_all_kept", 0x41));
                    }
                    break;
                case Printer::Silent:
                    // Nothing comes in any case.
                    z.h.ctx.Timing.ZplListReplyWaitMs = z.h.ctx.Timing.EscNvReplyWaitMs = 100;
                    z.h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
                    break;
                case Printer::NoListing:
                    if (zpl) z.h.sim->AddRecogniser(IgnoredZpl("listing_unanswered", "^XA\r\n^HW"));
                    else z.h.sim->AddRecogniser(IgnoredGsParenL("list_unanswered", 0x40));
                    break;
            }
            z.h.t.boxes->boxes.clear();
            (c.all ? z.w->btnDelAllImage : z.w->btnDelCurImage)->click();
            std::string kept = names[1];
            if (c.all) kept = names[0] + ", " + names[1] + ", " + names[2];
            const std::string expect = *c.box ? LangText(z.h.ctx, c.box)
                                              : ReplaceTextFirst(LangText(z.h.ctx, "FormDLF_ErrDeleteGraphic"), "{0}", kept);
            EXPECT_EQ(z.h.BoxTexts(), std::vector<std::string>{expect});
            EXPECT_EQ(z.Listed(), names);
            z.h.sim->Thaw();
            z.h.sim->WaitUntilQuiet(30, 5000);
            EXPECT_EQ(z.Holds(names[1]), !c.deleted);
            EXPECT_FALSE(z.h.ctx.PortOpenedOnce);
        }
    }
}

}  // namespace
