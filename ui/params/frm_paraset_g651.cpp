/*
 * Adapts the shared G784 form by changing a copy of its family spec before the base constructor
 * receives it, and overrides one list caption.
 */
#include "ui/params/frm_paraset_g651.h"

#include "core/config_reader.h"
#include "core/context.h"

T_frmParaSet_G651::T_frmParaSet_G651(Context& ctx)
    : TParaSetG784Form(ctx, [] {
          BlockWindowSpec s = G784FamilySpec("T_frmParaSet_G651");
          s.CodePageFamily = "";
          s.StayOpenOnFailedReadInDeveloperMode = true;
          return s;
      }()) {}

std::string T_frmParaSet_G651::LanguageModeItem1Caption() {
    return LangText(ctx_, "FormParaSet_G651_cmbLanguageMode2");
}
