#pragma once
// The general tokenizer's enumerations. Their ordinals are fixed: GetTokenKind returns
// the token kind's ordinal, the range stored per line is the range state's ordinal and
// the comment-style set is a bit set over the comment styles' ordinals.

#include "platform/Sets.h"

#include <cstdint>
#include <string_view>

enum class TtkTokenKind : std::uint8_t
{
    tkComment = 0,
    tkIdentifier = 1,
    tkKey = 2,
    tkNull = 3,
    tkNumber = 4,
    tkPreprocessor = 5,
    tkSpace = 6,
    tkString = 7,
    tkSymbol = 8,
    tkUnknown = 9,
};
constexpr int TokenKindCount = 10;

constexpr TtkTokenKind tkComment = TtkTokenKind::tkComment;
constexpr TtkTokenKind tkIdentifier = TtkTokenKind::tkIdentifier;
constexpr TtkTokenKind tkKey = TtkTokenKind::tkKey;
constexpr TtkTokenKind tkNull = TtkTokenKind::tkNull;
constexpr TtkTokenKind tkNumber = TtkTokenKind::tkNumber;
constexpr TtkTokenKind tkPreprocessor = TtkTokenKind::tkPreprocessor;
constexpr TtkTokenKind tkSpace = TtkTokenKind::tkSpace;
constexpr TtkTokenKind tkString = TtkTokenKind::tkString;
constexpr TtkTokenKind tkSymbol = TtkTokenKind::tkSymbol;
constexpr TtkTokenKind tkUnknown = TtkTokenKind::tkUnknown;

// "tkComment" ... "tkUnknown"; an ordinal outside 0..9 gives "".
std::string_view TokenKindName(int Kind);

enum class TCommentStyle : std::uint8_t
{
    csAnsiStyle = 0, // (* ... *)
    csPasStyle = 1,  // { ... }
    csCStyle = 2,    // /* ... */
    csAsmStyle = 3,  // ; to the end of the line
    csBasStyle = 4,  // ; to the end of the line
};
using TCommentStyles = TSet<TCommentStyle, std::uint8_t>;

constexpr TCommentStyle csAnsiStyle = TCommentStyle::csAnsiStyle;
constexpr TCommentStyle csPasStyle = TCommentStyle::csPasStyle;
constexpr TCommentStyle csCStyle = TCommentStyle::csCStyle;
constexpr TCommentStyle csAsmStyle = TCommentStyle::csAsmStyle;
constexpr TCommentStyle csBasStyle = TCommentStyle::csBasStyle;

// The range carried from the end of one line to the start of the next.
enum class TRangeState : std::uint8_t
{
    rsANil = 0,     // never produced by a scan
    rsAnsi = 1,     // inside a comment opened by "(*"
    rsPasStyle = 2, // inside a comment opened by "{"
    rsCStyle = 3,   // inside a comment opened by "/*"
    rsUnKnown = 4,  // outside any comment: the normal state
};

constexpr TRangeState rsANil = TRangeState::rsANil;
constexpr TRangeState rsAnsi = TRangeState::rsAnsi;
constexpr TRangeState rsPasStyle = TRangeState::rsPasStyle;
constexpr TRangeState rsCStyle = TRangeState::rsCStyle;
constexpr TRangeState rsUnKnown = TRangeState::rsUnKnown;

enum class TStringDelim : std::uint8_t
{
    sdSingleQuote = 0, // the apostrophe, byte 39
    sdDoubleQuote = 1, // the double quote, byte 34
};

constexpr TStringDelim sdSingleQuote = TStringDelim::sdSingleQuote;
constexpr TStringDelim sdDoubleQuote = TStringDelim::sdDoubleQuote;
