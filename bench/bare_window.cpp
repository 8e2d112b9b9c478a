// The yardstick of the start-up benchmark: a Qt program that shows one empty window and quits as
// soon as its event loop is idle. It reports the moment before its event loop starts the way the
// utility does ("startup: MessageLoop" on standard error).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(503, 600);
    window.show();
    std::fprintf(stderr, "startup: MessageLoop\n");
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
