#pragma once
// T_frmPrinterManage: the printer dialog. It adds an entry to PrinterList.txt or changes one: the
// model, the port type with its settings (USB, serial, parallel, network), a note; it can test
// the connection and search the network for a printer's address (TForm21).
//
// One instance is created at start-up and kept for the whole run; its controls keep their
// contents from one use to the next. The caller sets the fields below (as Qt properties of the
// same names, so the main window reaches them through the window factory), shows the dialog
// modally and reads Result: 0 when closed without saving, -1 after a successful save.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Context;

class T_frmPrinterManage : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Mode READ ModeValue WRITE SetModeValue)
    Q_PROPERTY(int EntryIndex READ EntryIndexValue WRITE SetEntryIndexValue)
    Q_PROPERTY(QString ModelName READ ModelNameValue WRITE SetModelNameValue)
    Q_PROPERTY(QString EntryName READ EntryNameValue WRITE SetEntryNameValue)
    Q_PROPERTY(QString PortType READ PortTypeValue WRITE SetPortTypeValue)
    Q_PROPERTY(QString PortSettings READ PortSettingsValue WRITE SetPortSettingsValue)
    Q_PROPERTY(QString Notes READ NotesValue WRITE SetNotesValue)
    Q_PROPERTY(int Result READ ResultValue WRITE SetResultValue)
    Q_PROPERTY(QString DefaultIp READ DefaultIpValue)

public:
    explicit T_frmPrinterManage(Context& ctx, QWidget* parent = nullptr);
    ~T_frmPrinterManage() override;

    // ---- operations ----
    void FormCreate();
    // Each showing: texts, controls for the mode, language font, Result = 0, the panels put into
    // the group box, the window's size.
    void FormShow();
    void InitLanguage();
    void InitControls();
    // Shows the panel of the chosen port type and fills it.
    void cmbPortTypeChange();
    // Shows btnIP only for a network-search model with the port type NET.
    void cmbPrinterNameChange();
    void btnConnectTestClick();
    void btnIPClick();
    void btnOKClick();
    void btnCloseClick();
    // The address shown for a network entry: Modify of a "NET," port string: its address;
    // otherwise DefaultIp.
    std::string GetNetIp() const;
    // The third ","-field of PortSettings (the TCP port).
    std::string GetNetPort() const;

    // ---- fields ----
    std::string Mode;  // "Add" or "Modify"
    int EntryIndex = 0;  // Modify: the entry (0 = first non-blank line of the file)
    std::string ModelName;  // Modify: the entry's model name after the name transformation
    std::string EntryName;  // Modify: the entry's name as stored
    std::string PortType;   // Modify: the stored port type; while open, the port type chosen
    std::string PortSettings;  // Modify: the stored port string
    std::string Notes;         // Modify: the stored note
    int Result = 0;
    std::string DefaultIp;

    // The ports of a kind ("COM", "LPT") the serial and parallel lists offer; ListSystemPorts
    // unless replaced (tests give fixed lists).
    std::function<std::vector<std::string>(const std::string& kind)> SystemPorts;

    // The models whose network entries offer the network search.
    static constexpr char NetSearchModels[] = ",QV-R846PRO,QUORB,";
    // Developer mode adds these to the model list.
    static const std::vector<std::string>& DeveloperModelItems();

    // ---- controls ----
    QLabel* lblPrinterName;
    QComboBox* cmbPrinterName;
    QLabel* lblPortType;
    QComboBox* cmbPortType;
    QGroupBox* gpbPortInformation;
    QFrame* pnlUSB;
    QLabel* lblUSB;
    QFrame* pnlSerial;
    QLabel* lblSerial;
    QComboBox* cmbSerialList;
    QLabel* lblBaudrate;
    QComboBox* cmbBaudrate;
    QLabel* lblDataBits;
    QComboBox* cmbDataBits;
    QLabel* lblParity;
    QComboBox* cmbParity;
    QLabel* lblStopBits;
    QComboBox* cmbStopBits;
    QLabel* lblFlowControl;
    QComboBox* cmbFlowControl;
    QFrame* pnlParallel;
    QLabel* lblParallelList;
    QComboBox* cmbParallel;
    QFrame* pnlTCPIP;
    QLabel* lblIPAddress;
    QLineEdit* txtIPAddress;
    QLabel* lblPort;
    QLineEdit* Edit1;
    QPushButton* btnIP;
    QLabel* lblNotes;
    QLineEdit* edtNotes;
    QPushButton* btnConnectTest;
    QPushButton* btnOK;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    // Shows one panel at the place of pnlUSB and hides the other three.
    void ShowPanel(QFrame* panel);
    void FillPortList(QComboBox* combo, const std::string& kind);
    bool IsNetSearchModel() const;
    // Serial settings never chosen get None, 8, 1, None.
    void PreselectSerialDefaults();
    // The port string of the controls for the chosen port type; "" for an unknown type (the
    // connection test uses "Invalid" there). No check of the address or port.
    std::string BuildPortString(const std::string& unknownType) const;
    void SetActionButtonsEnabled(bool enabled);

    QString ModeValue() const;
    void SetModeValue(const QString& v);
    int EntryIndexValue() const { return EntryIndex; }
    void SetEntryIndexValue(int v) { EntryIndex = v; }
    QString ModelNameValue() const;
    void SetModelNameValue(const QString& v);
    QString EntryNameValue() const;
    void SetEntryNameValue(const QString& v);
    QString PortTypeValue() const;
    void SetPortTypeValue(const QString& v);
    QString PortSettingsValue() const;
    void SetPortSettingsValue(const QString& v);
    QString NotesValue() const;
    void SetNotesValue(const QString& v);
    int ResultValue() const { return Result; }
    void SetResultValue(int v) { Result = v; }
    QString DefaultIpValue() const;

    Context& ctx_;
};
