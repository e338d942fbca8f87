#include "DefinitionName.h"

#include "CodePage.h"

#include <algorithm>

bool SameDefinitionName(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return CodePage::ToUpper(static_cast<unsigned char>(X)) ==
                      CodePage::ToUpper(static_cast<unsigned char>(Y));
           });
}
