#pragma once
// Helpers shared by the tests: the corpus, temporary folders, files as bytes, and
// running tesvor-cli.

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

// The corpus folder, or an empty path when it is absent (tests then skip).
std::filesystem::path CorpusDir();
// Every corpus file, sorted by path; empty when the folder is absent.
std::vector<std::filesystem::path> CorpusFiles();

// A fresh folder, removed when the object goes away.
class TTempDir
{
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir &) = delete;
    TTempDir &operator=(const TTempDir &) = delete;
    const std::filesystem::path &Path() const { return FPath; }
    std::filesystem::path operator/(const std::string &Name) const { return FPath / Name; }

  private:
    std::filesystem::path FPath;
};

std::string ReadFileBytes(const std::filesystem::path &Path);
void WriteFileBytes(const std::filesystem::path &Path, const std::string &Bytes);
// The names in a folder, sorted.
std::vector<std::string> EntriesOf(const std::filesystem::path &Dir);

// The checked-in test data folder (tests/).
std::filesystem::path TestDataDir();

struct TCliResult
{
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};
// Runs tesvor-cli with the arguments (no shell involved) and collects its output.
TCliResult RunCli(const std::vector<std::string> &Args);

} // namespace TestSupport

// Skips the current test when the corpus is absent.
#define TESVOR_REQUIRE_CORPUS()                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if (TestSupport::CorpusDir().empty())                                                                          \
            GTEST_SKIP() << "corpus folder not found: " << TESVOR_CORPUS_DIR;                                          \
    } while (0)
