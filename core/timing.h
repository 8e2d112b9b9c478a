#pragma once
// Every pause and wait of the program, in milliseconds. The defaults are the printer's own
// timings; tests use Fast(). A wait for a reply is a deadline: the read returns as soon as the
// expected bytes are in. Add each new wait here with its default, and its fast value in Fast().

struct TimingProfile {
    // Reads (transports).
    int ReadFirstByteMs = 1000;   // deadline for the first byte of a reply
    int ReadIdleGapMs = 50;       // a reply is complete after this long without a byte
    int DrainMs = 30;             // a drain reads until nothing comes for this long
    int ConnectTimeoutMs = 3000;  // TCP connect

    // Message-pumping waits use this step.
    int MessageStepMs = 10;

    static TimingProfile Fast();
};
