#pragma once
// The search engine's interface: finds every occurrence of a pattern in one line. The
// search-and-replace driver depends only on this.

#include "platform/Component.h"
#include "search/TSearchOptions.h"
#include "platform/TextPositions.h"

#include <string>
#include <string_view>

class TTextSearchCustom : public TComponent
{
  public:
    virtual std::string GetPattern() const = 0;
    virtual void SetPattern(const std::string &Value) = 0;
    // Match Index (0-based): its length and its 1-based byte column in the line.
    virtual TByteCount GetLength(int Index) const = 0;
    virtual TByteColumn GetResult(int Index) const = 0;
    virtual int GetResultCount() const = 0;
    virtual void SetOptions(TSearchOptions Value) = 0;
    // Text must stay alive and unchanged during the call; the byte past it need not be NUL.
    virtual int FindAll(std::string_view Text) = 0;
    // FindAll that stops at the MaxResults-th match: later ones are neither looked for
    // nor kept. A caller that only needs to know whether there are more than N matches
    // asks for N + 1.
    virtual int FindAllUpTo(std::string_view Text, int MaxResults) = 0;
    // The number FindAllUpTo would return, without keeping the matches (none is left
    // to GetResult).
    virtual int CountUpTo(std::string_view Text, int MaxCount) = 0;
    // Has the editor (an editor control) replace its selected text with AReplace as one
    // undoable change.
    virtual void Replace(const std::string &AReplace, TObject *AEditor) = 0;
};
