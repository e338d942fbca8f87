// The editor keeps no settings whatever ends it: the real program, started offscreen
// with temporary and configuration folders of its own, is ended by a signal once it
// waits for input, and leaves nothing in either folder.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<std::string> EntriesBelow(const fs::path &Folder)
{
    std::vector<std::string> Entries;
    for (const auto &Entry : fs::recursive_directory_iterator(Folder))
        Entries.push_back(Entry.path().lexically_relative(Folder).string());
    return Entries;
}

// Starts the editor with TMPDIR, XDG_CONFIG_HOME and XDG_RUNTIME_DIR set to the folders
// given, signals at their defaults, offscreen.
pid_t StartEditor(const fs::path &Temp, const fs::path &Config, const fs::path &Runtime)
{
    const pid_t Child = fork();
    if (Child != 0)
        return Child;
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    for (const int Signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP})
        std::signal(Signal, SIG_DFL);
    setenv("TMPDIR", Temp.c_str(), 1);
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(TESVOR_EDITOR_PATH, "tesvor-editor", static_cast<char *>(nullptr));
    _exit(127);
}

// What the process's main thread waits in ("0" while it runs).
std::string WaitChannel(pid_t Process)
{
    std::ifstream File("/proc/" + std::to_string(Process) + "/wchan");
    std::string Channel;
    std::getline(File, Channel);
    return Channel;
}

// Whether the process has reached its event loop: its main thread waits in poll. False
// when it ended first or did not get there within a minute.
bool WaitsForInput(pid_t Process)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < Deadline)
    {
        if (waitpid(Process, nullptr, WNOHANG) != 0)
            return false;
        if (WaitChannel(Process).find("poll") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(EndedEditorTest, NothingIsLeftInTheTemporaryOrConfigurationFolderWhateverSignalEndsTheEditor)
{
    struct TCase
    {
        const char *Name;
        int Signal;
    };
    for (const TCase &Case : {TCase{"SIGTERM", SIGTERM}, TCase{"SIGINT", SIGINT}, TCase{"SIGKILL", SIGKILL}})
    {
        SCOPED_TRACE(Case.Name);
        TestSupport::TTempDir Home;
        for (const char *Folder : {"tmp", "config", "runtime"})
            fs::create_directory(Home / Folder);
        fs::permissions(Home / "runtime", fs::perms::owner_all, fs::perm_options::replace);

        const pid_t Editor = StartEditor(Home / "tmp", Home / "config", Home / "runtime");
        ASSERT_GT(Editor, 0);
        const bool Waiting = WaitsForInput(Editor);
        kill(Editor, Case.Signal);
        int Status = 0;
        ASSERT_EQ(waitpid(Editor, &Status, 0), Editor);
        ASSERT_TRUE(Waiting) << "the editor did not reach its event loop";
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Case.Signal) << "status " << Status;
        EXPECT_EQ(EntriesBelow(Home / "tmp"), std::vector<std::string>{});
        EXPECT_EQ(EntriesBelow(Home / "config"), std::vector<std::string>{});
    }
}

} // namespace
