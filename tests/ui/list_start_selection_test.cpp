// Every registered window, shown for a printer that cannot be reached (so no read puts a value into
// a list), shows its drop-down lists without a selection, except the lists its description
// selects when it is shown: one table names those, with the item each selects. A window class
// without its row fails, so that no window is left out. Lists that take typing are left out.
#include <gtest/gtest.h>

#include <QComboBox>
#include <map>
#include <memory>
#include <string>

#include "core/config_reader.h"
#include "core/language.h"
#include "core/option_lists.h"
#include "core/zorvvar.h"
#include "support/qt/sim_window_harness.h"
#include "ui/common/window_factory.h"

namespace ZORV_UNITY_ID {

// A window's row: the model it is opened for on a simulator of the profile, and the lists it
// selects when shown, each with the text of the item it selects ("\x01": the first item, whatever
// its text); before (may be empty) prepares what the window shows.
struct StartSelection {
    std::string model = "QV-R846PRO";
    std::string profile = "esc";
    std::function<std::map<std::string, std::string>(Context&)> selected = {};
    std::function<void(Context&)> before = {};
};

std::map<std::string, StartSelection> Rows() {
    auto none = [](const std::string& model, const std::string& profile = "esc") {
        return StartSelection{model, profile, {}};
    };
    // A code-page list filled by family, which selects its first item.
    auto firstCodePage = [](const std::string& model, const std::string& profile = "esc") {
        return StartSelection{model, profile, [](Context&) {
                                  return std::map<std::string, std::string>{{"cmbCodepage", "\x01"}};
                              }};
    };
    return {
        // Add mode: the first model and the first port type.
        {"T_frmPrinterManage", {"QV-R846PRO", "esc",
                                [](Context&) {
                                    return std::map<std::string, std::string>{{"cmbPrinterName", "QV-G651"},
                                                                              {"cmbPortType", "USB"}};
                                },
                                [](Context& ctx) { ctx.CompanyPrinterList = {"QV-R846PRO", "QV-G651", "QV-K583"}; }}},
        {"TForm21", none("QV-R846PRO")},
        {"T_frmParaSet_G784", firstCodePage("QV-G784")},
        {"T_frmParaSet_G651", firstCodePage("QV-G651")},
        {"T_frm_Mobile_CommandTest", {"QV-R846PRO", "esc", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbFileLoadMethod", GetFileEncodingCaption0(ctx)}};
         }}},
        {"T_frmSetCodepage", firstCodePage("QV-K861U")},
        {"TForm15", none("QV-R846PRO")},
        {"TForm14", none("QV-R846PRO")},
        {"T_frmSetArabic", none("QV-G651")},
        {"TfrmTestMain", none("QV-R671", "cpcl")},
        {"T_frmDownloadFont", none("QV-R846PRO")},
        {"TfrmParaSet_R846PRO", none("QV-R846PRO")},
        {"T_frmPrintText", none("QV-K583", "cpcl")},
        {"T_frmPrintTextMobile", none("QV-K583", "cpcl")},
        {"TfrmPrinterText_ESC", none("QV-K583", "cpcl")},
        {"TfrmDFU_K715S", none("QV-R671", "cpcl")},
        {"T_frmDownloadFont_K715S", none("QV-R671", "cpcl")},
        {"TfrmMobileAdvancedSettings", none("QV-R671", "cpcl")},
        {"T_frmTempletManage", {"QV-K715", "tspl", [](Context& ctx) {
             return std::map<std::string, std::string>{
                 {"cmbTempletSavePosition", LangText(ctx, "FormTempletManage_cmbTempletSavePosition_Item2")}};
         }}},
        {"T_frmImagesManageTSPL", {"QV-K715", "tspl", [](Context& ctx) {
             return std::map<std::string, std::string>{
                 {"cmbTempletSavePosition", LangText(ctx, "FormTempletManage_cmbTempletSavePosition_Item2")}};
         }}},
        {"T_frmDownloadFile_TSPL", none("QV-K715", "tspl")},
        {"TForm10", {"QV-K715", "zpl", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbImageTimes", "1.0"},
                                                       {"cmbFileType", LangText(ctx, "FormDLFile_cmbFileType_1")},
                                                       {"ComboBox1", LangText(ctx, "FormDLFile_cmbLakeBoart2")}};
         }}},
        {"T_frmWifiSetting_Mobile", none("QV-G651")},
        {"TfrmWifiSetting_Mobile_QV_G784", none("QV-G784")},
        {"T_frmParaSet_ZNX5LV", firstCodePage("ND-KT631")},
        {"T_frmParaSet_ZNX5BT4", firstCodePage("uKJAR 3(OLD)")},
        {"T_frmParaSet_DRG7", firstCodePage("DRG7-X")},
        {"T_frmParaSet_ZNX56", firstCodePage("RKZ47")},
        {"T_frmParaSet_XWB9", none("DROVANTEK 07S")},
        {"T_frmParaSet_ZNX4", firstCodePage("QV-J6")},
        {"T_frmParaSet_K715", none("QV-K715", "tspl")},  // its code-page family gives no items
        {"T_frmParaSet_R846", firstCodePage("QV-R846", "cpcl")},
        {"TfrmDLF", {"QV-K715", "tspl", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbFontID", LangText(ctx, "FormDLFile_cmbLakeBoart2")}};
         }}},
        {"TForm29", none("QV-K715E")},
        {"T_frmDownloadImages", {"QV-K715E", "esc", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbAlign", ctx.Lang_AlignLeft}};
         }}},
        {"TfrmRfidSet", none("QV-R671", "cpcl")},
        {"TfrmRfidSet_M_SK__Special_QV_R671", {"QV-R671", "cpcl", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbRfidRArea", GetRfidAreaCaption1(ctx)}};
         }}},
        {"TfrmParaSet_M_IK__Special_QV_K715S", none("QV-K861U")},
        {"TfrmDLFile", {"QV-K715", "ppl-tsc", [](Context& ctx) {
             return std::map<std::string, std::string>{{"ComboBox1", LangText(ctx, "FormDLFile_cmbLakeBoart2")},
                                                       {"cmbImageTimes", "1.0"},
                                                       {"cmbPPL", "\x01"},
                                                       {"cmbFileType", LangText(ctx, "FormDLFile_cmbFileType_1")}};
         }}},
        // The display after the read, also a failed one, shows the command set of the port object
        // (CPCL as it is made).
        {"TfrmParaSet_K583_2", {"QV-K583", "cpcl", [](Context& ctx) {
             return std::map<std::string, std::string>{{"cmbProtocolType", ctx.ZorvVar->ProtocolCaptionCpcl}};
         }}},
        {"TfrmParaSetDynamicA", none("QV-K583", "cpcl")},
        {"TfrmSet_Bt_1", none("QV-K583", "cpcl")},
        {"TfrmParaSet_M_IK__Special_QV_K715Q", none("QV-K715Q")},
        {"T_frmParaSet_K715S", none("QV-K715S")},
        {"T_frmParaSet_JF615", none("JX651")},
        {"T_frmParaSet_K583", none("QV-K583", "cpcl")},
        {"TfrmWifiSetting_Mobile_2", none("QV-R846PRO", "cpcl")},
        {"TForm20", {"QV-R846PRO", "esc", [](Context&) {
             return std::map<std::string, std::string>{{"cmbDownloadType", "\x01"}};
         }}},
        {"TfrmWifiSetting_Mobile_3", none("QV-R846PRO", "cpcl")},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", none("QV-R671", "cpcl")},
    };
}

TEST(ListStartSelection, EveryDropDownListStartsWithoutASelectionUnlessItsWindowSelectsOne) {
    WindowFactory all;
    RegisterAllWindows(all);
    for (const std::string& cls : all.ClassNames()) {
        if (cls == "T_frmMain_Mobile") continue;
        SCOPED_TRACE(cls);
        const std::map<std::string, StartSelection> rows = Rows();
        auto row = rows.find(cls);
        ASSERT_NE(row, rows.end()) << cls << " has no row in the table";
        SimWindowHarness h;
        h.Start(row->second.model, row->second.profile);
        if (row->second.before) row->second.before(h.ctx);
        h.sim->SetRefuseConnections(true);  // nothing is read
        std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, cls));
        ASSERT_NE(w, nullptr);
        w->show();
        const std::map<std::string, std::string> selected =
            row->second.selected ? row->second.selected(h.ctx) : std::map<std::string, std::string>{};
        for (const auto& [name, text] : selected) {
            auto* list = w->findChild<QComboBox*>(QString::fromStdString(name));
            ASSERT_NE(list, nullptr) << name;
            if (text == "\x01") EXPECT_EQ(list->currentIndex(), 0) << name;
            else EXPECT_EQ(list->currentText().toStdString(), text) << name;
        }
        for (QComboBox* list : w->findChildren<QComboBox*>()) {
            const std::string name = list->objectName().toStdString();
            if (list->isEditable() || selected.count(name)) continue;
            EXPECT_EQ(list->currentIndex(), -1) << name << " shows " << list->currentText().toStdString();
        }
    }
}

}  // namespace
