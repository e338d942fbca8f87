#pragma once
// String lists. TStrings is the interface every list of 8-bit lines offers; the line
// list derives from it, and so does TStringList, the plain list used for keywords.
//
// Get returns a view that stays valid until that entry is changed or removed, and the
// byte just past the view is always readable and NUL, so a caller may hand
// View.data() to code that scans up to a terminating NUL.

#include "platform/Component.h"

#include <string>
#include <string_view>
#include <vector>

class TStrings : public TObject
{
  public:
    virtual int GetCount() const = 0;
    virtual std::string_view Get(int Index) const = 0;
    virtual void Put(int Index, std::string_view Text) = 0;
    virtual void Insert(int Index, std::string_view Text) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual int Add(std::string_view Text);

    // Update brackets: SetUpdateState(true) when the counter goes from 0 to 1,
    // SetUpdateState(false) when it returns to 0.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    std::string GetText(std::string_view LineBreak = "\r\n") const;

  protected:
    virtual void SetUpdateState(bool Updating);

  private:
    int FUpdateCount = 0;
};

// Opens an update bracket for its lifetime, so the bracket closes also when an
// exception passes.
class TUpdateBracket
{
  public:
    explicit TUpdateBracket(TStrings &List) : FList(List) { FList.BeginUpdate(); }
    ~TUpdateBracket() { FList.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket &) = delete;
    TUpdateBracket &operator=(const TUpdateBracket &) = delete;

  private:
    TStrings &FList;
};

enum class TDuplicates
{
    dupIgnore,
    dupAccept,
    dupError
};

// A list of strings, optionally kept sorted under a comparison function.
class TStringList : public TStrings
{
  public:
    using TCompare = int (*)(std::string_view, std::string_view);

    TStringList();

    int GetCount() const override { return static_cast<int>(FItems.size()); }
    std::string_view Get(int Index) const override; // raises "Invalid stringlist index %d"
    void Put(int Index, std::string_view Text) override;
    void Insert(int Index, std::string_view Text) override;
    void Delete(int Index) override;
    void Clear() override;
    int Add(std::string_view Text) override; // sorted: to its place; returns the index (or the present one)

    void SetSorted(bool Sorted);
    bool GetSorted() const { return FSorted; }
    void SetDuplicates(TDuplicates Duplicates) { FDuplicates = Duplicates; }
    TDuplicates GetDuplicates() const { return FDuplicates; }
    // Makes room for Count entries, so that adding that many moves none.
    void Reserve(int Count) { FItems.reserve(Count > 0 ? static_cast<std::size_t>(Count) : 0); }
    void SetCompare(TCompare Compare); // default: byte order
    TCompare GetCompare() const { return FCompare; }

    // Binary search of a sorted list: true when found; Index is the place of the entry
    // or where it would go.
    bool Find(std::string_view Text, int &Index) const;
    int IndexOf(std::string_view Text) const;

  private:
    void CheckIndex(int Index, bool AllowEnd) const;
    void Sort();
    std::vector<std::string> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    TCompare FCompare;
};
