#pragma once
// Saving a file so that a failure or a kill never leaves it half written, and so that
// the file stays the same file: its other names (hard links), its owner and its group
// keep seeing it. Three ways, chosen when the object is made:
//
// - twReplace, the usual one: the bytes go to an unnamed file in the target's folder
//   (O_TMPFILE), which Commit flushes to disk and then gives a name and renames over
//   the target. A kill before that leaves nothing behind. Where the file system has no
//   unnamed files, a hidden temporary file is used instead, removed on failure, on
//   release without Commit and on SIGTERM or SIGINT (SIGKILL leaves it).
//   The new file gets the target's extended attributes (user.*, ACLs) as well. A kill
//   between naming the new file and the rename leaves it behind; the next save of the
//   same file removes it (see TemporaryNames).
// - twInPlace, where renaming would change the file or is not allowed: a target with
//   more than one hard link, a target whose owner, group or extended attributes the new
//   file could not get, or a target in a folder the user cannot write. First a complete
//   copy of the old text is written and flushed (TInPlaceBackup: NAME~ beside the file,
//   else in the temporary folder); a save that cannot make it fails with nothing
//   changed. The target is then opened without truncation; Reserve claims the room
//   first, so that a full disk fails before the old text is touched; Commit truncates to
//   the bytes written, flushes and removes the copy. A save that fails writes the old
//   text back from the copy. After a kill at any moment the target or the copy holds a
//   whole text.
// - twDirect, for what is not a regular file and cannot be renamed over: a device, a
//   FIFO with a reader (one without a reader fails at once instead of waiting), and a
//   descriptor named as /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N, which
//   is written through as it stands (a shell's ">>" appends).
//
// A symbolic link is followed: the file it points at is saved, the link stays. A link
// loop, like anything else that cannot be saved, raises "Cannot create file %s" (the
// path as given) with nothing changed; a write or flush that fails raises "Stream write
// error". Both carry the path and the system's reason (EStreamError::Reason).

#include "platform/Streams.h"
#include "textbuffer/TBackgroundFlusher.h"
#include "textbuffer/TInPlaceBackup.h"

#include <functional>
#include <string>

class TReplacementFile : public TStream
{
  public:
    enum class TWay
    {
        twReplace,
        twInPlace,
        twDirect
    };

    explicit TReplacementFile(const std::string &FileName);
    ~TReplacementFile() override;
    TReplacementFile(const TReplacementFile &) = delete;
    TReplacementFile &operator=(const TReplacementFile &) = delete;

    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;

    // Announces how many bytes will be written; see twInPlace. Raises EWriteError when
    // the disk cannot hold them.
    void Reserve(std::int64_t Bytes);
    void Commit();

    TWay Way() const { return FWay; }
    // The system's reason for the last failed write or flush ("" when none failed).
    const std::string &LastFailure() const { return FLastFailure; }

    // When false, twReplace uses a named temporary file as on file systems without
    // unnamed ones. For tests.
    static bool UseUnnamedFiles;
    // Called after each step of a save in place: the copy of the old text made, filled
    // and flushed; each write; the truncation; the flush; the copy removed. For tests
    // that end the process there.
    static std::function<void()> AfterInPlaceStep;

  private:
    static constexpr std::size_t WriteBackStretch = std::size_t{8} << 20;
    // From this many bytes on, a second thread flushes the file while it is written
    // (TBackgroundFlusher), so the flush in Commit finds only the last stretch left.
    static constexpr std::size_t BackgroundFlushFrom = std::size_t{4} << 20;

    bool OpenTemporary(const struct stat *Target);
    void OpenInPlace();
    void OpenDescriptor(int Descriptor);
    void OpenSpecial();
    void CommitReplace();
    void Discard();
    void CommitInPlace();
    void StartWriteBack();
    static void InPlaceStep();
    [[noreturn]] void FailCreate(int ErrorNumber) const;
    [[noreturn]] void FailWrite(int ErrorNumber);

    std::string FFileName;
    std::string FResolvedName;  // the target with its symbolic links followed
    std::string FTemporaryName; // the named temporary file, when there is one
    TWay FWay = TWay::twReplace;
    int FHandle = -1;
    bool FUnnamed = false;
    std::size_t FPosition = 0;       // where the next write goes
    std::size_t FWritten = 0;        // the text's length: the furthest byte written, or the size set
    std::size_t FWriteBackStart = 0; // first byte not yet handed to the disk
    bool FCommitted = false;
    bool FTouched = false; // twInPlace: the target may differ from its old text
    std::string FLastFailure;
    std::size_t FFlushRequestedAt = 0; // the text's length at the last flush request
    TBackgroundFlusher FFlusher;
    TInPlaceBackup FBackup{InPlaceStep};
};
