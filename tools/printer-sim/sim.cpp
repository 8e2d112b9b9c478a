// The printer simulator's servers: TCP connections with the stream parser, UDP discovery.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <list>
#include <mutex>
#include <thread>

#include "tools/printer-sim/printer_sim.h"
#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim {

using Clock = std::chrono::steady_clock;
using detail::Parsed;
using detail::ParserContext;
using detail::ParseStatus;

namespace detail {

// Only dotted IPv4 text can pass: a name such as "localhost" fails inet_pton and gives false.
// StartServers holds both configured hosts to this test, and HandleDatagram the address a request
// names.
bool IsLoopbackAddress(const std::string& address) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

}  // namespace detail

namespace {

const Bytes kNvKeyListRequest = {0x30, 0x40, 'K', 'C'};  // GS ( L fn 64 "KC"
// Fit gives each code two bytes, so a full group carries 80 bytes of codes between its three-byte
// head and its end bytes.
constexpr size_t kNvCodesPerGroup = 40;

// Resetting the descriptor to -1 makes a second call do nothing, so CloseAll can run after a start
// that failed halfway, and a number the system has since given out again is not closed by mistake.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Loops because send may take only part of the data. False means the connection failed, possibly
// after some of the bytes went out; a size of 0 gives true without a call.
bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and end the whole process instead of returning an error.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The host must be dotted IPv4 text, because the result of inet_pton is not looked at here and
// unparsable text would leave the address zero. Callers pass a host that StartServers has checked,
// a sender's printed address or a literal.
sockaddr_in MakeAddr(const std::string& host, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    return a;
}

// Returns a descriptor the caller owns, or -1 with the reason in error. Port 0 lets the system
// choose a port, which LocalPort then reads back.
int BoundSocket(int type, const std::string& host, uint16_t port, std::string& error) {
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return -1;
    }
    // SO_REUSEADDR lets the listener take its old port again after a stop or a spell of refusing,
    // while earlier connections on that port are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = MakeAddr(host, port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // The text is built before the close, since close may itself change errno.
        error = "cannot bind " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives 0 when the name cannot be read, which elsewhere in this code means that no port has been
// chosen yet.
uint16_t LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

// Cuts or pads with zeros to exactly n bytes: {1, 2, 3} becomes {1, 2} for n = 2 and {1, 2, 3, 0,
// 0} for n = 5.
Bytes Fit(const Bytes& value, size_t n) {
    Bytes out(value.begin(), value.begin() + static_cast<long>(std::min(n, value.size())));
    out.resize(n, 0);
    return out;
}

}  // namespace

// One thread accepts, one serves UDP and each TCP connection has its own. Bytes go from Serve to
// Process, which cuts them into commands, then through Handle, Answer, Append and Send. The
// mutexes are not recursive, so a helper named "Locked" expects mu to be held already. AcceptLoop
// calls Append while holding connMu, so code that holds logMu must not take connMu.
struct PrinterSim::Impl {
    // Shared between the serving thread and the list conns. After the thread starts, fd is changed
    // only under connMu; Serve sets it to -1 there before closing, so DropConnections and
    // PushToConnections cannot reach a descriptor number that has been reused.
    struct Conn {
        int id = 0;
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
        std::atomic<bool> dropped{false};  // closed by DropConnections()
    };

    // Per-connection parser and reply state.
    struct Session {
        // The session lives on the stack of Serve and is touched by that one thread, so its fields
        // need no lock.
        int connection = 0;
        int fd = -1;
        ParserContext ctx;
        std::vector<Bytes> nvGroups;  // key-code list groups not yet sent
        // Kept after sending so that a NAK can have the same group again.
        Bytes lastNvGroup;
        std::optional<Clock::time_point> dropAt;  // a reset that reboots the printer
        // Set by Handle when a fault drops the connection. Process then stops taking commands and
        // Serve leaves its loop with closeNote as the reason in the log.
        bool closeNow = false;
        std::string closeNote;
    };

    // An unknown profile still gets the "esc" state, so that the object can be used and asked for
    // its error; StartServers is what turns the unknown name into a failure.
    explicit Impl(SimOptions o) : opt(std::move(o)) {
        auto s = PrinterSim::ProfileState(opt.profile);
        profileKnown = s.has_value();
        state = s ? *s : *PrinterSim::ProfileState("esc");
    }

    SimOptions opt;
    bool profileKnown = true;

    mutable std::mutex mu;  // state, faults, recognisers, error, refuse flag
    SimState state;
    std::map<std::string, Fault> faults;
    std::vector<Recogniser> extra;
    std::string lastError;
    bool refuse = false;
    bool hang = false;          // connects hang (SetConnectsHang) ...
    bool hangApplied = false;   // ... as the listener now stands
    int hangFillFd = -1;        // the connection that fills the listener's queue
    // Each request takes the next number and the accept thread copies the newest one into
    // refuseApplied. A caller holding number 5 is released at 5 or above, so a later request that
    // overtakes it cannot leave it waiting.
    uint64_t refuseRequested = 0, refuseApplied = 0;
    std::condition_variable refuseCv;

    mutable std::mutex logMu;
    mutable std::condition_variable logCv;
    std::vector<LogEntry> log;
    std::map<int, Bytes> received;  // every byte per TCP connection, in arrival order
    uint64_t nextSeq = 1;
    std::ofstream logFile;

    // Running covers the time from a successful start until the threads are joined, while stopping
    // is the signal the threads themselves watch.
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::mutex stopMu;
    std::condition_variable stopCv;
    int stopPipe[2] = {-1, -1};    // readable once Stop() begins (never drained)
    int acceptPipe[2] = {-1, -1};  // wakes the accept thread for a refuse change
    int listenFd = -1, udpFd = -1, udpBcastFd = -1;
    std::atomic<uint16_t> tcpPort{0}, udpPort{0};
    std::thread acceptThread, udpThread;
    Clock::time_point start = Clock::now();

    // The frozen printer (FreezePoint), under mu; frozen is also read without it.
    FreezePoint freeze;
    size_t freezeLeft = 0;  // bytes or commands still taken before the freeze
    std::atomic<bool> frozen{false};

    // Replaces an earlier freeze point and its remaining count, and so also serves to thaw. A
    // count of 0 has nothing left to wait for, so "bytes:0" freezes at once, just as "now" does.
    void ArmFreeze(FreezePoint point) {
        std::lock_guard<std::mutex> l(mu);
        freeze = point;
        freezeLeft = point.count;
        frozen = point.when == FreezePoint::When::AtOnce ||
                 (point.when != FreezePoint::When::Never && point.count == 0);
    }
    // The most bytes the next read may take (0: frozen).
    size_t ReadAllowance(size_t max) {
        std::lock_guard<std::mutex> l(mu);
        if (frozen) return 0;
        // Capping the read keeps the byte count exact: with 10 bytes left, a 4096-byte buffer asks
        // recv for at most 10, and the rest stays in the socket until the thaw.
        return freeze.when == FreezePoint::When::AfterBytes ? std::min(max, freezeLeft) : max;
    }
    // Counts what was taken; the freeze takes effect once its count is reached.
    void Took(FreezePoint::When what, size_t n) {
        std::lock_guard<std::mutex> l(mu);
        if (frozen || freeze.when != what) return;
        // The subtraction is clamped because connections can read side by side against the same
        // allowance. With 10 left, reads of 6 and 8 give 4 and then 0, where a plain subtraction
        // would wrap round to a huge count.
        freezeLeft -= std::min(n, freezeLeft);
        if (freezeLeft == 0) frozen = true;
    }

    // Guards the list and the descriptor in each Conn. It must not be held while joining a
    // connection's thread, since Serve takes it on the way out.
    std::mutex connMu;
    std::list<std::shared_ptr<Conn>> conns;
    std::atomic<int> connCounter{0};
    std::atomic<int> openConns{0};
    // Covers the gap in which a connection has left the backlog but is not yet counted in
    // openConns. AcceptLoop raises it before accept4 and lowers it after the count.
    std::atomic<bool> accepting{false};

    // No connection waits to be accepted, none is being accepted and none is open. Read in this
    // order, a connection on its way in is seen at one of the three steps.
    bool NoConnections() const {
        {
            std::lock_guard<std::mutex> l(mu);
            // With hanging connects the queue holds the simulator's own filler connection, which
            // is never accepted. Counting it would mean the simulator never looks quiet.
            if (listenFd >= 0 && !hangApplied) {
                pollfd p{listenFd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) return false;
            }
        }
        return !accepting && openConns == 0;
    }

    // --- helpers -------------------------------------------------------------------------------

    void SetError(const std::string& e) {
        std::lock_guard<std::mutex> l(mu);
        lastError = e;
    }

    int64_t NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    // Sleeps, but returns early when the simulator stops.
    void Pause(int ms) {
        if (ms <= 0) return;
        std::unique_lock<std::mutex> l(stopMu);
        // StopServers sets stopping while holding stopMu, so the flag cannot change between this
        // test and the sleep, and its wake-up is not missed.
        stopCv.wait_for(l, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
    }
    // Sleeps until `when`; false when the simulator stops first.
    bool PauseUntil(Clock::time_point when) {
        std::unique_lock<std::mutex> l(stopMu);
        // wait_until returns the predicate's value, which is true when stopping, hence the
        // negation: true here means the full time has passed.
        return !stopCv.wait_until(l, when, [&] { return stopping.load(); });
    }

    // Sends as a serial line at 8N1 carries the bytes: 10 bits a byte at `baud` bits per second,
    // in pieces of about 10 ms of line time, each once the line would have carried its last byte
    // (times counted from the start, so the pauses do not add up to more). False when the
    // connection failed or the simulator stops.
    bool SendAtLineRate(int fd, const uint8_t* data, size_t size, int baud) {
        // baud must be above 0, since it divides; Send takes this path only then. At 9600 baud a
        // byte lasts about 1.04 ms and a piece is 9 bytes, or 9.4 ms; at 115200 a piece is 115
        // bytes. Rates below 1000 fall back to one byte at a time.
        const std::chrono::duration<double> perByte(10.0 / baud);
        const size_t piece = std::max<size_t>(1, static_cast<size_t>(baud) / 1000);
        const Clock::time_point begin = Clock::now();
        for (size_t sent = 0; sent < size;) {
            const size_t n = std::min(piece, size - sent);
            const auto due =
                begin + std::chrono::duration_cast<Clock::duration>(perByte * static_cast<double>(sent + n));
            if (!PauseUntil(due) || !SendAll(fd, data + sent, n)) return false;
            sent += n;
        }
        return true;
    }

    // The line rate of a reply: its fault's, else the state's; 0: at once.
    int LineBaud(const std::optional<Fault>& fault) {
        // A rate of 0 or less in the fault means it has no say, and a negative rate in the state
        // is read as 0.
        if (fault && fault->lineBaud > 0) return fault->lineBaud;
        std::lock_guard<std::mutex> l(mu);
        return std::max(state.lineBaud, 0);
    }

    void Append(LogEntry e) {
        std::lock_guard<std::mutex> l(logMu);
        // The number is given out under the same lock that adds the entry, so sequence numbers,
        // the order in the log and the order of lines in the file agree.
        e.seq = nextSeq++;
        // A time of 0 stands for "not set yet"; a handler that has put its own time in the entry
        // keeps it.
        if (e.timeMs == 0) e.timeMs = NowMs();
        if (logFile.is_open()) {
            logFile << LogEntryToJson(e) << "\n";
            // Flushed entry by entry, so another process can follow the file while the simulator
            // runs.
            logFile.flush();
        }
        log.push_back(std::move(e));
        logCv.notify_all();
    }

    // Looks the fault up as "<kind>:<name>", "<kind>:<key id>", "<kind>"; counts its use.
    std::optional<Fault> TakeFault(const LogEntry& e) {
        std::lock_guard<std::mutex> l(mu);
        std::string kind = KindName(e.kind);
        std::vector<std::string> names;
        if (!e.name.empty()) names.push_back(kind + ":" + e.name);
        if (e.keyId >= 0) names.push_back(kind + ":" + std::to_string(e.keyId));
        names.push_back(kind);
        // The most specific name comes first, and only the first hit is used and counted. For a
        // command with key id 312 and no name, "<kind>:312" is tried before the bare kind.
        for (const std::string& n : names) {
            auto it = faults.find(n);
            if (it == faults.end()) continue;
            Fault f = it->second;
            // A count of 0 or less never runs out. A count of 1 drops to 0 and the fault is
            // removed, so it shapes one command only. The copy above must come first, because
            // erase invalidates the iterator.
            if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    // A printer busy while it stores (Fault::busyReads), under mu: from the write that left a late
    // store waiting until that store is made, each read gets busyReads in place of its own fault.
    std::shared_ptr<const Fault> busyReads;
    Clock::time_point busyUntil;

    // The fault of a read that comes while the printer is busy storing; nothing otherwise.
    std::optional<Fault> BusyFault(LogEntry& e) {
        // Only block reads and value reads are held up by a store; a key read in the same moment
        // keeps its own fault.
        if (e.kind != CmdKind::BlockRead && e.kind != CmdKind::GetVal) return std::nullopt;
        std::lock_guard<std::mutex> l(mu);
        SettleLocked();
        // Busy needs both a store still waiting and time left. A store that was dropped by a
        // direct change of the state can end the busy period early if no other store is waiting.
        if (!busyReads || lateStores.empty() || Clock::now() >= busyUntil) return std::nullopt;
        AddNote(e, "busy storing");
        return *busyReads;
    }
    // After a write answered with `fault`: busy while the store it left waiting is not made.
    void BusyWhileStoring(const std::optional<Fault>& fault) {
        // Without a delay the write has already taken effect when its answer leaves, so there is
        // no busy time to simulate.
        if (!fault || !fault->busyReads || fault->storeDelayMs <= 0) return;
        std::lock_guard<std::mutex> l(mu);
        // A write that was refused, or that changed nothing, adds no late store; with none
        // waiting, reads go on as usual.
        if (lateStores.empty()) return;
        busyReads = fault->busyReads;
        busyUntil = Clock::now() + std::chrono::milliseconds(fault->storeDelayMs);
    }

    // The parser must know how many bytes a block write takes even when no block is stored, hence
    // 256 for an empty one. Reads the state, so mu must be held.
    size_t BlockLength() const { return state.paramBlock.empty() ? 256 : state.paramBlock.size(); }

    // --- answers ---------------------------------------------------------------------------------

    // The key-code list in groups of kNvCodesPerGroup codes, each ended by `end`.
    static std::vector<Bytes> NvGroups(const std::vector<std::string>& codes, const Bytes& end) {
        std::vector<Bytes> groups;
        // The second condition lets an empty list through once, so it still yields one group with
        // no codes. 85 codes give groups of 40, 40 and 5, while exactly 40 give a single group.
        for (size_t i = 0; i < codes.size() || groups.empty(); i += kNvCodesPerGroup) {
            bool more = i + kNvCodesPerGroup < codes.size();
            // The third byte tells whether more follows: 0x41 on a group with a successor, 0x40 on
            // the last. With 85 codes the groups carry 0x41, 0x41 and 0x40.
            Bytes g = {0x37, 0x72, static_cast<uint8_t>(more ? 0x41 : 0x40)};
            for (size_t k = i; k < codes.size() && k < i + kNvCodesPerGroup; ++k) {
                Bytes c = Fit(detail::TextBytes(codes[k]), 2);
                g.insert(g.end(), c.begin(), c.end());
            }
            g.insert(g.end(), end.begin(), end.end());
            groups.push_back(std::move(g));
            if (codes.empty()) break;
        }
        return groups;
    }

    // Stores held back by the fault storeDelayMs, under mu: each part ("block", "arabic_mode",
    // "value:<name>") takes its new content once its time has come.
    struct LateStore {
        Clock::time_point due;
        std::string part;
        std::function<void(SimState&)> apply;
    };
    // Holds at most one store per part, because Answer drops the part's waiting store before
    // adding the new one. The order in which due stores are applied therefore does not matter.
    std::vector<LateStore> lateStores;

    // Puts the late stores whose time has come into the state (mu held).
    void SettleLocked() {
        // No timer applies late stores. They are put in when someone next looks at the state, so
        // code that reads it for an answer has to call this first.
        const auto now = Clock::now();
        for (auto it = lateStores.begin(); it != lateStores.end();) {
            if (it->due > now) {
                ++it;
                continue;
            }
            it->apply(state);
            it = lateStores.erase(it);
        }
    }
    // Forgets the late stores of the part (every part when empty), mu held.
    void DropLateLocked(const std::string& part) {
        std::erase_if(lateStores, [&part](const LateStore& l) { return part.empty() || l.part == part; });
    }

    static void AddNote(LogEntry& e, const std::string& note) { e.note = e.note.empty() ? note : e.note + "; " + note; }

    // Builds the reply to a parsed command and applies its effect on the state, or, with store
    // false (the fault notStored), leaves the state as it was; with storeDelayMs, a block or value
    // the command stores takes its place only that long after now.
    Bytes Answer(Session& s, LogEntry& e, bool store, int storeDelayMs) {
        // The lock is held across the whole command, so connections served side by side see each
        // other's writes either complete or not at all.
        std::lock_guard<std::mutex> l(mu);
        SettleLocked();
        if (!store) {
            // Taken after settling, so late stores that were due survive the restore. Only the
            // printer's state goes back: what the command changed in the session, such as a list
            // in progress or a pending reset, stays.
            const SimState kept = state;
            Bytes reply = AnswerLocked(s, e);
            state = kept;
            AddNote(e, "not stored: fault");
            return reply;
        }
        // Only what a late store can hold back is kept before the command (a copy of the whole
        // state, stored objects and all, would cost every command what the largest store costs).
        std::optional<Bytes> blockBefore;
        std::optional<uint8_t> modeBefore;
        // Two levels: the outer one says that this is a value write, the inner one whether the
        // name had a value before it. Without the inner one, a new name could not be told from an
        // old one and removed again.
        std::optional<std::optional<std::string>> valueBefore;
        if (e.kind == CmdKind::BlockWrite) {
            blockBefore = state.paramBlock;
        } else if (e.kind == CmdKind::SetVal) {
            modeBefore = state.arabicMode;
            auto v = state.values.find(e.name);
            valueBefore = v == state.values.end() ? std::nullopt : std::optional<std::string>(v->second);
        }
        Bytes reply = AnswerLocked(s, e);
        // What the write changed: a later write of a part replaces its store still waiting.
        std::vector<std::pair<std::string, std::function<void(SimState&)>>> changed;
        // The command has already been carried out, so the new content is lifted out of the state
        // and the old put back. Comparing with the old content also filters out writes that were
        // refused or failed their checks, which have nothing to hold back.
        if (blockBefore && state.paramBlock != *blockBefore) {
            Bytes block = state.paramBlock;
            state.paramBlock = std::move(*blockBefore);
            changed.emplace_back("block", [block](SimState& st) { st.paramBlock = block; });
        } else if (modeBefore && state.arabicMode != *modeBefore) {
            const uint8_t mode = state.arabicMode;
            state.arabicMode = *modeBefore;
            changed.emplace_back("arabic_mode", [mode](SimState& st) { st.arabicMode = mode; });
        } else if (valueBefore) {
            auto now = state.values.find(e.name);
            const std::optional<std::string>& before = *valueBefore;
            if (now != state.values.end() && (!before || *before != now->second)) {
                const std::string name = e.name, value = now->second;
                // A name the write created is taken out again, so that a read before the store is
                // due finds no value rather than an empty one.
                if (!before) state.values.erase(now);
                else now->second = *before;
                changed.emplace_back("value:" + name, [name, value](SimState& st) { st.values[name] = value; });
            }
        }
        for (auto& [part, apply] : changed) {
            // Without this, an older waiting store would win over a newer write: "a" held back for
            // 500 ms, then "b" stored at once, would turn back into "a" when the 500 ms were over.
            DropLateLocked(part);
            if (storeDelayMs <= 0) {
                // With no delay the content put back a moment ago is replaced again under the same
                // lock, so nobody sees the step in between.
                apply(state);
                continue;
            }
            lateStores.push_back({Clock::now() + std::chrono::milliseconds(storeDelayMs), part, std::move(apply)});
            AddNote(e, "stored late: " + std::to_string(storeDelayMs) + " ms");
        }
        return reply;
    }

    // Needs mu held and the late stores settled. Refusals come first, then the helpers that may
    // claim a command for themselves, and only what is left reaches the switch.
    Bytes AnswerLocked(Session& s, LogEntry& e) {
        SimState& st = state;
        if (e.kind == CmdKind::SetKey) {
            // A key refused on its own, or every key.
            auto refused = st.refusedKeys.find(e.keyId);
            // A refusal set for the key itself wins over the general one, and a negative status
            // means that no refusal applies.
            const int status = refused != st.refusedKeys.end() ? refused->second : st.setKeyRefusal;
            if (status >= 0) {
                e.note = "refused: not stored";
                // The answer echoes the key id with its low byte first: key 312 is 0x0138, so
                // 0x38, 0x01 and then the status.
                return {static_cast<uint8_t>(e.keyId & 0xFF), static_cast<uint8_t>(e.keyId >> 8),
                        static_cast<uint8_t>(status)};
            }
        }
        if (e.kind == CmdKind::SetVal && st.refusedValues.count(e.name)) {
            e.note = "refused: not stored";
            return {'N', 'G', 0};
        }
        // The module's answer replaces the normal handling completely when there is one; nullopt
        // lets the command fall through to the ordinary values and actions.
        if (st.wifiModule && (e.kind == CmdKind::Do || e.kind == CmdKind::SetVal)) {
            if (std::optional<Bytes> r = detail::AnswerWifiModule(st, e)) return *r;
        }
        if (e.kind == CmdKind::SetVal) {
            if (std::optional<Bytes> r = detail::AnswerRfid(st, e)) return *r;
        }
        switch (e.kind) {
            case CmdKind::Do: {
                // Only the time is noted here. The reply still goes out, and Serve ends the
                // connection once the delay is over.
                if (e.name == "reset_printer" && st.resetDropsConnection)
                    s.dropAt = Clock::now() + std::chrono::milliseconds(st.resetDropDelayMs);
                if (e.name == "download" && !e.object.empty()) return detail::AnswerDownloadRequest(s.ctx, st, e);
                if (e.name == "delete" && !e.object.empty()) return detail::AnswerDelete(st, e);
                detail::EnterCertMode(s.ctx, e);
                auto r = st.doReplies.find(e.name);
                // An action without a configured reply is carried out in silence, which is not
                // treated as an error.
                return r == st.doReplies.end() ? Bytes{} : r->second;
            }
            case CmdKind::SetVal: {
                std::string v(e.value.begin(), e.value.end());
                if (e.name == "arabic_mode") {
                    try {
                        // stoi takes leading digits and ignores what follows them. Text that does
                        // not start with a number, or a number beyond int, throws, and the mode
                        // stays as it was.
                        st.arabicMode = static_cast<uint8_t>(std::stoi(v));
                    } catch (const std::exception&) {
                        e.note = "not stored: not a number";
                    }
                } else {
                    st.values[e.name] = v;
                }
                return {};
            }
            case CmdKind::GetVal: {
                if (e.name == "printer_status") return st.printerStatus;
                if (e.name == "arabic_mode") return {st.arabicMode};
                if (e.name == "pack_length") return st.packLength;
                // A value set on the simulator is what the printer says; otherwise the stores
                // answer their lists and capacities.
                auto it = st.values.find(e.name);
                // Values that were set win over the computed lists and capacities, so a test can
                // override one simply by storing a value under its name.
                if (it == st.values.end())
                    if (auto objects = detail::AnswerObjectValue(st, e.name)) return *objects;
                if (it == st.values.end()) {
                    e.note = "unknown value";
                    return {};
                }
                Bytes r = detail::TextBytes(it->second);
                // Text answers end in a zero byte: "ok" is sent as 'o', 'k', 0. The status, mode
                // and pack length above are sent as raw bytes without it.
                r.push_back(0);
                return r;
            }
            case CmdKind::GetKey: {
                size_t n = static_cast<size_t>(e.length);
                if (n == 0) return {};
                // Key 312 is kept in commandSet and not in the key table, so that reads, writes
                // and the parser share one value whatever the area.
                if (e.keyId == 312) return Fit({st.commandSet}, n);
                auto a = st.keys.find(e.area);
                if (a != st.keys.end()) {
                    auto k = a->second.find(e.keyId);
                    // The answer has exactly the length that was asked for: a stored two-byte key
                    // read with length 4 comes back with two zero bytes added.
                    if (k != a->second.end()) return Fit(k->second, n);
                }
                e.note = "unknown key";
                return {};
            }
            case CmdKind::SetKey: {
                if (e.keyId == 312) {
                    // An empty write leaves the command set alone, since there is no first byte to
                    // take.
                    if (!e.value.empty()) st.commandSet = e.value[0];
                } else {
                    st.keys[e.area][e.keyId] = e.value;
                }
                detail::NoteWifiKeyWidth(st, e);
                // The policy decides only whether an answer is sent. The key has been stored by
                // now either way, so silence does not mean that the write failed.
                bool ack = st.ackPolicy == AckPolicy::Always ||
                           (st.ackPolicy == AckPolicy::PerKey && st.ackKeys.count(e.keyId));
                if (!ack) return {};
                auto stIt = st.ackStatus.find(e.keyId);
                // Same layout as a refusal: key id low byte first, then the status, which is 0
                // when none was set for the key.
                return {static_cast<uint8_t>(e.keyId & 0xFF), static_cast<uint8_t>(e.keyId >> 8),
                        stIt == st.ackStatus.end() ? uint8_t(0) : stIt->second};
            }
            case CmdKind::MachineCode:
                if (st.machineCode.empty()) return {};
                return Fit(st.machineCode, 8);
            case CmdKind::BlockRead:
                return st.paramBlock;
            case CmdKind::BlockWrite: {
                const Bytes& b = e.value;
                // The last two bytes hold the sum of those before them, low byte first: a sum of
                // 0x1234 is expected as 0x34, 0x12. The value must be at least two bytes long for
                // these positions to exist.
                uint16_t sum = Sum16(b.data(), b.size() - 2);
                if (b[0] != 0x78)
                    e.note = "not stored: bad marker";
                else if (b[b.size() - 2] != (sum & 0xFF) || b[b.size() - 1] != (sum >> 8))
                    e.note = "not stored: bad checksum";
                else
                    st.paramBlock = b;
                return {};
            }
            case CmdKind::GsParenL: {
                if (auto nv = detail::AnswerNvGraphics(st, e)) return *nv;
                if (e.name == "ACK" || e.name == "NAK" || e.name == "CAN") {
                    // The flag tells the parser whether a group is still to be fetched. It is
                    // cleared first and set again below only while groups remain, so after the
                    // last group or a CAN it is off.
                    s.ctx.nvListContinuation = false;
                    if (e.name == "CAN") {
                        s.nvGroups.clear();
                        return {};
                    }
                    if (e.name == "NAK") {
                        // A NAK repeats the last group and leaves the waiting ones untouched, so
                        // the next ACK goes on where the list was.
                        s.ctx.nvListContinuation = !s.nvGroups.empty();
                        return s.lastNvGroup;
                    }
                    // An ACK for the last group has nothing to follow it and ends the exchange
                    // without a reply.
                    if (s.nvGroups.empty()) return {};
                    s.lastNvGroup = s.nvGroups.front();
                    s.nvGroups.erase(s.nvGroups.begin());
                    s.ctx.nvListContinuation = !s.nvGroups.empty();
                    return s.lastNvGroup;
                }
                if (e.value != kNvKeyListRequest) return {};
                // A new request starts the list over and throws away groups left from an
                // unfinished one. NvGroups returns at least one group, so front() is valid even
                // without codes.
                s.nvGroups = NvGroups(st.nvKeyCodes, st.listingForms.nvGroupEnd);
                s.lastNvGroup = s.nvGroups.front();
                s.nvGroups.erase(s.nvGroups.begin());
                s.ctx.nvListContinuation = !s.nvGroups.empty();
                return s.lastNvGroup;
            }
            case CmdKind::GsA:
                // A first byte of 0 gets no answer; any other value, or none at all, is answered
                // with the four status bytes.
                if (!e.value.empty() && e.value[0] == 0) return {};
                return Fit(st.gsAStatus, 4);
            case CmdKind::GsG:
                // Four bytes, lowest first: a length of 0x00012345 goes out as 45 23 01 00.
                return {static_cast<uint8_t>(st.printedLength), static_cast<uint8_t>(st.printedLength >> 8),
                        static_cast<uint8_t>(st.printedLength >> 16),
                        static_cast<uint8_t>(st.printedLength >> 24)};
            case CmdKind::EscH:
                return {st.escHStatus};
            case CmdKind::Dc2F:
                return detail::AnswerDc2F(s.ctx, st, e);
            case CmdKind::DownloadBlock:
                return detail::AnswerDownloadBlock(s.ctx, st, e);
            case CmdKind::OtaChunk:
                return detail::AnswerOtaChunk(st, e);
            case CmdKind::TsplLine:
                return detail::AnswerTsplLine(s.ctx, st, e);
            case CmdKind::ZplGraphic:
                return detail::AnswerZplGraphic(st, e);
            case CmdKind::ZplFormat:
                return detail::AnswerZplFormat(st, e);
            case CmdKind::FsQ:
                return detail::AnswerFsQ(st, e);
            case CmdKind::FsP:
                return detail::AnswerFsP(st, e);
            case CmdKind::Dpl:
                return detail::AnswerDpl(s.ctx, st, e);
            case CmdKind::TsplFileList:
                return detail::AnswerTsplFileList(st, e);
            case CmdKind::WifiCert:
                return detail::AnswerWifiCert(st, e);
            default:
                return {};
        }
    }

    // Sends a reply through the fault (if any); returns false when the connection is to close.
    // Applies the byte-changing faults to a reply; false when the connection is to be dropped.
    static bool Shape(Bytes& reply, const std::optional<Fault>& fault, LogEntry& e) {
        if (!fault) return true;
        const Fault& f = *fault;
        if (f.dropConnection) {
            reply.clear();
            e.note = "connection dropped by fault";
            return false;
        }
        if (f.noReply) reply.clear();
        if (!f.replaceReply.empty()) reply = f.replaceReply;
        if (!f.appendBytes.empty()) reply.insert(reply.end(), f.appendBytes.begin(), f.appendBytes.end());
        // The emptiness tests here keep a fault on a command without an answer from indexing into
        // nothing.
        if (f.corruptMarker && !reply.empty()) reply[0] ^= 0xFF;
        if (f.corruptChecksum && reply.size() >= 2) reply[reply.size() - 2] ^= 0x01;
        if (f.corruptEchoedId && !reply.empty()) reply[0] = static_cast<uint8_t>(reply[0] + 1);
        // Cutting more than there is gives an empty reply rather than a wrapped size: 3 bytes
        // short by 5 become 0.
        if (f.shortBy > 0) reply.resize(reply.size() > f.shortBy ? reply.size() - f.shortBy : 0);
        return true;
    }

    // Sends a shaped reply, with the delay and the pieces of the fault, at the line rate (0: at
    // once).
    void Send(int fd, const Bytes& reply, const std::optional<Fault>& fault, int baud) {
        // The delay is served even when there is nothing to send, so the next command on this
        // connection is held up as well.
        if (fault) Pause(fault->delayMs);
        if (reply.empty()) return;
        const auto put = [&](size_t pos, size_t n) {
            const uint8_t* data = reply.data() + pos;
            return baud > 0 ? SendAtLineRate(fd, data, n, baud) : SendAll(fd, data, n);
        };
        if (!fault || fault->splitSizes.empty()) {
            put(0, reply.size());
            return;
        }
        size_t pos = 0;
        // The sizes are used in turn and what they do not cover goes last: 10 bytes with sizes 3
        // and 4 go out as 3, 4 and 3 with a gap between them. Sizes beyond the end of the reply
        // are ignored.
        for (size_t piece : fault->splitSizes) {
            if (pos >= reply.size()) break;
            size_t n = std::min(piece, reply.size() - pos);
            if (pos > 0) Pause(fault->splitGapMs);
            // A failed send gives up on the remaining pieces. Serve learns of a broken connection
            // from its own poll and recv.
            if (!put(pos, n)) return;
            pos += n;
        }
        if (pos < reply.size()) {
            Pause(fault->splitGapMs);
            put(pos, reply.size() - pos);
        }
    }

    // Answers one command. The entry is logged before the reply goes out, so a client that has
    // its reply always finds the command in the log.
    void Handle(Session& s, LogEntry e) {
        // The command's own fault is taken, and its use counted, even if the busy fault then
        // replaces it.
        std::optional<Fault> fault = TakeFault(e);
        if (std::optional<Fault> busy = BusyFault(e)) fault = busy;
        Bytes reply;
        if (e.kind == CmdKind::Other) {
            Recogniser rec;
            {
                // The recogniser is copied out so that its handler runs without mu. A handler may
                // then call the simulator's public methods, which take that lock themselves.
                std::lock_guard<std::mutex> l(mu);
                for (const Recogniser& r : extra)
                    if (r.name == e.name) rec = r;
            }
            if (rec.handle) {
                try {
                    reply = rec.handle(e.raw, e);
                } catch (const std::exception& ex) {
                    // An exception must not leave the connection's thread, where it would end the
                    // process. It becomes a note in the log, and the reply stays as it was,
                    // normally empty.
                    e.note = std::string("handler failed: ") + ex.what();
                }
            }
        } else if (fault && fault->notCarriedOut) {
            e.note = "not carried out by fault";
        } else if (fault && fault->cutAnswerTo > 0 && e.kind == CmdKind::SetKey) {
            e.note = "not stored: answer cut";
            // The key is not stored and only the start of the usual answer is built. With
            // cutAnswerTo at 2, key 312 is answered with 0x38, 0x01 and the status byte is
            // missing.
            reply = {static_cast<uint8_t>(e.keyId & 0xFF), static_cast<uint8_t>(e.keyId >> 8), 0};
            reply.resize(std::min(fault->cutAnswerTo, reply.size()));
        } else {
            reply = Answer(s, e, !(fault && fault->notStored), fault ? fault->storeDelayMs : 0);
            // Comes after Answer because it looks for the late store that Answer has just added.
            BusyWhileStoring(fault);
        }
        if (fault) detail::ShapePacketAnswer(e, reply, *fault);
        bool keep = Shape(reply, fault, e);
        // The entry records the reply as shaped by the fault, before it is sent, so it shows what
        // was meant for the wire rather than proof that it arrived.
        e.reply = reply;
        Append(std::move(e));
        // A dropped connection is logged but gets no bytes, and it does not count towards a freeze
        // after commands.
        if (!keep) {
            s.closeNow = true;
            s.closeNote = "dropped by fault";
            return;
        }
        Send(s.fd, reply, fault, LineBaud(fault));
        // Counted after sending, so with "commands:2" the second command is still answered in full
        // before the printer freezes. A run of raw bytes counts as one command, since it comes
        // through here too.
        Took(FreezePoint::When::AfterCommands, 1);
    }

    // Turns collected unrecognised bytes into one log entry. Process calls it before handling a
    // parsed command, so the log keeps the order in which the bytes came. Raw entries pass through
    // Handle and can therefore have faults of their own.
    void FlushRaw(Session& s, Bytes& raw, const std::string& note = {}) {
        if (raw.empty()) return;
        LogEntry e;
        e.connection = s.connection;
        e.kind = CmdKind::Raw;
        e.raw = raw;
        e.value = raw;
        e.note = note;
        raw.clear();
        Handle(s, std::move(e));
    }

    // The log entry of a parsed command whose bytes start at d.
    static LogEntry EntryOf(const Session& s, const Parsed& p, const uint8_t* d) {
        LogEntry e;
        e.connection = s.connection;
        e.kind = p.kind;
        e.name = p.name;
        e.object = p.object;
        e.item = p.item;
        e.keyId = p.keyId;
        e.area = p.area;
        e.length = p.keyLength;
        e.value = p.value;
        e.note = p.note;
        // Copies the bytes, because d points into the receive buffer, which Process shortens when
        // it is done.
        e.raw.assign(d, d + p.length);
        return e;
    }

    // Parses and answers what the buffer holds; leaves an unfinished command in it.
    void Process(Session& s, Bytes& buf, Bytes& raw, bool idle) {
        size_t pos = 0;
        std::vector<Recogniser> recs;
        // Copies what parsing needs from the shared state, so that the parser and the recognisers'
        // match functions run without mu held.
        auto refresh = [&] {
            std::lock_guard<std::mutex> l(mu);
            SettleLocked();
            s.ctx.family = state.family;
            s.ctx.commandSet = state.commandSet;
            s.ctx.blockLength = BlockLength();
            detail::DplControlBytesOfState(state, s.ctx);
            recs = extra;
        };
        refresh();
        // A freeze or a drop can come in the middle of the buffer. The commands not yet taken stay
        // in buf, and after a thaw Serve calls again with what is left.
        while (pos < buf.size() && !s.closeNow && !frozen) {
            const uint8_t* d = buf.data() + pos;
            size_t n = buf.size() - pos;
            Parsed p;
            ParseStatus st = ParseStatus::NoMatch;
            // Added recognisers are asked before the built-in parser, so they can take over a
            // command it would also know. The first one that matches or wants more decides.
            for (const Recogniser& r : recs) {
                if (!r.match) continue;
                size_t len = 0;
                Recogniser::Result res = Recogniser::Result::NoMatch;
                try {
                    res = r.match(d, n, len);
                } catch (const std::exception&) {
                    res = Recogniser::Result::NoMatch;
                }
                // Asking for more also keeps the built-in parser away from these bytes, which may
                // be the start of the recogniser's command.
                if (res == Recogniser::Result::NeedMore) {
                    st = ParseStatus::NeedMore;
                    break;
                }
                // A length of 0 would not move the position on and would loop for ever, and one
                // above n would read past the buffer; both count as no match.
                if (res == Recogniser::Result::Match && len > 0 && len <= n) {
                    p.kind = CmdKind::Other;
                    p.name = r.name;
                    p.length = len;
                    st = ParseStatus::Complete;
                    break;
                }
            }
            if (st == ParseStatus::NoMatch) st = detail::ParseBuiltIn(d, n, s.ctx, p);
            if (st == ParseStatus::NeedMore) {
                if (!idle) break;
                if (detail::RefuseUnfinished(d, n, p)) {
                    FlushRaw(s, raw);
                    LogEntry e = EntryOf(s, p, d);
                    // Everything that is left goes with the refused command, not just its own
                    // length, so the rest is not parsed as new commands.
                    pos = buf.size();
                    Handle(s, std::move(e));
                    break;
                }
                // Nothing more came: the unfinished command is kept as raw bytes.
                raw.insert(raw.end(), d, d + n);
                pos = buf.size();
                s.ctx.certPart.clear();
                FlushRaw(s, raw, "incomplete");
                break;
            }
            if (st == ParseStatus::NoMatch) {
                // Moves on by a single byte and tries again, so parsing finds the next command
                // after stray bytes. Two stray bytes before a command become one raw entry of two
                // bytes, followed by the command.
                raw.push_back(*d);
                ++pos;
                continue;
            }
            FlushRaw(s, raw);
            LogEntry e = EntryOf(s, p, d);
            pos += p.length;
            Handle(s, std::move(e));
            refresh();  // the command may have changed the command set or the block length
        }
        // Stray bytes at the end of the buffer are logged now instead of waiting for a command
        // that may not come. During a freeze they stay in raw and are flushed after the thaw.
        if (!s.closeNow && !frozen) FlushRaw(s, raw);
        buf.erase(buf.begin(), buf.begin() + static_cast<long>(std::min(pos, buf.size())));
    }

    // A frozen printer neither reads nor answers, nor does it see its client close the connection:
    // what came before the close is still handled once it goes on. Returns when the freeze ends
    // or the simulator stops.
    void WaitWhileFrozen() {
        // Waiting on the stop pipe makes a stop take effect at once, while a thaw is noticed
        // within about 10 ms.
        while (frozen && !stopping) {
            pollfd p{stopPipe[0], POLLIN, 0};
            ::poll(&p, 1, 10);
        }
    }

    // Runs on the connection's own thread until the peer closes, a fault or reset drops it, or the
    // simulator stops. It owns the socket and is the one place that closes it after the thread has
    // started.
    void Serve(std::shared_ptr<Conn> c) {
        Session s;
        s.connection = c->id;
        s.fd = c->fd;
        Bytes buf, raw;
        Clock::time_point lastData = Clock::now();
        std::string endNote = "simulator stopped";
        while (!stopping) {
            if (frozen) {
                WaitWhileFrozen();
                if (stopping) break;
                if (!buf.empty()) Process(s, buf, raw, false);  // thawed: what came is handled now
                // The time spent frozen must not count as silence, or a half-received command
                // would be given up right after the thaw.
                lastData = Clock::now();
                continue;
            }
            // Without pending bytes or a pending reset it sleeps until the socket or the stop pipe
            // wakes it. With bytes waiting it wakes when the idle time ends: with idleFlushMs at
            // 200 and 150 ms gone, after 50 ms.
            int timeout = -1;
            Clock::time_point now = Clock::now();
            if (!buf.empty()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                lastData + std::chrono::milliseconds(opt.idleFlushMs) - now)
                                .count();
                timeout = static_cast<int>(std::max<int64_t>(left, 0));
            }
            if (s.dropAt) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*s.dropAt - now).count();
                int t = static_cast<int>(std::max<int64_t>(left, 0));
                // The earlier of the two deadlines wins; a negative value means that none has been
                // set so far.
                timeout = timeout < 0 ? t : std::min(timeout, t);
            }
            pollfd fds[2] = {{s.fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            int r = ::poll(fds, 2, timeout);
            if (r < 0 && errno == EINTR) continue;
            if (stopping) break;
            // Checked before the socket, so a command that arrives after the reset time is no
            // longer read.
            if (s.dropAt && Clock::now() >= *s.dropAt) {
                endNote = "printer reset";
                break;
            }
            // Hang-ups and errors are handled through recv as well, so data sent before a close is
            // read before the end is seen.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                uint8_t tmp[4096];
                const size_t allowed = ReadAllowance(sizeof tmp);
                if (allowed == 0) continue;  // frozen meanwhile
                ssize_t n = ::recv(s.fd, tmp, allowed, 0);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) {
                    // A shutdown made by DropConnections looks the same to recv as a close by the
                    // peer; only the flag tells them apart in the log.
                    endNote = c->dropped ? "dropped" : "peer closed";
                    break;
                }
                buf.insert(buf.end(), tmp, tmp + n);
                {
                    std::lock_guard<std::mutex> l(logMu);
                    // Stored before parsing, so the transcript holds the bytes even if the
                    // commands in them are never handled.
                    Bytes& all = received[c->id];
                    all.insert(all.end(), tmp, tmp + n);
                }
                lastData = Clock::now();
                FinishClosedOlderConnections(c->id);
                Process(s, buf, raw, false);
                // Counting before Process would freeze the printer first, and the last complete
                // command within the allowed bytes would go unanswered.
                Took(FreezePoint::When::AfterBytes, static_cast<size_t>(n));  // after its commands
            } else if (!buf.empty() &&
                       Clock::now() >= lastData + std::chrono::milliseconds(opt.idleFlushMs)) {
                Process(s, buf, raw, true);
            }
            if (s.closeNow) {
                endNote = s.closeNote;
                break;
            }
        }
        if (!buf.empty() && !s.closeNow && !frozen) Process(s, buf, raw, true);  // keep what came last
        // Lowered before the Disconnect entry wakes waiting callers, so that WaitUntilQuiet
        // already finds the connection gone when it looks.
        --openConns;
        LogEntry e;
        e.connection = c->id;
        e.kind = CmdKind::Disconnect;
        e.note = endNote;
        Append(std::move(e));  // logged before the peer can see the close
        int fd;
        {
            std::lock_guard<std::mutex> l(connMu);
            fd = c->fd;
            // After this, other threads can no longer find the descriptor, so it can be shut down
            // and closed outside the lock.
            c->fd = -1;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        // Set last, so that ReapConnections in the accept thread finds a thread that is about to
        // return and its join does not block for long.
        c->done = true;
    }

    // A printer serves one connection after another: what a peer sent on a connection it has
    // since closed is handled before anything that comes on a newer one. Connections still open
    // are served side by side.
    void FinishClosedOlderConnections(int id) {
        const auto limit = Clock::now() + std::chrono::seconds(2);
        // Waits only while an older connection that has been closed is not finished. The limit of
        // two seconds keeps a slow or frozen one from holding up newer connections for good.
        while (!stopping && Clock::now() < limit) {
            bool waiting = false;
            {
                std::lock_guard<std::mutex> l(connMu);
                for (const auto& o : conns) {
                    if (o->id >= id || o->done || o->fd < 0) continue;
                    // POLLRDHUP reports that the peer has closed its side even while unread data
                    // remains, which is exactly the case to wait for. The poll does not sleep, and
                    // the lock is given up between rounds so that the older thread can finish.
                    pollfd p{o->fd, POLLRDHUP, 0};
                    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) waiting = true;
                }
            }
            if (!waiting) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void ReapConnections(bool all) {
        std::list<std::shared_ptr<Conn>> finished;
        {
            std::lock_guard<std::mutex> l(connMu);
            for (auto it = conns.begin(); it != conns.end();) {
                if (all || (*it)->done) {
                    finished.push_back(*it);
                    it = conns.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Joined after connMu is released: an ending Serve needs that lock, and joining while
        // holding it would deadlock.
        for (auto& c : finished)
            if (c->thread.joinable()) c->thread.join();
    }

    bool OpenListener(std::string& error, int backlog = 16) {
        // tcpPort is 0 or the configured port at first and the real port afterwards, so a listener
        // that is closed and opened again comes back where clients expect it. While the servers
        // run, mu is held by the caller.
        int fd = BoundSocket(SOCK_STREAM, opt.tcpHost, tcpPort, error);
        if (fd < 0) return false;
        if (opt.receiveBufferBytes > 0) {
            // Set before listen(): the accepted connections take it with their window.
            const int size = opt.receiveBufferBytes;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        }
        if (::listen(fd, backlog) != 0) {
            error = std::string("cannot listen: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        listenFd = fd;
        tcpPort = LocalPort(fd);
        return true;
    }

    // While the servers run, only this thread opens and closes the listener. Other threads set
    // refuse or hang and wake it, so a descriptor is never closed while poll is using it.
    void AcceptLoop() {
        bool waitingToRebind = false;
        while (!stopping) {
            {
                std::lock_guard<std::mutex> l(mu);
                // With no listener the system itself refuses connects. Connections that are
                // already open are not affected.
                if (refuse && listenFd >= 0) CloseFd(listenFd);
                if (!refuse && hang != hangApplied) {
                    // A listener whose queue of one is full: the system takes no further connect
                    // (its SYN is dropped), so a connect neither completes nor fails.
                    CloseFd(listenFd);
                    CloseFd(hangFillFd);
                    std::string err;
                    if (!OpenListener(err, hang ? 0 : 16)) lastError = err;
                    if (hang && listenFd >= 0) {
                        // Non-blocking, so that connect returns at once; the poll below then gives
                        // it up to a second to get into the queue.
                        hangFillFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                        sockaddr_in a = MakeAddr(opt.tcpHost, tcpPort);
                        ::connect(hangFillFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
                        pollfd p{hangFillFd, POLLOUT, 0};
                        ::poll(&p, 1, 1000);  // in the queue
                    }
                    hangApplied = hang;
                }
                if (!refuse && listenFd < 0) {
                    std::string err;
                    if (!OpenListener(err, hangApplied ? 0 : 16)) lastError = err;
                }
                // Reported even when opening the listener failed, so the caller is not kept
                // waiting; the failure is left in lastError.
                refuseApplied = refuseRequested;
                refuseCv.notify_all();
                // If the port could not be bound, the loop comes back every 50 ms to try again
                // instead of sleeping until it is woken.
                waitingToRebind = listenFd < 0 && !refuse;
            }
            pollfd fds[3] = {{stopPipe[0], POLLIN, 0}, {acceptPipe[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            // A hanging listener is left out, because its filler connection would keep it readable
            // and the loop would spin without ever accepting.
            int nfds = listenFd >= 0 && !hangApplied ? 3 : 2;
            int r = ::poll(fds, static_cast<nfds_t>(nfds), waitingToRebind ? 50 : -1);
            if (r < 0 && errno == EINTR) continue;
            if (stopping) break;
            if (fds[1].revents & POLLIN) {
                char tmp[64];
                // Several requests may have written a byte each. The pipe is non-blocking, so the
                // loop ends when it is empty.
                while (::read(acceptPipe[0], tmp, sizeof tmp) > 0) {
                }
            }
            if (nfds == 3 && (fds[2].revents & POLLIN)) {
                sockaddr_in peer{};
                socklen_t len = sizeof peer;
                // Busy from before the connection leaves the backlog until it is counted open.
                accepting = true;
                int cfd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
                if (cfd < 0) {
                    accepting = false;
                    continue;
                }
                if ((ntohl(peer.sin_addr.s_addr) >> 24) != 127) {  // only loopback peers
                    ::close(cfd);
                    accepting = false;
                    continue;
                }
                // Without TCP_NODELAY the system could hold back small writes and join them, and
                // the pieces and gaps of a split reply would not reach the client as sent.
                int one = 1;
                ::setsockopt(cfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // Finished threads are joined whenever a new connection comes, so the list does
                // not grow over a long run.
                ReapConnections(false);
                auto c = std::make_shared<Conn>();
                c->id = ++connCounter;
                c->fd = cfd;
                // Counted before accepting is lowered, so NoConnections cannot catch a moment in
                // which the connection shows in neither.
                ++openConns;
                LogEntry e;
                e.connection = c->id;
                e.kind = CmdKind::Connect;
                {
                    std::lock_guard<std::mutex> l(connMu);
                    conns.push_back(c);
                    Append(std::move(e));  // logged once DropConnections() can reach it
                    // Started after the Connect entry is logged, so that entry precedes those of
                    // the connection's commands. Assigning the thread under connMu means it is in
                    // place before anyone else can take the Conn from the list.
                    c->thread = std::thread([this, c] { Serve(c); });
                }
                accepting = false;
            }
        }
    }

    // --- discovery -------------------------------------------------------------------------------

    std::string DiscoveryReplyText() {
        std::lock_guard<std::mutex> l(mu);
        const DiscoveryIdentity& i = state.identity;
        // An identity without an address answers with the host the TCP server listens on, so a
        // client can connect to what it discovers.
        std::string addr = i.address.empty() ? opt.tcpHost : i.address;
        return addr + "," + i.state + "," + i.unused + "," + i.serial + "," + i.mac + "," + i.name + "," +
               i.firmware;
    }

    void HandleDatagram(const Bytes& data, const sockaddr_in& from) {
        if ((ntohl(from.sin_addr.s_addr) >> 24) != 127) return;  // only loopback senders
        LogEntry e;
        e.connection = 0;
        e.raw = data;
        std::string text(data.begin(), data.end());
        const std::string marker = "getval \"printer_message\"";
        size_t m = text.find(marker);
        if (m == std::string::npos) {
            e.kind = CmdKind::Raw;
            e.value = data;
            Append(std::move(e));
            return;
        }
        e.kind = CmdKind::Discovery;
        size_t q1 = text.find('"', m + marker.size());
        size_t q2 = q1 == std::string::npos ? q1 : text.find('"', q1 + 1);
        std::string named = q2 == std::string::npos ? "" : text.substr(q1 + 1, q2 - q1 - 1);
        e.name = named;
        e.value.assign(named.begin(), named.end());
        char src[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, src, sizeof src);
        // Replies go only to loopback addresses: a request naming another address is answered
        // to its sender instead.
        std::string target = named;
        // The broadcast address passes the loopback test, so it is excluded by name.
        if (!detail::IsLoopbackAddress(named) || named == "127.255.255.255") {
            target = src;
            e.note = "reply sent to the sender " + target;
        }
        // The entry's name is the address in the request, so a fault can be set for one address as
        // well as for discovery as a whole.
        std::optional<Fault> fault = TakeFault(e);
        sockaddr_in to = MakeAddr(target, opt.replyPort);
        // The request itself comes back before the real reply, to the same address and port.
        if (fault && fault->echoRequest)
            ::sendto(udpFd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        std::string reply = DiscoveryReplyText();
        Bytes r(reply.begin(), reply.end());
        if (fault) {
            if (fault->noReply || fault->dropConnection) r.clear();
            if (fault->shortBy > 0) r.resize(r.size() > fault->shortBy ? r.size() - fault->shortBy : 0);
        }
        e.reply = r;
        Append(std::move(e));
        // This sleeps on the only UDP thread, so later requests wait in the socket and are
        // answered after the delay.
        if (fault) Pause(fault->delayMs);
        // Sent from the main UDP socket even when the request came in on the broadcast one, so
        // replies carry the simulator's usual port as their source.
        if (!r.empty()) ::sendto(udpFd, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    void UdpLoop() {
        while (!stopping) {
            pollfd fds[3] = {{stopPipe[0], POLLIN, 0}, {udpFd, POLLIN, 0}, {udpBcastFd, POLLIN, 0}};
            int nfds = udpBcastFd >= 0 ? 3 : 2;
            int r = ::poll(fds, static_cast<nfds_t>(nfds), -1);
            if (r < 0 && errno == EINTR) continue;
            if (stopping) break;
            for (int i = 1; i < nfds; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                // A datagram longer than this buffer is cut to 2048 bytes and the rest is lost, as
                // recvfrom does for UDP.
                uint8_t tmp[2048];
                sockaddr_in from{};
                socklen_t len = sizeof from;
                ssize_t n =
                    ::recvfrom(fds[i].fd, tmp, sizeof tmp, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 0) continue;
                HandleDatagram(Bytes(tmp, tmp + n), from);
            }
        }
    }

    // --- start and stop --------------------------------------------------------------------------

    bool StartServers() {
        std::string err;
        if (!profileKnown) {
            SetError("unknown profile \"" + opt.profile + "\"");
            return false;
        }
        if (!detail::IsLoopbackAddress(opt.tcpHost) || !detail::IsLoopbackAddress(opt.udpHost)) {
            SetError("only loopback addresses (127.x.x.x) are allowed");
            return false;
        }
        // A missing file is no error: the profile's state is used, and StopServers writes the file
        // at the end.
        if (!opt.stateFile.empty() && ::access(opt.stateFile.c_str(), F_OK) == 0) {
            std::lock_guard<std::mutex> l(mu);
            if (!detail::LoadStateFile(opt.stateFile, state, err)) {
                lastError = err;
                return false;
            }
        }
        if (!opt.logFile.empty()) {
            logFile.open(opt.logFile, std::ios::app);
            if (!logFile) {
                SetError("cannot open the log file " + opt.logFile);
                return false;
            }
        }
        // Non-blocking, because the accept thread reads its pipe until it is empty and would
        // otherwise get stuck in the last read.
        if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
            ::pipe2(acceptPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            SetError(std::string("cannot create a pipe: ") + std::strerror(errno));
            CloseAll();
            return false;
        }
        if (tcpPort == 0) tcpPort = opt.tcpPort;  // a restart keeps the port it had
        {
            std::lock_guard<std::mutex> l(mu);
            if (!refuse && !OpenListener(err)) {
                lastError = err;
                CloseAll();
                return false;
            }
            if (refuse && tcpPort == 0) {
                // A port is still chosen, so that refused connects name a real port.
                if (!OpenListener(err)) {
                    lastError = err;
                    CloseAll();
                    return false;
                }
                CloseFd(listenFd);
            }
        }
        if (opt.udpEnabled) {
            // A restart takes the UDP port it had before, as the TCP side does, so clients need
            // not look it up again.
            udpFd = BoundSocket(SOCK_DGRAM, opt.udpHost, udpPort ? udpPort.load() : opt.udpPort, err);
            if (udpFd < 0) {
                SetError(err);
                CloseAll();
                return false;
            }
            udpPort = LocalPort(udpFd);
            // Broadcasts on loopback arrive only at a socket bound to the broadcast address.
            std::string ignored;
            // Failing here is accepted: requests sent straight to the host are still served, and
            // UdpLoop leaves this socket out when it is -1.
            udpBcastFd = BoundSocket(SOCK_DGRAM, "127.255.255.255", udpPort, ignored);
        }
        start = Clock::now();
        // Has to be cleared before the threads start, or after an earlier stop they would end at
        // once.
        stopping = false;
        running = true;
        acceptThread = std::thread([this] { AcceptLoop(); });
        if (udpFd >= 0) udpThread = std::thread([this] { UdpLoop(); });
        return true;
    }

    // Call it when no server thread is running, since it closes descriptors they poll. It copes
    // with a partial start, because what was never opened is -1.
    void CloseAll() {
        CloseFd(listenFd);
        CloseFd(hangFillFd);
        CloseFd(udpFd);
        CloseFd(udpBcastFd);
        for (int* p : {stopPipe, acceptPipe}) {
            CloseFd(p[0]);
            CloseFd(p[1]);
        }
        if (logFile.is_open()) logFile.close();
    }

    void StopServers() {
        if (!running) return;
        {
            std::lock_guard<std::mutex> l(stopMu);
            // Set under stopMu so that a thread about to sleep in Pause either sees it or gets the
            // wake-up that follows.
            stopping = true;
        }
        stopCv.notify_all();
        // One byte is enough for all the threads: it is never read, so the pipe stays readable for
        // each poll that looks.
        char b = 1;
        (void)!::write(stopPipe[1], &b, 1);
        // The accept thread goes first. After that no new connection can be added, and reaping the
        // list catches them all.
        if (acceptThread.joinable()) acceptThread.join();
        if (udpThread.joinable()) udpThread.join();
        ReapConnections(true);
        running = false;
        {
            std::lock_guard<std::mutex> l(mu);
            // A caller waiting for a refuse change is let go here, as the accept thread that would
            // have reported it has ended.
            refuseApplied = refuseRequested;
            refuseCv.notify_all();
        }
        // Saved after the joins, so the effects of the last commands are in the file.
        if (!opt.stateFile.empty()) {
            std::string err;
            SimState copy;
            {
                std::lock_guard<std::mutex> l(mu);
                copy = state;
            }
            if (!detail::SaveStateFile(copy, opt.stateFile, err)) SetError(err);
        }
        {
            // CloseAll also closes the log file, which Append writes under this lock.
            std::lock_guard<std::mutex> l(logMu);
            CloseAll();
        }
    }
};

// --- public interface ------------------------------------------------------------------------

PrinterSim::PrinterSim(SimOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// The server threads use Impl through a plain pointer, so they must be joined before it is
// destroyed.
PrinterSim::~PrinterSim() {
    Stop();
}

bool PrinterSim::Start() {
    // Starting twice is harmless: a running simulator keeps its servers and reports success.
    if (impl_->running) return true;
    return impl_->StartServers();
}
void PrinterSim::Stop() {
    impl_->StopServers();
}
bool PrinterSim::Running() const {
    return impl_->running;
}
std::string PrinterSim::LastError() const {
    std::lock_guard<std::mutex> l(impl_->mu);
    return impl_->lastError;
}
uint16_t PrinterSim::TcpPort() const {
    return impl_->tcpPort;
}
uint16_t PrinterSim::UdpPort() const {
    return impl_->udpPort;
}

SimState PrinterSim::State() const {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->SettleLocked();
    return impl_->state;
}
void PrinterSim::SetState(const SimState& state) {
    std::lock_guard<std::mutex> l(impl_->mu);
    // A store still waiting would otherwise come due later and overwrite part of the state set
    // here. The empty name stands for every part.
    impl_->DropLateLocked("");
    impl_->state = state;
}
bool PrinterSim::ApplyProfile(const std::string& profile) {
    auto s = ProfileState(profile);
    // An unknown profile leaves the state and the waiting stores untouched.
    if (!s) return false;
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->DropLateLocked("");
    impl_->state = *s;
    return true;
}
bool PrinterSim::SaveState(const std::string& path) const {
    std::string err;
    // State() takes mu and gives back a copy, so the file is written without the lock. Taking mu
    // before this call would deadlock.
    if (detail::SaveStateFile(State(), path, err)) return true;
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->lastError = err;
    return false;
}
bool PrinterSim::LoadState(const std::string& path) {
    std::lock_guard<std::mutex> l(impl_->mu);
    std::string err;
    // The waiting stores are dropped before loading, so they stay dropped even when the load
    // fails.
    impl_->DropLateLocked("");
    if (detail::LoadStateFile(path, impl_->state, err)) return true;
    impl_->lastError = err;
    return false;
}

// Every call sees the late stores whose time has come.
#define SIM_LOCK                                  \
    std::lock_guard<std::mutex> lock_(impl_->mu); \
    impl_->SettleLocked();                        \
    SimState& st_ = impl_->state

void PrinterSim::SetKey(int area, int keyId, const Bytes& value) {
    SIM_LOCK;
    if (keyId == 312) {
        // Unlike a key write that comes over the connection, an empty value here sets the command
        // set to 0.
        st_.commandSet = value.empty() ? 0 : value[0];
        return;
    }
    st_.keys[area][keyId] = value;
}
std::optional<Bytes> PrinterSim::Key(int area, int keyId) const {
    SIM_LOCK;
    if (keyId == 312) return Bytes{st_.commandSet};
    auto a = st_.keys.find(area);
    if (a == st_.keys.end()) return std::nullopt;
    auto k = a->second.find(keyId);
    if (k == a->second.end()) return std::nullopt;
    return k->second;
}
void PrinterSim::SetValue(const std::string& name, const std::string& text) {
    SIM_LOCK;
    // Only this name's waiting store is dropped; late stores for other parts still arrive at their
    // time.
    impl_->DropLateLocked("value:" + name);
    st_.values[name] = text;
}
std::optional<std::string> PrinterSim::Value(const std::string& name) const {
    SIM_LOCK;
    auto it = st_.values.find(name);
    if (it == st_.values.end()) return std::nullopt;
    return it->second;
}
void PrinterSim::SetParamBlock(const Bytes& block, bool fixChecksum) {
    SIM_LOCK;
    impl_->DropLateLocked("block");
    st_.paramBlock = block;
    // With fixChecksum false the block is kept byte for byte, which lets a test have the printer
    // return one with a bad sum.
    if (fixChecksum) FixBlockChecksum(st_.paramBlock);
}
Bytes PrinterSim::ParamBlock() const {
    SIM_LOCK;
    return st_.paramBlock;
}
void PrinterSim::SetPrinterStatus(const Bytes& b) {
    SIM_LOCK;
    st_.printerStatus = b;
}
void PrinterSim::SetGsAStatus(const Bytes& b) {
    SIM_LOCK;
    st_.gsAStatus = b;
}
void PrinterSim::SetEscHStatus(uint8_t s) {
    SIM_LOCK;
    st_.escHStatus = s;
}
void PrinterSim::SetPrintedLength(uint32_t c) {
    SIM_LOCK;
    st_.printedLength = c;
}
void PrinterSim::SetMachineCode(const Bytes& b) {
    SIM_LOCK;
    st_.machineCode = b;
}
void PrinterSim::SetCommandSet(uint8_t c) {
    SIM_LOCK;
    st_.commandSet = c;
}
uint8_t PrinterSim::CommandSet() const {
    SIM_LOCK;
    return st_.commandSet;
}
void PrinterSim::SetArabicMode(uint8_t m) {
    SIM_LOCK;
    impl_->DropLateLocked("arabic_mode");
    st_.arabicMode = m;
}
uint8_t PrinterSim::ArabicMode() const {
    SIM_LOCK;
    return st_.arabicMode;
}
void PrinterSim::SetNvKeyCodes(const std::vector<std::string>& codes) {
    SIM_LOCK;
    st_.nvKeyCodes = codes;
}
void PrinterSim::SetObject(const std::string& kind, const std::string& item, const Bytes& data) {
    SIM_LOCK;
    st_.objects[kind][item] = data;
}
std::optional<Bytes> PrinterSim::Object(const std::string& kind, const std::string& item) const {
    SIM_LOCK;
    auto k = st_.objects.find(kind);
    if (k == st_.objects.end()) return std::nullopt;
    auto i = k->second.find(item);
    if (i == k->second.end()) return std::nullopt;
    return i->second;
}
void PrinterSim::SetIdentity(const DiscoveryIdentity& identity) {
    SIM_LOCK;
    st_.identity = identity;
}
void PrinterSim::SetAckPolicy(AckPolicy policy, const std::set<int>& keys) {
    SIM_LOCK;
    st_.ackPolicy = policy;
    // The set matters only under the PerKey policy, but it is replaced whatever the policy, so
    // leaving it out clears the earlier keys.
    st_.ackKeys = keys;
}
void PrinterSim::SetAckStatus(int keyId, uint8_t status) {
    SIM_LOCK;
    st_.ackStatus[keyId] = status;
}
void PrinterSim::SetSetKeyRefusal(int status) {
    SIM_LOCK;
    // Negative values all become -1, which means no refusal, and larger ones are limited to what
    // fits the status byte: 300 becomes 255.
    st_.setKeyRefusal = status < 0 ? -1 : std::min(status, 255);
}
void PrinterSim::RefuseKeyWrite(int keyId, uint8_t status) {
    SIM_LOCK;
    st_.refusedKeys[keyId] = status;
}
void PrinterSim::RefuseValueWrite(const std::string& name) {
    SIM_LOCK;
    st_.refusedValues.insert(name);
}
void PrinterSim::RefuseNoWrites() {
    SIM_LOCK;
    // Lifts the general refusal together with those set for single keys and values.
    st_.setKeyRefusal = -1;
    st_.refusedKeys.clear();
    st_.refusedValues.clear();
}
void PrinterSim::SetDoReply(const std::string& action, const Bytes& reply) {
    SIM_LOCK;
    st_.doReplies[action] = reply;
}
void PrinterSim::SetResetDropsConnection(bool drop, int delayMs) {
    SIM_LOCK;
    st_.resetDropsConnection = drop;
    st_.resetDropDelayMs = delayMs;
}
void PrinterSim::SetWifiModule(bool on) {
    SIM_LOCK;
    st_.wifiModule = on;
    // Switching on writes the module's factory values into the state. Switching off leaves the
    // values there and only stops the module from answering.
    if (on) detail::SetWifiFactoryValues(st_, false);
}

void PrinterSim::SetWifiKeys(int area) {
    SIM_LOCK;
    detail::SetWifiKeyFactoryValues(st_, area);
}
void PrinterSim::SetListingForms(const ListingForms& forms) {
    SIM_LOCK;
    st_.listingForms = forms;
}
void PrinterSim::SetLineBaud(int baud) {
    SIM_LOCK;
    // 0 means at once; a fault with its own rate still goes before this one.
    st_.lineBaud = std::max(baud, 0);
}

#undef SIM_LOCK

void PrinterSim::SetFault(const std::string& name, const Fault& fault) {
    std::lock_guard<std::mutex> l(impl_->mu);
    // Setting the same name again replaces the fault together with its remaining count of uses.
    impl_->faults[name] = fault;
}
void PrinterSim::ClearFault(const std::string& name) {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->faults.erase(name);
}
void PrinterSim::ClearFaults() {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->faults.clear();
}

void PrinterSim::SetConnectsHang(bool hang) {
    bool refuse = false;
    {
        std::lock_guard<std::mutex> l(impl_->mu);
        impl_->hang = hang;
        // The current refuse setting is passed on unchanged. The call below serves to wake the
        // accept thread, and it needs mu, so the lock has to be released first.
        refuse = impl_->refuse;
    }
    SetRefuseConnections(refuse);  // applied by the accept thread, waited for
}

void PrinterSim::SetRefuseConnections(bool refuse) {
    std::unique_lock<std::mutex> l(impl_->mu);
    impl_->refuse = refuse;
    uint64_t gen = ++impl_->refuseRequested;
    // With no accept thread to report back, waiting would be pointless. The setting is kept and
    // StartServers acts on it.
    if (!impl_->running) {
        impl_->refuseApplied = gen;
        return;
    }
    char b = 1;
    (void)!::write(impl_->acceptPipe[1], &b, 1);
    // The wait gives up mu, which the accept thread needs to make the change. After five seconds
    // it returns anyway, whether or not the change was made.
    impl_->refuseCv.wait_for(l, std::chrono::seconds(5),
                             [&] { return impl_->refuseApplied >= gen || !impl_->running; });
}

void PrinterSim::DropConnections() {
    std::lock_guard<std::mutex> l(impl_->connMu);
    for (auto& c : impl_->conns)
        if (c->fd >= 0) {
            // Set before the shutdown, so the serving thread finds it when its recv returns. The
            // descriptor is only shut down here; closing it is left to Serve.
            c->dropped = true;
            ::shutdown(c->fd, SHUT_RDWR);
        }
}

void PrinterSim::PushToConnections(const Bytes& bytes) {
    if (bytes.empty()) return;
    std::lock_guard<std::mutex> l(impl_->connMu);
    // Holding connMu keeps the sockets from being closed during the send. The bytes go out outside
    // the command path, so they are neither logged nor changed by faults.
    for (auto& c : impl_->conns)
        if (c->fd >= 0) SendAll(c->fd, bytes.data(), bytes.size());
}

void PrinterSim::Freeze(FreezePoint point) {
    impl_->ArmFreeze(point);
}
void PrinterSim::Thaw() {
    impl_->ArmFreeze({});
}
bool PrinterSim::Frozen() const {
    return impl_->frozen;
}

std::optional<FreezePoint> FreezePoint::Parse(const std::string& text) {
    if (text == "now") return AtOnce();
    auto counted = [&](const std::string& prefix, When when) -> std::optional<FreezePoint> {
        if (text.rfind(prefix, 0) != 0) return std::nullopt;
        const std::string n = text.substr(prefix.size());
        // Accepts plain digits only, so a sign, a space or an empty count fails. Twelve digits at
        // most keep stoull from overflowing: "bytes:100" is valid, "bytes:-1" and "bytes:" are
        // not.
        if (n.empty() || n.size() > 12 || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return FreezePoint{when, static_cast<size_t>(std::stoull(n))};
    };
    if (auto p = counted("bytes:", When::AfterBytes)) return p;
    return counted("commands:", When::AfterCommands);
}

void PrinterSim::AddRecogniser(Recogniser recogniser) {
    std::lock_guard<std::mutex> l(impl_->mu);
    // Connections already open pick it up too, because Process copies the list when it starts and
    // after each command.
    impl_->extra.push_back(std::move(recogniser));
}

std::vector<LogEntry> PrinterSim::Log() const {
    std::lock_guard<std::mutex> l(impl_->logMu);
    return impl_->log;
}
void PrinterSim::ClearLog() {
    std::lock_guard<std::mutex> l(impl_->logMu);
    // Sequence numbers go on from where they were, and a connection that is still open starts a
    // new transcript with its next bytes.
    impl_->log.clear();
    impl_->received.clear();
}
std::map<int, Bytes> PrinterSim::Transcripts() const {
    std::lock_guard<std::mutex> l(impl_->logMu);
    return impl_->received;
}
Bytes PrinterSim::Transcript(int connection) const {
    std::lock_guard<std::mutex> l(impl_->logMu);
    auto it = impl_->received.find(connection);
    return it == impl_->received.end() ? Bytes{} : it->second;
}
bool PrinterSim::WaitForLog(const std::function<bool(const std::vector<LogEntry>&)>& pred,
                            int timeoutMs) const {
    std::unique_lock<std::mutex> l(impl_->logMu);
    // The predicate runs with logMu held, first on the log as it stands and then after each new
    // entry. It must not call methods that take this lock, such as Log() or Transcript(). At the
    // timeout its last result is returned.
    return impl_->logCv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return pred(impl_->log); });
}
std::optional<LogEntry> PrinterSim::WaitForEntry(const std::function<bool(const LogEntry&)>& pred,
                                                 int timeoutMs) const {
    std::optional<LogEntry> found;
    WaitForLog(
        [&](const std::vector<LogEntry>& log) {
            for (const LogEntry& e : log)
                if (pred(e)) {
                    // Copied while the lock is held, because a reference into the log could be
                    // invalid once another entry is added. Older entries count too, and the first
                    // match in log order is the one returned.
                    found = e;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}
bool PrinterSim::WaitUntilQuiet(int settleMs, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> l(impl_->logMu);
    // The connections are checked without the log's lock (the state lock comes first elsewhere).
    const auto noConnections = [&] {
        l.unlock();
        const bool none = impl_->NoConnections();
        l.lock();
        return none;
    };
    while (std::chrono::steady_clock::now() < deadline) {
        // The live connections, not the log's connect and disconnect entries: a log cleared while
        // a connection was open holds its end without its start. A connection that came and went
        // before the simulator accepted it still waits in the backlog and is seen there.
        const size_t size = impl_->log.size();
        const auto changed = [&] { return impl_->log.size() != size; };
        if (!noConnections()) {
            // The short limit is needed because a connection can wait in the backlog without
            // adding a log entry; the check is then repeated after at most 10 ms.
            impl_->logCv.wait_for(l, std::chrono::milliseconds(10), changed);
            continue;
        }
        // The lock was released during the check, so an entry may have been added in the meantime,
        // and the settling time then starts again.
        if (changed()) continue;
        // Quiet means no new entry for settleMs, still no connection after that, and no entry
        // added while that was checked. If one of these fails, the round starts again until the
        // deadline.
        if (!impl_->logCv.wait_for(l, std::chrono::milliseconds(settleMs), changed) && noConnections() && !changed())
            return true;
    }
    return false;
}
std::vector<LogEntry> PrinterSim::Commands() const {
    std::lock_guard<std::mutex> l(impl_->logMu);
    std::vector<LogEntry> out;
    // Raw byte runs and discovery requests count as commands here; only the entries for opening
    // and closing a connection are left out.
    for (const LogEntry& e : impl_->log)
        if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) out.push_back(e);
    return out;
}
int PrinterSim::ConnectionCount() const {
    // Counts the connections accepted since the object was made and goes on across a restart, so
    // it equals the id of the newest one. The open ones are counted separately below.
    return impl_->connCounter;
}
int PrinterSim::OpenConnectionCount() const {
    return impl_->openConns;
}

}  // namespace printer_sim
