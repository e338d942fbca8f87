#pragma once
// The exporter framework: walks a range of lines token by token through a highlighter,
// passes every byte of each token through a replacement table and calls the writer's
// formatting operations whenever the colours or the font style in force change. It
// knows no output format; a writer (THTMLExporter) derives from it and supplies the
// header, footer, line break, markup and replacement table.
//
// One export fills the buffer completely, header and footer included; the buffer is
// then written unchanged to a file or a stream, or handed to the clipboard. ExportToFile
// is the one-pass alternative for a file on disk: it reads the lines and writes the
// same bytes through small buffers, never holding the document or the output.

#include "platform/Colors.h"
#include "platform/Component.h"
#include "platform/FontStyles.h"
#include "platform/Strings.h"
#include "highlight/TCustomHighlighter.h"
#include "export/TExportBuffer.h"
#include "export/TSpecialByteFinder.h"
#include "platform/Types.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

class THighlighterAttributes;
class TStream;
class TTextLineReader;

class TCustomExporter : public TComponent, private TCustomHighlighter::TTokenSink
{
  public:
    TCustomExporter();
    ~TCustomExporter() override;

    // Exports every line; ExportRange(Lines, (1, 1), (MaxInt, MaxInt)).
    void ExportAll(TStrings *Lines);
    // Exports from Start (first character exported) up to Stop (just after the last),
    // both (1-based column, 1-based line). Raises EAbort, changing nothing, when there
    // is nothing it can export; otherwise replaces the whole buffer.
    void ExportRange(TStrings *Lines, TPoint Start, TPoint Stop);

    // Output bytes held at a time by ExportToFile.
    static constexpr std::size_t DefaultStreamChunk = std::size_t{256} << 10;

    // Writes to FileName, as ExportRange followed by SaveToFile would, the export of
    // the lines Reader gives (the lines of a file, split as a line list splits them)
    // from Start to Stop. The body goes to the file as it is made, in chunks of
    // ChunkSize bytes, and the header is written last over the room kept for it at the
    // file's start (its offsets need the body's length). Raises EAbort where ExportRange
    // would, before the file is touched. The buffer is empty afterwards.
    void ExportToFile(TTextLineReader &Reader, TPoint Start, TPoint Stop, const std::string &FileName,
                      std::size_t ChunkSize = DefaultStreamChunk);

    // Replaces FileName with the buffer's bytes through a temporary file, so a failure
    // leaves the old file as it was ("Cannot create file %s", "Stream write error").
    void SaveToFile(const std::string &FileName);
    // Writes the buffer at the stream's position; an empty buffer writes nothing.
    void SaveToStream(TStream &Stream);
    std::size_t GetBufferSize() const { return FBuffer.GetSize(); }
    // The exported bytes (valid until the next export or Clear).
    std::string_view GetBufferView() const { return FBuffer.View(); }
    // Hands the buffer plus one NUL byte to the platform clipboard: as plain text when
    // ExportAsText is on, else under GetClipboardFormat(). Raises "Out of memory" when
    // the clipboard refuses the data.
    void CopyToClipboard();

    // Empties the buffer and resets the colour state (not FirstAttribute).
    virtual void Clear();

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    virtual std::uint32_t GetClipboardFormat() const;
    const std::string &GetDefaultFilter() const { return FDefaultFilter; }
    void SetDefaultFilter(const std::string &Value) { FDefaultFilter = Value; }
    bool GetExportAsText() const { return FExportAsText; }
    void SetExportAsText(bool Value);
    const TFont &GetFont() const { return FFont; }
    // Copies Value; null resets the font to "Courier New", 10 points, clBlack, no style.
    void SetFont(const TFont *Value);
    void SetFont(const TFont &Value) { SetFont(&Value); }
    TCustomHighlighter *GetHighlighter() const { return FHighlighter; }
    // A different highlighter clears the buffer. Not owned; dropped when destroyed.
    void SetHighlighter(TCustomHighlighter *Value);
    const std::string &GetTitle() const { return FTitle; }
    // An empty title stores "Untitled": the title is never empty.
    void SetTitle(const std::string &Value);
    bool GetUseBackground() const { return FUseBackground; }
    void SetUseBackground(bool Value) { FUseBackground = Value; }
    virtual std::string GetFormatName() const;

    TColor GetLastBackground() const { return FLastBackground; }
    TColor GetLastForeground() const { return FLastForeground; }
    TFontStyles GetLastStyle() const { return FLastStyle; }

    // The replaced text of a token; IsSpace tells whether it holds only blanks (byte 32).
    std::string ReplaceReservedChars(std::string_view Token, bool &IsSpace);

  protected:
    // Writer operations. The flags and sets are those SetTokenAttribute passes: the new
    // style for FormatBeforeFirstAttribute, the dropped styles for FormatAttributeDone,
    // the added styles for FormatAttributeInit.
    virtual void FormatAttributeDone(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) = 0;
    virtual void FormatAttributeInit(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) = 0;
    virtual void FormatAfterLastAttribute() = 0;
    virtual void FormatBeforeFirstAttribute(bool BackgroundChanged, bool ForegroundChanged,
                                            TFontStyles FontStylesChanged) = 0;
    virtual void FormatToken(std::string_view Text);
    virtual void FormatNewLine() = 0;
    virtual std::string GetFooter() = 0;
    virtual std::string GetHeader() = 0;
    virtual std::string ReplaceMBCS(char Lead, char Trail) const;
    virtual void SetTokenAttribute(bool IsSpace, const THighlighterAttributes &Attribute);

    // The length of the body written so far: what a writer's GetHeader counts.
    std::size_t GetBodySize() const { return FBuffer.GetWrittenTotal() - FHeaderRoom; }

    void AddData(std::string_view Text) { FBuffer.Write(Text); }
    void AddNewLine() { FBuffer.Write("\r\n", 2); }
    void AddDataNewLine(std::string_view Text);
    // Puts Text in front of everything written so far; Position 0 is the only one used.
    void InsertData(std::size_t Position, std::string_view Text);

    void Notification(TComponent *Component, TOperation Operation) override;

    // Lead bytes of the system's multibyte code page; empty for Windows-1252.
    void SetLeadBytes(const std::bitset<256> &LeadBytes) { FLeadBytes = LeadBytes; }

    TExportBuffer FBuffer;
    bool FFirstAttribute = false;
    TColor FColor = clWindow;
    std::uint32_t FClipboardFormat = 1; // CF_TEXT
    std::string FDefaultFilter;
    bool FExportAsText = false;
    TFont FFont;
    TCustomHighlighter *FHighlighter = nullptr;
    TColor FLastBackground = clWindow;
    TColor FLastForeground = clWindowText;
    TFontStyles FLastStyle;
    // Replacement text per byte; null for a byte copied unchanged.
    std::array<const char *, 256> FReplacementTable{};
    std::string FTitle = "Untitled";
    bool FUseBackground = false;

  private:
    // How ReplaceReservedChars treats each byte: 0 copy, 1 replace, 2 lead byte.
    enum : std::uint8_t
    {
        ByteCopied,
        ByteReplaced,
        ByteLead
    };
    void BuildByteClasses();
    // Appends the replaced text of Token to Out; returns IsSpace.
    bool AppendReplaced(std::string_view Token, std::string &Out) const;

    // SetTokenAttribute once the attribute in force changes (or for the first token).
    [[gnu::noinline]] void ChangeTokenAttribute(bool IsSpace, const THighlighterAttributes &Attribute);
    // Resets the highlighter and the first-attribute flag, runs Walk() and closes the
    // markup.
    template <typename TWalk> void ExportBody(TWalk &&Walk);
    // The token loop over the clamped range (ExportRange steps 6.1 to 6.6).
    void ExportLines(TStrings &Lines, TPoint Start, TPoint Stop);
    // The same over the lines of a reader standing before its first line; Start and
    // Stop as given (checked by CheckRange), clamped per line.
    void ExportLines(TTextLineReader &Reader, TPoint Start, TPoint Stop);
    // Calls Use(Line, LineNumber) for each line of the range of Reader; StopLine holds
    // the cut last line.
    template <typename TUse>
    static void ForEachLine(TTextLineReader &Reader, TPoint Start, TPoint Stop, std::string &StopLine, TUse &&Use);
    // One line: its tokens and the line break.
    void ExportLine(std::string_view Line, int LineNumber);
    // Sets up the search for special bytes in a line whose tokens come next.
    void BeginLine(std::string_view Line);
    // A token of the line being exported.
    void Token(std::string_view Text, const THighlighterAttributes *Attribute) override;
    // A token that may need replacements, or lies outside the line.
    [[gnu::noinline]] void ExportSpecialToken(std::string_view Text, const THighlighterAttributes *Attribute);
    // ExportRange's checks over a reader, which it leaves rewound; raises EAbort.
    void CheckRange(TTextLineReader &Reader, TPoint Start, TPoint Stop);
    // ExportRange's steps 8 to 11: header in front, footer after.
    void FinishBuffer();
    // Streams the export to Stream from its position on; false, with the bytes written
    // left as they are, when the header's length came out different from the room kept.
    bool StreamRange(TTextLineReader &Reader, TPoint Start, TPoint Stop, TStream &Stream, std::size_t ChunkSize);
    // Formats one token: its attribute, then its (replaced) text.
    void ExportToken(std::string_view Token, const THighlighterAttributes *Attribute, bool Plain);

    std::bitset<256> FLeadBytes;
    std::array<std::uint8_t, 256> FByteClass{};
    TSpecialByteFinder FSpecialBytes;
    std::array<std::uint8_t, 256> FReplacementLength{};
    std::string FScratch; // reused token text, so the token loop allocates nothing
    // The line being exported (see ExportLine).
    const char *FLineEnd = nullptr;
    const char *FScannedFrom = nullptr;
    const char *FNextSpecial = nullptr;
    std::size_t FHeaderRoom = 0; // bytes kept for the header in front of a streamed body
};
