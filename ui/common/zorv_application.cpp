/*
 * Wraps Qt's event delivery in a catch, so that an exception from a handler goes to a replaceable
 * callback instead of unwinding through the event loop.
 */
#include "ui/common/zorv_application.h"

#include <QMessageBox>
#include <exception>

ZorvApplication::ZorvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    OnUnhandledException = [](const std::string& what) {
        QMessageBox::critical(nullptr, QString(), QString::fromStdString(what));
    };
}

bool ZorvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (OnUnhandledException) OnUnhandledException(e.what());
    } catch (...) {
        if (OnUnhandledException) OnUnhandledException("Unknown error");
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}
