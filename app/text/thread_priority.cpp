/*
 * Sets the nice value of the calling thread alone, by handing setpriority the kernel's id for that
 * thread.
 */
#include "thread_priority.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ThreadPriority {

void lowerCurrent(int niceness)
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceness);
#else
    Q_UNUSED(niceness);
#endif
}

} // namespace ThreadPriority
