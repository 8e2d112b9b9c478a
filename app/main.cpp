// The program block: unit defaults, start-up, the global objects, the windows and the message
// loop; the shutdown runs when the main window is destroyed.
#include <sys/socket.h>
#include <unistd.h>

#include <QLocale>
#include <QSocketNotifier>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/dev_new_prt.h"
#include "comm/optional_libs.h"
#include "core/background_writer.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/msgbox_routines.h"
#include "core/startup.h"
#include "platform/usb_devices.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_message_boxes.h"
#include "ui/common/window_factory.h"
#include "ui/common/zorv_application.h"

namespace {

// SIGTERM and SIGINT end the message loop, so the program shuts down in order (a session that
// ends, Ctrl+C in a terminal). The handler only writes to a socket; the loop does the rest.
int g_signalFd[2] = {-1, -1};

void OnSignal(int) {
    char c = 1;
    ssize_t n = ::write(g_signalFd[0], &c, 1);
    (void)n;
}

void QuitOnSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app]() {
        char c;
        ssize_t n = ::read(g_signalFd[1], &c, 1);
        (void)n;
        app.quit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainBegan = std::chrono::steady_clock::now();
    ZorvApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    Context ctx;
    ctx.Env = MakeSystemEnvironment(args);
    // Boxes shown with Qt; waits keep the windows alive; an exception that reaches the event loop
    // is shown in an error box.
    ctx.MsgBoxes = std::make_shared<QtMessageBoxes>(ctx);
    // Only the GUI thread processes window messages, without the user's input while an exchange
    // waits; a wait on a worker thread (the transfers) just waits.
    UseGuiWaitSteps(ctx, app);
    // Work handed over from other threads (command-library callbacks) runs on the GUI thread.
    ctx.PostToGuiThread = [&app](std::function<void()> job) {
        QMetaObject::invokeMethod(&app, std::move(job), Qt::QueuedConnection);
    };
    ctx.ThousandsSeparator = QLocale::system().groupSeparator().toStdString();
    ctx.DecimalSeparator = QLocale::system().decimalPoint().toStdString();
    // The attached USB devices (model identification) and the printer connection of TZorvVar.
    if (!ctx.UsbDevices) ctx.UsbDevices = std::make_shared<LibusbDeviceList>(ctx);
    if (!ctx.MakePrinterConnection) ctx.MakePrinterConnection = MakeDevNewPrt;
    // The result logs of a printer selection are written beside the window thread.
    ctx.ResultLogWriter = std::make_unique<BackgroundWriter>();
    app.OnUnhandledException = [&ctx](const std::string& what) { ShowErrorBox(ctx, what); };
    // Diagnostics: ZORV_STARTUP_TRACE=1 lists the start-up and shutdown steps on standard error,
    // each with the milliseconds since main() began and since the step before ("startup: step",
    // a tab, "at 12.3 ms +0.4 ms").
    if (const char* trace = std::getenv("ZORV_STARTUP_TRACE"); trace && *trace && std::string(trace) != "0") {
        ctx.StartupTrace = [mainBegan, last = mainBegan](const std::string& step) mutable {
            const auto now = std::chrono::steady_clock::now();
            using Ms = std::chrono::duration<double, std::milli>;
            std::fprintf(stderr, "startup: %s\tat %.2f ms +%.2f ms\n", step.c_str(), Ms(now - mainBegan).count(),
                         Ms(now - last).count());
            last = now;
        };
    }
    QuitOnSignals(app);

    // Unit initialisation.
    InitUnitDefaults(ctx);

    // The program block.
    ctx.ToolKind = 1;
    StartUp(ctx);
    CreateGlobalObjects(ctx);
    TraceStartupStep(ctx, "ConstLangV.LanguageId=" + ctx.ConstLangV->LanguageId);
    TraceStartupStep(ctx, "ConstLangV.LangIniFile=" + ctx.ConstLangV->LangIniFile);
    TraceStartupStep(ctx, "ConstLangV.MsgTitleError=" + ctx.ConstLangV->MsgTitleError);

    // Shutdown steps of the layers above the core (run by FreeGlobalObjects).
    ctx.UnloadLangLibrary = [&ctx]() {
        LangDllUnInit(ctx);
        FreeLangDll(ctx);
    };
    ctx.UnloadCmdsLibrary = [&ctx]() {
        CmdsDllUnInit(ctx);
        FreeCmdsDll(ctx);
    };

    // The windows. Tool windows are created when they are opened; the printer dialog's hidden
    // instance is created before the main window, whose showing uses it.
    auto factory = std::make_shared<WindowFactory>();
    RegisterAllWindows(*factory);
    ctx.Windows = factory;
    TraceStartupStep(ctx, "CreatePrinterDialog");
    std::unique_ptr<QWidget> printerDialog(factory->Create(ctx, "T_frmPrinterManage"));
    TraceStartupStep(ctx, "CreateMainWindow");
    std::unique_ptr<QWidget> mainWindow(factory->Create(ctx, "T_frmMain_Mobile"));

    int rc = 0;
    if (mainWindow) {
        TraceStartupStep(ctx, "ShowMainWindow");
        mainWindow->show();
        TraceStartupStep(ctx, "MessageLoop");
        rc = app.exec();
    } else {
        std::fprintf(stderr, "The main window is not available in this build.\n");
        rc = 1;
    }
    // Destroying the main window runs FreeGlobalObjects; without one it runs here.
    mainWindow.reset();
    if (ctx.ConstVar || ctx.ConstLangV || ctx.GlobalVar || ctx.ZorvVar || ctx.DebugLogLock) FreeGlobalObjects(ctx);
    printerDialog.reset();
    return rc;
}
