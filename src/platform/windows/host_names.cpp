/*
 * Answers questions about Windows names by asking the file system first and comparing text only as
 * a last resort. sameFileName() identifies both names through handles and falls back to full path
 * names when neither can be opened. finalName() follows a link by opening it and asking for the
 * name of what was opened.
 */
#include "platform/windows/host_names.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

namespace ma85 {

namespace {

// Shares everything, so that a look at a file does not stop others from reading, writing, renaming
// or deleting it meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

enum class Kind { Missing, Disk, Other };

struct Identity {
  Kind kind = Kind::Missing;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

Identity identify(const std::wstring& name) {
  Identity id;
  // No access asked: only the file's identity is read. Folders open too.
  HANDLE h = ::CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Missing stands for every failed opening, whatever the reason.
  if (h == INVALID_HANDLE_VALUE) return id;
  BY_HANDLE_FILE_INFORMATION info;
  // A disk file whose information cannot be read becomes Other and so matches nothing, not even
  // itself.
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info)) {
    id.kind = Kind::Disk;
    id.volume = info.dwVolumeSerialNumber;
    id.indexHigh = info.nFileIndexHigh;
    id.indexLow = info.nFileIndexLow;
  } else {
    id.kind = Kind::Other;
  }
  ::CloseHandle(h);
  return id;
}

std::wstring fullName(const std::wstring& name) {
  // With no buffer the call returns the size including the final null, with one the length without
  // it: 5, then 4 for "C:\a". A length above `size` means the name grew between the calls, and the
  // name is kept as given.
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::vector<wchar_t> buffer(size + 1);
  const DWORD length = ::GetFullPathNameW(name.c_str(), size + 1, buffer.data(), nullptr);
  if (length == 0 || length > size) return name;
  std::wstring full(buffer.data(), length);
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  return full;
}

}  // namespace

// The last separator of any kind counts: "..\lib/x.obj" gives 7.
std::size_t folderLength(const std::wstring& name) {
  const std::size_t last = name.find_last_of(L"\\/:");
  return last == std::wstring::npos ? 0 : last + 1;
}

std::wstring finalName(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  // Missing names and ordinary files return here without being opened.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return name;
  // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the handle is that of the link's target. A
  // link whose target cannot be opened keeps its own name.
  HANDLE h = ::CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return name;
  std::wstring resolved = name;
  const DWORD size = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED);
  if (size > 0) {
    std::vector<wchar_t> buffer(size + 1);
    const DWORD length =
        ::GetFinalPathNameByHandleW(h, buffer.data(), size + 1, FILE_NAME_NORMALIZED);
    if (length > 0 && length <= size) resolved.assign(buffer.data(), length);
  }
  ::CloseHandle(h);
  return resolved;
}

bool sameFileName(const std::wstring& a, const std::wstring& b) {
  const Identity ia = identify(a), ib = identify(b);
  if (ia.kind == Kind::Disk && ib.kind == Kind::Disk)
    return ia.volume == ib.volume && ia.indexHigh == ib.indexHigh && ia.indexLow == ib.indexLow;
  // A name that opens and one that does not cannot be the same file, and a device matches nothing.
  if (ia.kind != Kind::Missing || ib.kind != Kind::Missing) return false;
  // Neither exists yet: the same name in the same folder, however it is spelt.
  const std::wstring fa = fullName(a), fb = fullName(b);
  // "out.obj" and ".\OUT.obj" in the current folder have full names that differ only in case,
  // which TRUE ignores.
  return ::CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace ma85
