/* C interface of the two optional libraries in the program's PrtDll folder:
 *   libQuarvendi.so  language texts
 *   libVelmoraq.so   model-name transformation, numbered permissions, its own configuration page
 *                    and windows, numbered commands run over the program's port through callbacks
 *
 * Rules for both sides:
 * - Plain C linkage, exported under exactly the names below.
 * - Texts are null-terminated UTF-16 (char16_t). An output text goes into a buffer of
 *   ZORV_OPTLIB_TEXT_CHARS characters that the caller zero-fills; the library writes at most
 *   ZORV_OPTLIB_TEXT_CHARS - 1 characters and a terminating zero. An input text marked "buffer"
 *   is passed in such a buffer too, so the library may keep or change it.
 * - Integers are fixed width; Boolean answers are bytes, 1 for yes/success.
 * - Every callback receives, as its last argument, the user pointer given when it was registered
 *   (the library keeps it beside the callback and passes it back unchanged).
 */
#ifndef ZORV_OPTIONAL_LIBS_ABI_H
#define ZORV_OPTIONAL_LIBS_ABI_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#define ZORV_OPTLIB_TEXT_CHARS 255

/* ---------------- language library ---------------- */
typedef void (*LangInit_t)(void);
typedef void (*LangUnInit_t)(void);
typedef void (*LangSetLanguageID_t)(const char16_t* languageId);
typedef void (*LangSetLanguageFN_FullName_t)(const char16_t* fullFileName);
/* key (buffer), out text (buffer), buffer size */
typedef void (*LangGet_t)(char16_t* key, char16_t* out, int32_t outChars);
/* file, section, key (buffer), out text (buffer), buffer size */
typedef void (*LangReadIni_t)(const char16_t* file, const char16_t* section, char16_t* key, char16_t* out,
                              int32_t outChars);

/* ---------------- callbacks the program registers with the command library ---------------- */
typedef uint8_t (*ZorvCbIsPortOpen_t)(void* user);
/* *status: 1 done, 2 failed */
typedef uint8_t (*ZorvCbOpenPort_t)(int32_t* status, void* user);
typedef uint8_t (*ZorvCbClosePort_t)(int32_t* status, void* user);
typedef uint8_t (*ZorvCbWriteData_t)(const uint8_t* data, int32_t count, void* user);
/* reads up to size bytes into buf, *count receives how many came */
typedef uint8_t (*ZorvCbReadData_t)(uint8_t* buf, int32_t size, int32_t* count, void* user);
/* reads into buf as text of hexadecimal bytes (out buffer) */
typedef uint8_t (*ZorvCbReadBuf_t)(char16_t* outHex, int32_t size, int32_t* count, void* user);
/* reads until endByte or wanted bytes */
typedef uint8_t (*ZorvCbReadDataEOF_t)(uint8_t* buf, int32_t wanted, uint8_t endByte, int32_t* count,
                                       void* user);
typedef uint8_t (*ZorvCbReadBufEOF_t)(char16_t* outHex, int32_t wanted, uint8_t endByte, int32_t* count,
                                      void* user);
/* communication event: event number and text */
typedef void (*ZorvCbCommunicationED_t)(int32_t eventNo, const char16_t* text, void* user);
/* the same form as LangReadIni */
typedef void (*ZorvCbLangReadIni_t)(const char16_t* file, const char16_t* section, char16_t* key,
                                    char16_t* out, int32_t outChars, void* user);

/* ---------------- command library ---------------- */
typedef void (*CmdsInit_t)(void);
typedef void (*CmdsUnInit_t)(void);
typedef int32_t (*Cmn_GetHexadecimalStrNum_t)(const char16_t* hexText);
typedef void (*Cmn_HexadecimalStrToBytes_t)(const char16_t* hexText, int32_t count, uint8_t* buf, int32_t index);
typedef void (*Cmn_BytesToStrByCharUntilZero_t)(const uint8_t* bytes, int32_t count, char16_t* out);
typedef void (*Cmds_SetPrinterDefName_t)(const char16_t* name);
typedef void (*Cmds_SetPrinterBasName_t)(const char16_t* name);
typedef void (*Cmds_SetPrinterVpid_t)(int32_t vendorId, int32_t productId);
typedef void (*Cmds_SetToolType_t)(const char16_t* toolType);
typedef void (*Cmds_SetOemCo_t)(const char16_t* oemCo);
typedef void (*Cmds_TrySetAppToReady_t)(void);
typedef uint8_t (*Cmds_GetAppIsReady_t)(void);
/* name (buffer), out text (buffer); answers a flag */
typedef uint8_t (*Cmds_TransformPrtName_t)(char16_t* name, char16_t* out);
typedef uint8_t (*Cmds_TransformPrtMapModel_t)(char16_t* name, char16_t* out);
typedef void (*Cmds_DoAfterInitPara_SetPermission_t)(void);
typedef void (*Cmds_SetIsDebug_t)(int32_t isDebug);
typedef void (*Cmds_SetBaseDbgPath_t)(const char16_t* path);
typedef void (*Cmds_SetLogFile_t)(const char16_t* path);
typedef void (*Cmds_GetPrtFirmwareLastOutputInfo_t)(char16_t* out);
/* function number (buffer, ten decimal digits), out flag, out text (buffer) */
typedef int32_t (*Cmds_GetPermissionByNo_t)(char16_t* functionNo, uint8_t* flag, char16_t* out);
/* kind, key (buffer), out hexadecimal text (buffer), out value */
typedef int32_t (*Cmds_GetCommandHexStr_ByKey_t)(int32_t kind, char16_t* key, char16_t* outHex, int32_t* outValue);
typedef void (*Cmds_RegIoIsPortOpen_t)(ZorvCbIsPortOpen_t cb, void* user);
typedef void (*Cmds_RegIoOpenPort_t)(ZorvCbOpenPort_t cb, void* user);
typedef void (*Cmds_RegIoClosePort_t)(ZorvCbClosePort_t cb, void* user);
typedef void (*Cmds_RegIoWriteData_t)(ZorvCbWriteData_t cb, void* user);
typedef void (*Cmds_RegIoReadData_t)(ZorvCbReadData_t cb, void* user);
typedef void (*Cmds_RegIoReadBuf_t)(ZorvCbReadBuf_t cb, void* user);
typedef void (*Cmds_RegIoReadDataEOF_t)(ZorvCbReadDataEOF_t cb, void* user);
typedef void (*Cmds_RegIoReadBufEOF_t)(ZorvCbReadBufEOF_t cb, void* user);
/* the library's own use of the registered port */
typedef uint8_t (*Cmds_IsPortOpen_t)(void);
typedef uint8_t (*Cmds_OpenPort_t)(int32_t* status);
typedef uint8_t (*Cmds_ClosePort_t)(int32_t* status);
typedef uint8_t (*Cmds_WriteData_t)(const uint8_t* data, int32_t count);
typedef uint8_t (*Cmds_ReadData_t)(uint8_t* buf, int32_t size, int32_t* count);
typedef uint8_t (*Cmds_ReadBuf_t)(char16_t* outHex, int32_t size, int32_t* count);
typedef uint8_t (*Cmds_ReadDataEOF_t)(uint8_t* buf, int32_t wanted, uint8_t endByte, int32_t* count);
typedef uint8_t (*Cmds_ReadBufEOF_t)(char16_t* outHex, int32_t wanted, uint8_t endByte, int32_t* count);
/* font file (buffer), out text (buffer) */
typedef uint8_t (*Cmds_PrtDown_FontLib_font_download_t)(char16_t* fontFile, char16_t* out);
typedef void (*Cmds_PrtDown_FontLib_font_download__Stop_t)(void);
typedef void (*Cmds_RegCommunicationED_t)(ZorvCbCommunicationED_t cb, void* user);
typedef void (*Cmds_RegLangReadIni_t)(ZorvCbLangReadIni_t cb, void* user);
/* *printed: 1 when the library printed the page itself */
typedef uint8_t (*Cmds_PrtExecuteCmd_PrintConfigInfo_t)(uint8_t* printed);
/* command number (buffer), flag, out ok; five input pairs (integer, text buffer); one more
 * integer; five output pairs (out integer, out text buffer); a last out integer */
typedef uint8_t (*Cmds_PrtExecuteCmdByNo_t)(char16_t* cmdNo, uint8_t flag, uint8_t* ok,
                                            int32_t in1, char16_t* inText1, int32_t in2, char16_t* inText2,
                                            int32_t in3, char16_t* inText3, int32_t in4, char16_t* inText4,
                                            int32_t in5, char16_t* inText5, int32_t in6,
                                            int32_t* out1, char16_t* outText1, int32_t* out2, char16_t* outText2,
                                            int32_t* out3, char16_t* outText3, int32_t* out4, char16_t* outText4,
                                            int32_t* out5, char16_t* outText5, int32_t* out6);
/* window name (buffer) */
typedef uint8_t (*Cmds_ShowForm_t)(char16_t* formName);

#ifdef __cplusplus
}
#endif
#endif
