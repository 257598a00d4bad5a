// The stretch of a worker thread in which Thread::Kill may cancel it.
#pragma once

// Worker threads run with cancellation off, so that Thread::Kill never stops one halfway through
// engine code (a log line, a lock, a half-written record). A worker opens this scope around a
// blocking wait in which it may be cancelled: Kill then returns as soon as the worker waits
// there. Cancellation unwinds the worker's frames and runs their destructors, so the code inside
// the scope must hold no lock and leave no shared record half-written.
class CancellableScope
{
public:
    CancellableScope();
    ~CancellableScope();
    CancellableScope(const CancellableScope&) = delete;
    CancellableScope& operator=(const CancellableScope&) = delete;

private:
    int m_PreviousState = 0;
};
