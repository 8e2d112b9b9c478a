// A block window's text field goes back as the bytes it read when the user leaves it alone, also
// in the double-byte code pages where two byte pairs give the same character: the window shows
// the character, and an untouched field sends the pair it read, not the pair the code page's
// encoder would choose. An edited field sends the user's text in the code page, the characters it
// kept of the text read as their bytes read.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/block_seed.h"
#include "support/qt/paraset_harness.h"
#include "support/window_block_seeds.h"
#include "ui/params/block_frame.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

struct TextCase {
    const char* codePage;
    Bytes name;        // the name's bytes in the block
    std::string shown;  // what the window shows of them (UTF-8)
};

// Pairs whose character another pair of the same code page also gives: CP932 87 90 (the NEC row's
// "approximately equal", also 81 E0) and EE EF (small roman numeral one, also FA 40); CP950 F9 F9
// (a box-drawing double line, also A2 A4).
const TextCase kCases[] = {
    {"CP932", {0x87, 0x90, 0xEE, 0xEF, 'A', 'B'}, "\xE2\x89\x92\xE2\x85\xB0" "AB"},
    {"CP950", {0xF9, 0xF9, 'X', 'Y'}, "\xE2\x95\x90" "XY"},
};

struct TextWindow {
    const char* className;
    const char* model;
    Bytes seed;
    int nameOffset;
    int nameWidth;  // the bytes the window writes for the name
};

std::vector<TextWindow> TextWindows() {
    return {
        {"T_frmParaSet_G784", "QV-G651X", SeedG784Block(256), 10, 16},
        {"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", Znx5Seed(), 10, 18},
    };
}

Bytes WithName(Bytes block, int offset, int width, const Bytes& name) {
    std::fill(block.begin() + offset, block.begin() + offset + width, 0);
    std::copy(name.begin(), name.end(), block.begin() + offset);
    printer_sim::FixBlockChecksum(block);
    return block;
}

TEST(ParaSetTextBytes, AnUntouchedNameGoesBackAsTheBytesReadAndAnEditedOneAsTyped) {
    for (const TextWindow& win : TextWindows()) {
        for (const TextCase& c : kCases) {
            for (bool editPin : {false, true}) {
                SCOPED_TRACE(std::string(win.className) + " " + c.codePage + (editPin ? ", PIN edited" : ", untouched"));
                ParaSetHarness h;
                h.ctx.AnsiCodePage = c.codePage;
                const Bytes seed = WithName(win.seed, win.nameOffset, win.nameWidth, c.name);
                h.Start(win.model, seed);
                h.sim->SetValue("font_language", "0");
                std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, win.className));
                ASSERT_NE(w, nullptr);
                w->show();
                ASSERT_TRUE(static_cast<TBlockParaFrame*>(w.get())->HasBlock());
                EXPECT_EQ(w->findChild<QLineEdit*>("txtBTName")->text().toStdString(), c.shown);
                if (editPin) w->findChild<QLineEdit*>("txtBTPWD")->setText("9876");
                h.sim->ClearLog();
                QTest::mouseClick(w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
                ASSERT_TRUE(h.WaitWrite());
                std::map<size_t, uint8_t> want;
                if (editPin)  // the PIN's bytes from 28 (both windows), nothing else
                    for (size_t i = 0; i < 4; ++i) want[28 + i] = static_cast<uint8_t>("9876"[i]);
                EXPECT_EQ(BlockDifferences(seed, h.sim->ParamBlock(), true), want);
            }
        }
    }
}

// An edited name keeps the bytes read of the characters the user left: "≒" read as 87 90 stays
// 87 90 beside a changed letter, while one typed where none was read goes out as the code page
// writes it, 81 E0.
TEST(ParaSetTextBytes, AnEditedNameKeepsTheBytesOfTheCharactersLeftAndTheRestGoesOutAsTyped) {
    struct Case {
        const char* what;
        Bytes read;
        std::string typed;  // the field's text as the user leaves it (UTF-8)
        Bytes stored;       // the name's 16 bytes after the write
    };
    const Case cases[] = {
        {"the letter after it changed", {0x87, 0x90, 'A'}, "\xE2\x89\x92" "B",
         {0x87, 0x90, 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a letter added", {0x87, 0x90, 'A'}, "\xE2\x89\x92" "AB",
         {0x87, 0x90, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"typed where none was read", {'A'}, "\xE2\x89\x92" "B", {0x81, 0xE0, 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParaSetHarness h;
        h.ctx.AnsiCodePage = "CP932";
        const Bytes seed = WithName(SeedG784Block(256), 10, 16, c.read);
        h.Start("QV-G651X", seed);
        std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, "T_frmParaSet_G784"));
        w->show();
        ASSERT_TRUE(static_cast<TBlockParaFrame*>(w.get())->HasBlock());
        w->findChild<QLineEdit*>("txtBTName")->setText(QString::fromStdString(c.typed));
        QTest::mouseClick(w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
        ASSERT_TRUE(h.WaitWrite());
        const Bytes stored = h.sim->ParamBlock();
        EXPECT_EQ(Bytes(stored.begin() + 10, stored.begin() + 26), c.stored);
    }
}

}  // namespace ZORV_UNITY_ID
