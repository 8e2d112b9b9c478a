/*
 * Shows the program's notices, questions and errors through the message-box interface held in the
 * context. The developer variants do nothing outside developer mode, and the error box also
 * collects a USB problem left pending in the context.
 */
#include "core/msgbox_routines.h"

#include "core/common_texts.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/general.h"
#include "core/startup.h"

void ShowInfoBox(Context& ctx, const std::string& text) {
    ctx.MsgBoxes->Show(MsgIcon::Information, ctx.Lang_MSG_Title_Message, text);
}

bool ConfirmOkCancel(Context& ctx, const std::string& text) {
    // Cancel is the default button, so a stray Enter does not confirm; the box stays on top.
    return ctx.MsgBoxes->OkCancel(MsgIcon::Question, ctx.Lang_MSG_Title_Warn, text, true, true);
}

std::string InputTextBox(Context& ctx, const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) {
    auto answer = ctx.MsgBoxes->InputText(caption, prompt, defaultText);
    // Cancel gives the default text, so callers cannot tell it from an unchanged OK.
    return answer ? *answer : defaultText;
}

std::string DevInputBox(Context& ctx, const std::string& caption, const std::string& prompt,
                        const std::string& defaultText) {
    if (!IsDeveloperMode(ctx)) return defaultText;
    return InputTextBox(ctx, caption, prompt, defaultText);
}

void ShowDevNotice(Context& ctx, const std::string& text, int kind) {
    if (!IsDeveloperMode(ctx)) return;
    // A kind other than 1 or 2 shows nothing.
    if (kind == 1)
        ShowInfoBox(ctx, ReplaceTextFirst(KeyedText(ctx, "Lang_Pos_00010030_11"), "{0}", text));
    else if (kind == 2)
        ShowInfoBox(ctx, "Other Prt...(" + text + ")");
}

void ShowErrorBox(Context& ctx, const std::string& text) {
    // A USB printer's problem behind the failure is told once, below the failure's own text.
    const UsbProblem problem = ctx.UsbPortProblem.exchange(UsbProblem::None);
    const std::string notice = ctx.ConstLangV ? ctx.ConstLangV->UsbProblemText(problem) : std::string();
    // True when there is nothing to add: no notice, or a text that already contains it, which
    // would otherwise show it twice.
    const bool told = notice.empty() || text.find(notice) != std::string::npos;
    ctx.MsgBoxes->Show(MsgIcon::Error, ctx.Lang_MSG_Title_Error, told ? text : text + "\n" + notice);
}

void ShowErrorBox(Context& ctx, const std::string& text, int code) { ShowErrorBox(ctx, TextWithCode(text, code)); }

// For example "Open failed" with code 5 gives "Open failed:5".
std::string TextWithCode(const std::string& text, int code) { return text + ":" + std::to_string(code); }
