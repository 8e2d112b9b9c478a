#pragma once
// TfrmFormMsgBox: the window that shows a long text (read-only memo) with OK and Cancel. The
// caller does not distinguish the two buttons; both close the window.
#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QWidget;
struct Context;

class TfrmFormMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormMsgBox(Context& ctx, QWidget* parent = nullptr);
    void SetText(const std::string& text);

    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonGap = 64;
    static constexpr int PanelHeight = 41;
    static constexpr int ButtonTop = 9;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(Context& ctx);
    void FormResize();

    QPlainTextEdit* mmoInfo_;
    QWidget* pnlB_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};
