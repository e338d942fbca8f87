#pragma once
// The abstract highlighter: turns one line at a time into a gapless sequence of tokens,
// carries a range (scanning state) from the end of one line to the start of the next,
// owns its token attributes and notifies its listeners of setting changes.
//
// Scanning, in the order a client calls it: ResetRange or SetRange; SetLine; while
// GetEol is false, read the current token and call Next; after the line, GetRange.

#include "platform/Component.h"
#include "highlight/THighlighterAttributes.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TCharSet = std::bitset<256>;

// Indexes of GetDefaultAttribute.
enum : int
{
    HL_ATTR_COMMENT = 0,
    HL_ATTR_IDENTIFIER = 1,
    HL_ATTR_KEYWORD = 2,
    HL_ATTR_STRING = 3,
    HL_ATTR_WHITESPACE = 4,
    HL_ATTR_SYMBOL = 5,
};

class TCustomHighlighter : public TComponent
{
  public:
    // A range: a plain pointer-sized value whose meaning only the highlighter knows.
    using TRange = std::intptr_t;

    TCustomHighlighter();
    ~TCustomHighlighter() override;

    // Attributes, ascending by name (case-insensitive).
    virtual int GetAttribCount() const;
    virtual THighlighterAttributes *GetAttribute(int Index) const; // null out of range
    virtual THighlighterAttributes *GetDefaultAttribute(int Index) const = 0;

    virtual std::string GetDefaultFilter() const;
    virtual void SetDefaultFilter(const std::string &Value);
    virtual TCharSet GetIdentChars() const; // base: every byte from 33 to 255
    virtual void SetWordBreakChars(const TCharSet &Chars);
    const TCharSet &GetWordBreakChars() const { return FWordBreakChars; }
    virtual std::string GetLanguageName() const; // base: "<Unknown>"

    // Scanning interface. SetLine keeps a pointer into Text: the caller keeps the bytes
    // alive and unchanged while it scans the line, and the byte at Text[Text.size()]
    // must be readable and NUL (a NUL ends the line for the scanner).
    virtual bool GetEol() const = 0;
    virtual TRange GetRange() const; // base: 0
    virtual std::string GetToken() const = 0;
    virtual THighlighterAttributes *GetTokenAttribute() const = 0;
    virtual int GetTokenKind() const = 0;
    virtual int GetTokenPos() const = 0;
    virtual bool IsKeyword(std::string_view Token);
    virtual void Next() = 0;
    virtual void SetLine(std::string_view Text, int LineNumber) = 0;
    virtual void SetRange(TRange Value); // base: nothing
    virtual void ResetRange();           // base: nothing
    void NextToEol();
    // Like SetLine, but the scan starts at Position: the position of a token of an
    // earlier scan of the same text with the same settings, after SetRange with the range
    // that was current before that token. The tokens from there on are those of the
    // earlier scan. False, with nothing done, when the highlighter cannot start inside a
    // line (the base).
    virtual bool SetLineFrom(std::string_view Text, int LineNumber, int Position);
    // Changes whenever a setting changes (every change notification counts, sent or held
    // back by an update bracket), so a client can tell whether positions and ranges it
    // kept from an earlier scan still hold.
    std::uint64_t GetGeneration() const { return FGeneration; }

    // The bytes of the current token without a copy (valid while the line is scanned).
    virtual std::string_view GetTokenView() const = 0;

    // Receives the tokens of a line from ScanLine: the painter, the exporter and the
    // command-line token dump are sinks. A token's Text lies in the line given to
    // SetLine (or SetLineFrom), so its offset there is the token's position; while Token
    // runs, the highlighter stands on that token.
    class TTokenSink
    {
      public:
        virtual void Token(std::string_view Text, const THighlighterAttributes *Attribute) = 0;

      protected:
        ~TTokenSink() = default;
    };
    // Hands Sink every token from the current one to the end of the line, as the loop
    // of GetEol, GetTokenView, GetTokenAttribute and Next would, calling Next after each.
    virtual void ScanLine(TTokenSink &Sink);
    // The same, stopping at the first token that starts at or after byte offset End,
    // which stays the current token.
    virtual void ScanLineBefore(TTokenSink &Sink, std::size_t End);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    // Listener chain: listeners are called in the order hooked, with the sender.
    void HookAttrChangeEvent(TObject *Listener, TNotifyEvent Handler);
    void UnhookAttrChangeEvent(TObject *Listener);

    void BeginUpdate();
    void EndUpdate();
    void DefHighlightChange(TObject *Sender);

  protected:
    // ScanLine over a highlighter of a known class, whose scanning calls the compiler
    // can then bind statically.
    template <typename THighlighterType> static void ScanLineWith(THighlighterType &Highlighter, TTokenSink &Sink)
    {
        for (; !Highlighter.GetEol(); Highlighter.Next())
            Sink.Token(Highlighter.GetTokenView(), Highlighter.GetTokenAttribute());
    }
    template <typename THighlighterType>
    static void ScanLineBeforeWith(THighlighterType &Highlighter, TTokenSink &Sink, std::size_t End)
    {
        for (; !Highlighter.GetEol() && static_cast<std::size_t>(Highlighter.GetTokenPos()) < End; Highlighter.Next())
            Sink.Token(Highlighter.GetTokenView(), Highlighter.GetTokenAttribute());
    }

    // Takes ownership; raises "String list does not allow duplicates" for a name that
    // is already present, ignoring case.
    void AddAttribute(std::unique_ptr<THighlighterAttributes> Attribute);
    void SetAttributesOnChange(TNotifyEvent Handler);
    void FreeHighlighterAttributes();
    // For a scanning setting that is changed without a notification.
    void NoteSettingChange() { ++FGeneration; }

  private:
    struct TListener
    {
        TObject *Listener;
        TNotifyEvent Handler;
    };
    std::vector<std::unique_ptr<THighlighterAttributes>> FAttributes; // sorted by name
    std::vector<TListener> FListeners;
    TCharSet FWordBreakChars;
    std::string FDefaultFilter;
    int FUpdateCount = 0;
    std::uint64_t FGeneration = 0;
    bool FChangePending = false;
    bool FEnabled = true;
};
