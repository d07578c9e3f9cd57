// solvanto_reader: reads one import source for the program, which starts it, hands it the request on its
// input and hears the answer on its output (see platform/sources/Apart.h).
#include "platform/sources/Apart.h"
#include <unistd.h>

int main() {
    const auto request = sources::detail::ReadRequest(STDIN_FILENO);
    // Ended without the exit handlers: the process holds nothing to flush, and a sanitized build's leak
    // check belongs to the program, not to a reader that is done.
    _exit(request ? sources::detail::Serve(*request, STDOUT_FILENO) : 2);
}
