/*
 * Answers the main window's tool buttons and developer menu by opening windows, running printer
 * actions or starting the firmware tool. A typical click passes Gate, asks a launching rule for a
 * window class and hands that to Open, which sets properties on the new window before raising it;
 * a stopped gate ends the click. The firmware button is the one that may leave the program: it
 * checks for the tool, sends the entry command and only then starts the tool.
 */
#include "ui/main/tool_launch.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "comm/basic_info_gate.h"
#include "comm/optional_libs.h"
#include "comm/printed_length.h"
#include "comm/printer_selection.h"
#include "comm/tool_launch_rules.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "platform/usb_devices.h"
#include "ui/common/message_step.h"
#include "ui/common/window_factory.h"
#include "ui/main/frm_main_mobile.h"
#include "ui/main/frm_test_main.h"

namespace {

// While it lives, the main window's exchange (the gate before a window opens, too) runs inside
// its way out, which a stop leaves open.
class MainWindowWayOut {
public:
    // Without a main window the optional stays empty, and the exchange runs with no way out of its
    // own.
    MainWindowWayOut(Context& ctx, QWidget* mainWindow) {
        if (mainWindow) wayOut_.emplace(ctx, mainWindow, WayOutStop::EndsExchange);
    }

private:
    std::optional<ExchangeWayOut> wayOut_;
};

// A stop ends the gate with goOn false.
bool Gate(Context& ctx, QWidget* mainWindow = nullptr) {
    // goOn starts true and the gate clears it through the reference.
    bool goOn = true;
    // The object needs a name: an unnamed temporary would be destroyed before the gate runs. It
    // ends when Gate returns, so the way out is closed before any window opens.
    const MainWindowWayOut wayOut(ctx, mainWindow);
    ReadBasicInfoGate(ctx, goOn);
    return goOn;
}

// Returns -1 when there is no window factory. extra runs before the window is brought to the top,
// so the properties it sets are already in place by then.
int Open(Context& ctx, const std::string& className, bool bringToTop,
         const std::function<void(QWidget*)>& extra = {}) {
    if (!ctx.Windows) return -1;
    return ctx.Windows->Open(ctx, className, [&](QWidget* w) {
        if (extra) extra(w);
        if (bringToTop) BringFormToTop(w);
    });
}

// Developer mode: which list chose the window, and the number of the choice.
void ShowChoice(Context& ctx, const LaunchChoice& c, const char* title, const char* prompt) {
    // Kind 1 shows the text of the list that decided, kind 2 a notice without text; other kinds go
    // straight to the number.
    if (c.NoticeKind == 1) ShowDevNotice(ctx, c.ListText, 1);
    else if (c.NoticeKind == 2) ShowDevNotice(ctx, "", 2);
    DevInputBox(ctx, title, prompt, std::to_string(c.Number));
}

std::string WithPath(Context& ctx, const char* key, const std::string& path) {
    return ReplaceTextFirst(LangText(ctx, key), "{0}", path);
}

}  // namespace

// The result tells whether the button belongs to the table, not whether a window opened: a stopped
// gate still returns true, so the caller does not look for another handler. An entry with an empty
// class name counts as unknown.
bool ToolButtonClick(Context& ctx, const std::string& button, QWidget* mainWindow) {
    const ToolButtonSpec* entry = FindToolButton(button);
    if (!entry || !*entry->ClassName) return false;
    if (entry->Gate && !Gate(ctx, mainWindow)) return true;
    Open(ctx, entry->ClassName, entry->BringToTop, [&](QWidget* w) {
        if (button == "btnWifiFireware") w->setProperty(WifiModuleProperty, true);
    });
    return true;
}

// The main window is disabled before the gate and enabled again on both paths; leaving that out
// after a stopped gate would lock the user out of it.
void btnParameterSettingClick(Context& ctx, QWidget* mainWindow) {
    if (mainWindow) mainWindow->setEnabled(false);
    if (Gate(ctx, mainWindow)) {
        const LaunchChoice c = ChooseParameterWindow(ctx);
        // In developer mode this window comes in addition to the chosen one, and before it.
        if (ctx.DeveloperMode) Open(ctx, ParaDevWindowClass, false);
        ShowChoice(ctx, c, "Title:Test - SetParaSetType", "SetParaSetType:");
        Open(ctx, c.ClassName, true);
    }
    if (mainWindow) mainWindow->setEnabled(true);
}

void btnPrintConfigInfoClick(Context& ctx) { PrintConfigPage(ctx); }

void btnPrintTextClick(Context& ctx, QWidget* mainWindow) {
    if (!Gate(ctx, mainWindow)) return;
    const std::string cls = ChoosePrintTextWindow(ctx);
    // An empty class means the rules chose no window, and the click ends silently.
    if (cls.empty()) return;
    Open(ctx, cls, false, [&](QWidget* w) {
        // The paper width is fetched only for this class, and only once its window has been
        // created.
        if (cls == "T_frmPrintTextMobile") w->setProperty(PaperWidthProperty, QString::fromStdString(GetPaperWidthMm(ctx)));
    });
}

void btnWifiClick(Context& ctx, QWidget* mainWindow) {
    if (!Gate(ctx, mainWindow)) return;
    const LaunchChoice c = ChooseWifiWindow(ctx);
    ShowChoice(ctx, c, "Title:Test - WifiSetType", "WifiSetType:");
    Open(ctx, c.ClassName, c.BringToTop);
}

void btnDownloadFontClick(Context& ctx, QWidget* mainWindow) {
    if (Gate(ctx, mainWindow)) Open(ctx, ChooseDownloadFontWindow(ctx), true);
}

void btnDownloadImagesClick(Context& ctx, QWidget* mainWindow) {
    if (Gate(ctx, mainWindow)) Open(ctx, ChooseDownloadImagesWindow(ctx), true);
}

void btnRfidSetClick(Context& ctx) { Open(ctx, ChooseRfidWindow(ctx), false); }

// Passes no main window, so a gate the table asks for runs without a way out.
void btnWifiFirewareClick(Context& ctx) { ToolButtonClick(ctx, "btnWifiFireware"); }

// Takes one of two ways: a firmware window when the rules name one, otherwise the separate tool.
void btnDFUClick(Context& ctx, QWidget* mainWindow) {
    if (!Gate(ctx, mainWindow)) return;
    const std::string cls = ChooseFirmwareWindow(ctx);
    if (!cls.empty()) {
        // Set to false explicitly, as the same property is set to true for btnWifiFireware.
        Open(ctx, cls, true, [](QWidget* w) { w->setProperty(WifiModuleProperty, false); });
        return;
    }
    // The printer leaves normal work on the entry bytes: look for the tool before sending them.
    if (!FirmwareToolPresent(ctx)) return;
    bool sent = false;
    {
        // The inner block ends the way out as soon as the entry bytes are dealt with, before the
        // tool is started.
        const MainWindowWayOut wayOut(ctx, mainWindow);
        sent = SendFirmwareEntry(ctx);
    }
    // If sending failed or was stopped, the tool is not started.
    if (sent) StartFirmwareTool(ctx);
}

// A failed read with an empty error text shows no box at all.
void Button1Click(Context& ctx) {
    if (!Gate(ctx)) return;
    std::string value, error;
    if (ReadPrintedLength(ctx, true, value, error)) {
        ShowInfoBox(ctx, ReplaceTextFirst(LangText(ctx, LangKey("FormMain_Mobile_Button1MSG", "{1}")), "{1}", value));
    } else if (!error.empty()) {
        ShowErrorBox(ctx, error);
    }
}

void btnLearnClick(Context& ctx, LearnKind kind, const std::string& continueLearnTip,
                   const std::string& restorePrompt) {
    PrinterLearn(ctx, kind, continueLearnTip, restorePrompt);
}

void btnLabelAutoLearnClick(Context& ctx) { LabelAutoLearn(ctx); }

void btnConnectTestClick(Context& ctx) { ConnectTest(ctx); }

// A path set in the context wins. Otherwise the parts are joined without adding a separator, so
// ExeDir has to end with a slash: "/opt/app/" gives "/opt/app/FWUpdate/Tarnivex".
std::string FirmwareToolPath(const Context& ctx) {
    if (!ctx.FirmwareToolPath.empty()) return ctx.FirmwareToolPath;
    return ctx.ExeDir + "FWUpdate/Tarnivex";
}

bool FirmwareToolPresent(Context& ctx) {
    const std::string path = FirmwareToolPath(ctx);
    const QFileInfo info(QString::fromStdString(path));
    // A relative path is refused because it would depend on the current folder. isFile keeps out
    // folders, which can carry the executable permission as well.
    if (info.isAbsolute() && info.isFile() && info.isExecutable()) return true;
    ShowErrorBox(ctx, WithPath(ctx, LangKey("Lang_Tool_FirmwareToolMissing", "{0}"), path));
    return false;
}

// Checks the tool again itself, so it can be called alone and also notices a file that vanished
// since an earlier check.
bool StartFirmwareTool(Context& ctx) {
    if (!FirmwareToolPresent(ctx)) return false;
    const std::string path = FirmwareToolPath(ctx);
    const QFileInfo info(QString::fromStdString(path));
    // The program itself with no arguments: nothing of the user's reaches a shell.
    if (!QProcess::startDetached(info.absoluteFilePath(), QStringList())) {
        ShowErrorBox(ctx, WithPath(ctx, LangKey("Lang_Tool_FirmwareToolStartFail", "{0}"), path));
        return false;
    }
    return true;
}

void mitemUltPrtParaDynamicAClick(Context& ctx) { CmdsDllShowForm(ctx, "UltPrtParaDynamicA"); }

void mitemTest__Cmds_PrtExecuteCmdByNoClick(Context& ctx) {
    // The outputs are not shown; they end with this local variable.
    CmdByNoOutputs out;
    CmdsDllExecuteCmdByNo(ctx, "CMD9999040101", 0, {}, out);
}

void mitemTest__Test01Click(Context& ctx, int mainWindowHeight) {
    ShowInfoBox(ctx, "Height____x:" + std::to_string(mainWindowHeight));
}

void mitemSysParaClick(Context&) {}

// Goes around Open, because the test window is a single one that is shown again rather than
// created anew on each click.
void mitemFrmTestMainClick(Context& ctx, QWidget* mainWindow) {
    if (Gate(ctx, mainWindow)) ShowTestWindow(ctx);
}

void mitemGetPrtBasNameClick(Context& ctx, const IdentifiedModel& identified) {
    ShowInfoBox(ctx, "Test - PrtDefName:" + identified.EntryName + ",PrtBasName:" + identified.ModelName);
}

void mitemGetVidpidClick(Context& ctx, const std::string& sysUsbDevices) {
    // One box follows the other per device; with no storage device attached nothing is shown.
    for (const std::string& id : ListUsbStorageDeviceIds(sysUsbDevices)) ShowInfoBox(ctx, "这个u盘的硬件特征码是" + id);
}
