#include "highlight/KeywordFile.h"

#include "platform/CodePage.h"
#include "platform/Streams.h"
#include "platform/Strings.h"
#include "highlight/TGeneralHighlighter.h"
#include "highlight/TKeywordList.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

const char *const KeywordFileName = "Highlight.dat";

std::vector<std::string_view> SplitKeywordContent(std::string_view Content)
{
    const std::size_t Nul = Content.find('\0');
    if (Nul != std::string_view::npos)
        Content = Content.substr(0, Nul);
    std::vector<std::string_view> Lines;
    Lines.reserve(static_cast<std::size_t>(std::count(Content.begin(), Content.end(), '\n')) + 1);
    std::size_t Start = 0;
    while (Start < Content.size())
    {
        std::size_t End = Start;
        while (End < Content.size() && Content[End] != '\r' && Content[End] != '\n')
            ++End;
        Lines.push_back(Content.substr(Start, End - Start));
        // CR LF is one break, CR or LF alone is one; LF CR is two.
        if (End < Content.size() && Content[End] == '\r')
            ++End;
        else if (End < Content.size() && Content[End] == '\n')
        {
            Start = End + 1;
            continue;
        }
        if (End < Content.size() && Content[End] == '\n')
            ++End;
        Start = End;
    }
    return Lines;
}

namespace
{

// The whole file; its reported size is only a hint (see TLineList).
std::string ReadWholeFile(const std::string &FileName)
{
    TFileStream File(FileName, TFileStream::fmOpenRead); // regular files only, never waits
    std::string Content;
    const std::int64_t Hint = File.GetSize();
    Content.resize(static_cast<std::size_t>(Hint > 0 ? Hint : 0) + 4096);
    File.SetPosition(0);
    std::size_t Size = 0;
    for (;;)
    {
        const std::size_t Got = File.Read(Content.data() + Size, Content.size() - Size);
        Size += Got;
        if (Got == 0)
            break;
        if (Size == Content.size())
            Content.resize(Content.size() * 2);
    }
    Content.resize(Size);
    return Content;
}

// The entries a sorted list without duplicates ends up with after adding Lines one by
// one: in its order, each first spelling of equal entries. Sorting once costs n log n
// where adding one by one moves the array's tail for each entry.
std::vector<std::string_view> SortedFirstSpellings(std::vector<std::string_view> Lines, TStringList::TCompare Compare)
{
    if (Compare == CodePage::CompareText)
    {
        // The keyword comparison through sort keys (CodePage::SortKey), byte by byte
        // through the rank table, so no key is built: equal positions keep the file's
        // order. Each entry carries the first 16 bytes of its key, big-endian: most
        // comparisons are decided there, without reaching for the lines at random places.
        const std::array<unsigned char, 256> &Rank = CodePage::SortRanks();
        struct TKeyed
        {
            std::uint64_t High;
            std::uint64_t Low;
            std::size_t Index;
        };
        const auto Prefix = [&Rank](std::string_view Line, std::size_t From) {
            std::uint64_t Value = 0;
            for (std::size_t I = From; I < From + 8; ++I)
                Value = Value << 8 | (I < Line.size() ? Rank[static_cast<unsigned char>(Line[I])] : 0U);
            return Value;
        };
        std::vector<TKeyed> Keyed(Lines.size());
        for (std::size_t I = 0; I < Lines.size(); ++I)
            Keyed[I] = {Prefix(Lines[I], 0), Prefix(Lines[I], 8), I};
        // The keys' order from byte 16 on (a shorter key first on a common start).
        const auto CompareTails = [&Rank, &Lines](const TKeyed &A, const TKeyed &B) {
            const std::string_view TextA = Lines[A.Index];
            const std::string_view TextB = Lines[B.Index];
            const std::size_t Common = std::min(TextA.size(), TextB.size());
            for (std::size_t I = 16; I < Common; ++I)
            {
                const unsigned char RankA = Rank[static_cast<unsigned char>(TextA[I])];
                const unsigned char RankB = Rank[static_cast<unsigned char>(TextB[I])];
                if (RankA != RankB)
                    return RankA < RankB ? -1 : 1;
            }
            return TextA.size() == TextB.size() ? 0 : TextA.size() < TextB.size() ? -1 : 1;
        };
        // Prefixes that differ order as the whole keys do (a shorter key's missing bytes
        // count as 0, below or equal to any byte); equal ones leave it to the tails.
        std::sort(Keyed.begin(), Keyed.end(), [&CompareTails](const TKeyed &A, const TKeyed &B) {
            if (A.High != B.High)
                return A.High < B.High;
            if (A.Low != B.Low)
                return A.Low < B.Low;
            const int C = CompareTails(A, B);
            return C != 0 ? C < 0 : A.Index < B.Index;
        });
        std::vector<std::string_view> Result;
        Result.reserve(Keyed.size());
        for (std::size_t I = 0; I < Keyed.size(); ++I)
        {
            const TKeyed &Entry = Keyed[I];
            if (I == 0 || Entry.High != Keyed[I - 1].High || Entry.Low != Keyed[I - 1].Low ||
                CompareTails(Entry, Keyed[I - 1]) != 0)
                Result.push_back(Lines[Entry.Index]);
        }
        return Result;
    }
    std::stable_sort(Lines.begin(), Lines.end(),
                     [Compare](std::string_view A, std::string_view B) { return Compare(A, B) < 0; });
    const auto Last = std::unique(Lines.begin(), Lines.end(),
                                  [Compare](std::string_view A, std::string_view B) { return Compare(A, B) == 0; });
    Lines.erase(Last, Lines.end());
    return Lines;
}

constexpr std::size_t LinesFetchedAhead = 8;

} // namespace

void LoadKeywordList(TStrings &List, const std::string &FileName)
{
    const std::string Content = ReadWholeFile(FileName);
    std::vector<std::string_view> Lines = SplitKeywordContent(Content);
    auto *Sorted = dynamic_cast<TStringList *>(&List);
    const bool SortOnce = Sorted != nullptr && Sorted->GetSorted() && Sorted->GetDuplicates() == TDuplicates::dupIgnore;
    if (SortOnce)
        Lines = SortedFirstSpellings(std::move(Lines), Sorted->GetCompare());
    TUpdateBracket Bracket(List);
    List.Clear();
    const int Count = static_cast<int>(std::min<std::size_t>(Lines.size(), INT_MAX));
    if (auto *Keywords = dynamic_cast<TKeywordList *>(&List))
    {
        std::size_t Bytes = 0;
        for (std::size_t I = 0; I < static_cast<std::size_t>(Count); ++I)
            Bytes += Lines[I].size();
        Keywords->ReserveEntries(Count, Bytes);
    }
    else if (Sorted != nullptr)
        Sorted->Reserve(Count);
    for (std::size_t I = 0; I < Lines.size(); ++I)
    {
        // Already in order and unique: each goes to the end, without a search. Sorted,
        // the lines lie at random places in the content: asking for one a few entries
        // ahead lets its fetch overlap the copying of these.
        if (SortOnce)
        {
            if (I + LinesFetchedAhead < Lines.size())
                __builtin_prefetch(Lines[I + LinesFetchedAhead].data());
            List.Insert(List.GetCount(), Lines[I]);
        }
        else
            List.Add(Lines[I]);
    }
}

std::string KeywordFileBesideExecutable()
{
    std::error_code Error;
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error || Executable.empty())
        return {};
    return (Executable.parent_path() / KeywordFileName).string();
}

bool KeywordFileExists(const std::string &Path)
{
    if (Path.empty())
        return false;
    std::error_code Error;
    const std::filesystem::file_status Status = std::filesystem::status(Path, Error);
    return !Error && std::filesystem::exists(Status) && !std::filesystem::is_directory(Status);
}

bool LoadKeywordFileIfPresent(TGeneralHighlighter &Highlighter, const std::string &Path)
{
    if (!KeywordFileExists(Path))
        return false;
    LoadKeywordList(Highlighter.GetKeyWords(), Path);
    return true;
}
