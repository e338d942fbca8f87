#include "SpellingHint.h"

#include <algorithm>

namespace
{

char Fold(char Byte)
{
    return Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

// Edit distance of A and B (case ignored), or Limit + 1 once it exceeds Limit.
std::size_t Distance(std::string_view A, std::string_view B, std::size_t Limit, std::vector<std::size_t> &Row)
{
    const std::size_t Gap = A.size() > B.size() ? A.size() - B.size() : B.size() - A.size();
    if (Gap > Limit)
        return Limit + 1;
    Row.resize(B.size() + 1);
    for (std::size_t J = 0; J <= B.size(); ++J)
        Row[J] = J;
    for (std::size_t I = 1; I <= A.size(); ++I)
    {
        std::size_t Diagonal = Row[0];
        Row[0] = I;
        std::size_t Smallest = Row[0];
        for (std::size_t J = 1; J <= B.size(); ++J)
        {
            const std::size_t Above = Row[J];
            Row[J] = std::min({Row[J] + 1, Row[J - 1] + 1, Diagonal + (Fold(A[I - 1]) == Fold(B[J - 1]) ? 0 : 1)});
            Diagonal = Above;
            Smallest = std::min(Smallest, Row[J]);
        }
        if (Smallest > Limit)
            return Limit + 1;
    }
    return Row[B.size()];
}

} // namespace

std::string NearestName(std::string_view Word, const std::vector<std::string_view> &Candidates)
{
    const std::size_t Limit = std::clamp<std::size_t>(Word.size() / 3, 1, 3);
    std::vector<std::size_t> Row;
    std::string_view Best;
    std::size_t BestDistance = Limit + 1;
    for (const std::string_view Candidate : Candidates)
    {
        const std::size_t Found = Distance(Word, Candidate, std::min(Limit, BestDistance), Row);
        if (Found < BestDistance || (Found == BestDistance && Found <= Limit && Candidate < Best))
        {
            Best = Candidate;
            BestDistance = Found;
        }
    }
    return BestDistance <= Limit ? std::string(Best) : std::string();
}
