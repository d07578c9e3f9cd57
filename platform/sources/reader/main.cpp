// solvanto_reader: reads one import source for the program, which starts it with the request in its
// arguments and hears the answer on its output (see platform/sources/Apart.h).
#include "platform/sources/Apart.h"
#include <unistd.h>

int main(int argc, char** argv) {
    const auto request = sources::detail::RequestOf(argc, argv);
    // Ended without the exit handlers: the process holds nothing to flush, and a sanitized build's leak
    // check belongs to the program, not to a reader that is done.
    _exit(request ? sources::detail::Serve(*request, STDOUT_FILENO) : 2);
}
