#include "TLineStore.h"

#include "LargeBlock.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

const char TLineStore::EmptyText[1] = {'\0'};

TLineStore::~TLineStore()
{
    Clear();
}

void TLineStore::SetObject(int Index, TObject *Object)
{
    if (FObjects == nullptr)
    {
        if (Object == nullptr)
            return;
        const std::size_t Bytes = sizeof(TObject *) * static_cast<std::size_t>(FCapacity);
        FObjects = static_cast<TObject **>(LargeBlock::Allocate(Bytes));
        FObjectBytes = Bytes;
        std::memset(static_cast<void *>(FObjects), 0, Bytes);
    }
    FObjects[Index] = Object;
}

void TLineStore::Grow(int Needed)
{
    long long NewCapacity = FCapacity;
    while (NewCapacity < Needed)
        NewCapacity += NewCapacity <= 64 ? 16 : NewCapacity / 4;
    if (NewCapacity > INT_MAX)
        NewCapacity = INT_MAX;
    if (NewCapacity < Needed)
        throw EOutOfMemory();
    const auto OldSize = static_cast<std::size_t>(FCapacity);
    const auto NewSize = static_cast<std::size_t>(NewCapacity);
    // Each column is resized on its own and its byte size noted at once, so that a
    // failure part-way leaves every block releasable; the capacity moves only when all
    // columns have grown.
    FRecords = static_cast<TLineRec *>(LargeBlock::Resize(FRecords, FRecordBytes, NewSize * sizeof(TLineRec)));
    FRecordBytes = NewSize * sizeof(TLineRec);
    FFlags = static_cast<std::uint8_t *>(LargeBlock::Resize(FFlags, FFlagBytes, NewSize));
    FFlagBytes = NewSize;
    if (FObjects != nullptr)
    {
        FObjects = static_cast<TObject **>(LargeBlock::Resize(FObjects, FObjectBytes, NewSize * sizeof(TObject *)));
        FObjectBytes = NewSize * sizeof(TObject *);
        std::memset(static_cast<void *>(FObjects + OldSize), 0, (NewSize - OldSize) * sizeof(TObject *));
    }
    FCapacity = static_cast<int>(NewCapacity);
}

void TLineStore::OpenGap(int Index, int Count, std::int32_t ExpandedLength, TLineFlags Flags)
{
    if (Count <= 0)
        return;
    if (static_cast<long long>(FCount) + Count > INT_MAX)
        throw EOutOfMemory();
    if (FCount + Count > FCapacity)
        Grow(FCount + Count);
    const auto Tail = static_cast<std::size_t>(FCount - Index);
    std::memmove(static_cast<void *>(FRecords + Index + Count), FRecords + Index, Tail * sizeof(TLineRec));
    std::memmove(FFlags + Index + Count, FFlags + Index, Tail);
    if (FObjects != nullptr)
    {
        std::memmove(static_cast<void *>(FObjects + Index + Count), FObjects + Index, Tail * sizeof(TObject *));
        std::memset(static_cast<void *>(FObjects + Index), 0, static_cast<std::size_t>(Count) * sizeof(TObject *));
    }
    for (int I = Index; I < Index + Count; ++I)
        FRecords[I] = TLineRec{EmptyText, 0, 0, ExpandedLength};
    std::memset(FFlags + Index, Flags.ToBits(), static_cast<std::size_t>(Count));
    FCount += Count;
}

void TLineStore::FreeText(int Index)
{
    if ((FFlags[Index] & OwnsText) != 0)
    {
        std::free(const_cast<char *>(FRecords[Index].FText));
        FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] & ~OwnsText);
    }
    FRecords[Index].FText = EmptyText;
    FRecords[Index].FLength = 0;
}

void TLineStore::CloseGap(int Index, int Count)
{
    if (Count <= 0)
        return;
    for (int I = Index; I < Index + Count; ++I)
        FreeText(I);
    const auto Tail = static_cast<std::size_t>(FCount - Index - Count);
    std::memmove(static_cast<void *>(FRecords + Index), FRecords + Index + Count, Tail * sizeof(TLineRec));
    std::memmove(FFlags + Index, FFlags + Index + Count, Tail);
    if (FObjects != nullptr)
        std::memmove(static_cast<void *>(FObjects + Index), FObjects + Index + Count, Tail * sizeof(TObject *));
    FCount -= Count;
    if (FCount == 0)
        ReleaseArena(); // no line points into it any more
}

void TLineStore::SetText(int Index, std::string_view Text)
{
    if (Text.size() > UINT32_MAX)
        throw EOutOfMemory();
    const char *NewText = EmptyText;
    if (!Text.empty())
    {
        char *Block = static_cast<char *>(std::malloc(Text.size() + 1));
        if (Block == nullptr)
            throw EOutOfMemory();
        std::memcpy(Block, Text.data(), Text.size());
        Block[Text.size()] = '\0';
        NewText = Block;
    }
    FreeText(Index); // after the copy: Text may view this very line
    FRecords[Index].FText = NewText;
    FRecords[Index].FLength = static_cast<std::uint32_t>(Text.size());
    if (!Text.empty())
        FFlags[Index] = static_cast<std::uint8_t>(FFlags[Index] | OwnsText);
}

void TLineStore::Exchange(int Index1, int Index2)
{
    std::swap(FRecords[Index1], FRecords[Index2]);
    std::swap(FFlags[Index1], FFlags[Index2]);
    if (FObjects != nullptr)
        std::swap(FObjects[Index1], FObjects[Index2]);
}

void TLineStore::Clear()
{
    for (int I = 0; I < FCount; ++I)
        if ((FFlags[I] & OwnsText) != 0)
            std::free(const_cast<char *>(FRecords[I].FText));
    LargeBlock::Release(FRecords, FRecordBytes);
    LargeBlock::Release(FFlags, FFlagBytes);
    LargeBlock::Release(FObjects, FObjectBytes);
    FRecordBytes = FFlagBytes = FObjectBytes = 0;
    FRecords = nullptr;
    FFlags = nullptr;
    FObjects = nullptr;
    FCount = FCapacity = 0;
    ReleaseArena();
}

void TLineStore::AdoptArena(char *Arena, std::size_t Bytes)
{
    ReleaseArena();
    FArena = Arena;
    FArenaBytes = Bytes;
}

void TLineStore::ReleaseArena()
{
    LargeBlock::Release(FArena, FArenaBytes);
    FArena = nullptr;
    FArenaBytes = 0;
}
