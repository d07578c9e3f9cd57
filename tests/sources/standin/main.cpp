// A reader program that fails as the file of its request is named: "crash" ends on a fault, "hang" waits
// without end (taking no processor time), "flood" writes without end, "hog" takes memory until it gets
// no more; "wait" waits for a byte on the named pipe "wait.go" beside it before it reads its file. Any
// other file is read as the real reader program reads it.
#include "platform/sources/Apart.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <vector>

int main() {
    const auto request = sources::detail::ReadRequest(STDIN_FILENO);
    if (!request)
        _exit(2);
    const QString name = QFileInfo(request->path).completeBaseName();
    if (name == "crash")
        std::raise(SIGSEGV);
    if (name == "hang")
        for (;;)
            pause();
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
