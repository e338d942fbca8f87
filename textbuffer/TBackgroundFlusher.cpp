#include "textbuffer/TBackgroundFlusher.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

void TBackgroundFlusher::Request(int Handle)
{
    if (!FThread.joinable())
    {
        try
        {
            FThread = std::thread([this, Handle] { Run(Handle); });
        }
        catch (const std::system_error &)
        {
            return;
        }
    }
    const std::lock_guard Lock(FMutex);
    FWanted = true;
    FChanged.notify_one();
}

void TBackgroundFlusher::Run(int Handle)
{
    std::unique_lock Lock(FMutex);
    for (;;)
    {
        FChanged.wait(Lock, [this] { return FWanted || FStop; });
        if (FStop)
            return;
        FWanted = false;
        Lock.unlock();
        // A failure is kept for the caller: the flush that saw it has taken it from the
        // file, so a later flush would not report it again.
        const int Error = ::fdatasync(Handle) != 0 && errno != EINVAL ? errno : 0;
        Lock.lock();
        if (FError == 0)
            FError = Error;
    }
}

int TBackgroundFlusher::Stop() noexcept
{
    if (!FThread.joinable())
        return 0;
    {
        const std::lock_guard Lock(FMutex);
        FStop = true;
        FChanged.notify_one();
    }
    FThread.join();
    return FError;
}
