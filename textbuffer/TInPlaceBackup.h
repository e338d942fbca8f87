#pragma once
// The copy of a file's old text that a save in place makes before it overwrites the
// file, so that a kill at any moment leaves the file or the copy whole.
//
// The copy is NAME~ beside the file. When that name is taken or cannot be made there
// (a folder the user cannot write), it goes into the temporary folder ($TMPDIR, else
// /tmp) as NAME.XXXXXX~ (six random characters). It is readable by its owner only, and
// is complete and flushed to disk before Make returns. The save removes it once the
// file holds the new text, flushed; a save that fails writes the old text back from it
// and removes it, and leaves it only when that fails too.

#include <functional>
#include <string>

class TInPlaceBackup
{
  public:
    // Step is called after each step (for tests that end the process there).
    explicit TInPlaceBackup(std::function<void()> Step) : FStep(std::move(Step)) {}
    ~TInPlaceBackup();
    TInPlaceBackup(const TInPlaceBackup &) = delete;
    TInPlaceBackup &operator=(const TInPlaceBackup &) = delete;

    // Copies the file at Path; false, with errno set, when no copy could be made in
    // either place.
    bool Make(const std::string &Path);
    // Writes the copy back into the file open for writing as Handle and flushes it;
    // false when that fails.
    bool Restore(int Handle);
    // Removes the copy.
    void Remove();

    bool Made() const { return !FName.empty(); }
    const std::string &Name() const { return FName; }

  private:
    bool CopyInto(int Source, const std::string &Name, int Target);
    void Step() const
    {
        if (FStep)
            FStep();
    }

    std::function<void()> FStep;
    std::string FName;
    int FHandle = -1; // the copy, open for reading and writing
};
