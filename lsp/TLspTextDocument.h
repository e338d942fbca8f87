#pragma once
// A document's bytes as the server holds them, with the protocol's view of its lines:
// a line ends at LF, CR LF or a lone CR. A position is a line and a column in UTF-16
// units, which for these bytes is the byte offset within the line (see LspWireText).
// Positions past the end of a line or of the document are clamped to that end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLspPosition
{
    int Line = 0;
    int Column = 0;
    bool operator==(const TLspPosition &) const = default;
};

// What a replacement did to the bytes: [Start, Start + Removed) became Inserted bytes.
struct TLspByteEdit
{
    std::size_t Start = 0;
    std::size_t Removed = 0;
    std::size_t Inserted = 0;
};

class TLspTextDocument
{
  public:
    TLspTextDocument() { Assign({}); }
    explicit TLspTextDocument(std::string Bytes) { Assign(std::move(Bytes)); }

    void Assign(std::string Bytes);
    // Replaces the bytes between two positions (in either order) with Bytes.
    TLspByteEdit Replace(TLspPosition From, TLspPosition To, std::string_view Bytes);

    const std::string &Bytes() const { return FBytes; }
    int LineCount() const { return static_cast<int>(FLineStarts.size()); }
    // The line's bytes without its break; empty past the last line.
    std::string_view Line(int Index) const;
    std::size_t LineStart(int Index) const;

    std::size_t Offset(TLspPosition Position) const;
    TLspPosition Position(std::size_t Offset) const;

  private:
    void IndexLines();
    // The line starts after byte From up to byte To, appended (a line starts after LF and
    // after a CR that no LF follows).
    void AddLineStarts(std::size_t From, std::size_t To);

    std::string FBytes;
    std::vector<std::uint32_t> FLineStarts; // at least one: line 0 starts at 0
};
