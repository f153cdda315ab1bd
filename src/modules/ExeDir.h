#pragma once

#include <string>

namespace lupix::modules {

// The directory of the running program's own file, ending with "/" (the program's path as the
// system reports it, cut after its last "/"). Empty when the path cannot be read or holds no "/".
std::string GetExeDir();

// Where the help page lies for a program in exeDir: exeDir, a "/" unless it already ends with
// one, then "Help/index.htm". So "/" gives "/Help/index.htm" and "/opt/lupix" and
// "/opt/lupix/" both give "/opt/lupix/Help/index.htm"; an empty exeDir gives
// "/Help/index.htm" by the same rule.
std::string HelpPagePath(const std::string& exeDir);

} // namespace lupix::modules
