#pragma once
// Rows of a block window's group box, top-down: a label, its control and an optional unit label
// to the right, each made by Make<T> with the form's names. The group box takes the height of its
// rows when the last row is placed.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "core/codepage_tables.h"
#include "ui/common/form_utils.h"

struct BlockFormRows {
    QGroupBox* group;
    int width;          // the group box's width
    int labelWidth = 120;
    int y = 22;

    BlockFormRows(QWidget* form, const char* name, int left, int top, int groupWidth)
        : group(Make<QGroupBox>(form, name, {left, top, groupWidth, 40})), width(groupWidth) {}

    // A label and its control; unit: the name of a unit label after a control of controlWidth.
    template <class T>
    T* Row(const char* label, const char* control, int controlWidth, const char* unit = nullptr,
           const char* unitText = nullptr) {
        Make<QLabel>(group, label, {12, y + 4, labelWidth, 17});
        T* c = Make<T>(group, control, {labelWidth + 16, y, controlWidth, 23});
        if (unit) {
            const int x = labelWidth + 22 + controlWidth;
            auto* u = Make<QLabel>(group, unit, {x, y + 4, width - x - 8, 17});
            if (unitText) u->setText(unitText);
        }
        y += 28;
        return c;
    }
    // A control across the whole row (check boxes).
    template <class T>
    T* Whole(const char* control) {
        T* c = Make<T>(group, control, {12, y + 2, width - 24, 20});
        y += 26;
        return c;
    }
    // A note across the row under a field (read-only texts beside it).
    QLabel* Note(const char* name) {
        auto* l = Make<QLabel>(group, name, {12, y, width - 24, 17});
        y += 22;
        return l;
    }
    // Fixes the group's height; returns the top for the next group below it.
    int End() {
        group->resize(width, y + 6);
        return group->y() + group->height() + 6;
    }
};

// The serial-port group gpbCOM: baud rate, flow control, data bits, parity and stop bits. A form
// with this group holds its controls by deriving from SerialPortRows.
struct SerialPortRows {
    QComboBox *cmbBaudrate = nullptr, *cmbFlowControl = nullptr, *cmbDataBits = nullptr, *cmbParity = nullptr,
              *cmbStopBits = nullptr;

    // Makes the group on the form at top; returns the top for the next group.
    int AddSerialPortGroup(QWidget* form, int top, int width) {
        BlockFormRows com(form, "gpbCOM", 8, top, width);
        cmbBaudrate = com.Row<QComboBox>("lblBaudrate", "cmbBaudrate", 150);
        cmbFlowControl = com.Row<QComboBox>("lblFlowControl", "cmbFlowControl", 150);
        cmbDataBits = com.Row<QComboBox>("lblDataBits", "cmbDataBits", 150);
        cmbParity = com.Row<QComboBox>("lblParity", "cmbParity", 150);
        cmbStopBits = com.Row<QComboBox>("lblStopBits", "cmbStopBits", 150);
        return com.End();
    }
};

// Item lists several block windows share.
// The serial-port lists: flow control, data bits, parity and stop bits.
inline void FillSerialCombos(QComboBox* flow, QComboBox* dataBits, QComboBox* parity, QComboBox* stopBits) {
    FillCombo(flow, {"HW Flow Control", "XON/XOFF"});
    FillCombo(dataBits, {"7", "8"});
    FillCombo(parity, {"NONE", "ODD", "EVEN"});
    FillCombo(stopBits, {"1", "2"});
}
// The serial baud rates "9600" to "115200".
inline void FillBaudrateCombo(QComboBox* combo) { FillCombo(combo, {"9600", "19200", "38400", "57600", "115200"}); }
// The numbers first to last as the items.
inline void FillNumberItems(QComboBox* combo, int first, int last) {
    TextArray items;
    for (int i = first; i <= last; ++i) items.push_back(std::to_string(i));
    FillCombo(combo, items);
}
// The international character sets in the order of their numbers.
inline void FillIntlCharsetCombo(QComboBox* combo) {
    TextArray items;
    for (const char* name : IntlCharsetNames()) items.emplace_back(name);
    FillCombo(combo, items);
}
