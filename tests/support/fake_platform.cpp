/*
 * Plays a scripted operator and keeps a file system as a map of named byte strings. Opening,
 * renaming and removing first turn a name into its stored form with canonical, and an open handle
 * is a stored name, a position and a write permission in open_. Contents are looked up in files by
 * that name at each read and write, so handles on one file see each other's changes. Failures that
 * carry a reason leave it in lastError_ before returning kNoFile, -1 or false.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace ma85::test {

// Takes the next line without its newline. The input "a\n\nb" gives "a", "", "b" and then nullopt:
// an empty line still counts, and the last line needs no newline.
std::optional<std::string> ScriptedConsole::readLine() {
  if (pos_ >= input_.size()) return std::nullopt;
  std::size_t end = input_.find('\n', pos_);
  std::string line;
  if (end == std::string::npos) {
    line = input_.substr(pos_);
    pos_ = input_.size();
  } else {
    line = input_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  return line;
}

void ScriptedConsole::reachLine(int pass, unsigned line) {
  for (auto it = timedKeys.begin(); it != timedKeys.end();) {
    if (pass > it->pass || (pass == it->pass && line >= it->line)) {
      keys.push_back(it->key);
      it = timedKeys.erase(it);
    } else {
      ++it;
    }
  }
}

int ScriptedConsole::readKeyNoEcho() {
  if (keys.empty()) return -1;
  int k = keys.front();
  keys.pop_front();
  return k;
}

// Looks for an alias once, by its exact spelling, and then reduces the path. From the folder
// "build", "a/../x.asm" is joined to "build/a/../x.asm" and gives "build/x.asm".
std::string MemoryFileSystem::canonical(const std::string& name) const {
  auto it = aliases.find(name);
  const std::string& spelled = it == aliases.end() ? name : it->second;
  const bool absolute = !spelled.empty() && spelled[0] == '/';
  std::string joined = absolute || workingFolder.empty() ? spelled : workingFolder + "/" + spelled;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = std::min(joined.find('/', start), joined.size());
    std::string part = joined.substr(start, end - start);
    // A ".." with no folder left to drop is kept: "../../x" from "build" becomes "../x".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

bool MemoryFileSystem::isReadOnly(const std::string& name) const {
  return std::find(readOnly.begin(), readOnly.end(), name) != readOnly.end();
}

FileHandle MemoryFileSystem::fail(const char* reason) {
  lastError_ = reason;
  return kNoFile;
}

FileHandle MemoryFileSystem::openAs(const std::string& name, bool writable) {
  std::string n = canonical(name);
  if (directories.count(n)) return fail("Is a directory");
  if (!files.count(n)) return fail("No such file or directory");
  if (writable && isReadOnly(n)) return fail("Permission denied");
  open_[next_] = Open{n, 0, writable};
  // Handle numbers only go up, so a closed handle is never mistaken for a later file.
  return next_++;
}

FileHandle MemoryFileSystem::openReadWrite(const std::string& name) {
  return openAs(name, true);
}

FileHandle MemoryFileSystem::openRead(const std::string& name) {
  return openAs(name, false);
}

FileHandle MemoryFileSystem::createTruncate(const std::string& name) {
  std::string n = canonical(name);
  // failCreate is compared with the name as the caller spelled it, whereas directories and
  // readOnly are compared with the stored name.
  if (std::find(failCreate.begin(), failCreate.end(), name) != failCreate.end()) {
    lastError_ = failCreateReason;
    return kNoFile;
  }
  if (directories.count(n)) return fail("Is a directory");
  if (isReadOnly(n)) return fail("Permission denied");
  files[n].clear();
  open_[next_] = Open{n, 0};
  return next_++;
}

// Opens a new file beside the target, whose old contents stay until the temporary file is renamed
// over it. A device is opened itself, positioned at its end so that writes append, and
// temporaryName stays empty.
FileHandle MemoryFileSystem::createOutput(const std::string& target, std::string& temporaryName) {
  temporaryName.clear();
  // Creation fails in the target's folder as it would for the target itself.
  if (std::find(failCreate.begin(), failCreate.end(), target) != failCreate.end()) {
    lastError_ = failCreateReason;
    return kNoFile;
  }
  const std::string stored = canonical(target);
  if (directories.count(stored)) return fail("Is a directory");
  if (isReadOnly(stored)) return fail("Permission denied");
  if (devices.count(stored)) {
    open_[next_] = Open{stored, files[stored].size()};
    return next_++;
  }
  std::size_t slash = stored.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::string name;
  do {
    // The target "build/out" gives "build/.out.0~" at first; the counter moves on until a name is
    // free.
    name = stored.substr(0, base) + "." + stored.substr(base) + "." +
           std::to_string(temporaryCount_++) + "~";
  } while (files.count(name));
  files[name].clear();
  // Handed back relative to the working folder, as a program sees its names.
  std::string up;
  if (!workingFolder.empty()) {
    // One "../" for each level of the working folder: in "build", the stored "build/.out.0~" is
    // handed back as "../build/.out.0~", which canonical reduces to the stored name again.
    up = "../";
    for (char c : workingFolder)
      if (c == '/') up += "../";
  }
  temporaryName = up + name;
  open_[next_] = Open{name, 0};
  return next_++;
}

OutputKind MemoryFileSystem::outputKind(const std::string& target) {
  const std::string stored = canonical(target);
  if (directories.count(stored)) return OutputKind::Refused;
  // FIFOs and sequential names are listed in devices too, so they must be tested before it.
  if (sequential.count(stored) || fifos.count(stored)) return OutputKind::Sequential;
  return devices.count(stored) ? OutputKind::Device : OutputKind::File;
}

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  std::string f = canonical(from), t = canonical(to);
  auto it = files.find(f);
  if (it == files.end()) {
    lastError_ = "No such file or directory";
    return false;
  }
  if (isReadOnly(t)) {
    lastError_ = "Permission denied";
    return false;
  }
  // Taking the contents out before the erase lets a rename onto the same name keep them.
  std::string data = std::move(it->second);
  files.erase(it);
  files[t] = std::move(data);
  return true;
}

long MemoryFileSystem::read(FileHandle file, void* buffer, std::size_t count) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
  const std::string& data = files[it->second.name];
  std::size_t pos = it->second.pos;
  std::size_t n = pos >= data.size() ? 0 : std::min(count, data.size() - pos);
  if (auto failing = failReadAfter.find(it->second.name); failing != failReadAfter.end()) {
    std::size_t& delivered = delivered_[it->second.name];
    // With a limit of 5, reads of 4 bytes from a longer file give 4, then 1, then the error. A
    // read with nothing to deliver passes this test and returns 0, so the end of the file can
    // still be seen.
    if (n > 0 && delivered >= failing->second) {
      lastError_ = "Input/output error";
      return -1;
    }
    n = std::min(n, failing->second - delivered);
    delivered += n;
  }
  if (n) std::memcpy(buffer, data.data() + pos, n);
  it->second.pos += n;
  return static_cast<long>(n);
}

long MemoryFileSystem::write(FileHandle file, const void* buffer, std::size_t count) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
  if (!it->second.writable) {
    lastError_ = "Bad file descriptor";
    return -1;
  }
  std::size_t n = count;
  if (writeLimit) {
    // All files draw on one allowance, and a write may be cut short: with 10 left, two writes of 8
    // transfer 8 and then 2, the second setting the error but still returning 2.
    n = std::min(n, *writeLimit);
    *writeLimit -= n;
    if (n < count) lastError_ = "No space left on device";
  }
  std::string& data = files[it->second.name];
  std::size_t pos = it->second.pos;
  // Seek may have left the position beyond the end; the gap is filled with zero bytes.
  if (data.size() < pos + n) data.resize(pos + n);
  if (n) std::memcpy(data.data() + pos, buffer, n);
  it->second.pos += n;
  return static_cast<long>(n);
}

int64_t MemoryFileSystem::seek(FileHandle file, int64_t offset, SeekFrom from) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
  if (sequential.count(it->second.name) || fifos.count(it->second.name)) {
    lastError_ = "Illegal seek";
    return -1;
  }
  int64_t base = from == SeekFrom::Start     ? 0
                 : from == SeekFrom::Current ? static_cast<int64_t>(it->second.pos)
                                             : static_cast<int64_t>(files[it->second.name].size());
  int64_t pos = base + offset;
  if (pos < 0) return -1;
  it->second.pos = static_cast<std::size_t>(pos);
  return pos;
}

int64_t MemoryFileSystem::tell(FileHandle file) {
  auto it = open_.find(file);
  return it == open_.end() ? -1 : static_cast<int64_t>(it->second.pos);
}

void MemoryFileSystem::close(FileHandle file) {
  open_.erase(file);
}

bool MemoryFileSystem::remove(const std::string& name) {
  if (files.erase(canonical(name)) != 0) return true;
  lastError_ = "No such file or directory";
  return false;
}

bool MemoryFileSystem::sameFile(const std::string& a, const std::string& b) {
  return canonical(a) == canonical(b);
}

FileKind MemoryFileSystem::kindOf(const std::string& name) {
  const std::string stored = canonical(name);
  if (!devices.count(stored)) return FileKind::Other;
  return fifos.count(stored) ? FileKind::Fifo : FileKind::CharacterDevice;
}

// Expects the stored form of the name, since canonical is not applied. A missing file reads as
// empty, and exists tells the two apart.
std::string MemoryFileSystem::text(const std::string& name) const {
  auto it = files.find(name);
  return it == files.end() ? std::string() : it->second;
}

}  // namespace ma85::test
