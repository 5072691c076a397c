// How the host spells the folder part of a file name. On POSIX only "/" ends it; on Windows a
// "\" does too, and so does the ":" after a drive letter ("A:prog.obj" is prog.obj in the
// current folder of drive A).
#pragma once

#include <string_view>

namespace ma85 {

#ifdef _WIN32
inline constexpr std::string_view kFolderSeparators = "\\/:";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

/// True when `c` ends the folder part of a name on this host.
constexpr bool endsFolder(char c) {
  return kFolderSeparators.find(c) != std::string_view::npos;
}

}  // namespace ma85
