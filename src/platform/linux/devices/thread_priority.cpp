#include "platform/linux/devices/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace {

bool UseFifo(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace

void RaiseCurrentThreadPriority() {
    // Below the kernel's interrupt threads (priority 50), which deliver the line changes.
    constexpr int kPreferred = 40;
    if (UseFifo(kPreferred))
        return;
    // Without the privilege, RLIMIT_RTPRIO may still allow a lower real-time priority.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 && limit.rlim_cur < kPreferred)
        UseFifo(static_cast<int>(limit.rlim_cur));
}
