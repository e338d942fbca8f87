/*
 * Compares two names byte by byte through a 256-entry upper-case table, filled once on the first
 * call from CodePage::ToUpper.
 */
#include "check/DefinitionName.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace
{

struct TUpperTable
{
    unsigned char Upper[256];
    TUpperTable()
    {
        for (int Byte = 0; Byte < 256; ++Byte)
            Upper[Byte] = CodePage::ToUpper(static_cast<unsigned char>(Byte));
    }
};

} // namespace

bool SameDefinitionName(std::string_view A, std::string_view B)
{
    static const TUpperTable Table;
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               // The cast keeps bytes from 128 up from becoming negative indexes where char is
               // signed.
               return Table.Upper[static_cast<unsigned char>(X)] == Table.Upper[static_cast<unsigned char>(Y)];
           });
}
