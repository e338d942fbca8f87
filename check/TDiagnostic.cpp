/*
 * Turns diagnostic codes and severities into the fixed words a tool or a disable comment names,
 * and a code's word back into its code, both directions reading one table.
 */
#include "check/TDiagnostic.h"

namespace
{

// Indexed by the enumerator's value, so its order must follow TDiagnosticCode: "bad-value" stands
// at 10, as dcBadValue does.
constexpr const char *CodeNames[] = {
    "cannot-read",        "missing-end",          "stray-end",      "unknown-block",
    "missing-name",       "unknown-field",        "unknown-module", "module-wrong-slot",
    "missing-module-tag", "duplicate-module-tag", "bad-value",      "unresolved-reference",
    "reference-case",     "duplicate-definition", "overrides",      "not-read",
};
// Stops the build on a missing or surplus name; two swapped names still pass.
static_assert(sizeof CodeNames / sizeof CodeNames[0] == static_cast<std::size_t>(TDiagnosticCode::dcCount));

} // namespace

const char *Diagnostics::CodeName(TDiagnosticCode Code)
{
    return CodeNames[static_cast<std::size_t>(Code)];
}

TDiagnosticCode Diagnostics::CodeOf(std::string_view Name)
{
    for (std::size_t Code = 0; Code < static_cast<std::size_t>(TDiagnosticCode::dcCount); ++Code)
        if (Name == CodeNames[Code])
            return static_cast<TDiagnosticCode>(Code);
    return TDiagnosticCode::dcCount;
}

const char *Diagnostics::SeverityName(TSeverity Severity)
{
    switch (Severity)
    {
    case TSeverity::svNote:
        return "note";
    case TSeverity::svWarning:
        return "warning";
    case TSeverity::svError:
        break;
    }
    return "error";
}
