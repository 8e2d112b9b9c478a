#pragma once
// T_frmParaSet_ZNX5BT4: the twin of T_frmParaSet_ZNX5LV with the language mode (byte 9), the
// simple-pairing byte at 43 and byte 82 beside the English font. Before the block read it asks the
// printer for "font_language", which decides the English-font items and the language mode's
// state.
#include "ui/params/frm_paraset_znx5lv.h"

class T_frmParaSet_ZNX5BT4 : public TParaSetZnx5Form {
    Q_OBJECT
public:
    explicit T_frmParaSet_ZNX5BT4(Context& ctx);

protected:
    void InitLanguage() override;
    bool PrepareRead() override;
};
