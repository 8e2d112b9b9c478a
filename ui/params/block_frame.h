#pragma once
// The frame shared by the block parameter windows. A window reads the printer's whole parameter
// block when it is shown, decodes it into its controls by its layout table (core/param_codecs.h),
// and on Set encodes the controls back into the same block and writes the whole block; bytes no
// control covers go back as read.
//
// A window is data: its class name, language key prefix, code-page family, read and write
// service, behaviour flags and layout table (BlockWindowSpec), plus the controls it builds with
// the names of its form. The frame does the rest: showing (FormShow), the read, SplitSetting,
// ReplacePrintSetting, btnSetClick with the PIN rule, the write and the result boxes, Timer1, the
// key filters, the value checks and the three ways of hiding the language group.
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/param_codecs.h"

class QComboBox;
class QLineEdit;
class QPushButton;
struct Context;

// Which parameter-block service pair a window reads and writes with (comm/param_block.h).
enum class BlockService {
    EscVariable,  // EscReadParamBlock / EscWriteParamBlock: ParaBlockLength, 256 or 512 bytes
    Esc256,       // EscReadParamBlock256 / EscWriteParamBlock256
    Esc256Ex,     // EscReadParamBlock256Ex (sum test off while ParaFormVariantFlag) / ...256
    Tspl,         // TsplReadParamBlock / TsplWriteParamBlock
    Cpcl,         // CpclReadParamBlock / CpclWriteParamBlock
};

// How the language group is hidden for the models of OnlyChinese.
enum class OnlyChineseMode {
    None,
    A,  // btnSet up by the group's height, btnClose at btnSet's top, window shorter
    B,  // gpbOther to gpbLanguage's top, both buttons up, window shorter
    C,  // gpbOther to gpbLanguage's top; buttons and height kept
};

struct BlockWindowSpec {
    std::string ClassName;     // "T_frmParaSet_G784"
    bool HasCodePageList = true;
    std::string CodePageFamily;  // family key of FillCodePageCombo
    BlockService Service = BlockService::Esc256;
    OnlyChineseMode OnlyChinese = OnlyChineseMode::None;
    bool StayOpenOnFailedReadInDeveloperMode = false;
    std::string NumberKeyExtra;  // further keys CheckImportNumber lets through ("-", "ABCDEFabcdef")
    bool StayOpenAfterWrite = false;  // a successful write leaves the window open with the block read back
    // Set runs the value check of every bounded edit the user changed before encoding, also of
    // the one that still has the focus (a Set from the keyboard skips its focus-out check)
    // (false: the edits go out as they stand, checked only when they lose the focus). An edit
    // that still shows what the block gave it is not checked: it goes back as read.
    bool CheckValuesOnWrite = true;
    // Captions: (control name, language key). Keys are written out in full
    // so that the key-completeness test sees them.
    std::vector<std::pair<std::string, std::string>> Captions;
};

class TBlockParaFrame : public QDialog {
    Q_OBJECT
public:
    TBlockParaFrame(Context& ctx, BlockWindowSpec def);
    ~TBlockParaFrame() override;

    bool HasBlock() const { return !block_.empty(); }
    const std::vector<uint8_t>& Block() const { return block_; }
    const CodecEnv& Env() const { return env_; }
    // The service the window reads and writes its block with.
    BlockService Service() const { return def_.Service; }

    // Published methods, wired to the form's events.
    void FormShow();
    void SplitSetting();
    void ReplacePrintSetting();
    void btnSetClick();
    void btnCloseClick();
    void Timer1Timer();
    // Key filters: a key that does not pass is set to 0 (discarded).
    void CheckImportBTN(char32_t& key);
    void CheckImportBTP(char32_t& key);
    void CheckImportNumber(char32_t& key);
    void CheckIPNumber(char32_t& key);  // "." moves the focus to the next control
    void CheckValue(QLineEdit* edit);

    QTimer* Timer1 = nullptr;

protected:
    // The window's layout; called for every decode and encode (it may depend on the model).
    virtual BlockLayout Layout() const = 0;
    // Captions and list items; the frame's part sets the common captions and the window description's Captions.
    virtual void InitLanguage();
    // Runs right before the read, inside the same way out: the window's own queries, and its
    // run-time layout values into env_. false: no read; the window stays open without a block
    // (its own failure box already shown).
    virtual bool PrepareRead() { return true; }
    // The PIN rule of btnSetClick: true lets the write go on. The frame's rule: the trimmed PIN
    // must have exactly 4 characters, else "_Err_BTPWD_Len". The trimmed text goes back to the edit.
    virtual bool CheckPin(QLineEdit* pin);
    // Runs after SplitSetting has put a block into the controls.
    virtual void Decoded() {}

    // For the window's constructor: the key filter of an edit (typing and pasting, through
    // SetTypedKeyFilter of ui/common/key_filter.h), and a numeric edit's bounds.
    enum class KeyFilter { Name, Pin, Number, Ip };
    void SetKeyFilter(QLineEdit* edit, KeyFilter filter);
    // After the language font: captions grow to their text, the controls right of a grown label
    // move with it, and group boxes and the window widen to hold them.
    void FitCaptions();
    void SetNumberBounds(QLineEdit* edit, int min, int max);
    // The usual edits: a name or PIN with its length limit and key filter, a number with its
    // length limit, number filter and bounds.
    void SetTextEdit(QLineEdit* edit, int maxLength, KeyFilter filter);
    void SetNumberEdit(QLineEdit* edit, int maxLength, int min, int max);
    // btnSet and btnClose side by side at top, then FinishForm with the form's width and height.
    void FinishFormWithButtons(int width, int top);
    // Fixes the window size and binds every field of Layout() to its control by name; call at the
    // end of the constructor. A field whose control the form lacks throws std::logic_error.
    void FinishForm(int width, int height);
    // The caption of a control from the language file (empty text: unchanged).
    void SetCaption(const std::string& control, const std::string& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The first showing runs FormShow once the window is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;

    Context& ctx_;
    BlockWindowSpec def_;
    CodecEnv env_;
    std::vector<uint8_t> block_;  // the last block read; empty while the window holds none

private:
    void ReadBlock();
    // Writes the block, then reads it back: true only when the printer answered the read with a
    // whole block that does not show the write left undone (BlockWriteLeftAsHeld against held,
    // the block as the window had it before encoding), within the printer's store time
    // (ReadBackWithinStoreTime). stored: the block the last read-back answered (empty: none).
    bool WriteBlock(const std::vector<uint8_t>& held, std::vector<uint8_t>& stored);
    void HideLanguageGroup();
    // The states of the controls. For the write (forWrite), an edit that still shows the text the
    // last decoding gave it has no state, so its bytes go back as read (except a gated text field
    // whose gate is closed: that one is written empty).
    FieldStates ControlStates(bool forWrite = false);
    // Whether the edit shows something else than the last decoding gave it.
    bool EditChanged(const QLineEdit* edit) const;
    void SetBusy(bool busy);
    // The bound control of a layout field (bound on first use when the layout grew since).
    QObject* ControlOf(const std::string& name);

    struct Bound {
        QLineEdit* edit;
        int min, max;
    };
    std::vector<Bound> bounds_;
    std::map<std::string, QObject*> controls_;
    std::map<const QLineEdit*, QString> decoded_;  // each edit's text after the last decoding
    bool shown_ = false;
};
