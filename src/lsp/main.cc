// scrutex-lsp: the checker as a language server, speaking the protocol on
// standard input and output.
#include <csignal>
#include <cstdio>
#include <string_view>
#include <unistd.h>

#include "disk.h"
#include "server.h"
#include "transport.h"

namespace {

constexpr char usage[] =
    "Usage: scrutex-lsp [--stdio]\n"
    "A language server for LaTeX documents: started by an editor, it speaks\n"
    "the Language Server Protocol on standard input and output.\n";

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--version") {
      std::printf("scrutex-lsp %s\n", SCRUTEX_VERSION);
      return 0;
    }
    if (argument == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    // Clients that start servers in several ways say which one they mean.
    if (argument != "--stdio") {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  // A client that goes away must end the server through the input's end,
  // not kill it in the middle of a write.
  std::signal(SIGPIPE, SIG_IGN);
  scrutex::lsp::FdTransport transport(STDIN_FILENO, STDOUT_FILENO);
  scrutex::lsp::RealDisk disk;
  return scrutex::lsp::Server(transport, disk, SCRUTEX_VERSION).run();
}
