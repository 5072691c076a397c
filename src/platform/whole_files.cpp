/*
 * Reads a whole file, replaces a group of files together and overwrites spans inside an existing
 * one, through a FileSystem the caller supplies. A batch is filled by add(); write() then puts the
 * bytes into temporaries or straight into place, and commit() renames the temporaries. A failure
 * in either ends in drop(), which empties the batch.
 */
#include "platform/whole_files.h"

#include <algorithm>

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
  // The count is 0 at the end of the data and negative when a read fails; `bytes` then still holds
  // the part read before the failure.
  return n == 0;
}

void OutputBatch::add(const std::string& name, std::string_view bytes) {
  staged_.push_back(Staged{name, {}, bytes});
}

namespace {

/// Whether `name` stands for a file already there; a FIFO is known without being opened.
bool fileThere(FileSystem& files, const std::string& name) {
  // Other covers both a regular file and a missing name, so only that answer needs the opening
  // below.
  if (files.kindOf(name) != FileKind::Other) return true;
  FileHandle file = files.openRead(name);
  // A refusal for another reason than a missing name counts as a file that is there.
  if (file == kNoFile) return !files.lastFailureMissing();
  files.close(file);
  return true;
}

}  // namespace

bool OutputBatch::write() {
  // Existing A, new B, existing C become B, A, C. Nothing reorders staged_ afterwards, so
  // opened[i] stays the handle of staged_[i].
  std::stable_partition(staged_.begin(), staged_.end(),
                        [&](const Staged& output) { return !fileThere(files_, output.name); });
  std::vector<FileHandle> opened;
  bool done = true;
  for (Staged& output : staged_) {
    FileHandle file = files_.createOutput(output.name, output.temporary);
    if (file == kNoFile) {
      failedName_ = output.name;
      done = false;
      break;
    }
    opened.push_back(file);
  }
  for (std::size_t i = 0; done && i < opened.size(); ++i) {
    const std::string_view bytes = staged_[i].bytes;
    if (files_.write(opened[i], bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
      failedName_ = staged_[i].name;
      done = false;
    }
  }
  for (FileHandle file : opened) files_.close(file);
  if (!done) drop();
  return done;
}

bool OutputBatch::commit() {
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    Staged& output = staged_[i];
    if (output.temporary.empty() || files_.rename(output.temporary, output.name)) {
      // An empty temporary marks the output as finished: if the second of three renames fails,
      // drop() removes the second and third temporaries and the first output keeps its new
      // contents.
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
    // Patches are applied in the order given; those before a failing one stay in the file.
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
