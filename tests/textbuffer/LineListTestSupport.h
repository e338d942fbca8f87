#pragma once
// The line-list tests' view of a list: its lines as strings, and bytes read into it as
// from a file.

#include "textbuffer/TLineList.h"

#include <string>
#include <vector>

namespace LineListTest
{

inline std::vector<std::string> LinesOf(const TLineList &List)
{
    std::vector<std::string> Result;
    for (int I = 0; I < List.GetCount(); ++I)
        Result.emplace_back(List.Get(I));
    return Result;
}

inline void Load(TLineList &List, const std::string &Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), Bytes.size());
    List.LoadFromStream(Stream);
}

} // namespace LineListTest
