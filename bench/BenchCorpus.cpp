/*
 * Supplies benchmark input text and memory figures. The corpus is read into memory once, then
 * written out repeatedly under a name that later runs look up. The memory functions ask the kernel
 * and keep no state.
 */
#include "BenchCorpus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace BenchCorpus
{

std::string ReadAll(const std::string &Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::string ConcatenatedFile(std::size_t MinBytes)
{
    const fs::path Corpus = TESVOR_CORPUS_DIR;
    std::error_code Error;
    if (!fs::is_directory(Corpus, Error))
    {
        std::fprintf(stderr, "corpus folder not found: %s\n", TESVOR_CORPUS_DIR);
        std::exit(1);
    }
    // Whole MiB only: 100 * MiB gives "tesvor-bench-100MiB.ini". Sizes that round down alike share
    // a name, hence the size test below.
    const fs::path Target = fs::temp_directory_path() / ("tesvor-bench-" + std::to_string(MinBytes / MiB) + "MiB.ini");
    if (fs::exists(Target, Error) && fs::file_size(Target, Error) >= MinBytes)
        return Target.string();

    std::vector<fs::path> Files;
    for (const auto &Entry : fs::recursive_directory_iterator(Corpus))
        if (Entry.is_regular_file())
            Files.push_back(Entry.path());
    // Directory iteration order is unspecified; sorting keeps the output the same for an unchanged
    // corpus.
    std::sort(Files.begin(), Files.end());
    std::vector<std::string> Contents;
    for (const fs::path &File : Files)
        Contents.push_back(ReadAll(File.string()));

    // Written under another name and renamed after closing, so an interrupted run leaves no
    // half-written Target.
    const fs::path Partial = Target.string() + ".part";
    std::ofstream Out(Partial, std::ios::binary | std::ios::trunc);
    std::size_t Written = 0;
    while (Written < MinBytes)
        for (const std::string &Content : Contents)
        {
            Out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
            Written += Content.size();
            // Tested after each whole file, so the overshoot is less than the last file's size.
            if (Written >= MinBytes)
                break;
        }
    Out.close();
    fs::rename(Partial, Target);
    return Target.string();
}

std::size_t PeakRss()
{
    struct rusage Usage = {};
    getrusage(RUSAGE_SELF, &Usage);
    // Linux reports ru_maxrss in KiB.
    return static_cast<std::size_t>(Usage.ru_maxrss) * 1024;
}

std::size_t CurrentRss()
{
    std::ifstream Status("/proc/self/statm");
    std::size_t Pages = 0, Resident = 0;
    Status >> Pages >> Resident;
    // The second statm field counts pages: 25,600 pages of 4096 bytes make 100 MiB.
    return Resident * 4096;
}

} // namespace BenchCorpus
