/*
 * Keeps rows of widgets and stacks the visible ones under each other. The manager owns the rows,
 * while a row only refers to its widgets, so clearing either deletes no widget. Layout reads the
 * rows afresh on each call and can be repeated after a row's Visible or TheHeight changes.
 */
#include "ui/common/control_rows.h"

#include "core/context.h"
#include "core/logs.h"

int TObj_Ult_PrtPara::AddControl(QWidget* control) {
    Controls.append(QPointer<QWidget>(control));
    return static_cast<int>(Controls.size()) - 1;
}

void TObj_Ult_PrtPara::Clear() {
    while (!Controls.isEmpty()) Controls.removeLast();
}

int TObj_Ult_PrtParaManage::Add(std::unique_ptr<TObj_Ult_PrtPara> row) {
    Rows.push_back(std::move(row));
    return static_cast<int>(Rows.size()) - 1;
}

TObj_Ult_PrtPara* TObj_Ult_PrtParaManage::AddNew() {
    Rows.push_back(std::make_unique<TObj_Ult_PrtPara>());
    return Rows.back().get();
}

void TObj_Ult_PrtParaManage::Clear() {
    while (!Rows.empty()) Rows.pop_back();
}

int TObj_Ult_PrtParaManage::Layout(int top) {
    // Hiding comes first for all rows, so a control listed in both a hidden and a visible row ends
    // up shown.
    for (const auto& row : Rows) {
        if (!row) continue;
        for (const auto& control : row->Controls)
            if (control) control->setVisible(false);
    }
    // With top 10 and heights 20 and 24 the rows start at 10 and 36, and 66 is returned, the last
    // gap included.
    int y = top;
    ShownCount = 0;
    std::string record;
    for (const auto& row : Rows) {
        if (!row || !row->Visible) continue;
        record += "\r\n" + row->Name + ",Top:" + std::to_string(y) + ",TheHeight:" + std::to_string(row->TheHeight) +
                  ",SpaceOfHeight:" + std::to_string(SpaceOfHeight) +
                  ",sum:" + std::to_string(row->TheHeight + SpaceOfHeight);
        for (const auto& control : row->Controls) {
            if (!control) continue;
            control->setVisible(true);
            control->move(control->x(), y);
        }
        ++ShownCount;
        y += row->TheHeight + SpaceOfHeight;
    }
    if (ctx_) WriteDebugLog(*ctx_, record);
    return y;
}
