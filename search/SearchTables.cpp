#include "search/SearchTables.h"

#include "platform/CodePage.h"

#include <array>

namespace SearchTables
{
namespace
{

struct TTables
{
    std::array<unsigned char, 256> Identity{};
    std::array<unsigned char, 256> Folded{};
    std::array<bool, 256> Delimiter{};
};

TTables BuildTables()
{
    TTables Tables;
    for (int B = 0; B < 256; ++B)
    {
        const auto Byte = static_cast<unsigned char>(B);
        Tables.Identity[B] = Byte;
        Tables.Folded[B] = CodePage::ToLower(Byte);
        Tables.Delimiter[B] = !(CodePage::IsAlphaNumeric(Byte) || Byte == '_');
    }
    return Tables;
}

// Built on first use, so an engine made during static initialisation still finds the
// tables complete. Engines keep the pointers, so the scan loops never pay for the guard.
const TTables &TheTables()
{
    static const TTables Tables = BuildTables();
    return Tables;
}

} // namespace

const unsigned char *MakeCompTable(bool Sensitive)
{
    return Sensitive ? TheTables().Identity.data() : TheTables().Folded.data();
}

const bool *MakeDelimiterTable()
{
    return TheTables().Delimiter.data();
}

} // namespace SearchTables
