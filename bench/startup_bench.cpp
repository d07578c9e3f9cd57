// Times the program's start as a process on an X display: to its frame, and to its start window ready
// (the first dialog after it, the tip of the day, appears), against a plain Qt program that shows the
// same windows and does nothing else (same_windows), and, as a figure, against a bare Qt program showing
// one main window. All are started the same way and ended the same way (SIGTERM, waited for, then the
// display left to settle, so that the server's clean-up of one run does not fall into the next), in
// turns; a window counts as shown when the X server maps it. Run it under xvfb-run.
// Usage: startup_bench [program folder] (default: the build's program folder); the reference programs lie
// beside this one.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

constexpr int Rounds = 15;
constexpr double GiveUpAfter = 60; // seconds

// Hears of every top-level window the X server maps.
class Display {
public:
    Display() : conn_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(conn_))
            throw std::runtime_error("no X display (run under xvfb-run)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }
    ~Display() { xcb_disconnect(conn_); }

    // Waits until a window whose title holds `title` is mapped; false when none came in time.
    bool WaitForWindow(const std::string& title, std::chrono::steady_clock::time_point start) {
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               GiveUpAfter) {
            xcb_generic_event_t* event = xcb_poll_for_event(conn_);
            if (!event) {
                usleep(200);
                continue;
            }
            const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && std::getenv("STARTUP_BENCH_TRACE"))
                std::fprintf(stderr, "mapped %s after %.4f s\n", Title(window).c_str(),
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (mapped && Title(window).find(title) != std::string::npos)
                return true;
        }
        return false;
    }

    // Waits until the server has handled everything asked of it so far and has had nothing to report
    // for a while (the windows of an ended program are gone); what it reported meanwhile is dropped.
    void Settle() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        const auto start = std::chrono::steady_clock::now();
        auto quietSince = start;
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(10) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
                std::free(event);
                quietSince = std::chrono::steady_clock::now();
            } else {
                usleep(200);
            }
        }
    }

private:
    std::string Title(xcb_window_t window) {
        auto cookie = xcb_get_property(conn_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(conn_, cookie, nullptr);
        std::string title;
        if (reply) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return title;
    }

    xcb_connection_t* conn_;
    xcb_window_t root_;
};

pid_t Start(const std::string& program, const std::string& argument) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()),
                    argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Seconds from the start of `program` to the mapping of each window in `titles`, in turn.
std::vector<double> Run(Display& display, const std::string& program, const std::vector<std::string>& titles,
                        const std::string& argument = {}) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Start(program, argument);
    std::vector<double> times;
    for (const std::string& title : titles) {
        if (!display.WaitForWindow(title, start)) {
            End(pid);
            display.Settle();
            throw std::runtime_error(program + " showed no window \"" + title + "\"");
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    End(pid);
    display.Settle();
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        const QString shipped =
            argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::cleanPath(bench::ShippedFolder() + "/../bin");
        QTemporaryDir dir;
        // A program folder of its own, and settings of its own that every run starts from afresh.
        const std::filesystem::path folder = dir.filePath("program").toStdString();
        std::filesystem::copy(shipped.toStdString(), folder, std::filesystem::copy_options::recursive);
        const std::string config = dir.filePath("config").toStdString();
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const std::string program = (folder / "solvanto").string();
        const QDir here(QCoreApplication::applicationDirPath());
        const std::string bare = here.filePath("bare_window").toStdString();
        const std::string same = here.filePath("same_windows").toStdString();

        core::AppTitle = QStringLiteral("Kavo Solvanto"); // the settings' section
        Display display;
        bench::Times bareShown, sameReady, frameShown, startReady;
        auto runProgram = [&] {
            std::filesystem::remove_all(config);
            Registry::SaveSetting(QStringLiteral("StartWindow"),
                                  QStringLiteral("frmMain")); // the picture page
            return Run(display, program, {"Kavo Solvanto", "Tip of the Day"});
        };
        auto runSame = [&] {
            return Run(display, same, {"Kavo Solvanto", "Tip of the Day"}, folder.string());
        };
        runProgram(); // warm all three
        runSame();
        Run(display, bare, {"Bare Window"});
        for (int i = 0; i < Rounds; ++i) {
            bareShown.runs.push_back(Run(display, bare, {"Bare Window"})[0]);
            sameReady.runs.push_back(runSame()[1]);
            const std::vector<double> t = runProgram();
            frameShown.runs.push_back(t[0]);
            startReady.runs.push_back(t[1]);
        }
        std::printf("start-up as processes under X\n");
        bench::Compare("to the frame shown", "program", frameShown, "bare window", bareShown, 0);
        bench::Compare("to the start window ready", "program", startReady, "same windows", sameReady, 1.3,
                       "against the same windows");
        bench::Compare("to the start window ready", "program", startReady, "bare window", bareShown, 0,
                       "against a bare window");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
