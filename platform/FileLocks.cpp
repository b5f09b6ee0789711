/*
 * Takes an exclusive flock, then a POSIX write lock over the whole file (zero length), and waits
 * for neither; gives false as soon as either is refused.
 */
#include "platform/FileLocks.h"

#include <fcntl.h>
#include <sys/file.h>

namespace platform {

bool TakeBothLocks(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}

} // namespace platform
