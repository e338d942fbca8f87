#pragma once
// The check of an open document, kept in pieces of whole top-level blocks (TFactPiece)
// so that an edit re-reads only the blocks it touches: the pieces before it stay as they
// are, those after it move with their bytes and lines, and reading stops at the first
// piece boundary past the edited bytes that an old piece starts at too. What comes out
// is what checking the whole text at once gives.

#include "lsp/TLspCheckSource.h"
#include "lsp/TLspTextDocument.h"
#include "check/TSchemaChecker.h"

#include <cstddef>
#include <memory>
#include <vector>

class TLspDocumentCheck
{
  public:
    // The bytes [At, At + Removed) of the text were replaced by Inserted bytes.
    void Edit(std::size_t At, std::size_t Removed, std::size_t Inserted);
    // The whole text changed: the next Update reads all of it.
    void Reset() { FPieces.clear(); }
    // Brings the pieces to the text after the edits told since the last update.
    void Update(const TSchemaChecker &Checker, const TLspTextDocument &Text);

    // The document's definitions and own diagnostics (disabled codes out), in line order.
    TLspFileFacts Facts() const;
    // The facts of the whole text as the index keeps a file's (no diagnostics).
    std::unique_ptr<TFileFacts> IndexFacts() const;
    // The protocol's position of the editor's 1-based line and byte column.
    TLspPosition At(const TLspTextDocument &Text, int Line, int Column) const;

    // Bytes read by the last Update, for tests that show an edit reads only its blocks.
    std::size_t LastReadBytes() const { return FLastRead; }

  private:
    struct TPiece
    {
        TFactPiece Found;
        int ProtocolLine = 0;                    // of Found.Start
        bool NamesLines = false;                 // a message names a line: read again when lines move
        std::vector<TLspDefinition> Definitions; // protocol positions
        std::vector<TLspDiagnostic> Diagnostics; // protocol positions, disabled codes in
    };

    void Convert(const TSchema &Schema, const TLspTextDocument &Text, TPiece &Piece) const;
    void Read(const TSchemaChecker &Checker, const TLspTextDocument &Text, std::size_t First, std::size_t Until,
              std::size_t Keep, std::vector<TPiece> &Out) const;
    static void Move(TPiece &Piece, int Lines, int ProtocolLines);

    std::vector<TPiece> FPieces; // in order, back to back over the text; none before the first update
    bool FDirty = false;
    std::size_t FDirtyFrom = 0, FDirtyTo = 0; // the bytes edits touched, in the text as it is now
    std::size_t FLastRead = 0;
};
