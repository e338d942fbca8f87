#pragma once
// The language server's protocol: JSON-RPC messages in, responses and notifications
// out, through a sink that frames them. Lifecycle (initialize, initialized, shutdown,
// exit), text synchronisation (full and incremental), watched files, cancellation, the
// debounced publication of diagnostics, and the dispatch of the language features.
//
// Nothing here blocks or touches the standard streams: the caller feeds message bodies
// (Receive), lets the queue run (Drain), and calls Tick when a publication falls due,
// which makes the server easy to drive from tests and a fuzzer.

#include "lsp/TLspWorkspace.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct TLspServerOptions
{
    std::string SchemaPath; // "" : beside the executable
    // Tables loaded already (shared by many servers); the paths are then not read.
    std::shared_ptr<const TLspTables> Tables;
    std::chrono::milliseconds Debounce{150}; // between a change and its diagnostics
    // The table of the files the game reads; "" : beside the executable, and without one
    // there every INI file is read.
    std::string GameFilesPath;
    // That table loaded already (shared by many servers); the path is then not read.
    std::shared_ptr<const TGameFileTable> GameFiles;
    // Where the server's own notes go; empty: standard error.
    std::function<void(const std::string &Text)> Log;
};

class TLspServer
{
  public:
    using TClock = std::chrono::steady_clock;
    using TSink = std::function<void(const std::string &Body)>;

    TLspServer(TSink Sink, TLspServerOptions Options);
    ~TLspServer();

    // One message body as the client sent it. $/cancelRequest acts at once; everything
    // else waits in the queue for Drain, so a request cancelled before its turn is
    // answered with RequestCancelled and not run.
    void Receive(std::string_view Body);
    // A header block the reader had to skip: answered with a parse error.
    void ReceiveBadFrame(const std::string &Reason);
    void Drain();

    // Publishes the diagnostics of documents whose pause after a change has ended.
    void Tick(TClock::time_point Now);
    // When Tick next has something to do.
    std::optional<TClock::time_point> NextDue() const;
    // Publishes every pending document now, whatever its pause.
    void FlushDiagnostics();

    bool ExitRequested() const { return FExit; }
    // 0 after shutdown then exit, 1 for an exit without shutdown.
    int ExitCode() const { return FShutdown ? 0 : 1; }

    TLspWorkspace &Workspace() { return FWorkspace; }

  private:
    enum class TState
    {
        ssStarting,
        ssRunning,
        ssShutDown
    };

    void Log(const std::string &Text) const;
    void Dispatch(const nlohmann::json &Message);
    nlohmann::json Call(const std::string &Method, const nlohmann::json &Params, bool &Known);
    void Notify(const std::string &Method, const nlohmann::json &Params, bool &Known);

    nlohmann::json Initialize(const nlohmann::json &Params);
    void Initialized();
    void DidOpen(const nlohmann::json &Params);
    void DidChange(const nlohmann::json &Params);
    void DidClose(const nlohmann::json &Params);
    void DidSave(const nlohmann::json &Params);
    void DidChangeWatchedFiles(const nlohmann::json &Params);

    TLspOpenDocument &DocumentOf(const nlohmann::json &Params);
    void Schedule(TLspOpenDocument &Document, bool Now);
    void ScheduleAllOthers(const std::string &Uri);
    void Publish(TLspOpenDocument &Document);
    void PublishEmpty(const std::string &Uri);

    void SendResult(const nlohmann::json &Id, const nlohmann::json &Result);
    void SendError(const nlohmann::json &Id, int Code, const std::string &Message);
    void SendNotification(const std::string &Method, const nlohmann::json &Params);
    void Send(const nlohmann::json &Message);

    TSink FSink;
    TLspServerOptions FOptions;
    TLspWorkspace FWorkspace;
    TState FState = TState::ssStarting;
    bool FShutdown = false;
    bool FExit = false;
    bool FTableLoaded = false;
    bool FWatchRegistration = false;
    std::vector<std::string> FRoots;
    std::vector<std::string> FBases;
    std::deque<nlohmann::json> FQueue;
    std::set<std::string> FCancelled;                   // ids (as JSON text) cancelled while queued
    std::map<std::string, TClock::time_point> FPending; // URI -> when its diagnostics fall due
    int FNextRequestId = 1;
};
