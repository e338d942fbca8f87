#pragma once
// What reading one INI file by the schema finds, independent of every other file: the
// diagnostics of the file alone, the definitions it makes and the references it holds.
// The bytes are not kept; names live in one arena per file.

#include "check/TDiagnostic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFactDefinition
{
    int Block; // the schema's top-level block
    int Type;  // the schema's definition type (-1 for a block without a name)
    int Line, Column, EndColumn;
    std::uint32_t NameOffset, NameLength;
};

struct TFactReference
{
    int Type; // the schema's definition type named
    int Line, Column, EndColumn;
    std::uint32_t NameOffset, NameLength;
    bool AtOnce; // looked up as the line is read: the definition must have been read before
};

struct TFileFacts
{
    std::vector<TDiagnostic> Diagnostics; // of the file alone, in line order
    std::vector<TFactDefinition> Definitions;
    std::vector<TFactReference> References;
    std::string Names;          // the names of definitions and references, back to back
    std::uint32_t Disabled = 0; // bit per TDiagnosticCode turned off by a comment in the file
    bool MapOverride = false;   // read in override mode (map.ini, solo.ini)

    std::string_view Name(std::uint32_t Offset, std::uint32_t Length) const
    {
        return std::string_view(Names).substr(Offset, Length);
    }
    std::string_view Name(const TFactDefinition &Definition) const
    {
        return Name(Definition.NameOffset, Definition.NameLength);
    }
    std::string_view Name(const TFactReference &Reference) const
    {
        return Name(Reference.NameOffset, Reference.NameLength);
    }
    bool IsDisabled(TDiagnosticCode Code) const { return (Disabled >> static_cast<unsigned>(Code)) & 1u; }
};
