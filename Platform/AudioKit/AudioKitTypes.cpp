// Result texts and the kit's debug level.
#include "Platform/AudioKit/AudioKitTypes.h"

#include <atomic>

namespace AudioKit
{

namespace
{
// Maps result codes to fixed English texts and holds one debug level for the whole process. The
// texts are string literals, so a caller may keep the pointer and must not free it. The level is a
// function-local atomic created on first use; the setter and the getter both reach it through this
// helper, so different threads can use them without a lock.
std::atomic<int>& DebugLevel()
{
    static std::atomic<int> level{0};
    return level;
}
} // namespace

const char* ResultText(Result result)
{
    switch (result)
    {
    case kOK:
        return "No errors.";
    case kErrChannelAlloc:
        return "Error trying to allocate a channel.";
    case kErrFileBad:
        return "Error loading file.";
    case kErrFileCouldNotSeek:
        return "Couldn't perform seek operation.";
    case kErrFileEOF:
        return "End of file unexpectedly reached while trying to read essential data.";
    case kErrFileNotFound:
        return "File not found.";
    case kErrFormat:
        return "Unsupported file or audio format.";
    case kErrInitialization:
        return "The audio system has not been initialized.";
    case kErrInitialized:
        return "Cannot call this command after the audio system has been initialized.";
    case kErrInvalidHandle:
        return "An invalid object handle was used.";
    case kErrInvalidParam:
        return "An invalid parameter was passed to this function.";
    case kErrMemory:
        return "Not enough memory or resources.";
    case kErrNeedsHardware:
        return "This command needs a hardware codec.";
    case kErrNotReady:
        return "The data is not ready yet.";
    case kErrOutputInit:
        return "Error initializing output device.";
    case kErrUnsupported:
        return "The operation is not supported.";
    }
    // Reached by a number outside the enumerators, such as 1 cast to Result. Without a default
    // label in the switch, compilers can warn when a new code has no text.
    return "Unknown error.";
}

void Debug_SetLevel(int level)
{
    DebugLevel() = level;
}

int Debug_GetLevel()
{
    return DebugLevel();
}

} // namespace AudioKit
