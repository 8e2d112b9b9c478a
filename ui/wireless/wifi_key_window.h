#pragma once
// TWifiKeyWindow: what the Wi-Fi windows over numbered keys share on top of the key-window frame:
// the controls every one of them has (state and mode rows, the STA and AP pages with their SSID,
// DHCP, address, password-needed and password rows, the action buttons), made with their object
// names by the row makers below in the order the window calls them, their wiring and their first
// state. A window builds its form with these makers and its own rows, fills its texts and its key
// table, then calls WireWifiWindow.
//
// The rules of the shared rows:
// - the mode row shows while the state is on, the page too once a mode is chosen; only the tab
//   of the mode is shown and made current;
// - the AP password rows show while a password is needed;
// - the AP password is shown in the clear while its box is ticked; the STA password too, unless
//   the window has its own rule.
// The window is read when first shown, unless the window decides otherwise.
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "ui/common/key_window.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class TWifiKeyWindow : public TKeyParaFrame {
    Q_OBJECT
public:
    TWifiKeyWindow(Context& ctx, const char* className);

    QLabel *lblWifiState = nullptr, *lblWifiMode = nullptr, *lblWifiSTA_WifiName = nullptr,
           *lblWifiSTA_DHCP = nullptr, *lblWifiSTA_Ip = nullptr, *lblWifiSTA_Pwd = nullptr,
           *lblWifiAP_WifiName = nullptr, *lblWifiAP_PwdNeeded = nullptr, *lblWifiAP_Ip = nullptr,
           *lblWifiAP_Pwd = nullptr;
    QComboBox *cmbWifiState = nullptr, *cmbWifiMode = nullptr, *cmbWifiSTA_DHCP = nullptr,
              *cmbWifiAP_PwdNeeded = nullptr;
    QLineEdit *edtWifiSTA_Ip = nullptr, *edtWifiSTA_Pwd = nullptr, *txtWifiAP_WifiName = nullptr,
              *edtWifiAP_Ip = nullptr, *edtWifiAP_Pwd = nullptr;
    QCheckBox *chkShowPwd = nullptr, *chkShowPwdAPAbout = nullptr;
    QTabWidget* PagecA = nullptr;
    QWidget *TabsSTA = nullptr, *TabsAP = nullptr;
    QPushButton *btnRead = nullptr, *btnWrite = nullptr, *btnWifiRestoreFactorySetting = nullptr,
                *btnOpenWifi = nullptr, *btnCloseWifi = nullptr;

    // Handlers of the form.
    void FormShow() override;
    virtual void btnReadClick() = 0;
    virtual void btnWriteClick() = 0;
    virtual void btnWifiRestoreFactorySettingClick() = 0;
    void cmbWifiStateChange();
    void cmbWifiModeChange();
    virtual void cmbWifiSTA_DHCPChange() = 0;
    void cmbWifiAP_PwdNeededChange();
    virtual void chkShowPwdClick();
    void chkShowPwdAPAboutClick();

protected:
    // The form's top layout with the head: the state row, the rows between adds (may be empty),
    // the mode row.
    QVBoxLayout* BuildWifiHead(const std::function<void(QGridLayout*)>& between = {});
    // The pages: OpenTabPage makes a page of PagecA with its grid (the STA page makes PagecA
    // first); CloseTabPage stretches the space below the page's last row and adds it under title.
    QGridLayout* OpenStaPage();
    QGridLayout* OpenApPage();
    QGridLayout* OpenTabPage(QWidget*& page, const char* name);
    void CloseTabPage(QWidget* page, const char* title);
    // The shared rows. A hint edit, where a window has one, is made (on the grid's widget, under
    // its name) right before its row and put in the row's third column. The passwords take at most
    // WifiPwdMaxLength characters and only the password keys, the AP SSID only the SSID keys, the
    // AP address only the decimal keys.
    static QLineEdit* MakeHint(QWidget* parent, const char* name);
    void AddStaDhcpRows(QGridLayout* s, QLineEdit** dhcpHint = nullptr, QLineEdit** ipHint = nullptr);
    void AddStaPasswordRows(QGridLayout* s);
    void AddApNameRow(QGridLayout* a);
    void AddApIpRow(QGridLayout* a);
    void AddApPwdNeededRow(QGridLayout* a, QLineEdit** hint = nullptr);
    void AddApPasswordRows(QGridLayout* a);
    // The restore button, and the open, close (both hidden), read and write buttons, on parent.
    void MakeRestoreButton(QWidget* parent);
    void MakeActionButtons(QWidget* parent);

    // The captions of the shared controls (the window sets those of its own, the STA password
    // box, the AP password-needed row and the restore button), and the state, mode, DHCP and
    // password-needed lists.
    void LoadWifiTexts(int staCode, int apCode);
    // Every list of the window without a selection, as wide as its items; after the lists are
    // filled.
    void UnselectCombos();

    // After the form, the texts and the keys: the action buttons (these and more), the wiring of
    // the shared controls, their first state, the icon and the font.
    void WireWifiWindow(std::vector<QWidget*> moreActions = {});

    // Runs an exchange on the connection's key port in the window's area. An exception closes the
    // port and shows it (ShowExchangeException). Answers false, and runs nothing, without a connection.
    bool OnKeyPort(const std::function<void(TDevNewPrt&, DevNewPrtKeyPort&)>& exchange);
    // The write rules of the windows that save: unlocked in factory mode where the model needs it,
    // the status read after the save where the model answers one, the first key that does not go
    // out ends the write.
    KeyWriteRules SavingWriteRules(bool save, int pauseMs) const;

    bool StateOn() const;
    bool StaMode() const;
    bool DhcpOff() const;
    bool ApPwdNeededYes() const;
    // Whether the Set checks the AP password: while the password-needed list does not show "no"
    // (or is not settable: neededSettable false) and the AP authentication list (null when not
    // settable) does not show mode 0. Not while every one of these lists holds a key the printer
    // lacked and shows what that left there: nothing calls for a password then, and none is written.
    bool ApPasswordCalledFor(bool neededSettable, const QComboBox* apAuth) const;
    // The same for the STA password: while the no-password box (null where the window has none)
    // is not ticked and the STA authentication list (null when not settable) does not show mode 0.
    // Not while every one of these controls holds a key the printer lacked and shows what that
    // left there (an open network's printer lacking key 121 is not asked for a password); with
    // neither control a password is always called for.
    bool StaPasswordCalledFor(const QCheckBox* noPassword, const QComboBox* staAuth) const;

    uint8_t area_ = 1;

private:
    // The rule of both: a password is called for unless one of the controls that decide it says
    // none is needed (each given with whether it says so now; a null control is not on the
    // window), and not while every one of them holds a key the printer lacked.
    bool PasswordCalledFor(std::initializer_list<std::pair<const QWidget*, bool>> deciders) const;
};
