// Fuzzes the check of one INI file against the shipped schema (data/Schema.dat of the
// source tree). The first byte's low bit chooses override mode (as for map.ini); the
// rest is the file's bytes. Every diagnostic must lie on one of the editor's lines (as
// the line list splits them: at CR, LF or NUL) with 1 <= Column <= EndColumn <= the
// line's length + 1, in line order; every name of a definition or reference must lie inside
// the file's names; checking the same bytes again must give the same facts.

#include "check/TSchema.h"
#include "check/TLineSplitter.h"
#include "check/TSchemaChecker.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{

// Names the broken condition before the fuzzer reports the crash.
void Check(bool Condition, const char *What)
{
    if (Condition)
        return;
    std::fprintf(stderr, "broken: %s\n", What);
    std::abort();
}
#define CHECK(Condition) Check(Condition, #Condition)

const TSchemaChecker &Checker()
{
    static const TSchema Schema = [] {
        TSchema Loaded;
        Loaded.LoadFromFile(TESVOR_DATA_DIR "/Schema.dat");
        return Loaded;
    }();
    static const TSchemaChecker Instance(Schema);
    return Instance;
}

// The length of each of the editor's lines (TLineSplitter splits as the line list does).
std::vector<std::size_t> LineLengths(std::string_view Text)
{
    std::vector<std::size_t> Lengths;
    TLineSplitter Splitter(Text);
    for (std::string_view Line; Splitter.Next(Line);)
        Lengths.push_back(Line.size());
    if (Lengths.empty())
        Lengths.push_back(0); // an empty file still has its line 1
    return Lengths;
}

bool SameFacts(const TFileFacts &A, const TFileFacts &B)
{
    if (A.Diagnostics.size() != B.Diagnostics.size() || A.Definitions.size() != B.Definitions.size() ||
        A.References.size() != B.References.size() || A.Names != B.Names || A.Disabled != B.Disabled)
        return false;
    for (std::size_t Index = 0; Index < A.Diagnostics.size(); ++Index)
    {
        const TDiagnostic &First = A.Diagnostics[Index];
        const TDiagnostic &Second = B.Diagnostics[Index];
        if (First.Line != Second.Line || First.Column != Second.Column || First.EndColumn != Second.EndColumn ||
            First.Code != Second.Code || First.Severity != Second.Severity || First.Message != Second.Message)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    if (Size < 1)
        return 0;
    const bool MapOverride = (Data[0] & 1) != 0;
    const std::string_view Text(reinterpret_cast<const char *>(Data + 1), Size - 1);
    static TFileFacts Facts, Again;
    Checker().Check(Text, MapOverride, Facts);

    const std::vector<std::size_t> Lengths = LineLengths(Text);
    int LastLine = 1;
    for (const TDiagnostic &Diagnostic : Facts.Diagnostics)
    {
        CHECK(Diagnostic.Line >= LastLine && Diagnostic.Line <= static_cast<int>(Lengths.size()));
        LastLine = Diagnostic.Line;
        const auto Length = static_cast<int>(Lengths[static_cast<std::size_t>(Diagnostic.Line - 1)]);
        CHECK(Diagnostic.Column >= 1 && Diagnostic.Column <= Diagnostic.EndColumn &&
              Diagnostic.EndColumn <= Length + 1);
        CHECK(!Diagnostic.Message.empty() && Diagnostic.Code < TDiagnosticCode::dcCount);
    }
    for (const TFactDefinition &Definition : Facts.Definitions)
        CHECK(std::size_t{Definition.NameOffset} + Definition.NameLength <= Facts.Names.size());
    for (const TFactReference &Reference : Facts.References)
        CHECK(std::size_t{Reference.NameOffset} + Reference.NameLength <= Facts.Names.size());

    Checker().Check(Text, MapOverride, Again);
    CHECK(SameFacts(Facts, Again));
    return 0;
}
