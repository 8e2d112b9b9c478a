#pragma once
// The frame of the key parameter windows over the key command module CMD_Key (the special K715S
// and K715Q windows, the K715S window with layout rows, the JF615 and the K583 windows), on the
// key-window frame (ui/common/key_window.h):
// - ReadTimer (10 ms) runs the first read once the window is shown, StatusClearTimer (5000 ms)
//   clears the status line after a finished read, tmCloseForm (100 ms) closes the window; all
//   three are one-shot and created disabled.
// - ReadSequence reads the items (bound with BindCmdKeys) on the port: before each item it shows "Reading <caption>..."
//   in the status line (when the item has a caption) and counts the request; a read routine
//   that fails (-1) sets the stop flag and every later item is skipped (items in NoStop excepted).
// - RunRead wraps the window's ReadParameters with the busy cursor: a read that did not finish
//   shows its error text in an error box.
// - Model tests of these windows: the framed test ("," + name + "," in the list) and the suffix
//   test (name + "," in the list).
#include <QStatusBar>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/common/key_window.h"

bool FramedIn(const std::string& name, const std::string& list);
bool SuffixIn(const std::string& name, const std::string& list);
// Key filters of the number edits: digits, backspace (8), carriage return (13), delete (127);
// the feed edits also take "-".
bool IsKeyCmdNumberKey(char32_t key);
bool IsKeyCmdFeedKey(char32_t key);
// A text key: the trimmed text of its edit; shown as it came.
KeyConverter KeyCmdTextConverter();

class TKeyCmdParaFrame : public TKeyParaFrame {
    Q_OBJECT
public:
    TKeyCmdParaFrame(Context& ctx, const char* className);

    QTimer *ReadTimer = nullptr, *StatusClearTimer = nullptr, *tmCloseForm = nullptr;
    QStatusBar* StatusBarA = nullptr;  // null: the window has no status line

    struct ReadOutcome {
        bool Done = false;
        std::string Error;
    };
    // The read of the window.
    virtual ReadOutcome ReadParameters() { return {}; }
    void RunRead();
    void ReadTimerTimer();
    void StatusClearTimerTimer();
    void tmCloseFormTimer();
    void ShowStatus(const std::string& text);
    std::string StatusText() const;

    int RequestCount() const { return requests_; }
    bool Stopped() const { return stopped_; }

protected:
    // The status caption (a language key) of the items, by control.
    void SetCaptionKey(const std::string& control, const std::string& key) { captions_[control] = key; }
    // BindKeys, with every item's read condition also showing its status caption and counting
    // the request; call after the captions are set.
    void BindCmdKeys(std::vector<KeyItem> items);
    // Items whose failed read does not stop the sequence (by control).
    void SetNoStop(const std::string& control) { noStop_.insert(control); }
    // The read on the port with status lines, counter and stop flag; after (may be empty) runs
    // after each item that was read or skipped; false from it stops the sequence too.
    KeyReadReport ReadSequence(IKeyPort& port, const std::vector<const KeyItem*>& items,
                               const std::function<void(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after = {},
                               bool drainFirst = true);
    // The end of a read: "Reading finished" and the clear timer.
    void ReadFinished();
    // The text of a language key.
    std::string Text(const char* key) const;
    QWidget* closeButton_ = nullptr;  // takes the busy cursor during a read

private:
    std::map<std::string, std::string> captions_;
    std::set<std::string> noStop_;
    int requests_ = 0;
    bool stopped_ = false;
};
