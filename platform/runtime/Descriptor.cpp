/*
 * Calls write in a loop until nothing is left; a zero return counts as failure, since retrying it
 * might go on forever.
 */
#include "platform/runtime/Descriptor.h"
#include <cerrno>
#include <unistd.h>

namespace platform {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace platform
