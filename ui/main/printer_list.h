#pragma once
// The printer list of the main window: a list view of four columns without headers, one row per
// entry of PrinterList.txt (caption: the name; sub-items: port type, port string, note). Rows
// are drawn by the window itself: the selected row white on navy, the others black on white.
#include <QStyledItemDelegate>
#include <QTreeWidget>

// The list view. Click is its click event: a mouse click on a row, or beside every row (which
// first clears the selection), and a key that moves the selection to another row.
class TPrinterListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TPrinterListView(QWidget* parent = nullptr);

    // The data role of column 0 that holds the row's line index in the file.
    static constexpr int LineIndexRole = Qt::UserRole + 1;
    // Blank left on each side of a cell's text.
    static constexpr int CellTextMargin = 2;

    // Widens each column whose widest text does not fit it in the list's font; a column never
    // narrows. Each distinct text is measured once.
    void FitColumnsToTexts();

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressed_ = false;
};

// lvPrinterListCustomDrawItem: draws one cell of a row, from the left edge of its column.
class TPrinterRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
