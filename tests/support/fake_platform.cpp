#include "support/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace ma85::test {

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

std::string MemoryFileSystem::canonical(const std::string& name) const {
  auto it = aliases.find(name);
  return it == aliases.end() ? name : it->second;
}

FileHandle MemoryFileSystem::openReadWrite(const std::string& name) {
  std::string n = canonical(name);
  if (!files.count(n)) return kNoFile;
  open_[next_] = Open{n, 0};
  return next_++;
}

FileHandle MemoryFileSystem::createTruncate(const std::string& name) {
  std::string n = canonical(name);
  if (std::find(failCreate.begin(), failCreate.end(), name) != failCreate.end()) return kNoFile;
  files[n].clear();
  open_[next_] = Open{n, 0};
  return next_++;
}

long MemoryFileSystem::read(FileHandle file, void* buffer, std::size_t count) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
  const std::string& data = files[it->second.name];
  std::size_t pos = it->second.pos;
  std::size_t n = pos >= data.size() ? 0 : std::min(count, data.size() - pos);
  if (n) std::memcpy(buffer, data.data() + pos, n);
  it->second.pos += n;
  return static_cast<long>(n);
}

long MemoryFileSystem::write(FileHandle file, const void* buffer, std::size_t count) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
  std::size_t n = count;
  if (writeLimit) {
    n = std::min(n, *writeLimit);
    *writeLimit -= n;
  }
  std::string& data = files[it->second.name];
  std::size_t pos = it->second.pos;
  if (data.size() < pos + n) data.resize(pos + n);
  if (n) std::memcpy(data.data() + pos, buffer, n);
  it->second.pos += n;
  return static_cast<long>(n);
}

int64_t MemoryFileSystem::seek(FileHandle file, int64_t offset, SeekFrom from) {
  auto it = open_.find(file);
  if (it == open_.end()) return -1;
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

void MemoryFileSystem::close(FileHandle file) { open_.erase(file); }

bool MemoryFileSystem::remove(const std::string& name) { return files.erase(canonical(name)) != 0; }

bool MemoryFileSystem::sameFile(const std::string& a, const std::string& b) {
  return exists(canonical(a)) && canonical(a) == canonical(b);
}

std::string MemoryFileSystem::text(const std::string& name) const {
  auto it = files.find(name);
  return it == files.end() ? std::string() : it->second;
}

}  // namespace ma85::test
