#pragma once
// The general tokenizer: a configurable highlighter for line-oriented text. The first
// byte of each token selects a scanning procedure through a 256-entry dispatch table;
// the settings choose the comment forms, the string delimiter, whether '#' starts a
// preprocessor line, and the keywords.
//
// Every scanning procedure reads the line only up to its terminating NUL and looks at
// most two bytes past the current one, and only after checking that the bytes before
// are not NUL, so it never reads past the terminator.

#include "highlight/GeneralTokenTypes.h"
#include "highlight/TCustomHighlighter.h"
#include "highlight/TKeywordList.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TGeneralHighlighter final : public TCustomHighlighter
{
  public:
    using TProcTableProc = void (TGeneralHighlighter::*)();

    TGeneralHighlighter();
    ~TGeneralHighlighter() override;

    // Scanning interface.
    void SetLine(std::string_view Text, int LineNumber) override;
    // The state between two tokens is the range and the position alone.
    bool SetLineFrom(std::string_view Text, int LineNumber, int Position) override;
    void Next() override;
    bool GetEol() const override { return FTokenID == tkNull; }
    std::string GetToken() const override;
    std::string_view GetTokenView() const override { return {FLine + FTokenPos, FRun - FTokenPos}; }
    int GetTokenPos() const override { return static_cast<int>(FTokenPos); }
    int GetTokenKind() const override { return static_cast<int>(FTokenID); }
    TtkTokenKind GetTokenID() const { return FTokenID; }
    THighlighterAttributes *GetTokenAttribute() const override
    {
        return FAttributeOfKind[static_cast<std::size_t>(FTokenID)];
    }
    // The class is final: the scanning calls of this loop are bound statically.
    void ScanLine(TTokenSink &Sink) override;
    void ScanLineBefore(TTokenSink &Sink, std::size_t End) override;
    // The range is the ordinal of a TRangeState: 1 to 4 (see SetRange).
    TRange GetRange() const override { return static_cast<TRange>(FRange); }
    void SetRange(TRange Value) override;
    void ResetRange() override { FRange = rsUnKnown; }

    THighlighterAttributes *GetDefaultAttribute(int Index) const override;
    TCharSet GetIdentChars() const override { return FIdentChars; }
    std::string GetLanguageName() const override;
    // True when Token equals an entry of the keyword list, ignoring case. Allocates
    // nothing for tokens of up to MaxStackKeyLength bytes.
    bool IsKeyword(std::string_view Token) override;
    static constexpr std::size_t MaxStackKeyLength = 128;

    // Attributes, owned by the highlighter.
    THighlighterAttributes *GetCommentAttri() const { return FCommentAttri; }
    THighlighterAttributes *GetIdentifierAttri() const { return FIdentifierAttri; }
    THighlighterAttributes *GetKeyAttri() const { return FKeyAttri; }
    THighlighterAttributes *GetNumberAttri() const { return FNumberAttri; }
    THighlighterAttributes *GetSpaceAttri() const { return FSpaceAttri; }
    THighlighterAttributes *GetStringAttri() const { return FStringAttri; }
    THighlighterAttributes *GetSymbolAttri() const { return FSymbolAttri; }
    THighlighterAttributes *GetPreprocessorAttri() const { return FPreprocessorAttri; }

    // Settings.
    TCommentStyles GetComments() const { return FComments; }
    void SetComments(TCommentStyles Value);
    bool GetDetectPreprocessor() const { return FDetectPreprocessor; }
    void SetDetectPreprocessor(bool Value);
    TStringDelim GetStringDelim() const;
    void SetStringDelim(TStringDelim Value);
    // The member bytes of the identifier-character set, ascending.
    std::string GetIdentifierChars() const;
    void SetIdentifierChars(std::string_view Chars);

    // The keyword list itself: sorted by CodePage::CompareText, duplicates ignored.
    // Callers may fill it directly (the stored settings and the keyword file do).
    TStringList &GetKeyWords() { return *FKeyWords; }
    const TStringList &GetKeyWords() const { return *FKeyWords; }
    // Upper-cases (ASCII letters) every entry of List in place, replaces the keyword
    // list with its entries and notifies the listeners with a null sender.
    void SetKeyWords(TStrings &List);

    void MakeMethodTables();

  private:
    unsigned char Current() const { return static_cast<unsigned char>(FLine[FRun]); }
    unsigned char NextByte() const { return static_cast<unsigned char>(FLine[FRun + 1]); }
    static bool IsLineEnd(unsigned char Byte) { return Byte == 0 || Byte == 10 || Byte == 13; }
    // The first position from Run on whose byte is not in Table (NUL never is).
    std::size_t SkipWhile(std::size_t Run, const std::array<bool, 256> &Table) const;

    void NullProc();
    void SpaceProc();
    void LFProc();
    void CRProc();
    void AsciiCharProc();
    void IntegerProc();
    void NumberProc();
    void IdentProc();
    void StringProc();
    void PointCommaProc();
    void SlashProc();
    void RoundOpenProc();
    void BraceOpenProc();
    void UnknownProc();
    void AnsiProc();
    void PasStyleProc();
    void CStyleProc();
    // The shared scheme of the three comment continuations.
    void CommentContinuation(char Close1, char Close2);
    // The body of a block comment from FRun: up to and past the closing sequence Close1
    // Close2 (Close2 == 0: Close1 alone), which ends the comment's range, or up to the
    // line's end, which leaves the range open.
    void ScanCommentBody(char Close1, char Close2);

    const char *FLine;
    std::size_t FRun = 0;
    std::size_t FTokenPos = 0;
    TtkTokenKind FTokenID = tkNull;
    TRangeState FRange = rsUnKnown;
    int FLineNumber = 0;
    char FDelimiter = '\'';
    std::array<TProcTableProc, 256> FProcTable{};
    TCharSet FIdentChars;
    TCommentStyles FComments;
    bool FDetectPreprocessor = false;
    std::unique_ptr<TKeywordList> FKeyWords;
    // The attribute of each token kind, by ordinal (null for tkNull).
    std::array<THighlighterAttributes *, TokenKindCount> FAttributeOfKind{};

    THighlighterAttributes *FCommentAttri = nullptr;
    THighlighterAttributes *FIdentifierAttri = nullptr;
    THighlighterAttributes *FKeyAttri = nullptr;
    THighlighterAttributes *FNumberAttri = nullptr;
    THighlighterAttributes *FSpaceAttri = nullptr;
    THighlighterAttributes *FStringAttri = nullptr;
    THighlighterAttributes *FSymbolAttri = nullptr;
    THighlighterAttributes *FPreprocessorAttri = nullptr;
};
