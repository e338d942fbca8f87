/*
 * Parses the rule lines of a game file table and answers which rule covers a given game path.
 * LoadFromFile turns a file into lines and hands them to LoadFromLines, which fills two parallel
 * vectors: the rules as written and their keys in the form Key produces. Find normalises its
 * argument the same way and scans both vectors by one index, so the order of the rule lines
 * decides which rule wins. Until a load succeeds, Find returns -1 for any path.
 */
#include "check/TGameFileTable.h"

#include "textbuffer/TLineList.h"

#include <filesystem>
#include <system_error>

const char *const TGameFileTable::FileName = "GameFiles.dat";

namespace
{

// The words of a rule line: split at blanks and tabs, up to a ';'.
std::vector<std::string_view> RuleWords(std::string_view Line)
{
    // The words are views into Line, so the text behind Line must outlive them.
    std::vector<std::string_view> Words;
    std::size_t Pos = 0;
    while (Pos < Line.size() && Line[Pos] != ';')
    {
        if (Line[Pos] == ' ' || Line[Pos] == '\t' || Line[Pos] == '\r')
        {
            ++Pos;
            continue;
        }
        const std::size_t Start = Pos;
        while (Pos < Line.size() && Line[Pos] != ' ' && Line[Pos] != '\t' && Line[Pos] != '\r' && Line[Pos] != ';')
            ++Pos;
        Words.push_back(Line.substr(Start, Pos - Start));
    }
    return Words;
}

} // namespace

std::string TGameFileTable::Key(std::string_view GamePath)
{
    std::string Result(GamePath);
    for (char &Byte : Result)
        if (Byte >= 'A' && Byte <= 'Z')
            Byte = static_cast<char>(Byte - 'A' + 'a');
        else if (Byte == '/')
            Byte = '\\';
    return Result;
}

std::string TGameFileTable::PathBesideExecutable()
{
    // The error_code overload keeps a failed link read from throwing; the caller gets an empty
    // path instead.
    std::error_code Error;
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error || Executable.empty())
        return {};
    return (Executable.parent_path() / FileName).string();
}

void TGameFileTable::LoadFromFile(const std::string &Path)
{
    // Lines must stay alive until LoadFromLines returns, because Views refers to its text. The
    // rules copy what they keep.
    TLineList Lines;
    try
    {
        Lines.LoadFromFile(Path);
    }
    catch (const EFOpenError &Error)
    {
        throw EGameFileTable(Error.Message());
    }
    std::vector<std::string_view> Views;
    Views.reserve(static_cast<std::size_t>(Lines.GetCount()));
    for (int Index = 0; Index < Lines.GetCount(); ++Index)
        Views.push_back(Lines.Get(Index));
    LoadFromLines(Views, Path);
}

void TGameFileTable::LoadFromLines(const std::vector<std::string_view> &Lines, const std::string &Source)
{
    // Rules are collected in locals, so a throw at a bad line leaves the table loaded before
    // untouched.
    std::vector<TGameFileRule> Rules;
    std::vector<std::string> Keys;
    for (std::size_t Index = 0; Index < Lines.size(); ++Index)
    {
        const std::vector<std::string_view> Words = RuleWords(Lines[Index]);
        if (Words.empty())
            continue;
        // Fail always throws, so the code after each call can rely on the checked condition. Blank
        // and comment lines count too, which keeps Index + 1 the line number in the source.
        const auto Fail = [&](const std::string &Reason) {
            throw EGameFileTable(Source + ":" + std::to_string(Index + 1) + ": " + Reason);
        };
        TGameFileRule Rule;
        if (Words[0] == "file")
            Rule.Folder = false;
        else if (Words[0] == "folder")
            Rule.Folder = true;
        else
            Fail("unknown rule '" + std::string(Words[0]) + "' (expected file or folder)");
        if (Words.size() < 2 || Words.size() > 3)
            Fail("expected: " + std::string(Words[0]) + " PATH [read|debug|never]");
        Rule.Path = std::string(Words[1]);
        std::string RuleKey = Key(Rule.Path);
        while (!RuleKey.empty() && RuleKey.back() == '\\')
            RuleKey.pop_back();
        // "data\ini" is 8 bytes long, so byte 8 must be a backslash if there is one: Data\INI and
        // Data\INI\Object pass, Data\INIX is refused.
        if (RuleKey.rfind("data\\ini", 0) != 0 || (RuleKey.size() > 8 && RuleKey[8] != '\\'))
            Fail("'" + Rule.Path + "' does not start with Data\\INI");
        if (Words.size() == 3)
        {
            if (Words[2] == "read")
                Rule.Role = TGameFileRole::Read;
            else if (Words[2] == "debug")
                Rule.Role = TGameFileRole::DebugOnly;
            else if (Words[2] == "never")
                Rule.Role = TGameFileRole::NotRead;
            else
                Fail("'" + std::string(Words[2]) + "' is not read, debug or never");
        }
        // The closing backslash makes the prefix test in Find stop at a folder boundary:
        // "data\ini\object\" covers data\ini\object\a.ini but not data\ini\objects.ini.
        if (Rule.Folder)
            RuleKey += '\\';
        Rules.push_back(std::move(Rule));
        Keys.push_back(std::move(RuleKey));
    }
    if (Rules.empty())
        throw EGameFileTable(Source + ": no file or folder rule");
    FRules = std::move(Rules);
    FKeys = std::move(Keys);
}

int TGameFileTable::Find(std::string_view GamePath) const
{
    const std::string PathKey = Key(GamePath);
    for (std::size_t Index = 0; Index < FRules.size(); ++Index)
    {
        const std::string &RuleKey = FKeys[Index];
        // The strict size comparison means a folder rule does not cover the bare folder path. The
        // first match ends the search, so a rule for one file must stand before the rule of its
        // folder to take effect. A debug or never rule is returned like any other; the caller must
        // look at its Role.
        if (FRules[Index].Folder ? PathKey.size() > RuleKey.size() && PathKey.compare(0, RuleKey.size(), RuleKey) == 0
                                 : PathKey == RuleKey)
            return static_cast<int>(Index);
    }
    return -1;
}
