#pragma once
// Carries the tokens of a document from the thread that reads and highlights it to the
// thread that formats them, in batches of a few thousand entries: a fixed ring of
// batches, reused, so that nothing is allocated per batch and memory stays bounded. An
// entry is a view of bytes, an attribute and a kind (a token, the start of a line). The
// bytes stay where the producer's reader put them; the producer keeps them until the
// batches that point into them are released (the count Publish gives, WaitReleased).
//
// One producer thread, one consumer thread. Either may stop early: the producer with
// Finish(Error), which the consumer's Take rethrows after the batches put before it;
// the consumer with Cancel, after which the producer's waits throw TCancelled.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

class THighlighterAttributes;

class TTokenPipeline
{
  public:
    struct TEntry
    {
        const char *Text;
        const THighlighterAttributes *Attribute;
        std::uint32_t Length;
        std::uint8_t Kind; // what the entry is: the producer's and the consumer's business
    };
    // Thrown to the producer once the consumer has cancelled.
    struct TCancelled
    {
    };

    // BatchCount batches (at least 2) of BatchEntries entries (at least 1).
    TTokenPipeline(std::size_t BatchCount, std::size_t BatchEntries);
    TTokenPipeline(const TTokenPipeline &) = delete;
    TTokenPipeline &operator=(const TTokenPipeline &) = delete;

    // ---- Producer side. Entries are at most 4 GiB - 1 bytes long.
    void Put(std::string_view Text, const THighlighterAttributes *Attribute, std::uint8_t Kind)
    {
        if (FFill == FFillEnd)
        {
            PutAfterPublish(Text, Attribute, Kind);
            return;
        }
        *FFill++ = {Text.data(), Attribute, static_cast<std::uint32_t>(Text.size()), Kind};
    }
    // Hands the entries put so far on as a batch (none: no batch); returns the number of
    // batches handed on so far. Waits for a free batch to fill next.
    std::uint64_t Publish();
    // Waits until the consumer has released Count batches.
    void WaitReleased(std::uint64_t Count);
    // No more entries: Take gives the batches published and then nothing, or rethrows
    // Error when there is one.
    void Finish(std::exception_ptr Error) noexcept;

    // ---- Consumer side.
    // The next batch's entries, valid until Release; empty once the producer finished
    // and every batch was taken.
    std::span<const TEntry> Take();
    // Done with the batch from Take.
    void Release();
    // The consumer stops taking batches.
    void Cancel() noexcept;

  private:
    // Put with the batch full: kept out of line, so that Put itself calls nothing.
    [[gnu::noinline]] void PutAfterPublish(std::string_view Text, const THighlighterAttributes *Attribute,
                                           std::uint8_t Kind);

    const std::size_t FBatchCount;
    const std::size_t FBatchEntries;
    std::vector<TEntry> FEntries; // the batches one after another
    std::vector<std::size_t> FBatchLength;
    // The producer's batch being filled.
    TEntry *FFillStart = nullptr;
    TEntry *FFill = nullptr;
    TEntry *FFillEnd = nullptr;

    std::mutex FMutex;
    std::condition_variable FPublishedChanged; // the consumer waits on it
    std::condition_variable FReleasedChanged;  // the producer waits on it
    std::uint64_t FPublished = 0;              // batches handed on
    std::uint64_t FReleased = 0;               // batches the consumer is done with
    bool FFinished = false;
    bool FCancelled = false;
    std::exception_ptr FError;
};
