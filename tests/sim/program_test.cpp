// The printer-sim program, started as a real process, answers over loopback TCP and UDP.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>

#include "sim/sim_fixture.h"
#include "support/test_env.h"

// Starts the simulator's executable as a child and checks it from outside: a test reads the ports
// from the child's first output line, talks to them through real sockets, then stops the child
// with a signal and compares its exit status. SimProcess owns both the child and the read end of
// its output pipe. FirstLine has to come before any connection, since only the child knows its
// ports. The state and log files are read after StopWith, which waits for the child's end.
extern char** environ;

using namespace simtest;

namespace ZORV_UNITY_ID {

// printer-sim as a child process; its first output line tells the ports.
class SimProcess {
public:
    // A failed pipe or spawn is not reported here: pid_ is then -1, so tests assert Started()
    // before anything else.
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        args.insert(args.begin(), PRINTER_SIM_PATH);
        // The pointers lead into the strings of args, so args must not change between this loop
        // and the spawn.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, PRINTER_SIM_PATH, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // The parent's write end has to go as well: while it is open the pipe never reaches end of
        // file, and FirstLine would sit out its deadline for a child that exits silently.
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        out_ = out[0];
    }
    ~SimProcess() {
        // After StopWith pid_ is -1, so a process already waited for is not signalled; a child
        // left by a failed ASSERT is killed and reaped.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // The first line of output (deadline 10 s).
    std::string FirstLine() {
        std::string line;
        pollfd p{out_, POLLIN, 0};
        // The wait is counted anew for each byte; on timeout or end of file the text so far is
        // returned without its newline.
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char c;
            if (::read(out_, &c, 1) != 1) break;
            line += c;
        }
        return line;
    }
    // Sends the signal and returns the exit status (-1 when it did not exit normally).
    int StopWith(int sig) {
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A child killed by the signal itself gives -1, so an expected 0 shows that the program
        // handled the signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The whole line must match, newline included, so a line cut short is refused, as is a port of 0.
bool ParsePorts(const std::string& line, uint16_t& tcp, uint16_t& udp) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex("listening tcp=(\\d+) udp=(\\d+)\n"))) return false;
    tcp = static_cast<uint16_t>(std::stoi(m[1]));
    udp = static_cast<uint16_t>(std::stoi(m[2]));
    return tcp != 0 && udp != 0;
}

TEST(PrinterSimProgram, AnswersBlockReadGetKeyAndDiscoveryOnLoopback) {
    TempDir dir;
    // Opened first, because its port number goes into the child's arguments.
    UdpSocket listener;  // the program's discovery port
    std::string state = dir.str() + "state.json";
    SimProcess p({"--tcp", "127.0.0.1:0", "--udp", "127.0.0.1:0", "--reply-port",
                  std::to_string(listener.Port()), "--state", state, "--log", dir.str() + "log"});
    ASSERT_TRUE(p.Started());
    uint16_t tcp = 0, udp = 0;
    std::string line = p.FirstLine();
    ASSERT_TRUE(ParsePorts(line, tcp, udp)) << line;

    TcpClient c;
    ASSERT_EQ(c.Connect(tcp), 0);
    c.Send(Hex("12 62"));
    Bytes block = c.Read(256, 2000);
    ASSERT_EQ(block.size(), 256u);
    EXPECT_EQ(block[0], 0x78);
    c.Send(Hex("1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01"));
    EXPECT_EQ(c.Read(1, 2000), Bytes{1});
    c.Send(KeyFrame(true, 1, 203, {9}));  // kept in the state file

    UdpSocket sender;
    ASSERT_TRUE(sender.SendTo(DiscoveryRequest("127.0.0.1"), udp));
    Bytes reply = listener.Receive(2000);
    EXPECT_EQ(std::string(reply.begin(), reply.end()).rfind("127.0.0.1,ready,", 0), 0u);

    // A getkey after the setkey makes sure the setkey was handled before the stop.
    c.Send(KeyFrame(false, 1, 203, {}, 1));
    EXPECT_EQ(c.Read(1, 2000), Bytes{9});
    EXPECT_EQ(p.StopWith(SIGTERM), 0);
    EXPECT_NE(ReadFileText(state).find("\"203\""), std::string::npos);
    EXPECT_NE(ReadFileText(dir.str() + "log").find("\"kind\":\"discovery\""), std::string::npos);

    // Started again with the same state file, it still knows the key.
    SimProcess q({"--state", state, "--profile", "esc"});
    ASSERT_TRUE(ParsePorts(q.FirstLine(), tcp, udp));
    TcpClient d;
    ASSERT_EQ(d.Connect(tcp), 0);
    d.Send(KeyFrame(false, 1, 203, {}, 1));
    EXPECT_EQ(d.Read(1, 2000), Bytes{9});
    EXPECT_EQ(q.StopWith(SIGINT), 0);
}

TEST(PrinterSimProgram, FreezeOptionMakesAFrozenPrinter) {
    SimProcess p({"--freeze", "commands:1", "--receive-buffer", "8192"});
    ASSERT_TRUE(p.Started());
    uint16_t tcp = 0, udp = 0;
    std::string line = p.FirstLine();
    ASSERT_TRUE(ParsePorts(line, tcp, udp)) << line;
    TcpClient c;
    ASSERT_EQ(c.Connect(tcp), 0);
    const Bytes getkey312 = KeyFrame(false, 1, 312, {}, 1);
    c.Send(getkey312);
    EXPECT_EQ(c.Read(1, 2000), Bytes{1});
    c.Send(getkey312);
    EXPECT_TRUE(c.Read(1, 300).empty()) << "frozen after the first command";
    EXPECT_EQ(p.StopWith(SIGTERM), 0);
}

TEST(PrinterSimProgram, RejectsBadOptions) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 is for well-formed values that are not accepted, 2 for options that cannot be read,
    // such as port 70000.
    for (const Case& c :
         {Case{{"--tcp", "10.0.0.1:0"}, 1}, Case{{"--profile", "nonesuch"}, 1},
          Case{{"--tcp", "127.0.0.1:70000"}, 2}, Case{{"--bogus", "x"}, 2}, Case{{"--tcp"}, 2},
          Case{{"--freeze", "soon"}, 2}, Case{{"--receive-buffer", "-5"}, 2}}) {
        SimProcess p(c.args);
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(p.FirstLine(), "") << c.args[0];
        // The child may have ended already; its own exit status is still what waitpid returns.
        EXPECT_EQ(p.StopWith(SIGTERM), c.status) << c.args[0];
    }
}

}  // namespace
