#pragma once
// The test-text prints of the three print-text windows, through the command-family dispatcher on
// CurPortString: open (0 and 5 count as open), drain, the writes, close on every path after a
// good open. Every library result goes to LastResult; failures are shown in error boxes.
//
// The whole text is encoded before anything is written: a character that the code page cannot
// print is reported with the code page and the character, and nothing is sent.
#include <string>

struct Context;

// The general print (T_frmPrintText). The command language and layout follow the model, the
// command family and, for some models, the printer's command set (key 312); see the .cpp. The
// shared settings PrintTextIntSetting, PrintTextByteSetting1 and PrintTextByteSetting2 that a
// print may change for itself are back at their old values when it returns, whatever happened.
struct PrintTextRequest {
    std::string Text;             // as typed, lines ended by CR LF
    bool LanguageTicked = false;  // the language box
    int CodePage = 0;             // the code-page number of the chosen language item
    // The combo texts of the CPCL label (used for the models with those rows). A text that is no
    // integer counts as 80 (30) and is handed back so.
    std::string PrintableHeight = "160";
    std::string RowHeight = "30";
};
void PrintTextGeneral(Context& ctx, PrintTextRequest& request);

// The TSPL label (T_frmPrintTextMobile): CLS, SIZE, one TEXT per line, PRINT 1, each its own
// write; the first failed write is reported and ends the print. A port that does not open is
// shown with its code.
struct PrintTextLabelRequest {
    std::string Text;
    bool LanguageTicked = false;
    int CodePage = 0;
    std::string WidthMm, HeightMm;  // the size edits, trimmed by the print
};
void PrintTextLabel(Context& ctx, const PrintTextLabelRequest& request);

// The plain print (TfrmPrinterText_ESC): the text and five CR LF in the ANSI code page.
void PrintTextPlain(Context& ctx, const std::string& text);

// The model lists the general print asks itself (framed with commas).
inline constexpr char PrintTextK715ESModels[] = ",QV-K715ES,";
inline constexpr char PrintTextCmdSetOpenModels[] =
    ",QV-K715U,QV-K861U,Y6,,QV-K583,U79,QV-R671,ZOKT62,,G5PLUS,QV-K715E,QV-K715ES,ZOKI7,ZOKI,HXB-27M,QV-K759E,"
    "QV-K741E,UX-X47-L6,";
inline constexpr char PrintTextR846Models[] = ",uKJAR 3pro,QV-R846,";
inline constexpr char PrintTextR846ProModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,QUORB,ZW8 PRO,uKJAR R5Pro,,";
inline constexpr char PrintTextQZ577SdkModels[] = ",wemsolix VB631,DoxuWolgy,DoxuWolgyIII,KW3876,ZK447,";
inline constexpr char PrintTextEscSModels[] = ",RKZ74,RKZ47,RKZ554,RK74 OKU,RK47 OKU,";
inline constexpr char PrintTextVN577Models[] = ",VN577,";
