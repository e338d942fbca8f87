/*
 * Runs the server on one thread: poll waits for input or for the next due publication, the bytes
 * read go through the message reader, and the messages they complete are queued before Drain runs
 * them. Replies come back through the sink, which frames them and notes a failed write in a flag
 * that the loop checks after Tick. The input buffer and the reader live across rounds, so a
 * message may arrive in pieces.
 */
#include "lsp/TLspStdioLoop.h"

#include "lsp/TLspMessageReader.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace
{

// A pipe may take fewer bytes than offered, so the rest is offered again until none is left; false
// means the output can't be used any more.
bool WriteAll(int Output, std::string_view Bytes)
{
    while (!Bytes.empty())
    {
        const ssize_t Written = ::write(Output, Bytes.data(), Bytes.size());
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return false;
        Bytes.remove_prefix(static_cast<std::size_t>(Written));
    }
    return true;
}

} // namespace

int TLspStdioLoop::Run(int Input, int Output, const TLspServerOptions &Options)
{
    // A client that closes its end makes writes fail with EPIPE instead of killing us.
    std::signal(SIGPIPE, SIG_IGN);
    bool Broken = false;
    TLspServer Server(
        [&](const std::string &Body) {
            // After one failed write a frame may be half sent, so later bodies are dropped.
            if (Broken)
                return;
            const std::string Header = "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n";
            Broken = !WriteAll(Output, Header) || !WriteAll(Output, Body);
        },
        Options);
    TLspMessageReader Reader;
    std::string Buffer(1 << 16, '\0');
    std::string Body;
    for (;;)
    {
        int Timeout = -1;
        if (const auto Due = Server.NextDue())
        {
            // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin
            // until the time came.
            const auto Wait = std::chrono::ceil<std::chrono::milliseconds>(*Due - TLspServer::TClock::now());
            // An overdue publication gives a negative wait, which poll would take as no limit, so
            // it becomes 0.
            Timeout = static_cast<int>(std::clamp<long long>(Wait.count(), 0, 60000));
        }
        pollfd Poll{Input, POLLIN, 0};
        const int Ready = ::poll(&Poll, 1, Timeout);
        if (Ready < 0 && errno != EINTR)
            return 1;
        // An interrupted poll leaves Ready at -1: reading is skipped and the round goes on to
        // Tick.
        if (Ready > 0)
        {
            const ssize_t Got = ::read(Input, Buffer.data(), Buffer.size());
            if (Got < 0 && errno == EINTR)
                continue;
            if (Got <= 0)
            {
                std::cerr << "tesvor-cli lsp: the client closed the input\n";
                return Server.ExitRequested() ? Server.ExitCode() : 1;
            }
            Reader.Feed(std::string_view(Buffer.data(), static_cast<std::size_t>(Got)));
            for (;;)
            {
                const TLspMessageReader::TResult Result = Reader.Next(Body);
                if (Result == TLspMessageReader::TResult::mrNeedMore)
                    break;
                if (Result == TLspMessageReader::TResult::mrFatal)
                {
                    Server.Drain(); // answer what came before
                    std::cerr << "tesvor-cli lsp: " << Body << '\n';
                    return 1;
                }
                if (Result == TLspMessageReader::TResult::mrBadHeader)
                    Server.ReceiveBadFrame(Body);
                else
                    Server.Receive(Body);
            }
            // Every message that has arrived is queued before any runs, so that a
            // cancellation behind its request still catches it.
            Server.Drain();
        }
        if (Server.ExitRequested())
            return Server.ExitCode();
        Server.Tick(TLspServer::TClock::now());
        if (Broken)
        {
            std::cerr << "tesvor-cli lsp: the client's input is closed\n";
            return 1;
        }
    }
}
