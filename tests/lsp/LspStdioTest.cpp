// tesvor-cli lsp as a process: raw byte streams on its standard input, and what comes
// back on standard output must be protocol frames and nothing else, whatever the input.

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;

namespace
{

struct TRun
{
    // The initial -1 is what a caller gets if the pipes cannot be made; no test expects it.
    int Status = -1; // exit status, or -(signal), or -1000 for a hang
    std::string Out;
    std::string Err;
};

// Runs the server on Input; CloseOutput closes our end of its standard output at once
// (a client that has gone away).
TRun RunServer(const std::string &Input, bool CloseOutput = false)
{
    // In each pair, index 0 is the end to read from and index 1 the end to write to.
    int In[2], Out[2], Err[2];
    if (::pipe(In) != 0 || ::pipe(Out) != 0 || ::pipe(Err) != 0)
        return {};
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        ::dup2(In[0], 0);
        ::dup2(Out[1], 1);
        ::dup2(Err[1], 2);
        // The originals must go once they are duplicated: a copy of In[1] left open in the child
        // would keep its own standard input from ever ending.
        for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]})
            ::close(Fd);
        const std::string Schema = TESVOR_SCHEMA_FILE;
        ::execl(TESVOR_CLI_PATH, TESVOR_CLI_PATH, "lsp", "--schema", Schema.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(In[0]);
    ::close(Out[1]);
    ::close(Err[1]);
    // With -1 in its place, poll skips this entry and the loop below waits for standard error
    // alone.
    if (CloseOutput)
    {
        ::close(Out[0]);
        Out[0] = -1;
    }
    // Writing to a server that has already exited must return an error here, not kill the test
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    TRun Run;
    std::size_t Written = 0;
    // Empty input ends the server's standard input at once. Otherwise writes do not block: with a
    // full pipe each way, a blocking write here and a blocking write in the server would wait for
    // each other forever.
    if (Input.empty())
    {
        ::close(In[1]);
        In[1] = -1;
    }
    else
        ::fcntl(In[1], F_SETFL, O_NONBLOCK);
    // The limit covers the whole run, not each read.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop ends when both outputs have ended, not when the input is written, so late answers
    // are still collected.
    while (Out[0] >= 0 || Err[0] >= 0)
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            ::kill(Child, SIGKILL);
            Run.Status = -1000;
            break;
        }
        // poll ignores negative descriptors and leaves their revents at 0. The timeout of 100 ms
        // brings a silent server back to the deadline check.
        pollfd Polls[3] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}, {In[1], POLLOUT, 0}};
        ::poll(Polls, 3, 100);
        // Any event counts, a hang-up too: read then returns the remaining bytes or 0, and 0
        // closes the descriptor.
        for (int Index = 0; Index < 2; ++Index)
            if (Polls[Index].revents != 0)
            {
                char Buffer[65536];
                const ssize_t Got = ::read(Polls[Index].fd, Buffer, sizeof Buffer);
                if (Got <= 0)
                {
                    ::close(Polls[Index].fd);
                    (Index == 0 ? Out[0] : Err[0]) = -1;
                }
                else
                    (Index == 0 ? Run.Out : Run.Err).append(Buffer, static_cast<std::size_t>(Got));
            }
        if (In[1] >= 0 && Polls[2].revents != 0)
        {
            // A write may take only part of the input; Written marks where the next one goes on.
            const ssize_t Put = ::write(In[1], Input.data() + Written, Input.size() - Written);
            if (Put > 0)
                Written += static_cast<std::size_t>(Put);
            // Closing after the last byte is how the server learns that the client is gone. A
            // failed write means it no longer reads, so the rest is dropped.
            if (Put < 0 || Written == Input.size())
            {
                ::close(In[1]);
                In[1] = -1;
            }
        }
    }
    // Closed before the wait, so that a server still reading sees the end of its input.
    for (int Fd : {In[1], Out[0], Err[0]})
        if (Fd >= 0)
            ::close(Fd);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // A hang keeps its -1000; the kill above would otherwise be reported as -9.
    if (Run.Status != -1000)
        Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
    return Run;
}

std::string Frame(const std::string &Body)
{
    // The length counts bytes, not characters, as the protocol demands.
    return "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
}

// The bodies of the frames of Out; fails the test on any byte outside a frame.
std::vector<json> Frames(const std::string &Out)
{
    std::vector<json> Bodies;
    std::size_t Pos = 0;
    while (Pos < Out.size())
    {
        const std::string Prefix = "Content-Length: ";
        // After a stray byte there is no telling where the next frame starts, so reading stops.
        if (Out.compare(Pos, Prefix.size(), Prefix) != 0)
        {
            ADD_FAILURE() << "not a frame at byte " << Pos << ": " << Out.substr(Pos, 80);
            break;
        }
        const std::size_t End = Out.find("\r\n\r\n", Pos);
        // For "Content-Length: 2", a blank line and "{}" at Pos 0, End is 17, the digits are the
        // one byte at 16, the body starts at 21 and the next frame at 23.
        const std::size_t Length = std::stoul(Out.substr(Pos + Prefix.size(), End - Pos - Prefix.size()));
        Bodies.push_back(json::parse(Out.substr(End + 4, Length)));
        Pos = End + 4 + Length;
    }
    return Bodies;
}

const std::string Initialize = Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
const std::string Shutdown = Frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
const std::string Exit = Frame(R"({"jsonrpc":"2.0","method":"exit"})");

TEST(LspStdio, RawByteStreams)
{
    const struct
    {
        const char *Name;
        std::string Input;
        // 0 needs a shutdown followed by exit; a stream that ends or breaks off before that gives
        // 1.
        int Status;
        // Order counts, and ids may repeat: "request before initialize" sends the same shutdown
        // twice and gets -32002, then a result.
        std::vector<std::string> Answers; // "ID:result" or "ID:CODE" per response
    } Cases[] = {
        {"lifecycle", Initialize + Shutdown + Exit, 0, {"1:result", "2:result"}},
        {"lifecycle in one frame per write, bare LF header",
         "Content-Length: 2\n\n{}" + Initialize + Shutdown + Exit,
         0,
         {"1:result", "2:result"}},
        {"client gone without exit", Initialize, 1, {"1:result"}},
        {"nothing at all", "", 1, {}},
        {"exit without shutdown", Initialize + Exit, 1, {"1:result"}},
        {"request before initialize", Shutdown + Initialize + Shutdown + Exit, 0, {"2:-32002", "1:result", "2:result"}},
        {"malformed header, then on",
         "Content-Type: x\r\n\r\n" + Initialize + Shutdown + Exit,
         0,
         {"null:-32700", "1:result", "2:result"}},
        {"malformed JSON",
         Frame("{\"id\":1,") + Frame("\xC3\x28") + Initialize + Shutdown + Exit,
         0,
         {"null:-32700", "null:-32700", "1:result", "2:result"}},
        {"unknown method",
         Initialize + Frame(R"({"jsonrpc":"2.0","id":7,"method":"nope"})") + Shutdown + Exit,
         0,
         {"1:result", "7:-32601", "2:result"}},
        {"position past the end",
         Initialize +
             Frame(
                 R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///tmp/x.ini","version":1,"text":"Object A\nEnd\n"}}})") +
             Frame(
                 R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///tmp/x.ini"},"position":{"line":99999999999,"character":-5}}})") +
             Frame(
                 R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///tmp/x.ini","version":2},"contentChanges":[{"range":{"start":{"line":7,"character":70},"end":{"line":0,"character":900}},"text":"x"}]}})") +
             Shutdown + Exit,
         0,
         {"1:result", "3:result", "2:result"}},
        {"length above the limit", Initialize + "Content-Length: 99999999999\r\n\r\n{}", 1, {"1:result"}},
        {"body cut short", Initialize + "Content-Length: 500\r\n\r\n{\"jsonrpc\"", 1, {"1:result"}},
        {"header without end", std::string(200000, 'x'), 1, {}},
        {"binary noise",
         std::string("\x00\xFF\x01\x02\r\n\r\n", 8) + Initialize + Shutdown + Exit,
         0,
         {"null:-32700", "1:result", "2:result"}},
    };
    for (const auto &Case : Cases)
    {
        const TRun Run = RunServer(Case.Input);
        EXPECT_EQ(Run.Status, Case.Status) << Case.Name << "\n" << Run.Err;
        std::vector<std::string> Answers;
        for (const json &Message : Frames(Run.Out))
            if (!Message.contains("method"))
                Answers.push_back(Message["id"].dump() + ":" +
                                  (Message.contains("result") ? "result" : Message["error"]["code"].dump()));
        EXPECT_EQ(Answers, Case.Answers) << Case.Name;
    }
}

TEST(LspStdio, AClientThatStopsReadingEndsTheServerCleanly)
{
    // No shutdown or exit is sent, so only the failing output or the end of the input can stop the
    // server.
    std::string Input = Initialize;
    for (int Request = 0; Request < 2000; ++Request)
        Input += Frame(R"({"jsonrpc":"2.0","id":5,"method":"workspace/symbol","params":{"query":""}})");
    const TRun Run = RunServer(Input, true);
    // Death by SIGPIPE would show as -13 and a hang as -1000.
    EXPECT_EQ(Run.Status, 1) << Run.Err; // not killed by SIGPIPE, not hanging
}

} // namespace
