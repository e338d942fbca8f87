/*
 * Moves entries between two threads through a ring of slots, each chosen by a running counter
 * modulo the batch count. The producer fills its slot without the lock; raising FPublished under
 * the mutex makes the contents visible to the consumer. Take does not advance, so each batch taken
 * needs one Release before the next Take.
 */
#include "TTokenPipeline.h"

#include <algorithm>

// With a single batch, Publish would have to wait for the release of the batch just handed on.
TTokenPipeline::TTokenPipeline(std::size_t BatchCount, std::size_t BatchEntries)
    : FBatchCount(std::max<std::size_t>(2, BatchCount)), FBatchEntries(std::max<std::size_t>(1, BatchEntries))
{
    FEntries.resize(FBatchCount * FBatchEntries);
    FBatchLength.resize(FBatchCount);
    FFillStart = FFill = FEntries.data();
    FFillEnd = FFillStart + FBatchEntries;
}

std::uint64_t TTokenPipeline::Publish()
{
    std::unique_lock Lock(FMutex);
    if (FFill != FFillStart)
    {
        FBatchLength[FPublished % FBatchCount] = static_cast<std::size_t>(FFill - FFillStart);
        ++FPublished;
        FPublishedChanged.notify_one();
        // The next batch to fill is free once the consumer released the one that used
        // it before.
        FReleasedChanged.wait(Lock, [&] { return FCancelled || FPublished - FReleased < FBatchCount; });
        // With 4 batches and FPublished at 5, this is slot 1, free once FReleased reaches 2.
        FFillStart = FFill = FEntries.data() + (FPublished % FBatchCount) * FBatchEntries;
        FFillEnd = FFillStart + FBatchEntries;
    }
    if (FCancelled)
        throw TCancelled();
    return FPublished;
}

void TTokenPipeline::PutAfterPublish(std::string_view Text, const THighlighterAttributes *Attribute, std::uint8_t Kind)
{
    // Leaves an empty batch of at least one entry, or throws before anything is stored.
    Publish();
    *FFill++ = {Text.data(), Attribute, static_cast<std::uint32_t>(Text.size()), Kind};
}

void TTokenPipeline::WaitReleased(std::uint64_t Count)
{
    std::unique_lock Lock(FMutex);
    FReleasedChanged.wait(Lock, [&] { return FCancelled || FReleased >= Count; });
    if (FCancelled)
        throw TCancelled();
}

void TTokenPipeline::Finish(std::exception_ptr Error) noexcept
{
    const std::lock_guard Lock(FMutex);
    // Entries put since the last Publish are not handed on here, so publish them first.
    FFinished = true;
    FError = std::move(Error);
    FPublishedChanged.notify_one();
}

std::span<const TTokenPipeline::TEntry> TTokenPipeline::Take()
{
    std::unique_lock Lock(FMutex);
    FPublishedChanged.wait(Lock, [&] { return FFinished || FPublished > FReleased; });
    if (FPublished > FReleased)
    {
        const std::size_t Slot = FReleased % FBatchCount;
        return {FEntries.data() + Slot * FBatchEntries, FBatchLength[Slot]};
    }
    if (FError)
        std::rethrow_exception(FError);
    return {};
}

void TTokenPipeline::Release()
{
    const std::lock_guard Lock(FMutex);
    ++FReleased;
    FReleasedChanged.notify_one();
}

void TTokenPipeline::Cancel() noexcept
{
    const std::lock_guard Lock(FMutex);
    // Ends both producer waits, in Publish and WaitReleased.
    FCancelled = true;
    FReleasedChanged.notify_one();
}
