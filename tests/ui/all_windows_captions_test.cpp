// Every registered window, in English and in Chinese, shows each caption whole: no label, button,
// check box or group title is wider than its control, and no control reaches out of its parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "support/qt/caption_fit.h"
#include "support/qt/main_window_harness.h"
#include "ui/common/window_factory.h"

namespace ZORV_UNITY_ID {

// Long model names in the list, the model with the most button rows selected.
constexpr char List[] = "QV-R846PRO|USB|USB|\r\nQV-G651|NET|NET,127.0.0.1,9|a long note for the column\r\n";

TEST(AllWindows, NoCaptionIsClippedInEitherLanguage) {
    for (int lang : {1033, 2052}) {
        SCOPED_TRACE(lang);
        MainWindowHarness h("");
        h.t.ctx.Env.SystemLangId = lang;
        RegisterAllWindows(*h.factory);
        h.WriteList(List);
        T_frmMain_Mobile& main = h.Start();
        ASSERT_EQ(h.ctx.LanguageId, std::to_string(lang));
        QApplication::processEvents();
        EXPECT_EQ(ClippedCaptions(&main), std::vector<std::string>{}) << "T_frmMain_Mobile";
        const std::vector<std::string> names = h.factory->ClassNames();
        ASSERT_GE(names.size(), 10u);
        for (const std::string& cls : names) {
            if (cls == "T_frmMain_Mobile") continue;
            std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, cls));
            ASSERT_NE(w, nullptr) << cls;
            w->show();
            QApplication::processEvents();
            EXPECT_EQ(ClippedCaptions(w.get()), std::vector<std::string>{}) << cls;
        }
    }
}

}  // namespace
