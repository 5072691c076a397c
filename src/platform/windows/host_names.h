// Windows file names: the folder part, the file a symbolic link finally stands for, and whether
// two names stand for one file.
#pragma once

#include <cstddef>
#include <string>

namespace ma85 {

/// Length of the folder part of a name, with its final "\", "/" or the ":" of a drive
/// ("C:\src\prog.asm" 7, "C:prog.asm" 2, "prog.asm" 0).
std::size_t folderLength(const std::wstring& name);
/// The name of the file that a symbolic link (or another reparse point) leads to; any other
/// name as it is.
std::wstring finalName(const std::wstring& name);
/// True when both names stand for one file on a disk: the same volume and file index for
/// existing files; for names not yet existing, the same full name (case does not count, as in
/// every Windows name). A device (NUL, CON) is never the same file as anything.
bool sameFileName(const std::wstring& a, const std::wstring& b);

}  // namespace ma85
