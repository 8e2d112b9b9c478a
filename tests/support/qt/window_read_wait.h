#pragma once
// A parameter window opened on the simulator as its user opens it: shown, and left until its first
// read is over: the read its ReadTimer starts, then the read of its read button when the window
// reads only on one (readButton; empty: none), the simulator quiet after each.
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>

#include "support/qt/wait_events.h"
#include "tools/printer-sim/printer_sim.h"

inline void ShowAndAwaitRead(QWidget* window, const printer_sim::PrinterSim& sim, const std::string& readButton = {}) {
    window->show();
    for (QTimer* t : window->findChildren<QTimer*>())
        if (t->objectName() == "ReadTimer") WaitWithEvents([t] { return !t->isActive(); }, 5000);
    if (!readButton.empty()) {
        sim.WaitUntilQuiet(10, 3000);
        if (auto* read = window->findChild<QPushButton*>(QString::fromStdString(readButton))) read->click();
    }
    sim.WaitUntilQuiet(10, 3000);
}
