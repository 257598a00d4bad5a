// A counting semaphore opened under a generated name. The name is removed from the
// system as soon as it is opened, so a crashed run leaves nothing behind that could
// hand a later run a stale count.
#pragma once

#include <semaphore.h>
#include <string>

class Semaphore
{
public:
    Semaphore() = default;
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    bool Create();
    void Signal();
    void WaitForSignal();
    void Destroy();
    bool IsValid() const { return m_Semaphore != nullptr; }

    // "%d-%c%c": the process ID and a two-character counter that runs '1'..'z' in the
    // second character before the first advances.
    static std::string GenerateSemaphoreName();
    // The name GenerateSemaphoreName gives for the given process and counter state (for tests).
    static std::string FormatSemaphoreName(int processID, char first, char second);

private:
    void ReportFailure(const char* action);

    sem_t* m_Semaphore = nullptr;
};
