#pragma once
// PrinterCMD: the text commands of the private command protocol. A text command starts with the
// seven bytes ESC FS "& V1 " (1B 1C 26 20 56 31 20) and is one of
//
//   action            prefix "do " action CR LF
//   action on object  prefix "do " action " " object " " '"' item '"' CR LF
//   write a value     prefix "setval " name " " '"' value '"' CR LF
//   read a value      prefix "getval " name CR LF
//
// Action, object and value names carry their enclosing double quotes, as the vocabulary below
// holds them; values and item names get theirs from the command form. Everything travels as
// text in the ANSI code page (Context::AnsiCodePage); item names are bytes already and go in as
// they are, so a name the printer listed comes back byte for byte.
//
// The senders write through the command-family dispatcher (comm/lib_modules.h) and store every
// write and read code in LastResult unless noted; they return 0 when written and -1 when the
// write failed. "Opens" means PrtOpenCurrentPort, which shows its own box when the port does not
// open. Text replies are decoded in the ANSI code page, as the commands are written.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Context;

// ---- vocabulary, in the protocol's order ----
inline constexpr std::array<std::string_view, 199> PrinterCmdVocabulary = {
    "\r\n", "\x1B\x1C& V1 ", "\x1B\x1C& V ", "END\r\n", "getkey ", "setkey ", "getkey", "setkey",
    "\"unlock_para\"", "\"save_param_zone\"", "\"wifi_root_ca\"", "\"wifi_client_cert\"",
    "\"wifi_client_key\"", "\"locat_learn\"", "\"calibrate_sensor\"", "\"paper_learn\"",
    "\"factory_default\"", "\"reset_printer\"", "\"save_param\"", "\"demo_logic_area\"",
    "\"print_test_page\"", "\"configguration_page\"", "\"tph_test_page\"", "\"dump_text\"", "\"dfu\"",
    "\"update_firmware\"", "\"graph_sensor\"", "\"rec_nopaper_learn\"", "\"rec_paper_learn\"", "\"download\"",
    "\"delete\"", "\"print\"", "\"font_download_quick\"", "\"wifi_default\"", "\"wifi_read_params\"",
    "\"wifi_update_params\"", "\"wifi_scan\"", "\"reset_wifi\"", "\"bt_para_reset\"", "\"rfid_print\"",
    "\"rfid_calibrate\"", "\"enter_ota\"", "\"wifi_enter_ota\"", "\"com_baud\"", "\"com_flow\"",
    "\"com_wordlength\"", "\"com_stopbits\"", "\"com_parity\"", "\"bt_baud\"", "\"bt_name\"", "\"bt_pwd\"",
    "\"bt_mac\"", "\"eth_dhcp\"", "\"eth_ip\"", "\"eth_mask\"", "\"eth_gateway\"", "\"eth_mac\"",
    "\"wlan_ssid\"", "\"wlan_encry\"", "\"wlan_key\"", "\"wlan_dhcp\"", "\"wlan_ip\"", "\"wlan_mask\"",
    "\"wlan_gateway\"", "\"wlan_mac\"", "\"dpi\"", "\"dpl\"", "\"heat_adj\"", "\"density\"", "\"speed\"",
    "\"sw_ribbon\"", "\"sw_cutter\"", "\"sw_peeloff\"", "\"pwm\"", "\"dis_of_tearoff\"", "\"dis_of_thermal\"",
    "\"year\"", "\"month\"", "\"date\"", "\"hour\"", "\"minute\"", "\"second\"", "\"lcd_language\"",
    "\"lcd_pwd\"", "\"darkness\"", "\"print_speed\"", "\"label_width\"", "\"control_codes\"",
    "\"column_offset\"", "\"row_offset\"", "\"platenin_locat\"", "\"control_prefix\"", "\"format_prefix\"",
    "\"delimiter_char\"", "\"label_top\"", "\"letf_position\"", "\"print_width\"", "\"print_height\"",
    "\"demo_star_x\"", "\"demo_star_y\"", "\"tear_off\"", "\"ppl\"", "\"unit\"", "\"tph_model\"",
    "\"media_sensor\"", "\"paper_width\"", "\"paper_height\"", "\"reference_x\"", "\"reference_y\"",
    "\"offset\"", "\"shift_x\"", "\"shift_y\"", "\"code_page\"", "\"country_code\"", "\"max_length\"",
    "\"print_mode\"", "\"version\"", "\"serial_no\"", "\"mileage_reset\"", "\"mileage\"",
    "\"get_counter heat\"", "\"printer_version\"", "\"cutter_cnt_reset\"", "\"cutter_cnt\"", "\"cut_piece\"",
    "\"direction\"", "\"mirron\"", "\"reprint_after_error\"", "\"media_power_up\"", "\"head_close\"",
    "\"tear_off\"", "\"printer_status\"", "\"front_ad\"", "\"front_sns_learn\"", "\"front_learn\"",
    "\"print_method\"", "\"sensor_select\"", "\"heat_sw\"", "\"speed_sw\"", "\"top_of_form_backup\"",
    "\"calibration_paper_len\"", "\"calibration_gap_len\"", "\"fonts\"", "\"userfont_download\"",
    "\"bitmaps\"", "~!F", "^HWE:", "\"labels\"", "\"autoform\"", "\"autoform_switch\"", "\"use_capacity\"",
    "\"remain_capacity\"", "\"use_capacity_ram\"", "\"remain_capacity_ram\"", "\"lcd_logo_capacity\"",
    "\"printer\"", "\"serial_no\"", "\"printer_version\"", "\"mileage\"", "\"lcd_mcu_ver\"",
    "\"lcd_osd_ver\"", "\"platenin_locat\"", "\"platenin_enter_pause\"", "\"font_language\"", "\"wifi_ip\"",
    "\"wifi_status\"", "\"wifi_version\"", "\"wifi_mac\"", "\"wifi_mode\"", "\"wifi_port\"", "\"wifi_name\"",
    "\"wifi_password\"", "\"wifi_dhcp\"", "\"wifi_ip\"", "\"wifi_ap_channel\"", "\"wifi_sta_name\"",
    "\"wifi_sta_password\"", "\"wifi_sta_ip\"", "\"wifi_sta_auth\"", "\"wifi_sta_encry\"",
    "\"wifi_wep_keyid\"", "\"wifi_ap_name\"", "\"wifi_ap_ip\"", "\"wifi_ap_auth\"", "\"wifi_ap_password\"",
    "\"arabic_mode\"", "\"factory_produce_time\"", "\"pack_length\"", "\"pic_start_pos\"", "\"rfid_wr\"",
    "\"rfid_power_level\"", "\"rfid_rssi_level\"", "\"rfid_version\"", "\"update_method\"",
    "\"printer_version\"", "\"manu_id\"", "\"max_speed\"", "\"min_speed\"", "\"stickers_times\"",
};

// The vocabulary entry of a name (with its quotes); a name outside the vocabulary does not
// compile.
consteval std::string_view PrinterCmdName(std::string_view bare) {
    for (std::string_view v : PrinterCmdVocabulary) {
        if (v == bare) return v;
        if (v.size() == bare.size() + 2 && v.front() == '"' && v.back() == '"' && v.substr(1, bare.size()) == bare)
            return v;
    }
    throw "not in the vocabulary";
}

inline constexpr std::string_view PCmdCrLf = PrinterCmdVocabulary[0];
inline constexpr std::string_view PCmdPrefix = PrinterCmdVocabulary[1];
inline constexpr std::string_view PCmdPrefixShort = PrinterCmdVocabulary[2];
inline constexpr std::string_view PCmdEnd = PrinterCmdVocabulary[3];

// The names the program sends.
inline constexpr std::string_view PCmdAct_unlock_para = PrinterCmdName("unlock_para");
inline constexpr std::string_view PCmdAct_save_param_zone = PrinterCmdName("save_param_zone");
inline constexpr std::string_view PCmdAct_reset_printer = PrinterCmdName("reset_printer");
inline constexpr std::string_view PCmdAct_factory_default = PrinterCmdName("factory_default");
inline constexpr std::string_view PCmdAct_paper_learn = PrinterCmdName("paper_learn");
inline constexpr std::string_view PCmdAct_save_param = PrinterCmdName("save_param");
inline constexpr std::string_view PCmdAct_configguration_page = PrinterCmdName("configguration_page");
inline constexpr std::string_view PCmdAct_download = PrinterCmdName("download");
inline constexpr std::string_view PCmdAct_delete = PrinterCmdName("delete");
inline constexpr std::string_view PCmdAct_print = PrinterCmdName("print");
inline constexpr std::string_view PCmdAct_wifi_default = PrinterCmdName("wifi_default");
inline constexpr std::string_view PCmdAct_wifi_read_params = PrinterCmdName("wifi_read_params");
inline constexpr std::string_view PCmdAct_wifi_update_params = PrinterCmdName("wifi_update_params");
inline constexpr std::string_view PCmdAct_wifi_root_ca = PrinterCmdName("wifi_root_ca");
inline constexpr std::string_view PCmdAct_wifi_client_cert = PrinterCmdName("wifi_client_cert");
inline constexpr std::string_view PCmdAct_wifi_client_key = PrinterCmdName("wifi_client_key");
inline constexpr std::string_view PCmdAct_bt_para_reset = PrinterCmdName("bt_para_reset");
inline constexpr std::string_view PCmdAct_reset_wifi = PrinterCmdName("reset_wifi");
inline constexpr std::string_view PCmdAct_rfid_print = PrinterCmdName("rfid_print");
inline constexpr std::string_view PCmdAct_rfid_calibrate = PrinterCmdName("rfid_calibrate");
inline constexpr std::string_view PCmdAct_wifi_enter_ota = PrinterCmdName("wifi_enter_ota");
inline constexpr std::string_view PCmdAct_wifi_scan = PrinterCmdName("wifi_scan");
inline constexpr std::string_view PCmdObj_fonts = PrinterCmdName("fonts");
inline constexpr std::string_view PCmdObj_bitmaps = PrinterCmdName("bitmaps");
inline constexpr std::string_view PCmdObj_labels = PrinterCmdName("labels");
inline constexpr std::string_view PCmdObj_autoform = PrinterCmdName("autoform");
inline constexpr std::string_view PCmdVal_dpi = PrinterCmdName("dpi");
inline constexpr std::string_view PCmdVal_control_codes = PrinterCmdName("control_codes");
inline constexpr std::string_view PCmdVal_ppl = PrinterCmdName("ppl");
inline constexpr std::string_view PCmdVal_mileage = PrinterCmdName("mileage");
inline constexpr std::string_view PCmdVal_printer_status = PrinterCmdName("printer_status");
inline constexpr std::string_view PCmdVal_autoform_switch = PrinterCmdName("autoform_switch");
inline constexpr std::string_view PCmdVal_use_capacity = PrinterCmdName("use_capacity");
inline constexpr std::string_view PCmdVal_remain_capacity = PrinterCmdName("remain_capacity");
inline constexpr std::string_view PCmdVal_use_capacity_ram = PrinterCmdName("use_capacity_ram");
inline constexpr std::string_view PCmdVal_remain_capacity_ram = PrinterCmdName("remain_capacity_ram");
inline constexpr std::string_view PCmdVal_printer = PrinterCmdName("printer");
inline constexpr std::string_view PCmdVal_serial_no = PrinterCmdName("serial_no");
inline constexpr std::string_view PCmdVal_printer_version = PrinterCmdName("printer_version");
inline constexpr std::string_view PCmdVal_font_language = PrinterCmdName("font_language");
inline constexpr std::string_view PCmdVal_wifi_ip = PrinterCmdName("wifi_ip");
inline constexpr std::string_view PCmdVal_wifi_status = PrinterCmdName("wifi_status");
inline constexpr std::string_view PCmdVal_wifi_version = PrinterCmdName("wifi_version");
inline constexpr std::string_view PCmdVal_wifi_mac = PrinterCmdName("wifi_mac");
inline constexpr std::string_view PCmdVal_wifi_mode = PrinterCmdName("wifi_mode");
inline constexpr std::string_view PCmdVal_wifi_port = PrinterCmdName("wifi_port");
inline constexpr std::string_view PCmdVal_wifi_name = PrinterCmdName("wifi_name");
inline constexpr std::string_view PCmdVal_wifi_password = PrinterCmdName("wifi_password");
inline constexpr std::string_view PCmdVal_wifi_dhcp = PrinterCmdName("wifi_dhcp");
inline constexpr std::string_view PCmdVal_wifi_ap_channel = PrinterCmdName("wifi_ap_channel");
inline constexpr std::string_view PCmdVal_arabic_mode = PrinterCmdName("arabic_mode");
inline constexpr std::string_view PCmdVal_pack_length = PrinterCmdName("pack_length");
inline constexpr std::string_view PCmdVal_rfid_wr = PrinterCmdName("rfid_wr");
inline constexpr std::string_view PCmdVal_rfid_power_level = PrinterCmdName("rfid_power_level");
inline constexpr std::string_view PCmdVal_rfid_rssi_level = PrinterCmdName("rfid_rssi_level");
inline constexpr std::string_view PCmdVal_rfid_version = PrinterCmdName("rfid_version");
inline constexpr std::string_view PCmdTsplFileList = PrinterCmdName("~!F");

// Waits up to ms for the answer of the printer behind the dispatcher to begin (the pauses before
// the reads below end as soon as it has); true when a byte is pending.
bool WaitDispatcherReply(Context& ctx, int ms);
// The answer of a text getkey of the given length through the dispatcher (ReadKeyTextReply of
// comm/key_frame.h with PrtReadDataEOF), up to max bytes.
int ReadDispatcherKeyText(Context& ctx, uint8_t* buffer, int length, int max, int& count);

// ---- building ----
// Every action, object and value name goes out with its double quotes, as the constants above
// hold it: a printer finds no name in a bare word. A builder given a name that is not one quoted
// name (IsQuotedCommandName) builds nothing (empty text or bytes, false), and the senders below
// then send nothing and answer -1 (the setval senders also set LastResult 108).

// True when the name is '"', at least one character that IsSafeCommandName takes, '"'.
bool IsQuotedCommandName(std::string_view name);
// The action command as text; false and an empty text when the action is not a quoted name.
bool BuildDoCommandText(const std::string& action, std::string& text);
// The write-a-value command in the ANSI code page; with lowerCase the value's A-Z become a-z.
// Empty when the name is not a quoted name, the value is refused by IsSafeSetValText, or the code
// page does not hold a character of it (a value never goes out with stand-ins).
void BuildSetValCommand(const Context& ctx, const std::string& name, const std::string& value,
                        std::vector<uint8_t>& bytes);
void BuildSetValCommandEx(const Context& ctx, const std::string& name, const std::string& value, bool lowerCase,
                          std::vector<uint8_t>& bytes);
// The same with the value as bytes that go in as they are (a value as the printer's getval gave
// it, sent back unchanged).
void BuildSetValCommandBytes(const Context& ctx, const std::string& name, const std::string& valueBytes,
                             std::vector<uint8_t>& bytes);
// A value's bytes in the ANSI code page, exactly (A-Z lower-cased first when asked); nullopt when
// the code page does not hold a character of it.
std::optional<std::string> SetValValueBytes(const Context& ctx, const std::string& value, bool lowerCase);
// The bytes of a value shown from the bytes a getval read (readBytes, in the ANSI code page) and
// perhaps edited: what the user left as it was keeps the bytes read and the edited part is encoded
// exactly (EncodeTextKeepingRead); the value left whole is the bytes read. nullopt when that
// refuses the value (the code page does not hold a character of it).
std::optional<std::string> SetValValueBytesKeeping(const Context& ctx, const std::string& value,
                                                   const std::string& readBytes);
// The read-a-value command; empty when the name is not a quoted name.
std::vector<uint8_t> BuildGetValCommand(const Context& ctx, const std::string& name);
// The action-on-object command; the item is bytes (a name as the printer listed it, or a chosen
// name in the ANSI code page, CommandNameBytes) and goes in as it is. Empty when the action or the
// object is not a quoted name or IsSafeCommandName refuses the item.
std::vector<uint8_t> BuildDoObjectCommand(const Context& ctx, const std::string& action, const std::string& object,
                                          const std::string& item);
// A-Z to a-z, other characters unchanged.
std::string LowerAsciiText(const std::string& text);
void GetTsplClsCmd(std::string& text);    // "CLS" CR LF
void GetTsplPrintCmd(std::string& text);  // "PRINT" CR LF

// ---- senders ----
// An action the builder refuses gives -1 before anything is opened or written.

// Opens (0 without writing when it does not open), writes the action, leaves the port open.
int SendDoKeepOpen(Context& ctx, const std::string& action);
// Opens (0 when it does not open), writes the action, then PrtCloseAndDestroy.
int SendDoOnce(Context& ctx, const std::string& action);
// With openClose: opens (-1 when it does not open), writes, PrtCloseAndDestroy. Without: writes.
int SendDoCommand(Context& ctx, const std::string& action, bool openClose);
// The action on the open port.
int SendDoCmd(Context& ctx, const std::string& action);
int SendDoCmdEx(Context& ctx, const std::string& action, int ignored1, int ignored2);
// Opens (-1 when it does not open; its box is shown), writes the action on the object, leaves the
// port open. The item is bytes, as in BuildDoObjectCommand; an item that IsSafeCommandName refuses
// gives -1 with nothing opened or sent.
int SendDoObjectCmd(Context& ctx, const std::string& action, const std::string& object, const std::string& item);
// True when the text holds no double quote, CR or LF (a setval name or value travels between
// double quotes without escaping).
bool IsSafeSetValText(const std::string& text);
// A name that is not one quoted word of IsSafeSetValText, a value it refuses, or a value the ANSI
// code page does not hold, gives -1 with LastResult 108 (BadArgument) and nothing sent.
int SendSetVal(Context& ctx, const std::string& name, const std::string& value);
int SendSetValLower(Context& ctx, const std::string& name, const std::string& value);
// As the two above, then the pause Timing.SetValReadPauseMs and the reply collected (CollectVal
// below) into reply when one is given (else dropped), so the read ends within the getval pause
// and one idle gap (LastResult then holds the read code, 106 when nothing came). The result is
// the write's.
int SendSetValThenRead(Context& ctx, const std::string& name, const std::string& value, std::string* reply = nullptr);
int SendSetValLowerThenRead(Context& ctx, const std::string& name, const std::string& value,
                            std::string* reply = nullptr);
// As SendSetValThenRead with the value's bytes as they are (BuildSetValCommandBytes).
int SendSetValBytesThenRead(Context& ctx, const std::string& name, const std::string& valueBytes,
                            std::string* reply = nullptr);

// ---- readers ----

// A reader given a name that is neither empty nor a quoted name sends nothing (it still reads).
// The command unless name is empty; pause; one read of 512 bytes; the non-zero bytes as text.
void GetVal(Context& ctx, const std::string& name, std::string& text);
// As GetVal, the non-zero bytes as they came (a listing whose names go back to the printer). True
// when any byte came, its end byte alone too (an empty listing); false when nothing did.
bool GetValBytesReply(Context& ctx, const std::string& name, std::string& bytes);
// The command unless name is empty; pause pauseMs; up to three reads of 512 bytes appended as
// text, ending at once at the first zero byte; an answer without its zero byte is the bytes that
// came in the three reads.
void GetValWait(Context& ctx, const std::string& name, int pauseMs, std::string& text);
// As GetValWait, the bytes as they came. True when any of the reads brought a byte.
bool GetValWaitBytes(Context& ctx, const std::string& name, int pauseMs, std::string& bytes);
// The command unless name is empty; pause; one read to end (512 bytes, end byte 0); the non-zero
// bytes as text, empty when the read code is not 0.
void GetValEOF(Context& ctx, const std::string& name, int pauseMs, std::string& text);
// As GetValEOF, the non-zero bytes as they came. True when the read brought a byte (its code 0).
bool GetValEOFBytes(Context& ctx, const std::string& name, int pauseMs, std::string& bytes);
// GetVal and GetValEOF without a name, for a reply that nothing asks for now (an answer the
// printer sends when it is done, a setval's optional reply): the read is made only when the reply
// has begun within the pause (Timing.GetValPauseMs, or pauseMs), and then gathers it up to its
// idle gap. Otherwise text is empty, LastResult 106 (ReadTimeout), and no read is made: a printer
// that sends nothing costs the pause, never the transport's first-byte deadline.
void CollectVal(Context& ctx, std::string& text);
void CollectValEOF(Context& ctx, int pauseMs, std::string& text);
// The command; pause; a read of size raw bytes into buffer (at most its size). The count; 0 when
// nothing came; -1 when the read failed or the name is refused (nothing sent or read).
int GetValBytes(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size);
// Opens (0 when it does not open); as GetValBytes with the pause pauseMs; PrtCloseAndDestroy.
int GetValBytesOnceWait(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size, int pauseMs);
int GetValBytesOnce(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size);
// Writes the bytes; pause; one read of 512; the non-zero bytes as text.
int SendBytesReadText(Context& ctx, std::span<const uint8_t> bytes, int pauseMs, std::string& text);
// Writes the line and CR LF unless the line is empty; pause; one read of 512; the non-zero bytes
// as text.
int SendLineReadText(Context& ctx, const std::string& line, int pauseMs, std::string& text);
int SendLineReadReply(Context& ctx, const std::string& line, std::string& text);
// As SendLineReadText, the non-zero bytes of the answer as they came (a listing).
int SendLineReadBytes(Context& ctx, const std::string& line, int pauseMs, std::string& bytes);
// As SendLineReadReply with a line that is bytes already (a command naming a listed file): the
// bytes go out as they are, then CR LF.
int SendByteLineReadReply(Context& ctx, const std::string& lineBytes, std::string& text);
// Reads and drops what is pending (DrainInput of comm/input_drain.h: it ends when no byte is
// pending within Timing.DrainMs, and at the latest at the drain's time or byte limit); LastResult
// unchanged.
void DrainPrinterInput(Context& ctx);
// The same after waiting up to firstByteMs for a first byte, handing back the first bytes it read
// (at most DrainKeptBytes of comm/input_drain.h).
std::vector<uint8_t> DrainPrinterInputKept(Context& ctx, int firstByteMs);
// PrtReadDataEOF (the RFID windows read through it).
int PrtCmdReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
                      int& count);

// ---- key-frame writers ----

// Protocol kind 4 only (otherwise 0, ok false, nothing sent): a setkey frame of 19 + n bytes with
// the text (lower-cased when asked) cut or zero-padded to n bytes; ok := written; 0 or -1. A
// text the ANSI code page does not hold is refused (-1, LastResult 108) with nothing sent.
int CmdSetKeyText(Context& ctx, int protocolKind, bool& ok, uint8_t area, int n, bool lowerCase,
                  const std::string& text, uint16_t keyId);
// Protocol kind 4 only: a getkey frame with length n; pause; read to end (wanted 128, end byte 0)
// into 256 bytes; the non-zero bytes as text. When the read code is not 0 and the count is not n:
// text empty and ok false; otherwise ok true.
void CmdGetKeyText(Context& ctx, int protocolKind, bool& ok, uint8_t area, std::string& text, int n,
                   uint16_t keyId);
// Opens (0 when it does not open); getkey with length 1; pause; a read of 1 byte; the count, 0
// when nothing came, -1 when the read failed. The port stays open.
int CmdGetKeyU8Open(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value);
// The same on the open port; LastResult untouched; 0 when nothing came.
int CmdGetKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value);
