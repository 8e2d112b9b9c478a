#pragma once
// The stored-graphics windows (TForm10 ZPL, TForm29 ESC/POS) against the printer simulator: the
// printer of each in its mode with room for a large picture, the window made (not shown yet),
// and the graphics the printer lists and the window shows.
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "core/editions.h"
#include "support/qt/sim_window_harness.h"
#include "ui/transfer/form10_zpl_graphics.h"
#include "ui/transfer/form29_esc_graphics.h"

struct GraphicsWindowWorld {
    bool zpl;
    SimWindowHarness h;
    std::unique_ptr<StoredGraphicsWindow> w;

    explicit GraphicsWindowWorld(bool zplWindow) : zpl(zplWindow) {
        if (zpl) {
            h.ctx.ProtocolTypeIniFile = "ProtocolType.ini";  // as the main window does: the model speaks CPCL
            LoadProtocolModelLists(h.ctx, TOemClass());
            h.Start("QV-R846PRO", "cpcl");
            h.sim->SetCommandSet(0);
            h.sim->SetValue("use_capacity", "1000");
            h.sim->SetValue("remain_capacity", "20000000");
            w = std::make_unique<TForm10>(h.ctx);
        } else {
            h.Start("QV-K715E", "esc");
            h.sim->SetCommandSet(1);
            h.sim->SetValue("nv_capacity", "20000000");
            w = std::make_unique<TForm29>(h.ctx);
        }
    }
    // The names the window shows: ZPL "<name>.GRF", ESC/POS the key codes.
    std::vector<std::string> Listed() const {
        QTreeWidget* list = zpl ? static_cast<TForm10*>(w.get())->lvFonts : static_cast<TForm29*>(w.get())->itemList;
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(zpl ? 1 : 0).toStdString());
        return out;
    }
    void Select(int row) {
        QTreeWidget* list = zpl ? static_cast<TForm10*>(w.get())->lvFonts : static_cast<TForm29*>(w.get())->itemList;
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Stores the graphics in the printer (names as Listed() shows them).
    void Store(const std::vector<std::string>& names) {
        if (!zpl) h.sim->SetNvKeyCodes(names);
        for (const std::string& n : names)
            h.sim->SetObject(zpl ? printer_sim::kZplGraphicKind : printer_sim::kNvGraphicKind, zpl ? "E:" + n : n,
                             printer_sim::Bytes(2, 0));
    }
    bool Holds(const std::string& name) const {
        if (zpl) return h.sim->Object(printer_sim::kZplGraphicKind, "E:" + name).has_value();
        const std::vector<std::string> codes = h.sim->State().nvKeyCodes;
        return std::find(codes.begin(), codes.end(), name) != codes.end();
    }
};
