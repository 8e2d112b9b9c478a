#pragma once
// Layout tables of the block parameter windows beside G784/G651 (whose table lives in
// core/param_codecs.h): the ESC/POS blocks of the ZNX5LV, ZNX5BT4, DRG7, ZNX56, XWB9 and ZNX4
// windows, the TSPL block of the K715 window and the CPCL block of the R846 window. Each table is
// in encoding order; the list item counts come from the windows' controls.
#include "core/param_codecs.h"

// txtBTName, txtBTPWD, chkSimplePairing (83), cmbBaudrate, cmbFlowControl, cmbEnglishFontMode,
// cmbDataBits, cmbParity, cmbStopBits, txtStandBy, txtPowerDown, cmbDensity, cmbCodepage.
BlockLayout ZNX5LVBlockLayout();
// As ZNX5LV with chkSimplePairing at 43, ComboBox1 (language mode, 9) and byte 82 that follows
// the English font (24 for "12x24" or none, 16 for "8x16", kept for the others).
BlockLayout ZNX5BT4BlockLayout();
BlockLayout DRG7BlockLayout();
BlockLayout ZNX56BlockLayout();
BlockLayout XWB9BlockLayout();
// The address parts txtIP1..txtIP4 are the twelve ASCII digits at 77, 80, 83 and 86.
BlockLayout ZNX4BlockLayout();
// simplePairing: chkSimplePairing (88) takes part; writePin false: the PIN is read, not written.
// Byte 147 other than 1 makes txtBTName read-only.
BlockLayout K715BlockLayout(bool simplePairing, bool writePin);
// pinReadWidth: 6 for the models with 4 to 6 digit PINs, else 4.
BlockLayout R846BlockLayout(int pinReadWidth, bool simplePairing);

// The parity byte of the ZNX5 blocks: 0 and 10 and above "NONE", 7 to 9 the item value − 7,
// 1 to 6 no selection; and of the ZNX56 block: 0 "NONE", 7 to 9 the item value − 7, every other
// value no selection. Items "NONE" 0, "ODD" 8, "EVEN" 9.
BlockField Znx5ParityField(const std::string& control, int offset);
BlockField Znx56ParityField(const std::string& control, int offset);
