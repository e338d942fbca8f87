/*
 * Cuts a line into simple tokens and lets a test's function choose each token's attribute. SetLine
 * stores a view of the text and scans the first token, and Next scans the following one until the
 * start reaches the end of the line. The caller's text must therefore stay alive while its tokens
 * are read.
 */
#include "FakeHighlighter.h"

#include "highlight/THighlighterAttributes.h"

#include <cctype>
#include <string>

TFakeHighlighter::TFakeHighlighter() : FPicker([](std::string_view) { return 0; }) {}

int TFakeHighlighter::AddFakeAttribute(TColor Foreground, TColor Background, TFontStyles Style)
{
    auto Attribute = std::make_unique<THighlighterAttributes>("Attr" + std::to_string(FFakeAttributes.size()));
    Attribute->SetForeground(Foreground);
    Attribute->SetBackground(Background);
    Attribute->SetStyle(Style);
    FFakeAttributes.push_back(Attribute.get());
    // The raw pointer was taken just before, because Attribute is empty after this move.
    AddAttribute(std::move(Attribute));
    return static_cast<int>(FFakeAttributes.size()) - 1;
}

THighlighterAttributes *TFakeHighlighter::GetTokenAttribute() const
{
    if (GetEol())
        return nullptr;
    const int Index = FPicker(GetTokenView());
    // The default picker returns 0, so at least one attribute must be added first; at throws for
    // an index out of range.
    return Index < 0 ? nullptr : FFakeAttributes.at(static_cast<std::size_t>(Index));
}

void TFakeHighlighter::SetLine(std::string_view Text, int LineNumber)
{
    // Like the real scanner, the line ends at its first NUL.
    FLine = Text.substr(0, Text.find('\0'));
    FLineNumbers.push_back(LineNumber);
    FTokenStart = FTokenEnd = 0;
    ScanToken();
}

void TFakeHighlighter::Next()
{
    FTokenStart = FTokenEnd;
    ScanToken();
}

void TFakeHighlighter::ScanToken()
{
    if (FTokenStart >= FLine.size())
        return;
    const auto Kind = [this](unsigned char Byte) {
        if (Byte == ' ')
            return 1;
        if (FSingleByteTokens)
            return 0;
        if (Byte == '\t')
            return 2;
        if (std::isalnum(Byte))
            return 3;
        return 0;
    };
    const int First = Kind(static_cast<unsigned char>(FLine[FTokenStart]));
    FTokenEnd = FTokenStart + 1;
    // Kind 0 never forms a run, so "Tank_1" gives "Tank", "_" and "1".
    if (First != 0)
        while (FTokenEnd < FLine.size() && Kind(static_cast<unsigned char>(FLine[FTokenEnd])) == First)
            ++FTokenEnd;
}
