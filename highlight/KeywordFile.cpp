#include "KeywordFile.h"

#include "Streams.h"
#include "Strings.h"
#include "TGeneralHighlighter.h"

#include <filesystem>
#include <system_error>

const char *const KeywordFileName = "Highlight.dat";

std::vector<std::string_view> SplitKeywordContent(std::string_view Content)
{
    const std::size_t Nul = Content.find('\0');
    if (Nul != std::string_view::npos)
        Content = Content.substr(0, Nul);
    std::vector<std::string_view> Lines;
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

void LoadKeywordList(TStrings &List, const std::string &FileName)
{
    std::string Content;
    {
        TFileStream File(FileName, TFileStream::fmOpenRead);
        const std::int64_t Size = File.GetSize();
        Content.resize(static_cast<std::size_t>(Size));
        File.SetPosition(0);
        if (Size > 0)
            File.ReadBuffer(Content.data(), Content.size());
    }
    TUpdateBracket Bracket(List);
    List.Clear();
    for (std::string_view Line : SplitKeywordContent(Content))
        List.Add(Line);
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
