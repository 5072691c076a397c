#include "platform/whole_files.h"

namespace ma85 {

bool readWholeFile(FileSystem& files, const std::string& name, std::string& bytes) {
  bytes.clear();
  FileHandle file = files.openRead(name);
  if (file == kNoFile) return false;
  char block[65536];
  long n;
  while ((n = files.read(file, block, sizeof block)) > 0)
    bytes.append(block, static_cast<std::size_t>(n));
  files.close(file);
  return n == 0;
}

bool OutputBatch::add(const std::string& name, std::string_view bytes) {
  Staged output{name, {}};
  FileHandle file = files_.createOutput(name, output.temporary);
  if (file == kNoFile) return false;
  const long written = files_.write(file, bytes.data(), bytes.size());
  files_.close(file);
  staged_.push_back(std::move(output));
  return written == static_cast<long>(bytes.size());
}

bool OutputBatch::commit() {
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    Staged& output = staged_[i];
    if (output.temporary.empty() || files_.rename(output.temporary, output.name)) {
      output.temporary.clear();
      continue;
    }
    failedName_ = output.name;
    drop();
    return false;
  }
  staged_.clear();
  return true;
}

void OutputBatch::drop() {
  // A removal that works keeps the reason of the failure before it.
  for (const Staged& output : staged_)
    if (!output.temporary.empty()) files_.remove(output.temporary);
  staged_.clear();
}

bool patchFile(FileSystem& files, const std::string& name, const std::vector<FilePatch>& patches) {
  FileHandle file = files.openReadWrite(name);
  if (file == kNoFile) return false;
  bool ok = true;
  for (const FilePatch& p : patches) {
    if (files.seek(file, p.position, SeekFrom::Start) < 0 ||
        files.write(file, p.bytes.data(), p.bytes.size()) != static_cast<long>(p.bytes.size())) {
      ok = false;
      break;
    }
  }
  files.close(file);
  return ok;
}

}  // namespace ma85
