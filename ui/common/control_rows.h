#pragma once
// Rows of controls that a tool window shows or hides per model and stacks top-down without gaps.
// A row holds references to its controls (a label and an edit or combo box, typically); the
// controls belong to their window. The manager owns its rows.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

struct Context;

class TObj_Ult_PrtPara {
public:
    TObj_Ult_PrtPara() = default;
    ~TObj_Ult_PrtPara() { Clear(); }
    TObj_Ult_PrtPara(const TObj_Ult_PrtPara&) = delete;
    TObj_Ult_PrtPara& operator=(const TObj_Ult_PrtPara&) = delete;

    // Appends the control; returns its index.
    int AddControl(QWidget* control);
    // Forgets every control (last to first); the controls themselves stay.
    void Clear();

    QList<QPointer<QWidget>> Controls;  // guarded: a control its window has freed is skipped
    bool Visible = true;
    std::string Name;  // used only in the layout record of the debug log
    int TheHeight = 0;
};

class TObj_Ult_PrtParaManage {
public:
    // ctx receives the layout record in its debug log; without one nothing is logged.
    explicit TObj_Ult_PrtParaManage(Context* ctx = nullptr) : ctx_(ctx) {}
    ~TObj_Ult_PrtParaManage() { Clear(); }
    TObj_Ult_PrtParaManage(const TObj_Ult_PrtParaManage&) = delete;
    TObj_Ult_PrtParaManage& operator=(const TObj_Ult_PrtParaManage&) = delete;

    // Appends the row, which the manager owns from now on; returns its index.
    int Add(std::unique_ptr<TObj_Ult_PrtPara> row);
    // Creates an empty row, appends it and returns it.
    TObj_Ult_PrtPara* AddNew();
    // Frees every row, last to first; the windows' controls are left as they are.
    void Clear();

    // Hides every control of every row, then stacks the visible rows from top down: each control
    // of a row goes to the row's y (left edge and size kept) and is shown; the next row starts
    // TheHeight + 6 below. Returns the y after the last shown row (top when none is shown).
    int Layout(int top);

    static constexpr int SpaceOfHeight = 6;

    std::vector<std::unique_ptr<TObj_Ult_PrtPara>> Rows;
    int ShownCount = 0;

private:
    Context* ctx_;
};
