/*
 * Turns a list of sources into a report: worker threads fill one facts slot per source, then a
 * single-threaded pass indexes the definitions and builds the diagnostics of the checked sources.
 * Facts, Diagnostics and Sources share one numbering, and that number is also the slot in the
 * index, so the order of the sources decides what counts as defined earlier. Resolving must wait
 * until the workers are joined, because a file may refer to a definition in a later one. The two
 * formatters read the finished lists and append text to the caller's string.
 */
#include "check/TDeepChecker.h"

#include "platform/CodePage.h"
#include "platform/PrintableText.h"
#include "textbuffer/TextLimits.h"
#include "check/TextPastLimits.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace
{

// Bytes from 0x80 up go through CodePage to Unicode and are written as UTF-8 of two or three
// bytes. For example 0xe9 becomes U+00E9, written c3 a9, and 0x80 becomes U+20AC, written e2 82
// ac. No four-byte form is needed, since Windows-1252 has no character above U+FFFF.
void AppendJsonString(std::string &Out, std::string_view Text)
{
    static const char Hex[] = "0123456789abcdef";
    Out.push_back('"');
    for (const char Byte : Text)
    {
        const auto Unsigned = static_cast<unsigned char>(Byte);
        if (Byte == '"' || Byte == '\\')
            Out.append(1, '\\').append(1, Byte);
        else if (Unsigned < 0x20)
            Out.append("\\u00").append(1, Hex[Unsigned >> 4]).append(1, Hex[Unsigned & 15]);
        else if (Unsigned < 0x80)
            Out.push_back(Byte);
        else
        {
            const char32_t Code = CodePage::ToUnicode(Unsigned);
            if (Code < 0x800)
            {
                Out.push_back(static_cast<char>(0xc0 | (Code >> 6)));
                Out.push_back(static_cast<char>(0x80 | (Code & 0x3f)));
            }
            else
            {
                Out.push_back(static_cast<char>(0xe0 | (Code >> 12)));
                Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3f)));
                Out.push_back(static_cast<char>(0x80 | (Code & 0x3f)));
            }
        }
    }
    Out.push_back('"');
}

// A base file lends its definitions; its own findings are nobody's concern.
void KeepDefinitionsOnly(TFileFacts &Facts)
{
    Facts.Diagnostics = {};
    Facts.References = {};
    std::string Names;
    for (TFactDefinition &Definition : Facts.Definitions)
    {
        // The name has to be read before NameOffset changes, and the kept names gather in a
        // separate string because this view still points into the old one. NameLength stays valid
        // as it is.
        const std::string_view Name = Facts.Name(Definition);
        Definition.NameOffset = static_cast<std::uint32_t>(Names.size());
        Names.append(Name);
    }
    Facts.Names = std::move(Names);
}

} // namespace

// Counts what ResolveFiles put into the lists, so a report made without Resolve gives 0.
int TDeepReport::Count(TSeverity Severity) const
{
    int Count = 0;
    for (const std::vector<TDiagnostic> &File : Diagnostics)
        for (const TDiagnostic &Diagnostic : File)
            Count += Diagnostic.Severity == Severity ? 1 : 0;
    return Count;
}

TDeepReport TDeepChecker::Run(std::vector<TCheckSource> Sources, const TReader &Read, unsigned Threads,
                              bool Resolve) const
{
    TDeepReport Report;
    Report.Sources = std::move(Sources);
    const std::size_t Count = Report.Sources.size();
    // Sized before the workers start: they write to their elements without a lock, so the vectors
    // must not grow or move meanwhile.
    Report.Facts.resize(Count);
    Report.Diagnostics.resize(Count);
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of 1.
    if (Threads == 0)
        Threads = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files: 3 files on 16 cores give 3 threads. An empty list still gives 1,
    // not 0.
    Threads = static_cast<unsigned>(std::min<std::size_t>(Threads, std::max<std::size_t>(Count, 1)));
    CheckFiles(Report, Read, Threads);
    if (Resolve)
        ResolveFiles(Report);
    // The index keeps pointers to the elements of Facts. They survive the move of the report, as
    // moving a vector keeps its elements where they are; resizing Facts afterwards would break
    // them.
    return Report;
}

void TDeepChecker::CheckFiles(TDeepReport &Report, const TReader &Read, unsigned Threads) const
{
    const std::size_t Count = Report.Sources.size();
    std::atomic<std::size_t> Next{0};
    // Each worker has its own Bytes and Problem, reused from file to file. Next hands every index
    // to exactly one worker, so no two write to the same facts.
    const auto Work = [&] {
        std::string Bytes;
        std::string Problem;
        for (std::size_t Index = Next++; Index < Count; Index = Next++)
            if (Report.Sources[Index].Skip.empty())
                CheckFile(Report.Sources[Index], Index, Read, Bytes, Problem, Report.Facts[Index]);
    };
    std::vector<std::thread> Workers;
    // Counts from 1 because the calling thread is a worker too. If no thread can be started, it
    // does the whole list alone.
    for (unsigned Thread = 1; Thread < Threads; ++Thread)
    {
        try
        {
            Workers.emplace_back(Work);
        }
        catch (const std::system_error &)
        {
            break; // fewer workers
        }
    }
    Work();
    for (std::thread &Worker : Workers)
        Worker.join();
}

void TDeepChecker::CheckFile(const TCheckSource &Source, std::size_t Index, const TReader &Read, std::string &Bytes,
                             std::string &Problem, TFileFacts &Facts) const
{
    try
    {
        if (!Read(Index, Bytes, Problem))
        {
            Facts.Diagnostics.push_back(
                TDiagnostic{1, 1, 1, TSeverity::svError, TDiagnosticCode::dcCannotRead, Problem});
            return;
        }
        RefuseTextPastLimits(Bytes);
        FChecker.Check(Bytes, Source.MapOverride, Facts);
        if (!Source.Checked)
            KeepDefinitionsOnly(Facts);
    }
    catch (const std::bad_alloc &)
    {
        // Drops whatever the checker had stored before the failure, so that a half-read file lends
        // no definitions to the index.
        Facts = TFileFacts();
        Facts.Diagnostics.push_back(TDiagnostic{1, 1, 1, TSeverity::svError, TDiagnosticCode::dcCannotRead,
                                                "cannot read the file: out of memory"});
    }
    catch (const ETextLimit &Limit)
    {
        Facts = TFileFacts();
        Facts.Diagnostics.push_back(TDiagnostic{1, 1, 1, TSeverity::svError, TDiagnosticCode::dcCannotRead,
                                                std::string("cannot read the file: ") + Limit.what()});
    }
}

void TDeepChecker::ResolveFiles(TDeepReport &Report) const
{
    const std::size_t Count = Report.Sources.size();
    Report.Index = std::make_unique<TDefinitionIndex>(FChecker.Schema());
    // Every file is added before the first is resolved. A skipped source has empty facts and adds
    // nothing, but keeps its slot.
    for (std::size_t Index = 0; Index < Count; ++Index)
        Report.Index->Add(static_cast<int>(Index), Report.Facts[Index]);
    const auto Where = [&Report](int Slot) { return Report.Sources[static_cast<std::size_t>(Slot)].ShownPath; };
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        const TCheckSource &Source = Report.Sources[Index];
        if (!Source.Checked)
            continue;
        std::vector<TDiagnostic> &Out = Report.Diagnostics[Index];
        if (!Source.Skip.empty())
        {
            Out.push_back(TDiagnostic{1, 1, 1, TSeverity::svNote, TDiagnosticCode::dcNotRead, Source.Skip});
            continue;
        }
        const TFileFacts &Facts = Report.Facts[Index];
        Out = Facts.Diagnostics;
        Report.Index->Resolve(static_cast<int>(Index), Where, Out);
        // Filtering comes after Resolve so that a file's disabled codes also silence the findings
        // of the index.
        Out.erase(std::remove_if(Out.begin(), Out.end(),
                                 [&Facts](const TDiagnostic &Diagnostic) { return Facts.IsDisabled(Diagnostic.Code); }),
                  Out.end());
        // Stable, so findings at the same place keep their order: the file's own first, then those
        // of the index.
        std::stable_sort(Out.begin(), Out.end(), [](const TDiagnostic &A, const TDiagnostic &B) {
            return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
        });
        // The per-file findings are in Out now; the facts keep what the index needs.
        Report.Facts[Index].Diagnostics = {};
    }
}

void TDeepChecker::FormatText(const TDeepReport &Report, std::size_t Source, std::string &Out)
{
    const std::string &Path = Report.Sources[Source].ShownPath;
    for (const TDiagnostic &Diagnostic : Report.Diagnostics[Source])
    {
        AppendPrintableText(Out, Path);
        Out.append(":")
            .append(std::to_string(Diagnostic.Line))
            .append(":")
            .append(std::to_string(Diagnostic.Column))
            .append(": ")
            .append(Diagnostics::SeverityName(Diagnostic.Severity))
            .append(": ");
        AppendPrintableText(Out, Diagnostic.Message);
        Out.append(" [").append(Diagnostics::CodeName(Diagnostic.Code)).append("]\n");
    }
}

// Separator carries over from call to call: pass the same string for each source and a comma lands
// between objects, even when some sources have no diagnostics. The enclosing brackets are not
// written here.
void TDeepChecker::FormatJson(const TDeepReport &Report, std::size_t Source, std::string &Separator, std::string &Out)
{
    const std::string &Path = Report.Sources[Source].ShownPath;
    for (const TDiagnostic &Diagnostic : Report.Diagnostics[Source])
    {
        Out.append(Separator).append("\n{\"file\":");
        Separator.assign(1, ',');
        AppendJsonString(Out, Path);
        Out.append(",\"line\":").append(std::to_string(Diagnostic.Line));
        Out.append(",\"column\":").append(std::to_string(Diagnostic.Column));
        Out.append(",\"endColumn\":").append(std::to_string(Diagnostic.EndColumn));
        Out.append(",\"severity\":\"").append(Diagnostics::SeverityName(Diagnostic.Severity));
        Out.append("\",\"code\":\"").append(Diagnostics::CodeName(Diagnostic.Code)).append("\",\"message\":");
        AppendJsonString(Out, Diagnostic.Message);
        Out.append("}");
    }
}
