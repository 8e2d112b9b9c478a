#pragma once
// T_frm_Mobile_CommandTest: the command console. A service technician sends raw bytes to the
// selected printer, typed as text or as hexadecimal bytes, once or repeatedly, and sees the
// printer's answer as hexadecimal text. Five independent send pages.
//
// Whatever the model's command family, the console talks through the ESC/POS module with the port
// string CurPortString. It makes the module's printer object for the fixed model name "KG743"
// when it is shown and gives the module back the printer object it had when it closes, so the
// selected printer's own object is untouched.
//
// The port stays open from the first send until a read through btnReadData, a stopped repeat, a
// failed send or the window's close. Every exchange (a send with its read, a repeat's tick, a read)
// runs inside the way out (ExchangeWayOut); a read through btnReadData that receives nothing says
// that the printer did not answer.
//
// Hexadecimal send text: "0x" (lower-case x) is dropped, line ends and commas count as blanks, and
// every item between blanks is one byte (the low 8 bits of its value). A page with an item that is
// not a hexadecimal number sends nothing: the box "Command Error!<index>|<item>" names the first
// such item (index from 0).
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "core/option_lists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTimer;
struct Context;

// The bytes of a hexadecimal send text (given as ANSI bytes). errorIndex is the index of the first
// item that is not a hexadecimal number (then bytes holds the items before it only), -1 when
// every item is one.
struct HexSendParse {
    std::vector<uint8_t> bytes;
    int errorIndex = -1;
    std::string errorItem;
};
HexSendParse CreateSendByteArray(const std::string& ansiText);

// The text of the "Command Error!" box of a bad item.
std::string CommandErrorText(int index, const std::string& item);

// Hexadecimal text (items between blanks) to the bytes of an ANSI text: an item above 126 and the
// item after it are the two bytes of one double-byte character; a last item above 126 with no
// item after it stays one byte. Items count by HexTextToInt, kept to their low 8 bits.
std::string HexItemsToAnsiBytes(const std::string& hexText);

// The corrections made when an edit is left: an empty or non-numeric text counts as "0"; an
// interval below 100 becomes "100"; a read length above 256 becomes "256", one of 0 or less "1".
std::string CorrectSleepTimeText(const std::string& text);
std::string CorrectReadLenText(const std::string& text);

class T_frm_Mobile_CommandTest : public QDialog {
    Q_OBJECT

public:
    explicit T_frm_Mobile_CommandTest(Context& ctx, QWidget* parent = nullptr);
    ~T_frm_Mobile_CommandTest() override;

    // The largest file "load file" takes: a page shows it at once (three characters a byte in
    // hexadecimal). A larger file is refused with its size and this one, and the page keeps its
    // text.
    static constexpr size_t kMaxLoadFileBytes = size_t{64} << 10;

    // ---- event handlers ----
    void FormCreate();
    void FormShow();
    void InitLanguage();
    // Closes the port, stops the timers and gives the module its printer object back; closing is
    // always allowed.
    void FormClose();
    void btnSendClick();
    void timSendTimer();
    void btnReadDataClick();
    void btnLoadFileClick();
    // The data type has changed: the current page is converted to the new type.
    void DataTypeChanged(bool toHex);
    void tabCommandPagesChange();
    void btnClearCurTabClick();
    void btnClearAllTabClick();
    void chkRecycleClick();
    void N1Click();  // copy
    void N2Click();  // paste
    void btnMoreClick();
    void mitemSendArea_SaveToLogClick();
    void mitemSendArea_LoadFromFileClick();
    void done(int r) override;

    // The current page (RE1 .. RE5).
    QTextEdit* CurrentPage() const;
    // Reads the current page into PageText (line ends CR LF) and PageAnsiText.
    void ReadCurrentPage();
    bool Repeating() const { return repeating_; }
    // True when the load method selected is the UTF-8 one.
    bool Utf8MethodSelected() const;

    // ---- window state ----
    bool PortOpened = false;
    std::vector<uint8_t> SendBytes;
    std::string PageAnsiText;  // bytes in the ANSI code page
    std::string PageText;      // UTF-8
    int ReadLen = 256;
    int SendCount = 0;
    std::string SendCaption, StopCaption, TimesSuffix;
    OptionList LoadMethods;

    // ---- controls and components ----
    QLineEdit* txtLoadFileName;
    QPushButton* btnLoadFile;
    QTabWidget* tabCommandPages;
    QWidget *P1, *P2, *P3, *P4, *P5;
    QTextEdit *RE1, *RE2, *RE3, *RE4, *RE5;
    QLabel* lblReadData;
    QTextEdit* txtReadData;
    QPushButton* btnReadData;
    QPushButton* btnMore;
    QLineEdit* edtlbl_FileLoadMethod;
    QComboBox* cmbFileLoadMethod;
    QGroupBox* gpbDataType;
    QRadioButton *rdoChar, *rdoHex;
    QCheckBox* chkRecycle;
    QLabel* lblRecycleTerTime;
    QLineEdit* txtSleepTime;
    QLabel* lblSleepTimeMin;
    QLabel* lblRecycleTimes;
    QCheckBox* chkSendAndRead;
    QLabel* lblReadDataLen;
    QLineEdit* txtReadLen;
    QPushButton* btnSend;
    QLabel* lblSendTip;
    QPushButton *btnClearCurTab, *btnClearAllTab, *btnClose;
    QTimer* timHintTip;
    QTimer* timSend;
    QMenu* PopMenu;
    QAction *N1, *N2;
    QMenu* PMenuMore;
    QMenu* mitemTest;
    QAction *mitemSendArea_SaveToLog, *mitemSendArea_LoadFromFile;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens CurPortString unless this window holds it open; false (after the box) when it fails.
    bool OpenPort();
    void ClosePort();
    // Ends a running repeat: send caption, timer off, interval editable, port closed.
    void StopRepeat();
    // A write failed: the repeat ends (or the port is closed) and the code is shown.
    void SendFailed(int code);
    // Reads up to ReadLen bytes after a send; the bytes received as hexadecimal text, or none.
    std::string ReadReply(bool& got);
    void SetPageText(QTextEdit* page, const std::string& text);
    void AppendReadText(const std::string& hex);
    void CorrectEdit(QLineEdit* edit);
    int EditNumber(QLineEdit* edit) const;

    Context& ctx_;
    bool shown_ = false;
    bool repeating_ = false;
    bool closed_ = false;
    uintptr_t previousEscHandle_ = 0;
};
