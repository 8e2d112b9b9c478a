#pragma once
// TConstLangV: the language settings and the UI texts that most windows and core objects share,
// read once when the object is created. It chooses its own language file (by the tool type of
// Option.ini) and its own language id, before the main window exists, and reads its texts with a
// plain INI read: no edition key variant, no post-read patch, no language library.
#include <string>
#include <vector>

#include "core/usb_ids.h"

struct Context;

class TConstLangV {
public:
    // Create: InitPaths, ReadLanguageSwitch, InitLanguageFile, InitLanguageId, then LoadTexts.
    explicit TConstLangV(Context& ctx);
    TConstLangV(const TConstLangV&) = delete;
    TConstLangV& operator=(const TConstLangV&) = delete;

    // Each runs once; a later call changes nothing.
    void InitPaths();
    void ReadLanguageSwitch();
    void InitLanguageFile();
    void InitLanguageId();

    // ReadLangIni of LangIniFile, section LanguageId.
    std::string GetText(const std::string& key);
    // Plain INI read of FilesDir + fileName.
    std::string ReadLangIni(const std::string& fileName, const std::string& section, const std::string& key);

    void LoadTexts();
    void LoadTitleTexts();
    void LoadWordTexts();
    void LoadButtonTexts();

    // Every language key that LoadTexts reads.
    static std::vector<std::string> TextKeys();

    bool PathsReady = false;
    std::string ExeDir;    // ends with "/"
    std::string FilesDir;  // ExeDir + "files/"
    bool SwitchRead = false;
    bool LanguageIdReady = false;
    std::string LanguageId;
    bool LangFileReady = false;
    std::string LangIniFile;

    std::string WordBreakDown;
    std::string WordColon;
    std::string WordExclamation;
    std::string WordSpace;
    std::string WordSet;
    std::string WordRead;
    std::string WordAdvancedSettings;
    std::string WordAdvancedS1;
    std::string WordSetBTFunction;
    std::string WordBtState;
    std::string ErrOpenPort;
    std::string MsgTitleError;
    std::string MsgTitleMessage;
    std::string MsgTitleWarn;
    std::string TextOK;
    std::string TextCancel;
    std::string TextEnable;
    std::string TextDisable;
    std::string ErrReadData;
    std::string PwdNeeded;
    std::string NeededY;
    std::string NeededN;
    std::string PSelect;
    std::string PInput;
    std::string WordInvalidIP;
    std::string WordPwd;
    std::string WordRestoreFactorySet;
    std::string WordProtocolType;
    std::string WordProtocolCpcl;
    std::string WordProtocolEsc;
    std::string WordMinutes;
    std::string WordJtzw;
    std::string WifiState;
    std::string WifiMode;
    std::string WifiName;
    std::string WifiDHCP;
    std::string WordBtName;
    std::string WordSimplePairing;
    std::string WordAppletFun;
    std::string WordMacAddr;
    std::string BtPwdNums;
    std::string ShowPwd;
    std::string RestoreFNEsc;
    std::string PaperReceipt;
    std::string PaperBlackMark;
    std::string PaperLabel;
    std::string PaperItem4;
    std::string PaperItem6;
    std::string PaperItem7;
    std::string WordCannotFindUSBPrinter;
    std::string WordUsbAccessDenied;
    std::string WordUsbPrinterBusy;
    std::string WordUsbPrinterUnplugged;
    // The text of a USB printer's problem ("" for none).
    const std::string& UsbProblemText(UsbProblem problem) const;

private:
    Context& ctx_;
};

// Creates ConstLangV unless it exists.
void CreateConstLangV(Context& ctx);
// Clears ConstLangV first, then frees the object; nothing when it is already clear.
void FreeConstLangV(Context& ctx);
