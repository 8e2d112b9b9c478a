#pragma once
// The message boxes of the running program, shown with Qt (modal, each returns when the user
// closes it).
#include "core/msgbox.h"

struct Context;

class QtMessageBoxes final : public IMessageBoxes {
public:
    explicit QtMessageBoxes(Context& ctx) : ctx_(ctx) {}
    void Show(MsgIcon icon, const std::string& title, const std::string& text) override;
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                  bool topmost) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) override;
    void ShowMemo(const std::string& text) override;

private:
    Context& ctx_;
};
