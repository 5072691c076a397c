/*
 * Serves the linker's file requests and its two text streams over one HostFileSystem member. Each
 * file method opens what it needs and closes it before returning, so no handle outlives a call.
 * Failures come back as false or nullopt.
 */
#include "platform/windows/host_link_host.h"

#include <cstdio>

#include "platform/windows/windows_text.h"

namespace ma85 {

HostLinkHost::HostLinkHost() {
  useBinaryStreams();
}

std::optional<std::string> HostLinkHost::readFile(const std::string& name) {
  const FileHandle file = files_.openRead(name);
  if (file == kNoFile) return std::nullopt;
  // A name that opens but is not a disk file gives the same nullopt as one that cannot be opened.
  if (!files_.isDiskFile(file)) {
    files_.close(file);
    return std::nullopt;
  }
  std::string bytes;
  char block[65536];
  for (;;) {
    const long n = files_.read(file, block, sizeof block);
    // A failed read throws away what was gathered; an empty file, in contrast, gives an empty
    // string and not nullopt.
    if (n < 0) {
      files_.close(file);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  files_.close(file);
  return bytes;
}

bool HostLinkHost::replaceFile(const std::string& name, std::string_view bytes) {
  // The new file is written under a temporary name beside the target and renamed into place;
  // a device (NUL) is written as it is.
  std::string temporary;
  const FileHandle file = files_.createTemporary(name, temporary);
  if (file == kNoFile) return false;
  const bool written =
      files_.write(file, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
  files_.close(file);
  // Without a temporary name the bytes went straight to the target, so there is nothing to rename
  // or remove.
  if (temporary.empty()) return written;
  // After a short write the rename is not tried, which keeps incomplete bytes from taking the
  // target's name.
  if (!written || !files_.rename(temporary, name)) {
    files_.remove(temporary);
    return false;
  }
  return true;
}

bool HostLinkHost::removeFile(const std::string& name) {
  return files_.remove(name);
}

bool HostLinkHost::patchFile(const std::string& name, const std::vector<FilePatch>& patches) {
  const FileHandle file = files_.openReadWrite(name);
  if (file == kNoFile) return false;
  bool ok = true;
  for (const FilePatch& p : patches) {
    // Positions count from the start of the file, so patches may come in any order: two bytes at
    // position 16 change bytes 16 and 17 only.
    if (files_.seek(file, p.position, SeekFrom::Start) < 0 ||
        files_.write(file, p.bytes.data(), p.bytes.size()) != static_cast<long>(p.bytes.size())) {
      ok = false;
      break;
    }
  }
  files_.close(file);
  return ok;
}

void HostLinkHost::out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed at each call, so the text does not wait in the buffer until the run ends.
  std::fflush(stdout);
}

void HostLinkHost::err(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace ma85
