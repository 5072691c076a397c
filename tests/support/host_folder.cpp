/*
 * Gives a test a temporary folder on the host and runs shell commands inside it. A test puts its
 * input files there, calls run, and then examines the outcome and the files left behind. The
 * destructor deletes the folder with its contents.
 */
#include "support/host_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace ma85::test {

namespace fs = std::filesystem;

Folder::Folder() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array. On failure path
  // stays empty, which the destructor checks.
  char pattern[] = "/tmp/ma85-files-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) path = pattern;
}

Folder::~Folder() {
  std::error_code ignored;
  if (!path.empty()) fs::remove_all(path, ignored);
}

void Folder::put(const std::string& name, const std::string& text) const {
  std::ofstream(path / name, std::ios::binary) << text;
}

std::string Folder::get(const std::string& name) const {
  std::ifstream in(path / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Folder::names() const {
  std::vector<std::string> all;
  // The iteration order is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(path)) all.push_back(e.path().filename().string());
  std::sort(all.begin(), all.end());
  std::string text;
  for (const std::string& n : all) text += n + " ";
  return text;
}

Outcome run(const Folder& folder, const std::string& command) {
  const std::string errFile = (folder.path / ".errors").string();
  const std::string line = "cd '" + folder.path.string() +
                           "' && MA85='" MA85_PROGRAM_PATH "' && MA85LINK='" MA85_LINK_PATH
                           "' && MA85DUMP='" MA85_DUMP_PATH "' && MA85SIM='" MA85_SIM_PATH
                           "' && ( " +
                           command + " ) 2>'" + errFile + "' </dev/null";
  int raw = std::system(line.c_str());
  Outcome o;
  // An end other than a normal exit gives -1.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.errors = folder.get(".errors");
  fs::remove(errFile);
  return o;
}

bool unprivileged(const Folder& folder, std::string& prefix) {
  prefix.clear();
  if (::geteuid() != 0) return true;
  if (std::system("command -v setpriv >/dev/null") != 0) return false;
  // mkdtemp grants access to the owner alone, so another user could not enter without this.
  fs::permissions(folder.path, fs::perms::all);
  prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  return true;
}

}  // namespace ma85::test
