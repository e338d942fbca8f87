#pragma once
// A highlighter for exporter tests whose tokens and attributes the test chooses.
// Tokens: a run of blanks, a run of tabs, a run of letters and digits, or any other
// single byte (or, on request, every byte but blanks alone). Each token's attribute is
// picked by a function of its text, so a line cut in the middle gets the same
// attributes for its whole tokens, and a test can give any token any colours and
// styles.

#include "highlight/TCustomHighlighter.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TFakeHighlighter : public TCustomHighlighter
{
  public:
    // Returns an index into the attributes, or -1 for a token without attribute.
    using TPicker = std::function<int(std::string_view Token)>;

    TFakeHighlighter();

    // Adds an attribute (owned by the highlighter); returns its index for the picker.
    int AddFakeAttribute(TColor Foreground, TColor Background, TFontStyles Style);
    void SetPicker(TPicker Picker) { FPicker = std::move(Picker); }
    // Every byte but a blank its own token (blank runs stay one token).
    void SetSingleByteTokens(bool Value) { FSingleByteTokens = Value; }
    THighlighterAttributes *Attribute(int Index) const { return FFakeAttributes[static_cast<std::size_t>(Index)]; }

    // How often the exporter reset the range and which line numbers it set.
    int ResetCount() const { return FResetCount; }
    const std::vector<int> &LineNumbers() const { return FLineNumbers; }

    bool GetEol() const override { return FTokenStart >= FLine.size(); }
    std::string GetToken() const override { return std::string(GetTokenView()); }
    std::string_view GetTokenView() const override { return FLine.substr(FTokenStart, FTokenEnd - FTokenStart); }
    THighlighterAttributes *GetTokenAttribute() const override;
    int GetTokenKind() const override { return 0; }
    int GetTokenPos() const override { return static_cast<int>(FTokenStart); }
    void Next() override;
    void SetLine(std::string_view Text, int LineNumber) override;
    void ResetRange() override { ++FResetCount; }
    THighlighterAttributes *GetDefaultAttribute(int) const override { return nullptr; }

  private:
    void ScanToken();

    std::vector<THighlighterAttributes *> FFakeAttributes;
    TPicker FPicker;
    bool FSingleByteTokens = false;
    std::string_view FLine;
    std::size_t FTokenStart = 0;
    std::size_t FTokenEnd = 0;
    int FResetCount = 0;
    std::vector<int> FLineNumbers;
};
