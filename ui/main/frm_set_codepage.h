#pragma once
// T_frmSetCodepage: sets the character code page of the selected printer. The user picks a code
// page by name; CPCL printers get the CPCL COUNTRY command inside a label header, all others the
// ESC/POS command ESC t n with the name's ESC/POS number. The port is opened when the window is
// shown and closed when it closes. The printer answers neither command and no read gives the code
// page back, so a write that went out is reported as sent, never as saved. The open and the write
// run inside the way out (ExchangeWayOut).
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
struct Context;

// The CPCL label header line sent before COUNTRY: "! 0 0 200 300 1" CR LF (offset 0, resolutions
// 0 and 200, height 300, quantity 1).
inline constexpr uint8_t CpclCodePageHeader[] = {0x21, 0x20, 0x30, 0x20, 0x30, 0x20, 0x32, 0x30, 0x30,
                                                 0x20, 0x33, 0x30, 0x30, 0x20, 0x31, 0x0D, 0x0A};

// The bytes that set code page `name` on `model`: for a model named anywhere in cpclModels
// (a plain substring test, so a name inside a longer list name counts) the header, "COUNTRY ",
// the name and CR LF in the ANSI code page; otherwise 1B 74 n with n the name's ESC/POS number.
// Raises ConversionError (core/general.h) when that number is not a byte; empty when the ANSI code
// page does not hold a character of the name (never sent with stand-ins).
std::vector<uint8_t> BuildSetCodePageBytes(const Context& ctx, const std::string& model,
                                           const std::string& cpclModels, const std::string& name);

// The family key of the names offered to `model`: "QV-K_R846" for the K715 and R846 models,
// otherwise the default family.
std::string CodePageFamilyForModel(const Context& ctx, const std::string& model);

class T_frmSetCodepage : public QDialog {
    Q_OBJECT
public:
    explicit T_frmSetCodepage(Context& ctx, QWidget* parent = nullptr);
    ~T_frmSetCodepage() override;

    void FormShow();
    void btnSetClick();
    void btnCloseClick();
    // Closing closes the port (also when the window is freed without being closed).
    void done(int r) override;

    QLabel* lblCodepage;
    QComboBox* cmbCodepage;
    QPushButton* btnSet;
    QPushButton* btnClose;

protected:
    // The first showing opens the window once it is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

private:
    void ClosePort();

    Context& ctx_;
    bool shown_ = false;
    bool busy_ = false;
    bool portClosed_ = false;
};
