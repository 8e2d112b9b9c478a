#pragma once
// The message and input boxes most windows use. Every box goes through Context::MsgBoxes, so the
// GUI shows them with Qt and tests record them.
#include <string>

struct Context;

// Information icon, OK; title Lang_MSG_Title_Message.
void ShowInfoBox(Context& ctx, const std::string& text);
// Question icon, OK and Cancel with Cancel the default, above all other windows; title
// Lang_MSG_Title_Warn. True only for OK.
bool ConfirmOkCancel(Context& ctx, const std::string& text);
// One line of text with OK and Cancel; Cancel gives the default.
std::string InputTextBox(Context& ctx, const std::string& caption, const std::string& prompt,
                         const std::string& defaultText);
// Outside developer mode the default without a box; in developer mode as InputTextBox.
std::string DevInputBox(Context& ctx, const std::string& caption, const std::string& prompt,
                        const std::string& defaultText);
// Developer mode only. Kind 1: the text "Lang_Pos_00010030_11" with its "{0}" replaced by text;
// kind 2: "Other Prt...(" + text + ")"; both as ShowInfoBox. Other kinds: nothing.
void ShowDevNotice(Context& ctx, const std::string& text, int kind);

// Error icon, OK; title Lang_MSG_Title_Error.
void ShowErrorBox(Context& ctx, const std::string& text);
// The same with ":" and the result code after the text ("Open port failed:103").
void ShowErrorBox(Context& ctx, const std::string& text, int code);
std::string TextWithCode(const std::string& text, int code);
