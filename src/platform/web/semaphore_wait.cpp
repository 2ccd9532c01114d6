// Emscripten's C library without threads lacks sem_timedwait, which libc++'s
// semaphores call. With no other thread to release one, a wait is answered by
// the count already there or not at all.
#include <errno.h>
#include <semaphore.h>
#include <time.h>

extern "C" int sem_timedwait(sem_t* semaphore, const struct timespec*) {
    if (sem_trywait(semaphore) == 0) return 0;
    errno = ETIMEDOUT;
    return -1;
}
