#pragma once
// TfrmMobileAdvancedSettings: up to three buttons for settings the main window does not show
// directly (the Bluetooth window, the printed length, the Wi-Fi module's firmware), each shown
// only for the models it serves and placed in the three-column grid of the tool-state object.
// The dialog is 600 pixels wide whatever the number of buttons; its height follows the rows.
#include <QDialog>

class QPushButton;
struct Context;

// Models with the printed-length button, and with the Wi-Fi firmware button (whose firmware
// window opens in OTA mode for the OTA models). Framed comma lists.
inline constexpr char PrintedLengthModels[] =
    ",QV-R671,QV-K715Q,QV-R589,G5PLUS,QV-K715E,QV-K715ES,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,QV-K715U,QV-K861U,"
    "Y6,UX-X47-L6,";
inline constexpr char WifiFwButtonModels[] = ",QV-R671,";
inline constexpr char WifiOtaModels[] = ",QV-R671,";

class TfrmMobileAdvancedSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 192;
    static constexpr int ButtonHeight = 41;

    explicit TfrmMobileAdvancedSettings(Context& ctx, QWidget* parent = nullptr);

    void FormCreate();
    void btnSetBTFunctionClick();
    void btnHeadLengthClick();
    void btnWifiFwUpdateClick();

    QPushButton* btnSetBTFunction = nullptr;
    QPushButton* btnHeadLength = nullptr;
    QPushButton* btnWifiFwUpdate = nullptr;

private:
    Context& ctx_;
};
