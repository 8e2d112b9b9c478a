// Every listing a window reads to show or to judge is read to its own end: the same printer
// answering its listing in pieces with pauses between them, or holding so many names that the
// listing is longer than one read, gives the same rows, the same bytes written and the same
// messages as when it answers at once; with more names than one read takes the rows are all of
// them. The TSPL file manager and its download, the file window's pictures, templates and auto
// templates in each of its languages (TSPL, DPL, the private protocol's lists), the font window
// and the NV graphics window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include "core/general.h"
#include "support/qt/sim_window_harness.h"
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
                    [](int n) { return NamesOf("TEMPLATE_%03d.BAS", n); }});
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
                    }});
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
    };
    const FileList fileLists[] = {
        {"file window TSPL pictures", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "PICTURE_%03d.BMP",
         "ZZ.BAS", List::Pictures, "PICTURE_%03d.BMP"},
        {"file window TSPL templates", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "TEMPLATE_%03d.BAS",
         "A.BMP", List::Templates, "TEMPLATE_%03d.BAS"},
        {"file window TSPL auto templates", "ppl-tsc", "tspl_file_list", printer_sim::kTsplCardKind, "AUTO_%03d.BAS", "",
         List::Auto, "AUTO_%03d.BAS"},
        {"file window DPL pictures", "ppl-dpl", "dpl:WG", printer_sim::kDplPictureKind, "PICTURE%03d", "",
         List::Pictures, "PICTURE%03d.BMP"},
        {"file window pictures", "ppl-v1", "getval:bitmaps", "bitmaps", "E_object_%03d.prn", "", List::Pictures,
         "object_%03d.prn"},
        {"file window templates", "ppl-v1", "getval:labels", "labels", "E_object_%03d.prn", "", List::Templates,
         "object_%03d.prn"},
        {"file window auto templates", "ppl-v1", "getval:autoform", "autoform", "E_object_%03d.prn", "", List::Auto,
         "object_%03d.prn"},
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
                        }});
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
                    [](int n) { return NamesOf("font_%03d.ttf", n); }});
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
                    KeyCodes});
    return rows;
}

// The printers: how many names they hold and how they send the listing.
struct ListingPrinter {
    const char* what;
    int names;
    bool pieces;
};
const ListingPrinter kPrinters[] = {
    {"a few names", 3, false},
    {"a few names in pieces", 3, true},
    {"more names than one read takes", 120, false},
    {"more names than one read takes, in pieces", 120, true},
};

Seen Observe(const ListingRow& row, const ListingPrinter& printer) {
    Seen seen;
    SimWindowHarness h;
    row.start(h, printer.names);
    if (!h.sim) return seen;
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

struct ListingsWhole : ::testing::TestWithParam<size_t> {};

TEST_P(ListingsWhole, EveryListingIsReadToItsEndHoweverItComes) {
    const ListingRow row = ListingRows().at(GetParam());
    const Seen reference = Observe(row, kPrinters[0]);
    EXPECT_EQ(reference.rows, row.rows(kPrinters[0].names)) << Describe(reference);
    for (const ListingPrinter& printer : kPrinters) {
        SCOPED_TRACE(printer.what);
        const Seen seen = Observe(row, printer);
        EXPECT_EQ(seen.rows, row.rows(printer.names)) << Describe(seen);
        EXPECT_EQ(seen.boxes, reference.boxes) << Describe(seen);
        if (printer.names == kPrinters[0].names) {
            EXPECT_EQ(seen.written, reference.written) << Describe(seen);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ListingsWhole, ::testing::Range<size_t>(0, ListingRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = ListingRows().at(info.param).what;
                             for (char& c : name)
                                 if (c == ' ' || c == '-' || c == ',') c = '_';
                             return name;
                         });

}  // namespace
