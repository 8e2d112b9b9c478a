#pragma once
// TfrmTestMain: the developer window for trying the Wi-Fi value exchanges by hand. At most one
// exists (Context::TestWindow); it is a top-level window without owner that stays open beside the
// main window, and is freed at shutdown. Its captions are fixed developer texts; its actions
// report through message boxes and the developer debug log.
//
// The "+" button pops up three items:
//  - key read: the Wi-Fi state key (120) through the printer connection;
//  - Wi-Fi value read: do "wifi_read_params", the printer's "OK" / "NG", then the six Wi-Fi
//    values into the debug log (the password masked); the first value the printer does not
//    answer ends the read with a box that says so;
//  - Wi-Fi value write: the test values, do "wifi_update_params", then up to six collects of the
//    printer's "OK" / "NG", each after a pause that keeps the windows responsive.
//
// Setting (Option.ini, section "Developer"): TestWifiPassword, the password the write item sends
// (default 70536181).
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QTabWidget;
class QToolButton;
struct Context;

inline constexpr char DefaultTestWifiPassword[] = "70536181";
// The password of the write item: Option.ini [Developer] TestWifiPassword, the default when the
// setting is absent or empty.
std::string ReadTestWifiPassword(Context& ctx);
// The values the write item sends, in order: name (with its quotes) and value.
std::vector<std::pair<std::string, std::string>> TestWifiValues(Context& ctx);

class TfrmTestMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmTestMain(Context& ctx, QWidget* parent = nullptr);

    // ---- events ----
    void FormCreate();
    void btnSetFmWClick();
    void btnMoreClick();
    void mitemPara_Wifi_Name_Get01Click();
    void mitemPara_Wifi_Name_Get02Click();
    void mitemPara_Wifi_Name_Set02Click();

    // ---- controls ----
    QPushButton* btnSetFmW;
    QTabWidget* pagecA;
    QWidget* tabsA;
    QPlainTextEdit* mmoA;
    QWidget* tabsB;
    QFrame* Panel1;
    QToolButton* sbtnA;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* btnMore;
    QMenu* PMenuMore;
    QAction* mitemPara_Wifi_Name_Get01;
    QAction* mitemPara_Wifi_Name_Get02;
    QAction* mitemPara_Wifi_Name_Set02;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The item's body inside the way out (ExchangeWayOut), with the action controls disabled
    // while it runs and an exception shown with its tag.
    template <class Body>
    void RunItem(const char* tag, Body body);
    void KeyRead();
    void WifiRead();
    void WifiWrite();
    // The "_Err_ReadData" box of the Wi-Fi items.
    void ShowReadFailed();
    Context& ctx_;
};

// The routines of the one test window.
void CreateTestWindow(Context& ctx);
// CreateTestWindow when needed, then shows the window (not modal).
void ShowTestWindow(Context& ctx);
// Frees the window when it exists.
void FreeTestWindow(Context& ctx);
// The window while it exists, else null.
TfrmTestMain* TestWindowOf(Context& ctx);
