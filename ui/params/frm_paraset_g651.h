#pragma once
// T_frmParaSet_G651: the twin of T_frmParaSet_G784 (same form and layout). It differs in the
// code-page list (the default family), the caption of language-mode item 1, and in developer
// mode a failed read leaves it open without a block.
#include "ui/params/frm_paraset_g784.h"

class T_frmParaSet_G651 : public TParaSetG784Form {
    Q_OBJECT
public:
    explicit T_frmParaSet_G651(Context& ctx);

protected:
    std::string LanguageModeItem1Caption() override;
};
