// Preloaded into a program under test (LD_PRELOAD): its first writev() to a socket, the X
// connection's set-up, waits SLOW_FIRST_WRITE_MS milliseconds (1000 by default), as on a
// loaded machine where the program is slow to speak after connecting. When it waited, it
// appends one line to the file SLOW_FIRST_WRITE_LOG (if set), so a test can tell the delay
// took place.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>

static atomic_int waited;

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real)
        real = (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) && atomic_exchange(&waited, 1) == 0) {
        const char* setting = getenv("SLOW_FIRST_WRITE_MS");
        const long ms = setting && *setting ? atol(setting) : 1000;
        struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
        const char* log = getenv("SLOW_FIRST_WRITE_LOG");
        FILE* out = log && *log ? fopen(log, "a") : NULL;
        if (out) {
            fprintf(out, "waited %ld ms before the first write to a socket\n", ms);
            fclose(out);
        }
    }
    return real(fd, iov, count);
}
