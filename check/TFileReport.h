#pragma once
// What checking one INI file finds: its errors and its top-level definitions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCheckMessage
{
    int Line;   // 1-based
    int Column; // 1-based, in bytes
    bool IsError;
    std::string Text;
};

struct TDefinition
{
    int Line;   // 1-based
    int Column; // 1-based, in bytes
    int Type;   // index in the block table
    std::uint32_t NameOffset;
    std::uint32_t NameLength; // 0 for a block without a name
    std::uint64_t Key;        // hash of the type and the upper-case name: equal definitions share it
};

struct TFileReport
{
    std::string Path;                     // as shown in messages
    bool Read = false;                    // false when the file could not be read
    std::vector<TCheckMessage> Errors;    // in line order
    std::vector<TDefinition> Definitions; // in line order
    std::string Names;                    // the definitions' names, back to back

    std::string_view Name(const TDefinition &Definition) const
    {
        return std::string_view(Names).substr(Definition.NameOffset, Definition.NameLength);
    }
};
