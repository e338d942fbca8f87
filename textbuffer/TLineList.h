#pragma once
// The line list: one document as an ordered list of 8-bit lines, with per-line data
// for the editor control (object, highlighter range, tab-expansion cache, flags).
// Reads a text file in one read and one scan, remembers its line-break convention and
// writes it back with that convention.

#include "platform/Exceptions.h"
#include "platform/Sets.h"
#include "platform/Streams.h"
#include "platform/Strings.h"
#include "textbuffer/TDetachedLines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TTextFileFormat
{
    tffDos,
    tffUnix,
    tffMac
};

enum class TLineFlag : std::uint8_t
{
    sfHasTabs,
    sfHasNoTabs,
    sfExpandedLengthUnknown
};
using TLineFlags = TSet<TLineFlag, std::uint8_t>;

// The highlighter's scanning state at the end of a line: a plain pointer-sized value,
// every value a valid state. Whether the line was scanned at all is kept apart from it.
using TLineRange = std::intptr_t;

// Notifications, each to its one handler, synchronously inside the change:
//   OnChanging(list)      an update bracket opens (the counter goes from 0 to 1)
//   OnChanged(list)       the outermost bracket closes
//   OnAdded(index, text)  after Add; once after a block insertion (see below)
//   OnCleared(list)       after Clear, only when there were lines
//   OnDeleted(index)      after Delete; once after DeleteLines
//   OnInserted(index, text) after Insert
//   OnPutted(index, text) after Put replaced a line
// Every change of the lines runs inside its own update bracket. Loading a file sends
// changing and changed once and added once per line.
//
// An index outside an operation's rule raises ELineList ("Invalid stringlist index
// %d") before anything changes.
class TLineList : public TStrings
{
  public:
    // Notification handlers, installed by the editor control.
    using TListEvent = std::function<void(TLineList *Sender)>;
    using TIndexTextEvent = std::function<void(int Index, std::string_view Text)>;
    using TIndexEvent = std::function<void(int Index)>;

    TLineList();
    ~TLineList() override;
    TLineList(const TLineList &) = delete;
    TLineList &operator=(const TLineList &) = delete;

    int GetCount() const override;
    std::string_view Get(int Index) const override; // empty outside 0..count-1
    void Put(int Index, std::string_view Text) override;
    int Add(std::string_view Text) override;
    void Insert(int Index, std::string_view Text) override;
    void Delete(int Index) override;
    void Clear() override;

    TObject *GetObject(int Index) const;
    void PutObject(int Index, TObject *Object);
    // A new line holds range 0 and is not scanned; PutRange stores a range and marks the
    // line scanned, ForgetRange marks it not scanned (its range stays). Put keeps both.
    // Outside 0..count-1 the range is 0 and the line not scanned.
    TLineRange GetRange(int Index) const;
    void PutRange(int Index, TLineRange Range);
    bool IsRangeScanned(int Index) const;
    void ForgetRange(int Index);
    // Object and range are the editor control's per-line data, not changes of the lines:
    // putting them opens no update bracket and sends no notification.

    // The line's flags; empty outside 0..count-1.
    TLineFlags GetFlags(int Index) const;
    // Records the array holds before it must grow.
    int GetCapacity() const;

    // Block operations used by the editor control. Each moves the later records once.
    // InsertLines, InsertDetached, InsertStrings and AddStrings send added once (first new index, empty
    // text) and DeleteLines and DetachLines send deleted once (first index); a handler tells how many
    // lines came or went from GetCount(). Exchange sends only changing and changed.
    // A count of 0 or less does nothing.
    void InsertLines(int Index, int Count); // empty lines, every field zero; 0 <= Index <= count
    void DeleteLines(int Index, int Count); // 0 <= Index and Index + Count <= count
    // DeleteLines that keeps the texts: the lines go into Out (emptied first).
    void DetachLines(int Index, int Count, TDetachedLines &Out);
    // InsertLines with the lines of Lines, which is left empty: each has its text back,
    // no object and is not scanned (0 <= Index <= count). Both send what their plain
    // forms send.
    void InsertDetached(int Index, TDetachedLines &Lines);
    void InsertStrings(int Index, const std::vector<std::string> &Lines); // 0 <= Index <= count
    void AddStrings(const std::vector<std::string> &Lines);
    void Exchange(int Index1, int Index2);

    // Tab expansion: a tab moves to the next multiple of the tab width (8 at first;
    // widths below 1 count as 1). Expanded lengths are cached per line; outside
    // 0..count-1 the expanded string is empty and its length 0.
    void SetTabWidth(int Width);
    int GetTabWidth() const;
    std::string ExpandedString(int Index) const;
    int GetExpandedLength(int Index) const;
    int GetLengthOfLongestLine() const;

    // Changes with every change of the lines (text, count or order) and never returns to
    // an earlier value: a cache of anything derived from the text keeps it as its key.
    std::uint64_t GetGeneration() const;

    // Reading splits at CR, LF and NUL (CR LF, and a NUL right after a break, are one
    // break) and remembers the convention. It reads to the end of the data, whatever
    // size the file reports. Errors, the list and its format unchanged: "Cannot open
    // file %s" (also for anything but a regular file), "Stream read error", and
    // ETextLimit for a line or a line count beyond TextLimits ("Line N of PATH is
    // longer than 2147483647 bytes").
    void LoadFromFile(const std::string &FileName);
    void LoadFromStream(TStream &Stream);
    // Writes every line with the remembered break, into a temporary file that replaces
    // the target only when complete (see TReplacementFile). Errors: "Cannot create file
    // %s", "Stream write error"; the target then keeps its old content.
    void SaveToFile(const std::string &FileName) const;
    void SaveToStream(TStream &Stream) const;

    TTextFileFormat GetFileFormat() const;
    void SetFileFormat(TTextFileFormat Format);

    // Notifications (see the class comment); each has one handler.
    TListEvent OnChanging;
    TListEvent OnChanged;
    TIndexTextEvent OnAdded;
    TListEvent OnCleared;
    TIndexEvent OnDeleted;
    TIndexTextEvent OnInserted;
    TIndexTextEvent OnPutted;

  protected:
    void SetUpdateState(bool Updating) override;

  private:
    void Load(TStream &Stream, std::string_view Name);

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
