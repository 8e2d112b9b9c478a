#pragma once
// CMD_Key: the key protocol (frames of comm/key_frame.h) and the do action as the keyed
// parameter windows and the RFID windows use them. It goes through the command-family dispatcher
// (comm/lib_modules.h) with CmdFamily and CurPortString, not through the printer connection;
// every library result goes to LastResult, an open answered with 5 counts as open, and closing is
// PrtPortClose followed by PrtPrinterDestroy. Its key reads (except ReadKeyTextFull) open and
// close the port themselves; its key writes expect an open port; the routines with an openClose
// flag open first and close at the end on every path when it is set.
//
// CMD_Key_Call: wrappers that forward only for the protocol kind they serve (2 do, drain,
// acknowledgement and status; 3 the 32-bit key; 4 the text key).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/key_frame.h"
#include "comm/printer_cmd.h"

struct Context;

// ---- constants of CMD_Key ----
inline constexpr std::array<std::string_view, 14> CmdKeyActions = {
    PrinterCmdName("factory_default"), PrinterCmdName("reset_printer"),   PrinterCmdName("print_test_page"),
    PrinterCmdName("configguration_page"), PrinterCmdName("tph_test_page"), PrinterCmdName("dump_text"),
    PrinterCmdName("dfu"),             PrinterCmdName("update_firmware"), PrinterCmdName("graph_sensor"),
    PrinterCmdName("download"),        PrinterCmdName("delete"),          PrinterCmdName("print"),
    PrinterCmdName("save_param_zone"), PrinterCmdName("unlock_para")};
inline constexpr std::string_view CmdKeyValWifiVersion = PrinterCmdName("wifi_version");

// The key-id table, one per context. Key215b stays 215: a window that speaks key 241 instead for
// some models chooses it itself, per model, when it reads and writes (no value kept for the run).
struct CmdKeyIdTable {
    uint16_t Key104 = 104, Key105 = 105, Key106 = 106, Key202 = 202, Key203 = 203, Key206 = 206, Key207 = 207,
             Key208 = 208, Key215 = 215, Key215b = 215, Key241 = 241, Key300 = 300, Key301 = 301, Key312 = 312,
             Key400 = 400, Key401 = 401, Key402 = 402, Key405 = 405;
};
// The context's table, created with the values above on first use.
CmdKeyIdTable& CmdKeyIdsOf(Context& ctx);

// ---- mdlPub_ConstKeyDo ----
inline constexpr std::array<std::string_view, 26> ConstKeyDoActions = {
    PrinterCmdName("calibrate_sensor"),   PrinterCmdName("paper_learn"),        PrinterCmdName("factory_default"),
    PrinterCmdName("reset_printer"),      PrinterCmdName("print_test_page"),    PrinterCmdName("configguration_page"),
    PrinterCmdName("tph_test_page"),      PrinterCmdName("dump_text"),          PrinterCmdName("dfu"),
    PrinterCmdName("update_firmware"),    PrinterCmdName("graph_sensor"),       PrinterCmdName("download"),
    PrinterCmdName("delete"),             PrinterCmdName("print"),              PrinterCmdName("font_download_quick"),
    PrinterCmdName("wifi_default"),       PrinterCmdName("wifi_read_params"),   PrinterCmdName("wifi_update_params"),
    PrinterCmdName("wifi_scan"),          PrinterCmdName("reset_wifi"),         PrinterCmdName("bt_para_reset"),
    PrinterCmdName("rfid_print"),         PrinterCmdName("rfid_calibrate"),     PrinterCmdName("enter_ota"),
    PrinterCmdName("save_param_zone"),    PrinterCmdName("unlock_para")};

// ---- mdlPub_ConstKeyI ----
inline constexpr std::array<std::string_view, 14> ConstKeyIActions = {
    PrinterCmdName("calibrate_sensor"), PrinterCmdName("factory_default"), PrinterCmdName("reset_printer"),
    PrinterCmdName("print_test_page"),  PrinterCmdName("configguration_page"), PrinterCmdName("tph_test_page"),
    PrinterCmdName("dump_text"),        PrinterCmdName("dfu"),             PrinterCmdName("update_firmware"),
    PrinterCmdName("graph_sensor"),     PrinterCmdName("download"),        PrinterCmdName("delete"),
    PrinterCmdName("print"),            PrinterCmdName("save_param_zone")};
inline constexpr uint16_t ConstKeyI_Key113 = 113, ConstKeyI_Key301 = 301, ConstKeyI_Key304 = 304,
                          ConstKeyI_Key312 = 312, ConstKeyI_Key438 = 438;

// Protocol kinds.
inline constexpr int KeyProtoDo = 2;
inline constexpr int KeyProtoU32 = 3;
inline constexpr int KeyProtoText = 4;

// ---- port handling ----
// PrtPortOpen of CurPortString (code to LastResult); 0 and 5 give true, any other code the box
// "<_Err_OpenPort>:<code>" under "_MSG_Title_Error" and false.
bool OpenPrinterPort(Context& ctx);
// PrtPortClose, then PrtPrinterDestroy.
void ClosePrinterPort(Context& ctx);
// Drops what is pending now on the open port (nothing pending: no wait); true when something
// was. Before a key read's getkey, what an earlier exchange left (a late answer) is no answer of
// it, and after its answer, a surplus is no answer of the next one.
bool DropPending(Context& ctx);

// ---- writes on the open port (no acknowledgement); 0 written, -1 failed ----
int SendKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t value);
int SendKeyU16(Context& ctx, uint8_t area, uint16_t keyId, uint16_t value);
int SendKeyU32(Context& ctx, uint8_t area, uint16_t keyId, int64_t value);
// 19 + n bytes: the text (lower-cased first when asked) cut to n bytes and zero-padded; n above
// 255 (the length byte), or a text the ANSI code page does not hold, is refused with -1 and
// nothing sent.
int SendKeyText(Context& ctx, uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n);
// Kind 4 only: ok := 1 when written (result 0), result -1 when the write failed; any other kind
// writes nothing (result 0, ok 0).
int SendKeyTextEx(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, const std::string& text,
                  bool lowerCase, int n);

// ---- reads that open and close the port ----
// Bytes read; 0 when nothing came or the port did not open; -1 when the read failed. The value is
// stored only when bytes came; the 16-bit value is signed (millimetre offsets in dots). A numeric
// key answered with more bytes than it has is a bad answer: no value, -1. What an earlier
// exchange left pending is drained before the request, and a surplus after the answer.
int ReadKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value);
int ReadKeyU16(Context& ctx, uint8_t area, uint16_t keyId, int16_t& value);
int ReadKeyU32(Context& ctx, uint8_t area, uint16_t keyId, uint32_t& value);
// The bytes of a read to end (up to 128) as the printer sent them (KeyTextAsRead); its text is
// every non-NUL byte. Empty when the port did not open. Returns the bytes read, or -1 when the
// port did not open or the read reported an error and brought a count other than length (the
// bytes are then empty).
int ReadKeyTextBytes(Context& ctx, uint8_t area, uint16_t keyId, int length, std::vector<uint8_t>& bytes);
// As ReadKeyTextBytes, the bytes decoded in the ANSI code page.
int ReadKeyText(Context& ctx, uint8_t area, uint16_t keyId, int length, std::string& text);
// Kind 4 only (otherwise ok 0, text empty, no port). When the port does not open ok and text stay
// as they were. A failed read whose count differs from length gives an empty text (ok 0);
// otherwise ok 1.
void ReadKeyTextEx(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, int length,
                   std::string& text);

// The text read on the caller's port, with every code reported.
struct KeyTextFull {
    std::string Text, TextCopy;
    std::vector<uint8_t> Bytes;  // the bytes Text was decoded from as read (KeyTextAsRead), emptied with it
    int ReadCount = 0;
    int WriteCode = 0, ReadCode = 0;
    int LastCode = 0;  // kept unless a write or read runs
    std::string Extra1, Extra2;  // only cleared
};
// Clears the outputs (not LastCode); with send writes the getkey frame; with read waits waitMs
// (50 when 0 or less) and reads to end up to 256 bytes: the first min(count, maxChars) bytes give
// the text (NUL skipped), the copy and the count; when the read failed and fewer than maxChars
// came the text is emptied (the copy keeps it). Exceptions end it quietly.
void ReadKeyTextFull(Context& ctx, uint8_t area, uint16_t keyId, int length, bool send, bool read, int waitMs,
                     int maxChars, KeyTextFull& out);

// ---- kind 2 ----
// An action that is not a quoted name (IsQuotedCommandName) gives -1 with nothing opened or sent.
// Opens, writes the action, closes; 0 written, -1 failed, 0 when the port did not open.
int KeySendDoOnce(Context& ctx, const std::string& action);
// Kind 2 only: ok := 1 and 0 when written, -1 when the write failed or the action is refused; a
// failed open or another kind gives 0 with ok 0.
int KeySendDo(Context& ctx, int protocolKind, int& ok, bool openClose, const std::string& action);
// Kind 2 only: reads one byte at a time until a read fails or brings nothing; then ok := 1. A
// failed open leaves ok 0.
void KeyDrainInput(Context& ctx, int protocolKind, int& ok, bool openClose);
// Kind 2 only: the collecting read of a KeyAck for keyId (looking for the key's answer, or for another
// after it: comm/key_frame.h); status := its status byte when the id matches; answers (may be
// null) := the key's whole answers it read; true when it accepts. With leaveWhatFollows the read
// ends at the key's first whole answer and leaves what follows it in the port. ok is set to 0 and
// left so.
bool ReadKeyAckStatus(Context& ctx, int protocolKind, int& ok, bool openClose, uint16_t keyId, uint8_t ignored,
                      int& status, AckLook look = AckLook::Answer, int* answers = nullptr,
                      bool leaveWhatFollows = false);
// Kind 2 only: the collecting read of one byte; ok 1, value and result 1 when it came, else 0.
int ReadStatusByteEx(Context& ctx, int protocolKind, int& ok, bool openClose, int& value);
bool IsKeyStatusOk(int status);  // 0 and 4
// The text's bytes, as many as the text has.
void CopyTextToBytes(const std::string& text, std::vector<uint8_t>& bytes);

// ---- CMD_Key_Call ----
// Each sets ok := 0 and forwards only for its kind; for another kind it sends nothing and gives
// the result noted.
void CallKeyDrainInput(Context& ctx, int protocolKind, int& ok, bool openClose);  // any kind (callee tests 2)
int CallKeySendDo(Context& ctx, int protocolKind, int& ok, bool openClose, const std::string& action);  // 2; -1
int CallReadKeyU32(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, uint32_t& value);  // 3; -1
int CallSendKeyU32(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, int64_t value);  // 3; -1
bool CallReadKeyAckStatus(Context& ctx, int protocolKind, int& ok, bool openClose, uint16_t keyId, uint8_t ignored,
                          int& status);  // 2; false
int CallReadStatusByte(Context& ctx, int protocolKind, int& ok, bool openClose, int& value);  // 2; 0
