#pragma once
// The acknowledged packet transfer engine: one worker thread that sends a packet, waits for its
// answer within a deadline, checks it and sends the next as soon as a good answer is in. Every
// sender of the program (fonts, pictures, templates, files, firmware) is a job of this engine:
//
//   - a packet source (how many packets, how each is built, how long its answer is and how the
//     answer is judged),
//   - the port routines it goes through (TransferIo: the ESC/POS module, the TSPL module or the
//     dispatcher),
//   - an optional start step (the handshake that puts the printer into packet mode),
//   - the waits: an optional settle pause after packet 0 (the printer gives no sign of being
//     ready, so it is a real pause, ended at once by a stop), the answer deadline, the read tries,
//     and an optional pause before the end actions (also ended by a stop),
//   - optional end actions, run on the worker after the last answer,
//   - an optional recovery (network printers): after a failed write, or an answer that stayed
//     incomplete on any packet but the last, the port is reopened and the same packet sent again.
//
// The packet count is read after the start step, so a source may learn its packet size during
// the handshake (the CRC chunks ask the printer for it).
//
// Progress and the outcome are handed to callbacks on the worker thread; a window turns them into
// queued calls to its own thread (ui/transfer/transfer_signals.h). A stop request ends the running
// step at once, whatever the phase (the open and the reopen's connect, the handshake's commands
// and pauses, a packet's write, also one the printer has stopped taking, the waits for an answer,
// the recovery's pauses): every wait, write and connect of the job's io looks at the stop between
// its short steps, and the worker looks at it between the steps of the job, so it ends within one
// step and one read's idle gap, and nothing more goes out after the stop. A stop is never undone:
// each io has its own stop flag (a copy of the io shares it), which only a stop request sets; a
// job whose flag is already set when it starts sends nothing and ends Stopped. The destructor
// stops and joins.
//
// The worker uses the port alone while it runs: the owner starts no other exchange on the port
// until the outcome has arrived. The worker stores nothing in the Context (LastResult included):
// the outcome carries the last port result for the owner to store.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/prtlib/prtlib.h"

struct Context;

// The judgement of one answer.
enum class AckVerdict { Accepted, Failed, BadSum };

// What a job sends.
class IPacketSource {
public:
    virtual ~IPacketSource() = default;
    virtual int PacketCount() const = 0;
    // Builds packet `index` (0 .. PacketCount()-1) into the reused buffer.
    virtual void BuildPacket(int index, std::vector<uint8_t>& packet) = 0;
    // Bytes of the answer to one packet; 0 for pieces the printer does not answer (nothing is
    // waited for, read or judged between them).
    virtual int AckLength() const = 0;
    // Judges the answer: `count` bytes came into `ack` (at most AckLength()).
    virtual AckVerdict CheckAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) const = 0;
};

// The port routines of one library module (or of the dispatcher). Results are library codes.
struct TransferIo {
    // A write whose waits for the port look at the stop (ModuleWriteData): a stop ends it with
    // WriteFailed, the rest unsent.
    std::function<int(const uint8_t* data, int count)> Write;
    // The module's PortOpen whose connect looks at the stop (ModulePortOpen).
    std::function<int(const std::string& portString)> Open;
    // One read whose first byte is waited for at most waitMs (ModuleReadWithin): ReadTimeout with
    // no byte when nothing came, or when a stop ended the wait.
    std::function<int(uint8_t* buffer, int size, int& count, int waitMs)> ReadWithin;
    // Deadline wait: returns as soon as input is pending, at the latest after ms.
    std::function<bool(int ms)> WaitReply;
    // The stop request, shared by the copies of this io: set, it ends the io's running wait.
    std::shared_ptr<std::atomic<bool>> Stop = std::make_shared<std::atomic<bool>>(false);
};

// The reads of one answer in tries, each asking only for the bytes still missing and appending
// them: the first try waits up to tryWaitMs for its first byte, each further try after a pause of
// pauseMs (a deadline: it ends when input is pending); ends when size bytes are held, at a read
// error or at a stop. count: the bytes held; the result is the last read's. Every wait ends at a
// stop request, so the whole stays within tries * (tryWaitMs + pauseMs) plus the reads' idle gaps.
int ReadAnswerTries(const TransferIo& io, uint8_t* buffer, int size, int& count, int tryWaitMs, int pauseMs,
                    int tries);

// True once the io's stop has been requested.
bool StopRequested(const TransferIo& io);
// A real pause of ms (the printer gives no sign of being ready) that a stop ends at once; true when
// the whole time passed.
bool PauseUnlessStopped(const TransferIo& io, int ms);

// The open step of a job (TransferJob::Open): io.Open of the port, AlreadyOpen counting as open
// when alreadyOpenIsOpen; a failure is tried once more retryPauseMs later when that is > 0 (a real
// pause that a stop ends).
std::function<int()> TransferOpenStep(const TransferIo& io, std::string portString, bool alreadyOpenIsOpen,
                                      int retryPauseMs = 0);

// Reads and drops what the printer has queued through io (DrainInputBytes of comm/input_drain.h);
// a drain cut short by its limits is told to log.
struct InputDrainLimits;
using DrainLog = std::function<void(const std::string& text)>;
void DrainTransferInput(const TransferIo& io, const InputDrainLimits& limits, const DrainLog& log);

// The ESC/POS module, the TSPL module, and the dispatcher (the module of Context::CmdFamily at
// each call). The functions keep a reference to the context.
TransferIo EscTransferIo(Context& ctx);
TransferIo TsplTransferIo(Context& ctx);
TransferIo DispatcherTransferIo(Context& ctx);

enum class TransferStatus {
    Completed,         // every packet acknowledged and the end actions done
    Stopped,           // the owner asked to stop
    OpenFailed,        // the job's open step could not open the port
    StartWriteFailed,  // the start request could not be written
    StartRefused,      // the start request was not answered "OK"
    UnsafeName,        // the target name cannot travel in the start request (nothing was sent)
    WriteFailed,       // a packet could not be written
    AckFailed,         // an answer of the wrong length, a wrong echo or non-zero reserved bytes
    AckBadSum,         // an answer with a wrong sum
    EndFailed,         // an end action failed
    ReopenFailed,      // the recovery could not open the port again in its tries
    ResendFailed,      // the recovery could not write the packet again in its tries
};

// Why the recovery ran (the outcome keeps the last cause; None when it never ran).
enum class RecoveryCause { None, WriteFailed, AnswerMissing };

enum class TransferPhase { Starting, Sending, Settling, Ending };

struct TransferProgress {
    TransferPhase phase = TransferPhase::Starting;
    int packetsSent = 0;  // packets written so far (also the index of the next one)
    int packetCount = 0;
};

struct TransferOutcome {
    TransferStatus status = TransferStatus::Completed;
    int packetsSent = 0;
    int packetCount = 0;
    int lastResult = 0;  // the result of the last port call
    RecoveryCause recovery = RecoveryCause::None;
    int resends = 0;     // packets written again by the recovery
};

// Reopen and resend: up to Tries times, Reopen (a port result, 0 = open), then the same packet;
// a failed reopen or write waits PauseMs (a real pause, ended by a stop) before the next try.
// After a resend for a missing answer the answer is waited for again (AnswerWaitMs deadline,
// then the answer's reads, in the rounds the packet's answer wait has left, at least one); an
// answer that stays incomplete after the last try is judged as it is.
struct TransferRecovery {
    std::function<int()> Reopen;  // empty: no recovery
    int Tries = 3;
    int PauseMs = 1000;
    int AnswerWaitMs = 100;
};

struct TransferJob {
    std::shared_ptr<IPacketSource> Source;
    TransferIo Io;
    // The open, run on the worker before anything else (empty: the owner has opened the port): a
    // port result, 0 for an open port; any other ends the job with OpenFailed and the result.
    std::function<int()> Open;
    // Handshake, run on the worker before packet 0; anything but Completed ends the job with it.
    std::function<TransferStatus(int& lastResult)> Start;
    int FirstPacketSettleMs = 0;  // real pause after packet 0, instead of its answer deadline
    int PacketPauseMs = 0;        // real pause after every packet (unanswered pieces)
    int AckWaitMs = 0;            // deadline for the first byte of each answer
    // The answer's read tries (ReadAnswerTries): each waits up to AckTryWaitMs for its bytes, with
    // a pause of AckRetryPauseMs between them.
    int AckTryWaitMs = 0;
    int AckRetryPauseMs = 0;
    int AckTries = 1;
    // Rounds of the answer's reads: a round that leaves bytes missing is followed, after a
    // deadline of AckRoundWaitMs, by one more for the bytes still missing. The rounds are the
    // packet's whole answer wait: the reads after the recovery's resends take the rounds left
    // (at least one each), so a printer that answers nothing, reopened or not, ends the packet
    // within AckRounds rounds and one more per resend.
    int AckRounds = 1;
    int AckRoundWaitMs = 0;
    int EndPauseMs = 0;  // real pause before the end actions
    std::function<TransferStatus(int& lastResult)> End;
    TransferRecovery Recovery;
};

class TransferEngine {
public:
    using ProgressFn = std::function<void(const TransferProgress&)>;
    using FinishedFn = std::function<void(const TransferOutcome&)>;

    TransferEngine() = default;
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // Starts the worker; false (nothing started) while a previous worker has not been joined.
    // onFinished is the worker's last call.
    bool Start(TransferJob job, ProgressFn onProgress, FinishedFn onFinished);
    // Asks the worker to stop: ends its running wait at once; no further packet goes out.
    void RequestStop();
    // Waits for the worker to end (within one step and one read's idle gap after a stop request).
    void Join();
    // True from Start until the worker has been joined.
    bool Busy() const { return worker_.joinable(); }
    // True once the worker has made its last call (it can then be joined without waiting); waits
    // up to ms for it.
    bool WaitFinished(int ms);

private:
    void Run(TransferJob job, ProgressFn onProgress, FinishedFn onFinished);
    // Waits ms unless a stop comes first; true when the full time passed.
    bool Pause(int ms);
    bool StopSet();

    std::mutex mu_;
    std::condition_variable cv_;
    std::shared_ptr<std::atomic<bool>> stop_;  // the running job's io stop, set only by RequestStop
    bool finished_ = false;
    std::thread worker_;
};
