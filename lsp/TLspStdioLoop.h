#pragma once
// Runs a language server over two file descriptors (standard input and output): reads
// framed messages, lets the server answer them, and wakes up when diagnostics fall due.
// Ends on exit, at the end of the input (the client is gone) or when the output breaks.

#include "lsp/TLspServer.h"

class TLspStdioLoop
{
  public:
    // The process's exit status: the server's after exit, 1 when the client vanished.
    static int Run(int Input, int Output, const TLspServerOptions &Options);
};
