#pragma once
#include <QApplication>
#include <functional>
#include <string>

// The application object. An exception that reaches the event loop is caught here and its
// message shown in an error box, so one failing handler never ends the program.
class ZorvApplication : public QApplication {
public:
    ZorvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the message of an exception that reached the event loop (an error box by default).
    std::function<void(const std::string&)> OnUnhandledException;
};
