#pragma once
// A highlighter that fails on request, for tests of what an edit leaves behind when it
// throws halfway: once armed, scanning a line that holds the trigger byte throws. Each
// line is one token; every line ends in range 1.

#include "platform/Exceptions.h"
#include "highlight/TCustomHighlighter.h"

#include <string>
#include <string_view>

class TFailingHighlighter : public TCustomHighlighter
{
  public:
    static constexpr const char *Message = "Highlighter failed";

    bool Armed = false;
    char Trigger = '#';

    bool GetEol() const override { return FAtEnd; }
    std::string GetToken() const override { return std::string(FLine); }
    std::string_view GetTokenView() const override { return FLine; }
    THighlighterAttributes *GetTokenAttribute() const override { return nullptr; }
    int GetTokenKind() const override { return 0; }
    int GetTokenPos() const override { return 0; }
    void Next() override { FAtEnd = true; }
    void SetLine(std::string_view Text, int) override
    {
        if (Armed && Text.find(Trigger) != std::string_view::npos)
            throw Exception(Message);
        FLine = Text;
        FAtEnd = Text.empty();
    }
    TRange GetRange() const override { return 1; }
    THighlighterAttributes *GetDefaultAttribute(int) const override { return nullptr; }

  private:
    std::string_view FLine;
    bool FAtEnd = true;
};
