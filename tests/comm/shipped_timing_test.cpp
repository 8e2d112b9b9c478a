// The shipped waits against the printer protocol's own numbers, written here from the protocol's
// description and nowhere else. The tests that need short waits run with a fast profile and derive
// their deadlines from it; this table is where the shipped values themselves are checked, so that
// a wrong shipped constant cannot hide behind a bound computed from it. The transports' own
// deadlines (first byte, idle gap, write stall, drain, connect) are the system's choice, not the
// protocol's, and are not listed.
#include <gtest/gtest.h>

#include "comm/dev_new_prt.h"
#include "comm/download_block.h"
#include "comm/ota_packet.h"
#include "comm/wifi_answer_poll.h"
#include "core/timing.h"
#include "support/fake_printer_library.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

TEST(ShippedTiming, WaitsAreTheProtocolsOwnNumbers) {
    const TimingProfile t;
    struct Row {
        const char* what;
        int shipped;
        int protocol;
    };
    const Row rows[] = {
        // Text commands: getval sleeps 100 ms before its read; setval-then-read 30 ms before the
        // reply is read as a getval without name; raw getval reads 50 ms; text getkey 60 ms, byte
        // getkey 50 ms.
        {"getval pause", t.GetValPauseMs, 100},
        {"setval then read pause", t.SetValReadPauseMs, 30},
        {"raw getval pause", t.GetValBytesPauseMs, 50},
        {"text getkey pause", t.KeyTextReadWaitMs, 60},
        {"getkey pause", t.KeyReadWaitMs, 50},
        // The printer connection: its getval polls every 10 ms for 2000 ms (6000 ms in developer
        // mode); UTF-8 getkey waits 100 ms; an acknowledged setkey waits 100 ms for its answer;
        // a collecting read tries 50 ms apart within 3000 ms; the machine code waits 50 ms.
        {"connection getval poll", t.GetValPollMs, 2000},
        {"connection getval poll, developer", t.GetValPollDevMs, 6000},
        {"connection getval poll step", t.GetValPollStepMs, 10},
        {"UTF-8 getkey pause", t.KeyUtf8ReadWaitMs, 100},
        {"acknowledged setkey pause", t.KeyAckWaitMs, 100},
        {"collecting read pause", t.CollectRetryPauseMs, 50},
        {"collecting read budget", t.CollectBudgetMs, 3000},
        {"machine code pause", t.MachineCodeWaitMs, 50},
        // The parameter block: 200 ms after the request, two tries 100 ms apart, 150 ms (ESC) or
        // 50 ms before the top-up, 20 ms between the write request and the block; the named-value
        // read with one resend waits 50 ms.
        {"block read reply wait", t.ParamBlockReplyWaitMs, 200},
        {"block read retry pause", t.ParamBlockRetryPauseMs, 100},
        {"block top-up wait, ESC", t.ParamBlockTopUpWaitEscMs, 150},
        {"block top-up wait, CPCL and TSPL", t.ParamBlockTopUpWaitMs, 50},
        {"block write gap", t.ParamBlockWriteGapMs, 20},
        {"getval with resend pause", t.GetValRetryWaitMs, 50},
        // Acknowledged packets: start answer 100 ms, then 2 tries 100 ms apart; each packet's
        // answer after 100 ms (font list), 200 ms (file window) or 30 ms (DC2 F after the first
        // packet), read in 5 tries 150 ms apart; 14000 ms after the first DC2 F packet; 1000 ms
        // before the end actions.
        {"start answer wait", t.DownloadStartWaitMs, 100},
        {"start answer retry pause", t.DownloadStartRetryPauseMs, 100},
        {"packet answer wait, font list", t.DownloadAckWaitMs, 100},
        {"packet answer wait, file window", t.DownloadAckWaitFileMs, 200},
        {"packet answer wait, DC2 F", t.DownloadAckWaitDc2FMs, 30},
        {"packet answer retry pause", t.DownloadAckRetryPauseMs, 150},
        {"packet answer tries", DownloadAckTries, 5},
        {"DC2 F first packet settle", t.Dc2FFirstPacketSettleMs, 14000},
        {"pause before the end actions", t.DownloadEndPauseMs, 1000},
        // CRC chunks: 50 ms after a chunk (100 ms for the network models on a network port), then
        // up to 100 rounds of 5 reads of 150 ms with 100 ms between the rounds; 100 ms after
        // "wifi_enter_ota"; a failed open is tried again after 2000 ms; recovery pauses 1000 ms
        // and waits 100 ms for the fresh answer.
        {"chunk answer wait", t.OtaAnswerWaitMs, 50},
        {"chunk answer wait, network", t.OtaAnswerWaitNetMs, 100},
        {"chunk answer rounds", t.OtaAnswerRounds, 100},
        {"chunk answer tries per round", OtaAnswerTries, 5},
        {"chunk answer read", t.OtaAnswerTryWaitMs, 150},
        {"chunk answer round wait", t.OtaAnswerRoundWaitMs, 100},
        {"after wifi_enter_ota", t.OtaEnterPauseMs, 100},
        {"open retry pause", t.OtaOpenRetryPauseMs, 2000},
        {"recovery pause", t.OtaRecoveryPauseMs, 1000},
        {"recovery answer wait", t.OtaRecoveryAnswerWaitMs, 100},
        // TSPL stored files: 300 ms for the listing and the space answer, its 2 tries 100 ms
        // apart. Stored-object delete: 50 ms before each poll. File window listings: 2000 ms.
        {"TSPL file reply wait", t.TsplFileReplyWaitMs, 300},
        {"TSPL space retry pause", t.TsplFileRetryPauseMs, 100},
        {"delete poll pause", t.DeletePollPauseMs, 50},
        {"file window listing wait", t.FileListReplyWaitMs, 2000},
        // Stored graphics: pieces 100 ms apart, 1000 ms after the last; ESC/POS answers 1000 ms.
        {"ZPL piece pause", t.ZplPiecePauseMs, 100},
        {"ZPL after the last piece", t.ZplDownloadEndMs, 1000},
        {"ESC/POS piece pause", t.EscNvPiecePauseMs, 100},
        {"ESC/POS after the last piece", t.EscNvDownloadEndMs, 1000},
        {"ESC/POS answer wait", t.EscNvReplyWaitMs, 1000},
        // Wi-Fi module over named values: 1000 ms before each collect of its "OK" / "NG"; the read
        // to the end waits 50 ms; the named-value window collects 6 times, its G784 twin twice,
        // the twin reading to the end.
        {"Wi-Fi answer pause", t.WifiAnswerPauseMs, 1000},
        {"Wi-Fi read-to-end pause", t.WifiEofReadPauseMs, 50},
        {"named-value window collects", WifiValuesAnswerPlan.Attempts, 6},
        {"G784 window collects", WifiValuesG784AnswerPlan.Attempts, 2},
        {"named-value window reads with getval", WifiValuesAnswerPlan.Read == WifiAnswerRead::GetVal, 1},
        {"G784 window reads to the end", WifiValuesG784AnswerPlan.Read == WifiAnswerRead::GetValEof, 1},
        // RFID tags: a read waits 1000 ms after the lead-out and polls 5000 ms; a write waits
        // 3000 ms, a write and read back then polls 6000 ms; polls 50 ms apart.
        {"RFID read wait", t.RfidReadWaitMs, 1000},
        {"RFID read poll", t.RfidReadPollMs, 5000},
        {"RFID write wait", t.RfidWriteWaitMs, 3000},
        {"RFID write and read poll", t.RfidWriteReadPollMs, 6000},
        {"RFID poll step", t.RfidPollStepMs, 50},
        // Network search: the request can be repeated after 1000 ms, then 2500 ms before the
        // automatic repeat.
        {"search timer", t.NetSearchTimerMs, 1000},
        {"search repeat wait", t.NetSearchRepeatWaitMs, 2500},
        // Key windows: 1000 ms after "save_param_zone" before "reset_printer".
        {"key save settle", t.KeySaveSettleMs, 1000},
    };
    for (const Row& r : rows) EXPECT_EQ(r.shipped, r.protocol) << r.what;
}

// The connection's getval on a printer that answers nothing, with the shipped waits: the 100 ms
// pause and the 2000 ms poll (6000 ms in developer mode), whatever a read that finds nothing
// would cost (the transport's first-byte deadline, here on the fake clock).
TEST(ShippedTiming, ConnectionGetValOnASilentPrinterTakesThePauseAndThePoll) {
    TestContext t;
    Context& ctx = t.ctx;
    ctx.Timing = TimingProfile{};
    auto lib = std::make_shared<FakePrinterLibrary>();
    lib->elapse = t.clock.get();
    lib->emptyReadMs = ctx.Timing.ReadFirstByteMs;
    ctx.EscLib = ctx.CpclLib = ctx.TsplLib = lib;
    TDevNewPrt dev(ctx);
    dev.CreatePort(0);
    dev.Port->SetHandle(0x100);
    ASSERT_TRUE(dev.OpenPort());
    for (auto [developer, ms] : {std::pair{false, 100 + 2000}, std::pair{true, 100 + 6000}}) {
        ctx.DeveloperMode = developer;
        const uint32_t before = t.clock->TickCount();
        std::string text = "old";
        dev.GetVal("\"printer_version\"", text);
        EXPECT_EQ(text, "");
        EXPECT_EQ(t.clock->TickCount() - before, static_cast<uint32_t>(ms)) << developer;
    }
}

}  // namespace ZORV_UNITY_ID
