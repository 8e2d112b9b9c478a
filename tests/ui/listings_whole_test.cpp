// Every listing a window reads to show or to judge is read to its own end: the same printer
// answering its listing in pieces with pauses between them, over a slow line, or holding so many
// names that the listing is longer than one read, gives the same rows, the same bytes written and
// the same messages as when it answers at once; with more names than one read takes the rows are
// all of them. Each listing also comes in every form a printer may send it in, the bytes around
// its names as the listing's own text has them (names ended by any byte of 32 or less, lines
// joined by CR or CR LF, a closing byte or none): every form lists the same names. The TSPL file
// manager and its download, the file window's pictures, templates and auto templates in each of
// its languages (TSPL, DPL, the private protocol's lists), the font window and the NV graphics
// window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>
#include <tuple>
#include <functional>
#include <memory>
#include <sstream>

#include "core/general.h"
#include "support/qt/sim_window_harness.h"
#include "support/test_names.h"
#include "ui/transfer/frm_dlf.h"
#include "ui/transfer/frm_dlfile.h"
#include "ui/transfer/frm_download_file_tspl.h"
#include "ui/transfer/form29_esc_graphics.h"
#include "ui/transfer/frm_templet_manage.h"

namespace ZORV_UNITY_ID {

using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

std::string Numbered(const char* pattern, int i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

std::string Hex(const Bytes& bytes) {
    std::string out;
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", b);
        out += two;
    }
    return out;
}

// What a window showed and did.
struct Seen {
    std::vector<std::string> rows;
    std::vector<std::string> boxes;
    std::vector<std::string> written;  // every command the printer took, in order
};

std::string Describe(const Seen& s) {
    std::ostringstream o;
    o << "rows:";
    for (const std::string& r : s.rows) o << " [" << r << "]";
    o << "\nboxes:";
    for (const std::string& b : s.boxes) o << " [" << b << "]";
    o << "\nwritten:\n";
    for (const std::string& w : s.written) o << "  " << (w.size() > 120 ? w.substr(0, 120) + " ..." : w) << "\n";
    return o.str();
}

std::vector<std::string> TableNames(QTableWidget* t) {
    std::vector<std::string> out;
    for (int r = 0; r < t->rowCount(); ++r) out.push_back(t->item(r, 1) ? t->item(r, 1)->text().toStdString() : "");
    return out;
}

std::vector<std::string> ListTexts(QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

// A form of a listing: the bytes a printer sends around the names.
struct ListingForm {
    const char* what;
    std::function<void(printer_sim::ListingForms&)> apply;
};

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// "ZZZFILES": the names joined by commas, the text ending at its first byte of 32 or less.
std::vector<ListingForm> TsplFilesForms() {
    std::vector<ListingForm> forms;
    for (const auto& [what, end] : std::vector<std::pair<const char*, Bytes>>{
             {"names ended by CR", B("\r")},
             {"names ended by LF", B("\n")},
             {"names ended by NUL", Bytes{0}},
             {"names ended by a blank", B(" ")},
             {"names ended by NUL CR LF", Bytes{0, '\r', '\n'}}})
        forms.push_back({what, [end](printer_sim::ListingForms& f) { f.tsplFilesEnd = end; }});
    return forms;
}

// "~!F": its last 2 bytes dropped whatever they are, the rest split at CR.
std::vector<ListingForm> TsplCardForms() {
    std::vector<ListingForm> forms;
    for (const auto& [what, join, tail] : std::vector<std::tuple<const char*, Bytes, Bytes>>{
             {"lines joined by CR LF", B("\r\n"), B("\r\n")},
             {"lines joined by CR, a CR NUL tail", B("\r"), Bytes{'\r', 0}},
             {"lines joined by CR LF, an LF CR tail", B("\r\n"), B("\n\r")},
             {"lines joined by CR, an LF LF tail", B("\r"), B("\n\n")}})
        forms.push_back({what, [join, tail](printer_sim::ListingForms& f) {
                             f.tsplCardListJoin = join;
                             f.tsplCardListTail = tail;
                         }});
    return forms;
}

// getval lists: the text of the non-zero bytes, closed by its 00 or by a line's end.
std::vector<ListingForm> ObjectListForms() {
    std::vector<ListingForm> forms;
    for (const auto& [what, end] : std::vector<std::pair<const char*, Bytes>>{
             {"closed by CR LF without 00", B("\r\n")},
             {"closed by 00 CR LF", Bytes{0, '\r', '\n'}}})
        forms.push_back({what, [end](printer_sim::ListingForms& f) { f.objectListEnd = end; }});
    return forms;
}

// "WG": the text before "AVAIL" is the listing; the free-space line closed by the terminator or
// by a line's end.
std::vector<ListingForm> DplForms() {
    return {{"the free space closed by CR LF", [](printer_sim::ListingForms& f) { f.dplAvailEnd = B("\r\n"); }}};
}

// One listing of one window.
struct ListingRow {
    const char* what;
    const char* fault;  // the simulator's name of the listing command
    // Starts the printer and seeds it with the names (i from 0 to n - 1).
    std::function<void(SimWindowHarness&, int n)> start;
    // Opens the window, makes it read the listing (and act on it) and gives the rows it shows.
    std::function<std::vector<std::string>(SimWindowHarness&, std::unique_ptr<QWidget>&)> run;
    // The rows the window shows for n names.
    std::function<std::vector<std::string>(int n)> rows;
    // The forms the printer may send the listing in besides the simulator's own.
    std::vector<ListingForm> forms;
};

// The file window on a label printer of profile (its model in every language list).
TfrmDLFile* OpenFileWindow(SimWindowHarness& h, std::unique_ptr<QWidget>& w, bool templates) {
    auto* f = new TfrmDLFile(h.ctx);
    w.reset(f);
    f->show();
    QCoreApplication::processEvents();
    h.sim->WaitUntilQuiet(30, 5000);
    if (templates) f->SetUIStatus_Template(true);
    return f;
}

void StartFilePrinter(SimWindowHarness& h, const char* profile) {
    h.Start("QZ677", profile);
    h.ctx.CmdFamily = CmdFamilyTspl;
    h.ctx.CurBaseModel = "QZ677";
    ASSERT_EQ(PrtPrinterCreator(h.ctx, "QZ677"), 0);
    h.sim->SetValue("control_codes", "standard");
}

// n two-character key codes: "AA", "AB" ...
std::vector<std::string> KeyCodes(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back({static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)});
    return out;
}

std::vector<std::string> NamesOf(const char* pattern, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(Numbered(pattern, i));
    return out;
}

// The TSPL printer of the file manager, n names in its flash storage.
void StartTsplPrinter(SimWindowHarness& h, int n) {
    h.ctx.ProtocolModels_TSPL = ",Y57,";
    h.Start("Y57", "tspl");
    for (int i = 0; i < n; ++i) h.sim->SetObject(printer_sim::kTsplFlashKind, Numbered("TEMPLATE_%03d.BAS", i), {1});
}

std::vector<ListingRow> ListingRows() {
    std::vector<ListingRow> rows;
    // The TSPL file manager's listing of its flash storage, read on showing.
    rows.push_back({"templet manager", "tspl_line:ZZZFILES",
                    StartTsplPrinter,
                    [](SimWindowHarness& h, std::unique_ptr<QWidget>& w) {
                        auto* m = static_cast<T_frmTempletManage*>(h.ctx.Windows->Create(h.ctx, "T_frmTempletManage"));
                        w.reset(m);
                        m->show();
                        QCoreApplication::processEvents();
                        return ListTexts(m->lstImagesList);
                    },
                    [](int n) { return NamesOf("TEMPLATE_%03d.BAS", n); }, TsplFilesForms()});
    // The TSPL download window: the listings before and after the download judge it.
    rows.push_back({"TSPL download", "tspl_line:ZZZFILES",
                    StartTsplPrinter,
                    [](SimWindowHarness& h, std::unique_ptr<QWidget>& w) {
                        auto* d = new T_frmDownloadFile_TSPL(h.ctx);
                        w.reset(d);
                        d->SetRamStorage(false);
                        d->show();
                        d->AddFile(h.t.root.Write("NEW.BIN", "\"NEW.BIN\",3,abc"));
                        d->btnDownload->click();
                        std::vector<std::string> stored;
                        const printer_sim::SimState state = h.sim->State();
                        for (const auto& [name, data] : state.objects.at(printer_sim::kTsplFlashKind))
                            stored.push_back(name);
                        return stored;
                    },
                    [](int n) {
                        std::vector<std::string> names = NamesOf("TEMPLATE_%03d.BAS", n);
                        names.insert(names.begin(), "NEW.BIN");
                        return names;
                    },
                    TsplFilesForms()});
    // The file window's three lists in each language: the printer's object kind, the names it
    // stores (pattern) and another entry the list leaves out, the names the window shows.
    enum class List { Pictures, Templates, Auto };
    struct FileList {
        const char* what;
        const char* profile;
        const char* fault;
        const char* kind;
        const char* stored;
        const char* other;  // "" for none
        List list;
        const char* shown;
        std::vector<ListingForm> (*forms)();
    };
    const FileList fileLists[] = {
        {"file window TSPL pictures", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "PICTURE_%03d.BMP",
         "ZZ.BAS", List::Pictures, "PICTURE_%03d.BMP", TsplCardForms},
        {"file window TSPL templates", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "TEMPLATE_%03d.BAS",
         "A.BMP", List::Templates, "TEMPLATE_%03d.BAS", TsplCardForms},
        {"file window TSPL auto templates", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "AUTO_%03d.BAS", "",
         List::Auto, "AUTO_%03d.BAS", TsplCardForms},
        {"file window DPL pictures", "ppl-dpl", "dpl:WG", printer_sim::kDplPictureKind, "PICTURE%03d", "",
         List::Pictures, "PICTURE%03d.BMP", DplForms},
        {"file window pictures", "ppl-v1", "getval:bitmaps", "bitmaps", "E_object_%03d.prn", "", List::Pictures,
         "object_%03d.prn", ObjectListForms},
        {"file window templates", "ppl-v1", "getval:labels", "labels", "E_object_%03d.prn", "", List::Templates,
         "object_%03d.prn", ObjectListForms},
        {"file window auto templates", "ppl-v1", "getval:autoform", "autoform", "E_object_%03d.prn", "", List::Auto,
         "object_%03d.prn", ObjectListForms},
    };
    for (const FileList& l : fileLists) {
        rows.push_back({l.what, l.fault,
                        [l](SimWindowHarness& h, int n) {
                            StartFilePrinter(h, l.profile);
                            for (int i = 0; i < n; ++i) h.sim->SetObject(l.kind, Numbered(l.stored, i), {'B', 'M'});
                            if (*l.other) h.sim->SetObject(l.kind, l.other, {1});
                        },
                        [l](SimWindowHarness& h, std::unique_ptr<QWidget>& w) {
                            TfrmDLFile* f = OpenFileWindow(h, w, l.list != List::Pictures);
                            switch (l.list) {
                                case List::Pictures:
                                    f->btnGetAllImage->click();
                                    return TableNames(f->lvFonts);
                                case List::Templates:
                                    f->btnGetAllTmp->click();
                                    return TableNames(f->ListView1);
                                case List::Auto:
                                    break;
                            }
                            f->btnGetAutoTmp->click();
                            return ListTexts(f->lsbAutoTmp);
                        },
                        [l](int n) {
                            const std::vector<std::string> names = NamesOf(l.shown, n);
                            return l.list == List::Auto ? std::vector<std::string>{JoinText(names, ",")} : names;
                        },
                        l.forms()});
    }
    rows.push_back({"font window", "getval:fonts",
                    [](SimWindowHarness& h, int n) {
                        h.Start("QV-K715", "esc");
                        h.ctx.CmdFamily = CmdFamilyEsc;
                        ASSERT_EQ(PrtPrinterCreator(h.ctx, "QV-K715"), 0);
                        for (int i = 0; i < n; ++i) h.sim->SetObject("fonts", Numbered("E_font_%03d.ttf", i), {7});
                    },
                    [](SimWindowHarness& h, std::unique_ptr<QWidget>& w) {
                        auto* f = new TfrmDLF(h.ctx);
                        w.reset(f);
                        f->show();
                        QCoreApplication::processEvents();
                        h.sim->WaitUntilQuiet(30, 5000);
                        f->btnReadFont->click();
                        return TableNames(f->lvFonts);
                    },
                    [](int n) { return NamesOf("font_%03d.ttf", n); }, ObjectListForms()});
    // The NV graphics window's key codes: a printer holding more than 40 sends them in groups.
    rows.push_back({"NV graphics window", "gs_paren_l",
                    [](SimWindowHarness& h, int n) {
                        h.Start("QV-K715E", "esc");
                        h.sim->SetCommandSet(1);
                        h.sim->SetValue("nv_capacity", "500000");
                        h.sim->SetNvKeyCodes(KeyCodes(n));
                    },
                    [](SimWindowHarness& h, std::unique_ptr<QWidget>& w) {
                        auto* f = new TForm29(h.ctx);
                        w.reset(f);
                        f->show();
                        f->btnGetAllImage->click();
                        std::vector<std::string> codes;
                        for (int i = 0; i < f->itemList->topLevelItemCount(); ++i)
                            codes.push_back(f->itemList->topLevelItem(i)->text(0).toStdString());
                        return codes;
                    },
                    KeyCodes,
                    {}});
    return rows;
}

// The printers: how many names they hold and how they send the listing.
struct ListingPrinter {
    const char* what;
    int names;
    bool pieces;
    int baud;  // > 0: every answer over a line of this rate
};
const ListingPrinter kPrinters[] = {
    {"a few names", 3, false, 0},
    {"a few names in pieces", 3, true, 0},
    {"a few names at 9600 baud", 3, false, 9600},
    {"more names than one read takes", 120, false, 0},
    {"more names than one read takes, in pieces", 120, true, 0},
    // Longer than the first-byte deadlines: a listing whose bytes keep coming is read on.
    {"more names than one read takes, at 9600 baud", 120, false, 9600},
};

Seen Observe(const ListingRow& row, const ListingForm* form, const ListingPrinter& printer) {
    Seen seen;
    SimWindowHarness h;
    row.start(h, printer.names);
    if (!h.sim) return seen;
    if (form) {
        printer_sim::ListingForms forms = h.sim->State().listingForms;
        form->apply(forms);
        h.sim->SetListingForms(forms);
    }
    h.sim->SetLineBaud(printer.baud);
    // The first byte alone, then a few bytes, then the rest, each after a pause longer than a
    // read's idle gap and well within its first-byte deadline.
    if (printer.pieces) h.sim->SetFault(row.fault, printer_sim::Fault::Split({1, 6}, 120));
    std::unique_ptr<QWidget> w;
    seen.rows = row.run(h, w);
    seen.boxes = h.BoxTexts();
    w.reset();
    // Every exchange ran within the click: what the printer took is logged by now.
    for (const LogEntry& e : h.sim->Commands())
        seen.written.push_back(printer_sim::KindName(e.kind) + " " + e.name + ": " + Hex(e.raw));
    return seen;
}

// One window's listing in one form: the simulator's own (form -1) or one of the row's.
struct ListingCase {
    size_t row;
    int form;
};

std::vector<ListingCase> ListingCases() {
    std::vector<ListingCase> cases;
    const std::vector<ListingRow> rows = ListingRows();
    for (size_t r = 0; r < rows.size(); ++r)
        for (int f = -1; f < static_cast<int>(rows[r].forms.size()); ++f) cases.push_back({r, f});
    return cases;
}

struct ListingsWhole : ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingsWhole, EveryListingIsReadToItsEndHoweverItComes) {
    const ListingRow row = ListingRows().at(GetParam().row);
    const ListingForm* form = GetParam().form < 0 ? nullptr : &row.forms.at(static_cast<size_t>(GetParam().form));
    // The listing as the simulator has always sent it, at once: what every other printer matches.
    const Seen reference = Observe(row, nullptr, kPrinters[0]);
    EXPECT_EQ(reference.rows, row.rows(kPrinters[0].names)) << Describe(reference);
    for (const ListingPrinter& printer : kPrinters) {
        SCOPED_TRACE(printer.what);
        const Seen seen = Observe(row, form, printer);
        EXPECT_EQ(seen.rows, row.rows(printer.names)) << Describe(seen);
        EXPECT_EQ(seen.boxes, reference.boxes) << Describe(seen);
        if (printer.names == kPrinters[0].names) {
            EXPECT_EQ(seen.written, reference.written) << Describe(seen);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ListingsWhole, ::testing::ValuesIn(ListingCases()),
                         [](const ::testing::TestParamInfo<ListingCase>& info) {
                             const ListingRow row = ListingRows().at(info.param.row);
                             std::string name = row.what;
                             if (info.param.form >= 0) name += std::string(" ") + row.forms.at(info.param.form).what;
                             return TestNameOf(name);
                         });

// An empty storage answered with one byte (a NUL, or a byte that ends a line) is an empty listing,
// not a failed one: the file manager lists nothing and says nothing, and the download that reads
// the listing before and after it runs as with a storage that holds names.
struct EmptyStorage : ::testing::TestWithParam<Bytes> {};

TEST_P(EmptyStorage, AnsweredWithOneByteListsNoneAndTheDownloadsRun) {
    const std::vector<ListingRow> rows = ListingRows();
    for (const size_t r : {size_t{0}, size_t{1}}) {
        const ListingRow& row = rows.at(r);
        SCOPED_TRACE(row.what);
        const Seen reference = Observe(row, nullptr, kPrinters[0]);
        const Bytes empty = GetParam();
        const ListingForm form{"one byte", [empty](printer_sim::ListingForms& f) { f.tsplFilesEmpty = empty; }};
        for (const ListingPrinter& printer : {kPrinters[0], kPrinters[1], kPrinters[2]}) {
            SCOPED_TRACE(printer.what);
            ListingPrinter none = printer;
            none.names = 0;
            const Seen seen = Observe(row, &form, none);
            EXPECT_EQ(seen.rows, row.rows(0)) << Describe(seen);
            EXPECT_EQ(seen.boxes, reference.boxes) << Describe(seen);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, EmptyStorage, ::testing::Values(Bytes{0}, Bytes{'\r'}, Bytes{' '}),
                         [](const ::testing::TestParamInfo<Bytes>& info) { return "byte_" + std::to_string(info.param.at(0)); });

}  // namespace
