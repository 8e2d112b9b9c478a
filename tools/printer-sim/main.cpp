// printer-sim: a fake printer on loopback, for trying the program without a printer.
//
//   printer-sim --tcp 127.0.0.1:PORT --udp 127.0.0.1:PORT [--reply-port N] [--profile NAME]
//               [--state FILE] [--log FILE] [--freeze now|bytes:N|commands:N] [--receive-buffer N]
//
// Port 0 lets the system choose. The first line of output is "listening tcp=N udp=M".
// --freeze makes a frozen printer (printer_sim::FreezePoint): at once, or once it has taken N
// bytes or answered N commands, it keeps its connections but reads and answers nothing more;
// --receive-buffer N gives each connection a receive buffer of N bytes, so that the buffers of a
// frozen printer fill soon.
// SIGINT or SIGTERM stops it; with --state the state is saved there and loaded at the next start.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/printer-sim/printer_sim.h"

namespace {

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: printer-sim [--tcp 127.0.0.1:PORT] [--udp 127.0.0.1:PORT] [--reply-port N]\n"
                 "                   [--profile NAME] [--state FILE] [--log FILE]\n"
                 "                   [--freeze now|bytes:N|commands:N] [--receive-buffer N]\n"
                 "PORT 0 (the default) lets the system choose a port. Profiles:");
    for (const std::string& p : printer_sim::PrinterSim::ProfileNames())
        std::fprintf(to, " %s", p.c_str());
    std::fprintf(to, "\n");
}

bool ParsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long v = std::stoul(text);
    if (v > 65535) return false;
    port = static_cast<uint16_t>(v);
    return true;
}

bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    return !host.empty() && ParsePort(text.substr(colon + 1), port);
}

}  // namespace

int main(int argc, char** argv) {
    printer_sim::SimOptions opt;
    printer_sim::FreezePoint freeze;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "printer-sim: %s needs a value\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        std::string v = argv[++i];
        bool ok = true;
        if (a == "--tcp")
            ok = ParseHostPort(v, opt.tcpHost, opt.tcpPort);
        else if (a == "--udp")
            ok = ParseHostPort(v, opt.udpHost, opt.udpPort);
        else if (a == "--reply-port")
            ok = ParsePort(v, opt.replyPort);
        else if (a == "--profile")
            opt.profile = v;
        else if (a == "--state")
            opt.stateFile = v;
        else if (a == "--log")
            opt.logFile = v;
        else if (a == "--freeze") {
            const auto point = printer_sim::FreezePoint::Parse(v);
            ok = point.has_value();
            if (ok) freeze = *point;
        } else if (a == "--receive-buffer") {
            ok = !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos;
            if (ok) opt.receiveBufferBytes = std::stoi(v);
        } else {
            std::fprintf(stderr, "printer-sim: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "printer-sim: bad value \"%s\" for %s\n", v.c_str(), a.c_str());
            return 2;
        }
    }

    // The signals are taken by sigwait below; the server threads inherit the blocked mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    printer_sim::PrinterSim sim(opt);
    if (!sim.Start()) {
        std::fprintf(stderr, "printer-sim: %s\n", sim.LastError().c_str());
        return 1;
    }
    sim.Freeze(freeze);
    std::printf("listening tcp=%u udp=%u\n", static_cast<unsigned>(sim.TcpPort()),
                static_cast<unsigned>(sim.UdpPort()));
    std::fflush(stdout);

    int sig = 0;
    sigwait(&set, &sig);
    sim.Stop();
    std::string err = sim.LastError();
    if (!opt.stateFile.empty() && !err.empty()) {
        std::fprintf(stderr, "printer-sim: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
