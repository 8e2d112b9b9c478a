#pragma once
// Every pause and wait of the program, in milliseconds. The defaults are the printer's own
// timings; tests use Fast(). A wait for a reply is a deadline: the read returns as soon as the
// expected bytes are in. Add each new wait here with its default, and its fast value in Fast().

struct TimingProfile {
    // Reads (transports).
    int ReadFirstByteMs = 1000;   // deadline for the first byte of a reply
    int ReadIdleGapMs = 50;       // a reply is complete after this long without a byte
    int DrainMs = 30;             // a drain reads until nothing comes for this long ...
    int DrainMaxMs = 2000;        // ... and at the latest this long ...
    int DrainMaxBytes = 65536;    // ... or until it has dropped this many bytes
    int ConnectTimeoutMs = 3000;  // TCP connect

    // Message-pumping waits use this step.
    int MessageStepMs = 10;
    // DelayWithMessages sleeps in steps of this length (its waits are rounded up to a step).
    int DelayStepMs = 100;

    // Private command protocol (printer connection, text commands, key frames).
    int GetValPauseMs = 100;          // getval: pause before the read
    int GetValPollMs = 2000;          // connection's getval: poll for a late reply this long ...
    int GetValPollDevMs = 6000;       // ... in developer mode
    int GetValPollStepMs = 10;        // pause between the polls
    int SetValReadPauseMs = 30;       // setval then read: pause before the read
    int GetValBytesPauseMs = 50;      // raw getval reads: pause before the read
    int KeyReadWaitMs = 50;           // getkey: pause before the read
    int KeyTextReadWaitMs = 60;       // text getkey of the text commands and the key module
    int KeyUtf8ReadWaitMs = 100;      // UTF-8 text getkey of the connection
    int KeyAckWaitMs = 100;           // acknowledged setkey: pause before the 3-byte answer
    int CollectRetryPauseMs = 50;     // collecting reads: pause between tries ...
    int CollectBudgetMs = 3000;       // ... all tries within this time
    int MachineCodeWaitMs = 50;       // machine-code query: pause before the read
    int LibCallbackWaitMs = 30000;    // a callback of the command library from another thread waits
                                      // this long for the GUI thread to take it

    // Transports and the parameter block (platform/prtlib, comm/lib_modules, comm/param_block).
    int WriteStallMs = 5000;              // a write fails when no byte leaves for this long
    int ParamBlockReplyWaitMs = 200;      // block read: wait for the reply after the request
    int ParamBlockRetryPauseMs = 100;     // block read: pause between the tries of a read
    int ParamBlockTopUpWaitEscMs = 150;   // block read: wait before the top-up (ESC module) ...
    int ParamBlockTopUpWaitMs = 50;       // ... (CPCL and TSPL modules)
    int ParamBlockWriteGapMs = 20;        // block write: pause between the request and the block
    int GetValRetryWaitMs = 50;           // PrtGetValRetry: wait for the reply
    // Read-back after a write (comm/store_read_back): a printer may store what it took a moment
    // later. A read-back that still shows the old value is asked again after a real pause, until
    // the printer has had its store time.
    int StoreWaitMs = 2000;           // the printer's store time (a flash write), from the first read-back
    int StoreReadBackPauseMs = 100;   // pause between two read-backs
    int ConfigPageRetryPauseMs = 100;     // configuration page: pause after a failed command-set read

    // Network search (ui/main/form21_search).
    int NetSearchTimerMs = 1000;        // after a request: time until the search may be repeated ...
    int NetSearchRepeatWaitMs = 2500;   // ... then this pause before the automatic repeat
    int NetSearchReplyWindowMs = 3500;  // replies are taken this long after the last request (at
                                        // least the two above together)

    // Status, information and printed-length queries (ui/main/form15_status, ui/main/form14_info,
    // comm/printed_length).
    int StatusReplyWaitMs = 100;        // getval "printer_status": wait for the 20 bytes ...
    int StatusReplyWaitNetMs = 600;     // ... on a network port
    int StatusByteReplyWaitMs = 100;    // GS a 1 and ESC h: wait for the status bytes
    int PrintedLengthReplyWaitMs = 20;  // GS g 2: wait for the 4 counter bytes

    // Command console (ui/main/frm_command_test).
    int CommandReadWaitMs = 100;        // read after a send: wait for the reply
    int CommandReadRetryPauseMs = 100;  // read button: pause between its two tries
    int CommandSendTipMs = 3000;        // the "sent" tip is shown this long

    // Packet transfers (comm/transfer_engine, comm/download_block, ui/transfer). The waits for an
    // answer are deadlines; the settle after the first DC2 F packet and the pause before the end
    // actions are real pauses (the printer gives no sign of being ready), ended early only by a stop.
    int DownloadStartWaitMs = 100;        // start request: wait for "OK"
    int DownloadStartRetryPauseMs = 100;  // start answer: pause between its tries
    int DownloadAckWaitMs = 100;          // font list sender: wait for each answer
    int DownloadAckWaitFileMs = 200;      // file window sender: wait for each answer
    int DownloadAckWaitDc2FMs = 30;       // DC2 F sender: wait for each answer after the first
    int DownloadAckRetryPauseMs = 150;    // answer: pause between its tries
    int Dc2FFirstPacketSettleMs = 14000;  // DC2 F sender: after the first packet
    int DownloadEndPauseMs = 1000;        // thread senders: before the end actions
    int OtaAnswerWaitMs = 50;             // CRC chunks: wait for the answer after a chunk ...
    int OtaAnswerWaitNetMs = 100;         // ... for the network models on a network port
    int OtaAnswerRoundWaitMs = 100;       // CRC chunk answer: wait between its rounds of reads ...
    int OtaAnswerRounds = 100;            // ... at most this many rounds (five tries each) ...
    int OtaAnswerTryWaitMs = 150;         // ... each try waiting this long for its bytes
    int OtaEnterPauseMs = 100;            // after "wifi_enter_ota" (a real pause)
    int OtaOpenRetryPauseMs = 2000;       // CRC chunk windows: a failed open, then one more try
    int OtaRecoveryPauseMs = 1000;        // reopen and resend: after a failed reopen or write
    int OtaRecoveryAnswerWaitMs = 100;    // reopen and resend: wait for the fresh answer
    int TsplFileReplyWaitMs = 300;        // TSPL stored files: wait for the listing and the space answer
    int TsplFileRetryPauseMs = 100;       // TSPL space answer: pause between its two tries
    int DeletePollPauseMs = 50;           // stored-object delete: pause before each poll for "OK"

    // Wi-Fi module answers (comm/wifi_answer_poll) and the Wi-Fi windows over named values.
    int WifiAnswerPauseMs = 1000;   // pause before each collect of the module's "OK" / "NG" (the
                                    // windows stay responsive)
    int WifiEofReadPauseMs = 50;    // read-to-end collects and value reads: pause before the read

    // Key parameter windows (comm/key_engine, ui/common/key_window). Real pauses: the printer
    // gives no sign of being ready.
    int KeySaveSettleMs = 1000;  // after "save_param_zone", before "reset_printer"
    int BtResetSettleMs = 500;   // after "bt_para_reset", before "reset_printer"
    int WindowOnScreenWaitMs = 1000;  // an exchange waits at most this long for its window to come on the screen
    int KeyWindowFrontMs = 50;       // after the first read, the window is brought to the front ...
    int KeyWindowFrontDevMs = 2000;  // ... in developer mode
    // ZPL stored-graphics window (ui/transfer/form10_zpl_graphics). The pauses between the pieces
    // of a graphic and after the last one are real pauses (the printer answers nothing); the
    // window keeps handling its messages meanwhile. The listing answer is awaited by deadline.
    int ZplPiecePauseMs = 100;      // after each piece of the download command
    int ZplDownloadEndMs = 1000;    // after the last piece, before the list is read again
    int ZplListReplyWaitMs = 2000;  // listing request: wait for the answer
    // ESC/POS stored-graphics window (ui/transfer/form29_esc_graphics): the same pauses around the
    // pieces of a graphic; the capacity and key-code answers are awaited by deadline.
    int EscNvPiecePauseMs = 100;
    int EscNvDownloadEndMs = 1000;
    int EscNvReplyWaitMs = 1000;
    // NV image window (ui/transfer/frm_download_images): one step of the progress animation after
    // the definition (a picture every three steps).
    int NvImageProgressStepMs = 500;

    // Block parameter windows (ui/params).
    int PairingSupportReplyWaitMs = 50;  // K715 developer check: before reading its 2-byte answer

    // RFID windows (comm/rfid_tag). The waits before the tag replies are real pauses (the module
    // answers when the tag is done); the windows keep painting meanwhile.
    int RfidReadWaitMs = 1000;       // tag read: after the lead-out, before the poll
    int RfidReadPollMs = 5000;       // tag read: poll for the reply this long
    int RfidWriteWaitMs = 3000;      // write, and write and read back: before the reply
    int RfidWriteReadPollMs = 6000;  // write and read back: poll for the reply this long
    int RfidPollStepMs = 50;         // pause between two polls
    int RfidValueReplyPauseMs = 50;  // power and RSSI writes: before the reply
    int RfidGetValWaitMs = 200;      // power, RSSI and version reads: wait for the reply
    int RfidResetPauseMs = 200;      // parameter write: before "reset_printer"
    // Key parameter windows over the key command module (ui/params/key_cmd_frame). Real pauses.
    int KeyCmdWriteSettleMs = 2000;   // special K715S window: after the keys, before "reset_printer"
    int KeyCmdResetSettleMs = 200;    // special K715Q window: after closing, before "reset_printer"
    // File management window (ui/transfer/frm_dlfile). The listing answers are awaited by
    // deadline; the other waits are real pauses (the printer answers nothing).
    int FileListReplyWaitMs = 2000;     // listing in the printer's language: wait for the answer
    int FileTemplateSettleMs = 2000;    // after a TSPL template download, before the list is read
    int FileAutoTemplatePauseMs = 100;  // after each auto template printed or deleted
    int FileSwitchSaveMs = 1000;        // after "save_param", before "reset_printer"
    // K583 key parameter window and Bluetooth settings window: real pauses after
    // "save_param_zone", before "reset_printer".
    int K583SaveSettleMs = 200;
    int BtWriteSettleMs = 500;
    // Wi-Fi window over numbered keys (ui/wireless/frm_wifi_setting_mobile_2): a real pause after
    // "factory_default", before "reset_printer".
    int WifiFactoryResetSettleMs = 500;
    // Wi-Fi window with access-point scan (ui/wireless/frm_wifi_setting_mobile_4_qv_r671): after do
    // "wifi_scan" a real pause while the module scans (the window handles its messages), then the
    // answer is awaited by deadline, polled in steps; a real pause after the keys, before
    // "reset_printer".
    int WifiScanSettleMs = 3000;
    int WifiScanReplyWaitMs = 6000;
    int WifiScanPollStepMs = 10;
    int WifiWriteResetSettleMs = 500;

    static TimingProfile Fast();
};
