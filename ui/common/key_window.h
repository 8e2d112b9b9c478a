#pragma once
// The frame of the windows that set a printer through numbered keys (parameter, Wi-Fi, Bluetooth
// and RFID windows). A window is its form (controls made with Make<T>, ui/common/form_utils.h)
// plus its key table (KeyItem rows, comm/key_engine.h); the frame does the rest:
// - BindKeys binds every row to its control by object name when the window is built; a row whose
//   control is missing (or is of a kind the frame cannot read) throws std::logic_error there,
//   never skipping the key later.
// - The control state a converter sees: a line edit gives its text; a combo box its text and
//   item index; a check box "1" or "0". Showing a value sets the same (a combo box selects the
//   index, or else the item equal to the text; nothing when there is none). An editable combo box
//   gives the text in its edit with the index of the first item equal to it (-1: typed), and shows
//   a text no item holds in its edit.
// - A drop-down list shows nothing for a value that none of its items holds (the converter cannot
//   show it, or it names no item). A list key that a read asked for and whose list shows nothing
//   once that read has ended is not written while the list still shows nothing: the printer keeps
//   the value the window could not show, whatever the converter would send for "no selection".
//   Once the user picks an item it is written again.
// - ReadKeys and WriteKeys run the engine with the busy cursor and the action buttons disabled
//   (SetBusy, which also gives the exchange its way out: a close of the window or Escape stops it,
//   ui/common/message_step.h); the check runs before the port opens, and its message is shown in an
//   information box; a check that leaves no key to write says so ("_ParaSet_NothingToWrite") and
//   nothing is sent.
//   WriteKeys reports "_ParaSet_OK", or "_ParaSet_Fail" naming the key that failed (or the action
//   that did not go out).
// - A text key that a read asked for and did not get (failed, nothing came, or the read ended
//   before it) is not written while its control still shows what it showed then: a text the
//   printer did not hand over never overwrites the one it holds. Once the user changes it, or a
//   later read brings it, it is written again.
// - Likewise, a key of any other kind that the last read asked for and did not get (no answer, a
//   failed read, or the read ended before it) is not written
//   while its control still shows what it showed when that read ended: a default the window put
//   there ("off" for a Bluetooth state that did not answer) is not the printer's value.
// - A key whose edit still shows what its last read left there goes back as the value read (a
//   millimetre value keeps the dots its shown millimetres drop, a text the bytes it came as, even
//   those the code page cannot show); the converter's checks still run first, so a value the
//   window refuses is refused also when it came from the printer.
// - A text the user typed goes out whole and exactly in the code page; one that the code page
//   cannot hold, or that takes more bytes than its key, is refused before anything is sent, with
//   a message naming the field. Typing and pasting into the edit of a text key stop at the key's
//   bytes in the code page (LimitTypedBytes); a text the program sets is shown whole.
//   Lists and check boxes write their selection by the window's rules.
// - After a read that ended with the window's error, ForgetUnshown empties every control of the
//   read that no key of it showed (a line edit and an editable list's text cleared, a list left
//   without selection, a check box as it is) and writes none of their keys while the control still
//   shows what it shows then: nothing is left looking read, and a default or an earlier read's
//   value is never written as the printer's. A later read that shows the key, or a change of the
//   control, makes it a key to write again.
// - A key the printer lacked (no byte came for it: ForgetLacked) is out of the Set in every
//   control that holds it (one byte that several lists show, whichever row read it) while the
//   control shows what ForgetLacked left there: it is not checked (CheckKeys, and the window's
//   own checks through LacksValue), its field's own check does not fill it in, whatever focus
//   and Enter do (CheckWhenLeft), and it is not written; the other settings go out as with a
//   printer that has the key. A row marked Required is still checked: the window cannot write
//   without its value, so its check asks the user for it. A value the user puts in is written and
//   judged as any other key's.
// - The status lines of the last run (secret values masked) are kept for the window's status
//   line and the developer's debug log.
// - Enter in an edit clicks no button (no push button of the window is a default one): it is the
//   edit's own key, which ends its editing and runs its field's check.
// - The window is read once when first shown (FormShow, once the window system has shown it);
//   then tmA brings it to the front.
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/key_engine.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"

class QComboBox;
class QLineEdit;
class QWidget;
struct Context;

// The (value, caption) pairs of two parallel lists, as far as both go.
std::vector<std::pair<std::string, std::string>> ValueCaptionPairs(const TextArray& values, const TextArray& captions);

class TKeyParaFrame : public QDialog {
    Q_OBJECT
public:
    TKeyParaFrame(Context& ctx, const char* className);
    ~TKeyParaFrame() override;

    const std::vector<std::string>& StatusLines() const { return status_; }
    const KeyItem* Item(const std::string& control, uint16_t id) const;

    QTimer* tmA = nullptr;
    // Exposed for the window's handlers and tests.
    virtual void FormShow();
    void tmATimer();

protected:
    // The table of the window; call once, after the form is built.
    void BindKeys(std::vector<KeyItem> items);
    const std::vector<KeyItem>& Keys() const { return items_; }
    // The bound rows with these key ids and control (control empty: any), in table order.
    std::vector<const KeyItem*> Select(const std::vector<uint16_t>& ids) const;
    std::vector<const KeyItem*> AllKeys() const;
    // The bound rows named by control and key id, in the order given (a window's read or write
    // order where it differs from the table's).
    std::vector<const KeyItem*> Order(const std::vector<std::pair<const char*, uint16_t>>& rows) const;

    KeyField FieldOf(const KeyItem& item) const;
    void Show(const KeyItem& item, const KeyField& field);

    // The buttons disabled while an exchange runs.
    void SetActionButtons(std::vector<QWidget*> buttons) { actions_ = std::move(buttons); }
    // Busy from the first SetBusy(true) to its matching SetBusy(false) (calls nest).
    void SetBusy(bool busy);

    // The read: busy, RunKeyRead with the frame's Show.
    KeyReadReport ReadKeys(IKeyPort& port, const std::vector<const KeyItem*>& items,
                           const std::function<bool(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after = {},
                           bool drainFirst = true);
    // The check of every row (EncodeKeyItems); on an error its message in an information box.
    // Then every text key goes out as its bytes (KeyTextBytes): the bytes read when its control
    // shows what the read left there, else the typed text in the code page, where the characters
    // the user left of the text read keep their bytes; a typed text the code
    // page does not hold, or longer than its key, is refused with the message naming its field
    // (FieldName), and nothing is written. With no key to write it says so and nothing is sent.
    bool CheckKeys(const std::vector<const KeyItem*>& items, std::vector<KeyWriteStep>& steps);
    // The name of a row's field in messages: the caption of its label (by the forms' naming, the
    // label of "edtName" or "txtName" is "lblName", any case), without a closing colon; the
    // control's name when it has none.
    std::string FieldName(const KeyItem& item) const;
    // The write session; the result box when showResult.
    KeyWriteResult WriteKeys(IKeyPort& port, const std::vector<KeyWriteStep>& steps, const KeyWriteRules& rules,
                             bool showResult = true);
    // "_ParaSet_Fail" naming the key (or the action that did not go out).
    std::string FailText(const KeyWriteResult& r) const;
    // Whether the list shows nothing because the last read that asked for one of its keys left it
    // so (such a key is not written); false once an item is selected.
    bool LeftEmptyByRead(const QComboBox* list) const;
    // After a read of items that ended with the window's error: see the header.
    void ForgetUnshown(const std::vector<const KeyItem*>& items);
    // After a read that went on past keys the printer lacks (no byte came for them): their
    // controls are emptied as ForgetUnshown empties them, so that nothing an earlier read or the
    // window left there looks read, or is written as the printer's. That is every control of the
    // table that holds such a key, also one whose row the read did not ask (its value comes with
    // another row's read), unless a row of the key got a value in that read.
    void ForgetLacked();
    // Whether the control still shows what ForgetLacked left there for a key the printer lacked:
    // such a key is out of the Set (see the header), and a window's own check of it passes.
    bool LacksValue(const QWidget* control) const;
    // The field's own check, run when the user leaves the edit or presses Enter in it, except while
    // the edit shows what a lacked key left there (LacksValue). It runs no more once the frame is
    // being destroyed (the dialog hides its edits then).
    void CheckWhenLeft(QLineEdit* edit, std::function<void()> check);

    // Form helpers: a row of a grid (label, control, tip; any may be null) at the next row.
    static void AddRow(QGridLayout* grid, QWidget* label, QWidget* control, QWidget* tip = nullptr);
    // A label and a control of type C made on the grid's widget with their object names, and put
    // with the tip (may be null) into the grid's next row.
    template <class C>
    static C* MakeRow(QGridLayout* grid, QLabel*& label, const char* labelName, const char* controlName,
                      QWidget* tip = nullptr) {
        label = Make<QLabel>(grid->parentWidget(), labelName, {});
        C* control = Make<C>(grid->parentWidget(), controlName, {});
        AddRow(grid, label, control, tip);
        return control;
    }

    void showEvent(QShowEvent* event) override;
    // The first showing runs FormShow once the window is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;
    bool event(QEvent* event) override;
    // Key filters of edits (SetTypedKeyFilter, ui/common/key_filter.h): a typed or pasted
    // character is kept only when the filter passes it.
    void SetKeyFilter(QWidget* edit, bool (*passes)(char32_t));

    Context& ctx_;

private:
    bool LeftEmptyByLack(const std::string& control) const;
    std::vector<KeyItem> items_;
    std::vector<QWidget*> bound_;
    std::vector<QWidget*> actions_;
    int busyDepth_ = 0;
    std::unique_ptr<ExchangeWayOut> wayOut_;  // while busy
    std::vector<std::string> status_;
    std::map<std::string, std::string> unreadTexts_;  // control -> its text when its read failed
    struct ReadBack {
        KeyField Shown;  // the control's state when the read that showed the value ended
        KeyWire Wire;
        KeyWireValue Value;
    };
    // (control, key id) -> what the last read that showed the key brought
    std::map<std::pair<std::string, uint16_t>, ReadBack> readBack_;
    // (control, key id) of the list keys whose list showed nothing when the last read that asked
    // for them ended
    std::set<std::pair<std::string, uint16_t>> emptyLists_;
    // (control, key id) -> the control's state when the last read that asked for the key ended
    // without a value for it (no answer, a failed read, or the read ended before it): whatever
    // the window then put there is not the printer's value
    std::map<std::pair<std::string, uint16_t>, KeyField> unanswered_;
    std::vector<std::string> shownLast_;         // the controls the last read showed a key in
    std::vector<const KeyItem*> lackedLast_;     // the keys of the last read that brought no byte
    std::set<uint16_t> gotLast_;                 // the key ids a row of the last read got a value for
    std::map<std::string, KeyField> forgotten_;  // control -> its state when ForgetUnshown emptied it
    std::set<std::string> lacked_;               // the controls of forgotten_ that ForgetLacked emptied
    bool shown_ = false;
    bool opened_ = false;  // FormShow has run
};
