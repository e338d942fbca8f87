#pragma once
// What the search engine's Replace needs of an editor: replacing its selected text as
// one undoable change. The editor control implements it; the engine finds it in the
// general object reference it is given.

#include <string_view>

class TSelTextTarget
{
  public:
    virtual void SetSelTextExternal(std::string_view Text) = 0;

  protected:
    ~TSelTextTarget() = default;
};
