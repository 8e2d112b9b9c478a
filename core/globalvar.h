#pragma once
// TGlobalVar: the global utility object (Context::GlobalVar). It carries the second developer
// switch (DeveloperFlag: the developer marker file existed when it was created), the program
// folder and path separator, its own debug-log writer with its own lock, IPv4 and MAC address
// parsing, byte conversions and a few message boxes.
#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct Context;

class TGlobalVar {
public:
    explicit TGlobalVar(Context& ctx);
    TGlobalVar(const TGlobalVar&) = delete;
    TGlobalVar& operator=(const TGlobalVar&) = delete;

    bool DeveloperFlag = false;
    std::string DebugBaseDir;  // the developer base folder, or "x/x\x" without the marker file
    std::string BuildStamp;
    std::string DriveRoot;  // the per-user developer-marker root
    std::string MarkerDir;  // DriveRoot + marker folder name + "/"
    std::string LineBreak;  // CR LF
    std::string ProgramDir;  // ends with "/"
    std::string PathSep;     // "/"
    std::string InfoCaption;  // title of ShowInfo's boxes; empty
    std::mutex LogLock;

    // ---- byte and text conversions ----
    // The text in the ANSI code page into buffer[0..]; false (nothing written) when it is longer.
    bool CopyAnsiToBuffer(const std::string& text, std::span<uint8_t> buffer);
    // Every byte into buffer[0..]; false (nothing written) when the buffer is smaller.
    bool CopyBytes(std::span<const uint8_t> bytes, std::span<uint8_t> buffer);
    // A blank and two digits per byte of [start, start + n); "" for n <= 0 or out of range.
    std::string BytesToHexText(std::span<const uint8_t> bytes, int start, int n);
    // ",<index>:<value>" per byte of [start, start + n), decimal; "" out of range.
    std::string BytesToIndexedText(std::span<const uint8_t> bytes, int start, int n);
    // Reverses buffer[0..lastIndex] in place; -1 (or an index outside the buffer) does nothing.
    void ReverseBytes(std::span<uint8_t> buffer, int lastIndex);
    // The address as ParseIpv4Text (core/ipv4_text.h) reads it: four dot-separated parts, each
    // decimal 0..255; the bytes are written only on success.
    bool IpTextToBytes(const std::string& text, std::span<uint8_t, 4> bytes);
    // Twelve hexadecimal digits, two per byte; bytes without a full pair stay unchanged. Raises
    // ConversionError (core/general.h) for a pair that is not hexadecimal; nothing is written then.
    void MacTextToBytes(const std::string& text, std::span<uint8_t, 6> bytes);
    // The texts IpTextToBytes reads (a leading zero is decimal: "010.1.1.1" is 10.1.1.1);
    // IsValidIp (IsValidIpv4Text) also refuses 255.255.255.255, the "no address" value.
    bool IsValidIp(const std::string& text);
    bool IsDottedQuad(const std::string& text);
    int CountSubText(const std::string& sub, const std::string& text);
    // The INI value, "" when the file does not exist or has no such key.
    std::string ReadIniIfExists(const std::string& path, const std::string& section, const std::string& key);
    void CopyText(std::string& variable, const std::string& value);
    void CopyText2(std::string& variable, const std::string& value);
    void AssignAnsi(std::string& variable, const std::string& value);
    void SetStr(std::string& variable, const std::string& value);
    void SetInt(int& variable, int value);
    void SetByte(uint8_t& variable, uint8_t value);
    void Trace(const std::string& text);

    // ---- debug log and developer files ----
    std::string GetLogDir();   // DebugBaseDir + "Log/DebugLog/" (created) with DeveloperFlag, else ""
    std::string GetLogFile();  // GetLogDir() + "logfile<yyyymmdd>.log"; "" without DeveloperFlag
    void WriteLog(const std::string& text);  // with DeveloperFlag, under LogLock; never throws
    void Log(const std::string& text);
    std::string GetSendAreaFile();  // DebugBaseDir + "SendAreaLoadFileTxt.txt" with DeveloperFlag
    // With DeveloperFlag and an existing send-area file: appends its lines to lines, true.
    bool LoadSendAreaText(std::vector<std::string>& lines);

    // ---- message boxes ----
    void ShowInfo(const std::string& text);  // information box titled InfoCaption
    void ShowMemoBox(const std::string& text);  // the long-text window
    void ShowTextBox(const std::string& text);

private:
    Context& ctx_;
};

// Creates Context::GlobalVar unless it exists; FreeGlobalVar frees it.
void CreateGlobalVar(Context& ctx);
void FreeGlobalVar(Context& ctx);
