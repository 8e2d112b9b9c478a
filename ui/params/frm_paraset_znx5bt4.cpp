/*
 * Extends the shared ZNX5 form with a language-mode list and a question to the printer ahead of
 * the block read. PrepareRead empties the English-font list, asks for the font set in a port
 * session of its own and refills the list from the answer.
 */
#include "ui/params/frm_paraset_znx5bt4.h"

#include <QComboBox>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/block_layouts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"

T_frmParaSet_ZNX5BT4::T_frmParaSet_ZNX5BT4(Context& ctx)
    : TParaSetZnx5Form(ctx, [] {
          BlockWindowSpec s = Znx5FamilySpec("T_frmParaSet_ZNX5BT4");
          s.Captions.push_back({"Label1", LangKey("FormParaSet_ZNX5BT4_lblLanguageMode")});
          return s;
      }(), true) {}

void T_frmParaSet_ZNX5BT4::InitLanguage() {
    TParaSetZnx5Form::InitLanguage();
    FillCombo(ComboBox1, {LangText(ctx_, "FormParaSet_ZNX5BT4_cmbLanguageMode1"),
                          LangText(ctx_, "FormParaSet_ZNX5BT4_cmbLanguageMode2")});
}

bool T_frmParaSet_ZNX5BT4::PrepareRead() {
    // The printer's font set decides the English-font items.
    FillCombo(cmbEnglishFontMode, {});
    if (PrtOpenCurrentPort(ctx_)) {
        std::string answer;
        GetVal(ctx_, std::string(PCmdVal_font_language), answer);
        answer = TrimText(answer);
        // Stays 0 for an answer other than 0, 1, 3 or 4: the font list is then empty and ComboBox1
        // keeps its state. Answer 3 gives two fonts, 12x24 and 8x16.
        size_t items = 0;
        if (answer == "0") items = 4;
        else if (answer == "1" || answer == "3") items = 2;
        else if (answer == "4") items = 1;
        FillCombo(cmbEnglishFontMode, Znx5FontList(items));
        if (answer == "0") ComboBox1->setEnabled(false);
        else if (items > 0) ComboBox1->setEnabled(true);
        PrtCloseAndDestroy(ctx_);
        // The query destroyed the library's printer object; the block read needs it again.
        PrtPrinterCreator(ctx_, ctx_.SdkModelName);
    }
    // Also reached when the port did not open; the font list is then left empty.
    return true;
}
