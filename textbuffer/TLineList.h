#pragma once
// The line list: one document as an ordered list of 8-bit lines, with per-line data
// for the editor control (object, highlighter range, tab-expansion cache, flags).
// Reads a text file in one read and one scan, remembers its line-break convention and
// writes it back with that convention.

#include "Exceptions.h"
#include "Sets.h"
#include "Streams.h"
#include "Strings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class TTextFileFormat { tffDos, tffUnix, tffMac };

enum class TLineFlag : std::uint8_t { sfHasTabs, sfHasNoTabs, sfExpandedLengthUnknown, sfWrapped };
using TLineFlags = TSet<TLineFlag, std::uint8_t>;

// The highlighter's scanning state at the end of a line; a plain pointer-sized value.
using TLineRange = std::intptr_t;
constexpr TLineRange NotScannedRange = -1;

class TLineList : public TStrings
{
public:
    // Notification handlers, installed by the editor control.
    using TListEvent = std::function<void(TLineList *Sender)>;
    using TIndexTextEvent = std::function<void(int Index, std::string_view Text)>;
    using TIndexEvent = std::function<void(int Index)>;

    TLineList();
    ~TLineList() override;

    int GetCount() const override;
    std::string_view Get(int Index) const override; // empty outside 0..count-1
    void Put(int Index, std::string_view Text) override;
    int Add(std::string_view Text) override;
    void Insert(int Index, std::string_view Text) override;
    void Delete(int Index) override;
    void Clear() override;

    TObject *GetObject(int Index) const;
    void PutObject(int Index, TObject *Object);
    TLineRange GetRange(int Index) const;
    void PutRange(int Index, TLineRange Range);

    // Block operations used by the editor control.
    void InsertLines(int Index, int Count);       // empty lines, every field zero
    void DeleteLines(int Index, int Count);
    void InsertStrings(int Index, const std::vector<std::string> &Lines);
    void AddStrings(const std::vector<std::string> &Lines);
    void Exchange(int Index1, int Index2);

    // Tab expansion.
    void SetTabWidth(int Width);
    int GetTabWidth() const;
    std::string ExpandedString(int Index) const;
    int GetExpandedLength(int Index) const;
    int GetLengthOfLongestLine() const;

    void LoadFromFile(const std::string &FileName);
    void LoadFromStream(TStream &Stream);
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
    struct TImpl;
    TImpl *FImpl;
};
