// A reader program that fails as the file of its request is named: "crash" ends on a fault, "flood"
// writes without end, "hog" takes memory until it gets no more; "wait" waits for a byte on the named pipe
// "wait.go" beside it before it reads its file. A name of steps joined by "-" takes its time as they
// say before it reads its file: "spin<ms>" takes that much processor time, "nap<ms>" sleeps that long on
// the clock, "hang" waits without end (taking no processor time); e.g. "spin300-hang". Any other file is
// read as the real reader program reads it.
#include "platform/sources/Apart.h"
#include "platform/sources/Readers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Takes its time as a step of the name says; false for a name that is no step.
bool TakeTime(const QString& step) {
    using std::chrono::milliseconds;
    bool number = false;
    if (step == "hang")
        for (;;)
            pause();
    if (const int ms = step.mid(4).toInt(&number); step.startsWith("spin") && number) {
        const auto until = sources::detail::ProcessorTime() + milliseconds(ms);
        while (sources::detail::ProcessorTime() < until) {
        }
        return true;
    }
    if (const int ms = step.mid(3).toInt(&number); step.startsWith("nap") && number) {
        std::this_thread::sleep_for(milliseconds(ms));
        return true;
    }
    return false;
}

} // namespace

int main() {
    const auto request = sources::detail::ReadRequest(STDIN_FILENO);
    if (!request)
        _exit(2);
    const QString name = QFileInfo(request->path).completeBaseName();
    if (name == "crash")
        std::raise(SIGSEGV);
    for (const QString& step : name.split('-'))
        if (!TakeTime(step))
            break;
    if (name == "flood") {
        static char chunk[65536];
        for (;;)
            if (write(STDOUT_FILENO, chunk, sizeof chunk) < 0)
                _exit(1);
    }
    if (name == "wait") {
        const QFileInfo file(request->path);
        const int go = open(QFile::encodeName(file.dir().filePath(name + ".go")).constData(), O_RDONLY);
        char byte = 0;
        if (go < 0 || read(go, &byte, 1) != 1)
            _exit(1);
    }
    if (name == "hog") {
        sources::detail::PutOnLimits();
        std::vector<char*> blocks;
        try {
            for (int i = 0; i < 64; ++i) { // 4 GB at most
                blocks.push_back(new char[64 << 20]);
                std::memset(blocks.back(), 1, 64 << 20);
            }
        } catch (const std::bad_alloc&) {
            _exit(1);
        }
    }
    _exit(sources::detail::Serve(*request, STDOUT_FILENO));
}
