/*
 * Decides whether an output name keeps its bare device form or the extension derived for it.
 */
#include "platform/device_names.h"

#include "platform/path_rules.h"

namespace ma85 {

bool hasExtension(std::string_view name) {
  std::size_t i = name.size();
  // Stopping at the folder part keeps a dot in a folder name from counting: "a.b/c" has no
  // extension.
  while (i > 0 && !endsFolder(name[i - 1])) {
    if (name[i - 1] == '.') return true;
    --i;
  }
  return false;
}

bool isDeviceName(FileSystem& files, const std::string& name) {
  return !name.empty() && files.kindOf(name) == FileKind::CharacterDevice;
}

std::string deviceOrDerived(FileSystem& files, std::string_view given, const std::string& derived) {
  if (hasExtension(given)) return derived;
  const std::size_t dot = derived.rfind('.');
  if (dot == std::string::npos) return derived;
  std::string bare = derived.substr(0, dot);
  return isDeviceName(files, bare) ? bare : derived;
}

}  // namespace ma85
