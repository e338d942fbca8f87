/*
 * Builds the block checker's inputs from text and turns its report back into text, so a test can
 * state the rules, the checked file and the expected errors as strings and needs the disk only for
 * the shipped table.
 */
#include "CheckTestSupport.h"

#include "Streams.h"
#include "TIniChecker.h"
#include "TLineList.h"

#include <string_view>

namespace CheckTest
{

TBlockTable TableFromText(const std::string &Rules)
{
    std::vector<std::string_view> Lines;
    std::size_t Start = 0;
    // An empty piece after a final newline counts as a line: for "a\n" Start becomes 2, equal to
    // the size, and one more pass adds an empty line before the break.
    while (Start <= Rules.size())
    {
        const std::size_t End = Rules.find('\n', Start);
        Lines.push_back(std::string_view(Rules).substr(Start, End == std::string::npos ? End : End - Start));
        if (End == std::string::npos)
            break;
        Start = End + 1;
    }
    TBlockTable Table;
    Table.LoadFromLines(Lines, "rules");
    return Table;
}

const TBlockTable &ShippedTable()
{
    static const TBlockTable Table = [] {
        TBlockTable Loaded;
        Loaded.LoadFromFile(TESVOR_BLOCKS_FILE);
        return Loaded;
    }();
    return Table;
}

TFileReport CheckText(const TBlockTable &Table, const std::string &Text)
{
    TMemoryStream Stream;
    Stream.Write(Text.data(), Text.size());
    TLineList Lines;
    Lines.LoadFromStream(Stream);
    TFileReport Report;
    Report.Read = true;
    TIniChecker(Table).Check(Lines, Report);
    return Report;
}

std::vector<std::string> ErrorLines(const TFileReport &Report)
{
    std::vector<std::string> Lines;
    for (const TCheckMessage &Message : Report.Errors)
        Lines.push_back(std::to_string(Message.Line) + ":" + std::to_string(Message.Column) + ": " + Message.Text);
    return Lines;
}

} // namespace CheckTest
