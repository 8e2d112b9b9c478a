#pragma once
// Message boxes go through this interface: ui/common shows them with Qt, tests record them and
// answer from a script, so no test ever blocks on a modal box.
#include <optional>
#include <string>

enum class MsgIcon { None, Information, Warning, Error, Question };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // A box with one OK button.
    virtual void Show(MsgIcon icon, const std::string& title, const std::string& text) = 0;
    // OK and Cancel; true only for OK. cancelIsDefault selects the default button, topmost keeps
    // the box above all other windows.
    virtual bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text,
                          bool cancelIsDefault, bool topmost) = 0;
    // One line of text with OK and Cancel; nullopt for Cancel.
    virtual std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                                 const std::string& defaultText) = 0;
    // The long-text window (memo with OK and Cancel).
    virtual void ShowMemo(const std::string& text) = 0;
};
