// Stand-in for the accounting program. It records its arguments and its INI file as they were at its
// start (beside itself: <name>.args, <name>.ini.seen, and its process id in <name>.pid), announces its
// windows in the presence folder and ends on SIGTERM, leaving <name>.closed. XAMDB_STANDIN_ACCOUNTING picks a
// behaviour: "" shows the main window; "noidle" never shows it; "exit" ends at once; "forms=<ms>" shows a
// message box and a form for that long after the main window. Started with XAMDB_STANDIN_READY_FD, it
// writes one byte to that descriptor once its main window is announced, and closes it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace {

std::string g_base; // the program's path without its extension
std::string g_registry;
volatile std::sig_atomic_t g_stop = 0;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The file appears whole: whoever looks for it never finds it empty or half written.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new") << text;
    std::rename((path + ".new").c_str(), path.c_str());
}

std::string OwnId() {
    return std::to_string(getpid()) + "\n";
}

void Announce(const std::string& windowClass) {
    WriteWhole(g_registry + "/" + windowClass, OwnId());
}

void ReportReady() {
    const std::string fd = Env("XAMDB_STANDIN_READY_FD");
    if (fd.empty())
        return;
    const int descriptor = std::atoi(fd.c_str());
    if (write(descriptor, "r", 1) != 1)
        std::perror("ready descriptor");
    close(descriptor);
}

void Withdraw(const std::string& windowClass) {
    std::remove((g_registry + "/" + windowClass).c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    // A stand-in the test left running ends with the test, rather than keep the test's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 0;
    const std::string self = argv[0];
    g_base = self.substr(0, self.size() - 4); // drops ".exe"
    g_registry = Env("SOLVANTO_WINDOW_REGISTRY");
    {
        WriteWhole(g_base + ".pid", OwnId());
        std::ofstream args(g_base + ".args");
        for (int i = 1; i < argc; ++i)
            args << argv[i] << "\n";
        std::ifstream ini(g_base + ".ini");
        std::ofstream(g_base + ".ini.seen") << ini.rdbuf();
    }
    const std::string mode = Env("XAMDB_STANDIN_ACCOUNTING");
    if (mode == "exit")
        return 0;
    int formsMs = 0;
    if (mode.rfind("forms=", 0) == 0) {
        formsMs = std::atoi(mode.c_str() + 6);
        Announce("PelooMessage");
        Announce("PeloForm");
    }
    if (mode != "noidle") {
        Announce("PeloFrame");
        ReportReady();
    }
    const auto start = std::chrono::steady_clock::now();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (formsMs && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(formsMs)) {
            Withdraw("PelooMessage");
            Withdraw("PeloForm");
            formsMs = 0;
        }
    }
    for (const char* windowClass : {"PeloFrame", "PelooMessage", "PeloForm"})
        Withdraw(windowClass);
    std::ofstream(g_base + ".closed") << "closed\n";
    return 0;
}
