// Turning a worker's cancellation on for one blocking wait.
#include "Runtime/Threads/CancellableScope.h"

#include <pthread.h>

CancellableScope::CancellableScope()
{
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &m_PreviousState);
    // A Kill that came while cancellation was off takes effect here.
    pthread_testcancel();
}

CancellableScope::~CancellableScope()
{
    pthread_setcancelstate(m_PreviousState, nullptr);
}
