// One ping of a script: the target address, the round-trip time in milliseconds and whether
// it finished, shared by the script object, the ping queue and the worker that runs it.
#pragma once

#include <string>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/RefCounter.h"

class PingTime
{
public:
    // A new record with one reference, held by its creator.
    explicit PingTime(const std::string& ip);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain() { m_References.Retain(); }
    // Frees the record with its last reference.
    void Release();

    int GetTime();
    void SetTime(int time);
    bool IsDone();
    void SetIsDone(bool done);
    std::string GetIP();
    void SetIP(const std::string& ip);

private:
    ~PingTime() = default;

    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    Mutex m_Mutex;
    RefCounter m_References{1};
};

// The worker's entry: one ICMP echo to the record's address with a one-second time-out.
// Answered or timed out, the record is done; any other failure is logged and leaves it not done.
void PingThreadMain(PingTime& record);
// The echo over a socket already connected to the record's address, and the wait for its answer.
void ExchangeEcho(PingTime& record, int connectedSocket);
