#pragma once
// Flushes a file to disk on a second thread while the caller goes on writing it: a
// flush waits for the device to store every byte written since the last one, however
// early the bytes were handed to it, so a flush at the end of a big save then finds
// only the last stretch left.
//
// Threads: the caller's and one flushing thread, started by the first Request. They
// share the file descriptor (the flushing thread only flushes it) and, under the
// mutex, the request and stop flags and the first failure. Stop (and the destructor)
// sets the stop flag, wakes the thread and joins it; a flush under way ends first, a
// requested one that has not begun is dropped. The descriptor must stay open until then.

#include <condition_variable>
#include <mutex>
#include <thread>

class TBackgroundFlusher
{
  public:
    TBackgroundFlusher() = default;
    ~TBackgroundFlusher() { Stop(); }
    TBackgroundFlusher(const TBackgroundFlusher &) = delete;
    TBackgroundFlusher &operator=(const TBackgroundFlusher &) = delete;

    // Asks for another flush of Handle (the same descriptor on every call). Without a
    // thread (none could be started) nothing happens: the caller's own flush does it all.
    void Request(int Handle);
    // Ends the thread; returns the first failure of its flushes (an errno), or 0.
    int Stop() noexcept;

  private:
    void Run(int Handle);

    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FWanted = false;
    bool FStop = false;
    int FError = 0;
};
