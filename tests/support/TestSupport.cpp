/*
 * Gives the tests temporary folders, byte-exact file access, sorted listings and a way to run the
 * built tool as a real child process. RunCli builds on TTempDir and Drain: the child sends its two
 * output streams to files in a temporary folder, and the parent reads them back once the child has
 * ended. The readers and writers of whole files throw on failure, so a test stops at the cause
 * instead of comparing empty data.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport
{

fs::path CorpusDir()
{
    const fs::path Dir = TESVOR_CORPUS_DIR;
    std::error_code Error;
    // With the error code, an absent folder counts as "not a directory" instead of throwing. The
    // canonical form is absolute and free of symbolic links.
    return fs::is_directory(Dir, Error) ? fs::canonical(Dir) : fs::path();
}

std::vector<fs::path> CorpusFiles()
{
    std::vector<fs::path> Files;
    const fs::path Dir = CorpusDir();
    if (Dir.empty())
        return Files;
    for (const auto &Entry : fs::recursive_directory_iterator(Dir))
        if (Entry.is_regular_file())
            Files.push_back(Entry.path());
    // Directory iteration has no specified order, so sorting makes every run visit the files
    // alike.
    std::sort(Files.begin(), Files.end());
    return Files;
}

TTempDir::TTempDir()
{
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and FPath
    // can be set only after the call.
    std::string Pattern = (fs::temp_directory_path() / "tesvor-test-XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    FPath = Pattern;
}

TTempDir::~TTempDir()
{
    // A destructor must not throw, so each step takes the error code. An error ends the walk, but
    // removal is still tried.
    std::error_code Error;
    // A test may have taken write permission away; give it back so removal works.
    for (auto It = fs::recursive_directory_iterator(FPath, Error); !Error && It != fs::recursive_directory_iterator();
         It.increment(Error))
        fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Error);
    // The walk visits only what lies inside the folder, so the folder itself needs its own step.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Error);
    fs::remove_all(FPath, Error);
}

std::string ReadFileBytes(const fs::path &Path)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path.string());
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::vector<std::string> EntriesOf(const fs::path &Dir)
{
    std::vector<std::string> Names;
    for (const auto &Entry : fs::directory_iterator(Dir))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

void WriteFileBytes(const fs::path &Path, const std::string &Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + Path.string());
}

fs::path TestDataDir()
{
    return TESVOR_TEST_DATA_DIR;
}

namespace
{
std::string Drain(int Fd)
{
    std::string Text;
    char Buffer[65536];
    for (;;)
    {
        // A read may return less than was asked for, so the loop goes on until the end (0) or an
        // error (-1). An invalid descriptor therefore gives an empty string.
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        if (Got <= 0)
            break;
        Text.append(Buffer, static_cast<std::size_t>(Got));
    }
    return Text;
}
} // namespace

TCliResult RunCli(const std::vector<std::string> &Args)
{
    TTempDir Dir;
    // Files rather than pipes let the parent wait first: a child with much output cannot block on
    // a full pipe.
    const fs::path OutPath = Dir / "out";
    const fs::path ErrPath = Dir / "err";
    const pid_t Child = ::fork();
    if (Child < 0)
        throw std::runtime_error("fork failed");
    if (Child == 0)
    {
        const int OutFd = ::open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ErrFd = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // With /dev/null as standard input, a read from it meets the end at once instead of
        // waiting for a terminal.
        const int NullFd = ::open("/dev/null", O_RDONLY);
        ::dup2(OutFd, 1);
        ::dup2(ErrFd, 2);
        ::dup2(NullFd, 0);
        std::vector<char *> Argv;
        std::string Program = TESVOR_CLI_PATH;
        Argv.push_back(Program.data());
        // execv wants pointers to non-const characters. They point into these strings, so Copy
        // must not change once they are taken.
        std::vector<std::string> Copy = Args;
        for (std::string &Arg : Copy)
            Argv.push_back(Arg.data());
        Argv.push_back(nullptr);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TCliResult Result;
    // -1 means the child did not exit by itself, for example because a signal ended it; 127 comes
    // from the _exit after a failed execv.
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    const int OutFd = ::open(OutPath.c_str(), O_RDONLY);
    const int ErrFd = ::open(ErrPath.c_str(), O_RDONLY);
    Result.Out = Drain(OutFd);
    Result.Err = Drain(ErrFd);
    ::close(OutFd);
    ::close(ErrFd);
    return Result;
}

} // namespace TestSupport
