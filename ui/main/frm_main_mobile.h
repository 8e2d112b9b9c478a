#pragma once
// T_frmMain_Mobile: the main window. It lives from start-up to the end of the program. Its first
// showing loads the configuration, the language texts, the customer edition, the model and
// command-family lists and the printer list, and selects the first printer; every selection sets
// the shared state of the context (comm/printer_selection.h) and lays out the feature buttons.
//
// The window's parts are split over three files: this one (creation, first showing, captions,
// optional command library), ui/main/printer_list.cpp (the printer list, its editing and the
// selection) and ui/main/feature_buttons.cpp (which feature buttons show and where). Controls are
// public members named as the controls (their objectName is the same), so the handlers of the
// tool buttons can reach them.
#include <QWidget>
#include <array>
#include <string>

#include "comm/printer_selection.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Context;

class TPrinterListView;

class T_frmMain_Mobile : public QWidget {
    Q_OBJECT
public:
    explicit T_frmMain_Mobile(Context& ctx, QWidget* parent = nullptr);
    ~T_frmMain_Mobile() override;

    Context& Ctx() { return ctx_; }

    // ---- creation, first showing, destruction ----
    void FormCreate();
    // Runs once, when the window is first shown.
    void FormShow();
    void FormDestroy();
    void InitFormFrame();
    void InitLanguage();
    void InitCmdsLibrary();
    void RegisterLibraryCallbacks();
    void LoadModelList();
    void btnQuitClick();

    // ---- printer list (ui/main/printer_list.cpp) ----
    // Fills the list from PrinterList.txt (the default line first when it has no entry), selects
    // the first row and runs the selection. The callers empty the list first.
    void LoadPrinterList();
    // The selection of the clicked row; a click beside every row selects the last row again.
    void lvPrinterListClick();
    // IdentifySelectedModel of the selected row's name.
    IdentifiedModel IdentifySelectedModel();
    std::string GetSelectedPortType() const;
    std::string GetSelectedPortSettings() const;
    std::string GetSelectedNotes() const;
    void btnAddPrinterClick();
    void btnModifyPrinterClick();
    void btnDeletePrinterClick();
    void btnReadIpClick();
    int RowCount() const;
    void SelectRow(int index);
    int SelectedRow() const;  // -1 when no row is selected

    // ---- feature buttons (ui/main/feature_buttons.cpp) ----
    // Puts the button in the next cell of the two-column grid and counts it.
    void SetBtnPosi(QWidget* button);
    // Which feature buttons show for the current model, their places, and the heights of the
    // scroll box and the window.
    void LayoutFeatureButtons();

    // ---- fields ----
    int LastSelectedIndex = 0;
    bool SkipReselectOnce = false;
    int ButtonCount = 0;
    int ButtonGridTop = 27;
    int ButtonGridLeft = 33;
    int ButtonGridRows = 0;
    std::string DeletePrinterPrompt;
    std::string RestorePrompt;
    std::string ContinueLearnTip;

    // ---- controls ----
    QLabel* lblPrinterList;
    TPrinterListView* lvPrinterList;
    QPushButton* btnAddPrinter;
    QPushButton* btnModifyPrinter;
    QPushButton* btnDeletePrinter;
    QPushButton* btnConnectTest;
    QScrollArea* sBoxA;
    QWidget* sBoxAContent;  // the scroll box's client, parent of the feature buttons
    // Feature buttons, in the order of the layout table.
    QPushButton* btnPrintText;
    QPushButton* btnPrinterInformation;
    QPushButton* btnSetCodepage;
    QPushButton* btnPrintConfigInfo;
    QPushButton* btnDownloadFont;
    QPushButton* btnTempletManage;
    QPushButton* btnParameterSetting;
    QPushButton* Button1;
    QPushButton* btnCommandTest;
    QPushButton* btnDownloadImages;
    QPushButton* btnWifi;
    QPushButton* Button3;
    QPushButton* btnSetBTFunction2;
    QPushButton* btnDownloadUserFont;
    QPushButton* btnRfidSet;
    QPushButton* btnLabelAutoLearn;
    QPushButton* btnAdvancedSettings;
    QPushButton* btnPrinterStatus;
    QPushButton* btnReadIp;
    QPushButton* btnWifiFireware;
    QPushButton* btnFactorySetting;
    QPushButton* btnLabelLearn;
    QPushButton* btnContinueLearn;
    QPushButton* btnWifiSecret;  // hidden as designed; never laid out
    QPushButton* btnDFU;
    QPushButton* btnQuit;
    QPushButton* btnMore;
    QTabWidget* pagecA;
    QWidget* tabsA;
    QGroupBox* gpbFunction;
    QMenu* PMenuMore;
    QMenu* mitemTest;
    QAction* mitemFrmTestMain;
    QAction* mitemGetPrtBasName;
    QAction* mitemUltPrtParaDynamicA;
    QAction* mitemTest__Cmds_PrtExecuteCmdByNo;
    QAction* mitemTest__Test01;
    QAction* mitemSysPara;
    QAction* mitemGetVidpid;

    // The feature buttons in layout order.
    std::array<QPushButton*, 23> FeatureButtons() const;

    // Design sizes.
    static constexpr int DesignClientWidth = 775;
    static constexpr int DesignClientHeight = 798;
    static constexpr int ShownClientWidth = 503;
    static constexpr int FeatureButtonWidth = 192;
    static constexpr int FeatureButtonHeight = 41;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    // The window's height is set by the layout; it stays fixed unless the border is sizeable.
    void SetClientHeight(int height);
    void ShowListWriteError();
    // The printer dialog created at start-up (or, without one, the main window's own instance).
    QWidget* PrinterDialog();
    // Empties the list, loads it again, selects row (the last row when row is beyond it) and runs
    // the selection once more.
    void ReloadAndSelect(int row);
    // The file line of a row (rows skip the lines that name no port string).
    int LineIndexOfRow(int row) const;
    int RowOfLineIndex(int lineIndex) const;

    Context& ctx_;
    bool shown_ = false;
    bool sizeable_ = false;
    QWidget* ownPrinterDialog_ = nullptr;
};

// Puts the window at the top of the window order without moving or resizing it.
void BringFormToTop(QWidget* form);
