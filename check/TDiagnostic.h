#pragma once
// One finding of the deep check: where it is (the editor's line and columns), how bad it
// is for the game, and a code a tool or a disable comment can name.

#include <cstdint>
#include <string>
#include <string_view>

enum class TSeverity : std::uint8_t
{
    svNote,    // works as intended (an override)
    svWarning, // the game loads but loses something
    svError    // the game refuses to load or crashes
};

enum class TDiagnosticCode : std::uint8_t
{
    dcCannotRead,
    dcMissingEnd,
    dcStrayEnd,
    dcUnknownBlock,
    dcMissingName,
    dcUnknownField,
    dcUnknownModule,
    dcModuleWrongSlot,
    dcMissingModuleTag,
    dcDuplicateModuleTag,
    dcBadValue,
    dcUnresolvedReference,
    dcReferenceCase,
    dcDuplicateDefinition,
    dcOverrides,
    dcNotRead,
    dcCount
};

struct TDiagnostic
{
    int Line = 1;      // 1-based
    int Column = 1;    // 1-based, in bytes
    int EndColumn = 1; // just after the last byte it covers
    TSeverity Severity = TSeverity::svError;
    TDiagnosticCode Code = TDiagnosticCode::dcCannotRead;
    std::string Message;
};

namespace Diagnostics
{

// "missing-end", "bad-value", ...
const char *CodeName(TDiagnosticCode Code);
// The code of a name, or dcCount.
TDiagnosticCode CodeOf(std::string_view Name);
// "error", "warning", "note".
const char *SeverityName(TSeverity Severity);

} // namespace Diagnostics
