#pragma once
// A file that replaces another only when it is complete: the bytes go to a new
// temporary file in the target's directory, and Commit flushes it to disk and renames
// it over the target. Until then the target keeps its old content; a replacement that
// is released without Commit removes its temporary file.
//
// - A target that is a symbolic link is written through: the file the link points at
//   is replaced, the link stays.
// - An existing target keeps its permission bits (and, where allowed, its owner).
// - An existing target that is not a regular file (a device, a pipe) cannot be
//   renamed over; it is opened and written directly, as before safe saving.
// - Errors: "Cannot create file %s" (the path as given) when the target is a
//   directory, is not writable, or the temporary file cannot be made or renamed;
//   "Stream write error" when the bytes cannot be written or flushed to disk.

#include "Streams.h"

#include <string>

class TReplacementFile : public TStream
{
public:
    explicit TReplacementFile(const std::string &FileName);
    ~TReplacementFile() override;
    TReplacementFile(const TReplacementFile &) = delete;
    TReplacementFile &operator=(const TReplacementFile &) = delete;

    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;

    void Commit();

    // The file the bytes go to until Commit (the target itself when written directly).
    const std::string &TemporaryName() const { return FTemporaryName; }
    // The file that is replaced: the target with its symbolic links followed.
    const std::string &ResolvedName() const { return FResolvedName; }

private:
    static constexpr std::size_t WriteBackStretch = std::size_t{8} << 20;

    void Discard();
    void StartWriteBack();

    std::string FFileName;
    std::string FResolvedName;
    std::string FTemporaryName;
    int FHandle = -1;
    std::size_t FWritten = 0;        // bytes written so far (writes are sequential)
    std::size_t FWriteBackStart = 0; // first byte not yet handed to the disk
    bool FDirect = false;
    bool FCommitted = false;
};
