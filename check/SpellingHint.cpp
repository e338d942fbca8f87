/*
 * Finds the candidate within a small edit distance of a word. NearestName derives a limit from the
 * word's length and hands Distance the smaller of that and the best result so far, so a hopeless
 * candidate is given up early. One row buffer serves the whole search.
 */
#include "check/SpellingHint.h"

#include <algorithm>

namespace
{

char Fold(char Byte)
{
    return Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

// Edit distance of A and B (case ignored; a swap of two neighbours is one edit), or
// Limit + 1 once it exceeds Limit.
std::size_t Distance(std::string_view A, std::string_view B, std::size_t Limit, std::vector<std::size_t> &Rows)
{
    const std::size_t Gap = A.size() > B.size() ? A.size() - B.size() : B.size() - A.size();
    if (Gap > Limit)
        return Limit + 1;
    const std::size_t Width = B.size() + 1;
    Rows.assign(3 * Width, 0);
    std::size_t *Before = Rows.data();       // row I - 2
    std::size_t *Previous = Before + Width;  // row I - 1
    std::size_t *Current = Previous + Width; // row I
    for (std::size_t J = 0; J < Width; ++J)
        Previous[J] = J;
    for (std::size_t I = 1; I <= A.size(); ++I)
    {
        Current[0] = I;
        std::size_t Smallest = I;
        for (std::size_t J = 1; J < Width; ++J)
        {
            const bool Same = Fold(A[I - 1]) == Fold(B[J - 1]);
            std::size_t Cost = std::min({Previous[J] + 1, Current[J - 1] + 1, Previous[J - 1] + (Same ? 0 : 1)});
            // A swap adds one edit to the cell two rows and two columns back: "Amror" against
            // "Armor" costs 1 instead of 2.
            if (I > 1 && J > 1 && Fold(A[I - 1]) == Fold(B[J - 2]) && Fold(A[I - 2]) == Fold(B[J - 1]))
                Cost = std::min(Cost, Before[J - 2] + 1);
            Current[J] = Cost;
            Smallest = std::min(Smallest, Cost);
        }
        // No later row can go below this row's smallest value. Even a swap, which reaches back
        // past this row, costs no less than the substitution already counted here.
        if (Smallest > Limit)
            return Limit + 1;
        std::size_t *const Recycled = Before;
        Before = Previous;
        Previous = Current;
        Current = Recycled;
    }
    // The rows were rotated after the last pass, so Previous is the final row; for an empty A it
    // is still the starting row.
    return Previous[B.size()];
}

} // namespace

std::string NearestName(std::string_view Word, const std::vector<std::string_view> &Candidates)
{
    // A word of 2 bytes allows 1 edit, one of 7 allows 2, one of 10 or more allows 3.
    const std::size_t Limit = std::clamp<std::size_t>(Word.size() / 3, 1, 3);
    std::vector<std::size_t> Row;
    std::string_view Best;
    std::size_t BestDistance = Limit + 1;
    for (const std::string_view Candidate : Candidates)
    {
        // The bound is BestDistance itself, not one less, so that ties come back exact and the
        // name that sorts first can win. While nothing is found, a failure returns Limit + 1,
        // equal to BestDistance; the Found <= Limit test keeps it out.
        const std::size_t Found = Distance(Word, Candidate, std::min(Limit, BestDistance), Row);
        if (Found < BestDistance || (Found == BestDistance && Found <= Limit && Candidate < Best))
        {
            Best = Candidate;
            BestDistance = Found;
        }
    }
    return BestDistance <= Limit ? std::string(Best) : std::string();
}
