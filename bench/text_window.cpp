// The yardstick of the start-up benchmark: the least that the main window's first paint needs, in
// a Qt program of its own: a window with a label, a line edit, a push button and a 3 x 3 table,
// all with text (a window with text loads Qt's font list, which an empty window never does). It
// reports the moment before its event loop starts the way the utility does with
// ZORV_STARTUP_TRACE ("startup: MessageLoop", a tab, "at <ms since main() began> ms" on standard
// error), and quits once the table has been painted and the event loop is idle.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

// Quits the application after the first paint of the watched widget.
class QuitAfterPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto mainBegan = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Printers");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Printer list", &window));
    layout->addWidget(new QLineEdit("QV-K715", &window));
    layout->addWidget(new QPushButton("Add printer", &window));
    auto* table = new QTableWidget(3, 3, &window);
    table->setHorizontalHeaderLabels({"Model", "Port", "Notes"});
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            table->setItem(row, column, new QTableWidgetItem(QString("Cell %1,%2").arg(row).arg(column)));
    layout->addWidget(table);
    QuitAfterPaint quit;
    table->viewport()->installEventFilter(&quit);
    window.resize(503, 600);
    window.show();
    const std::chrono::duration<double, std::milli> sinceMain = std::chrono::steady_clock::now() - mainBegan;
    std::fprintf(stderr, "startup: MessageLoop\tat %.2f ms\n", sinceMain.count());
    return app.exec();
}
