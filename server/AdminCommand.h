#pragma once
// racer-server admin: an operator's commands on the server's store, read through the same
// options as the server (--config, RACER_SERVER_*, the command line) and the same store
// selection (--db, --boards). Each command appends one line to the audit log (--audit-log) and
// to the store's own audit table.
#include <functional>
#include <string>
#include <vector>

#include "ServerOptions.h"

namespace Server {

// Everything after "admin" on the command line; the exit status: 0 done, 1 refused or failed
// (nothing changed), 2 a wrong command or option (nothing changed). `out` takes the answer and
// `err` the refusals.
int RunAdmin(const std::vector<std::string>& arguments, const Environment& environment,
             const std::function<void(const std::string&)>& out,
             const std::function<void(const std::string&)>& err);

std::string AdminHelpText();

// A text as a terminal shows it safely: printable ASCII as it is, a backslash doubled, every
// other byte (control characters, escape sequences, bytes past ASCII) as \xNN.
std::string Printable(std::string_view text);

}  // namespace Server
