#pragma once
// The parameter block: 256 (or, for the models of Para512Length, 512) bytes read and written as a
// whole. Byte 0 is the marker 0x78; the last two bytes hold CalcSum16 of the bytes before them,
// low byte first.
//
// Requests: read DC2 "b" (12 62), write DC2 "c" (12 63); the TSPL module speaks to a printer of
// CmdFamilyTspl with "ZZZCR" LF and "ZZZCW " instead (a ZPL-family printer gets DC2 b / c).
//
// Each routine opens CurPortString through its module, makes its exchange and closes the port.
// A reply with fewer bytes than the block is a failed read (Lang_Err_ReadData), never a block
// with zeros in place of the missing bytes. The reads return "OK" or one of the common texts Lang_Err_OpenPort, Lang_Err_WriteData,
// Lang_Err_ReadData (bad marker), Lang_Err_CheckSum, and change the caller's block only on
// success; they show no box. The writes put the checksum into a private copy, show a box only for
// a failed open ("<code>:<Lang_Err_OpenPort>") and answer true when both writes succeeded.
// ESC and CPCL store the open and write results in LastResult, TSPL in TsplLastResult.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Context;

constexpr uint8_t ParamBlockMarker = 0x78;
using ParamBlock256 = std::array<uint8_t, 256>;

void EscReadParamBlock256(Context& ctx, ParamBlock256& block, std::string& message);
// checkSum false: only the marker is tested (the caller passes the negation of
// ParaFormVariantFlag). The text is the caller's and is not used.
void EscReadParamBlock256Ex(Context& ctx, ParamBlock256& block, const std::string& text, bool checkSum,
                            std::string& message);
// A block of ParaBlockLength bytes; a 512-byte model that answers only 256 bytes gives a 256-byte
// block (checksum in bytes 254 and 255) and receivedLength 256. Any count other than 256 or 512
// bytes is Lang_Err_ReadData. The block grows to the received length when it is shorter;
// receivedLength is 0 after a failure. The block is read to its length as the 256-byte reads read
// theirs: two tries without a pause between them, then, for an answer that has begun and is not
// whole yet (no whole 256-byte block either), the ESC top-up of the missing bytes; a printer that
// sends nothing is asked the two tries only.
void EscReadParamBlock(Context& ctx, std::vector<uint8_t>& block, int& receivedLength, std::string& message);
void CpclReadParamBlock(Context& ctx, ParamBlock256& block, std::string& message);
void TsplReadParamBlock(Context& ctx, ParamBlock256& block, std::string& message);

bool EscWriteParamBlock256(Context& ctx, const ParamBlock256& block);
// length 256 or 512, and block holds at least that many bytes; anything else is refused (false)
// before the port is touched.
bool EscWriteParamBlock(Context& ctx, const std::vector<uint8_t>& block, int length);
bool CpclWriteParamBlock(Context& ctx, const ParamBlock256& block);
bool TsplWriteParamBlock(Context& ctx, const ParamBlock256& block);

// The bytes a write sends for the block: a copy with CalcSum16 of bytes 0 to L - 3 in its last two
// bytes, low byte first (a block of fewer than 3 bytes comes back as it is).
std::vector<uint8_t> ParamBlockAsSent(std::vector<uint8_t> block);

// Whether the block read back after a write shows that the printer did not take it: a byte the
// write changed (it differs between the block held before and the block sent, ParamBlockAsSent)
// reads back as it was held. A changed byte that reads back as neither value is the printer's own
// form of it and counts as taken; a write that changed nothing shows nothing here. The sum bytes
// (the last two of each block: the sum of the block the printer stores is the printer's matter)
// are not compared, nor bytes past the end of the shorter block.
bool BlockWriteLeftAsHeld(const std::vector<uint8_t>& held, const std::vector<uint8_t>& sent,
                          const std::vector<uint8_t>& readBack);

// The request bytes a module sends for the current CmdFamily (exposed for tests and tools).
std::vector<uint8_t> ParamBlockReadRequest(const Context& ctx, bool tsplModule);
std::vector<uint8_t> ParamBlockWriteRequest(const Context& ctx, bool tsplModule);
