/*
 * Derives the object, listing and library names from one another by cutting the extension and
 * adding a new one, and formats the date text. The object and listing names are cut at the first
 * dot of the file name, the library name at the last dot of the whole string. Only the overload
 * that takes a FileSystem looks at devices; the others work on the text alone.
 */
#include "driver/file_names.h"

#include <cstdio>

#include "platform/device_names.h"
#include "platform/path_rules.h"

namespace ma85 {

namespace {
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
/// The name up to the first "." of its last part: folders keep their dots ("dir.v2/prog.asm"
/// gives "dir.v2/prog", "./prog.asm" gives "./prog").
std::string_view stemOf(std::string_view name) {
  std::size_t slash = name.find_last_of(kFolderSeparators);
  std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return name.substr(0, name.find('.', base));
}

}  // namespace

void applyDefaultExtension(std::string& name, std::string_view extension) {
  std::size_t i = name.size();
  while (i > 0) {
    char c = name[i - 1];
    // A final dot counts as an extension, so "prog." stays as it is.
    if (c == '.') return;
    if (endsFolder(c)) break;
    --i;
  }
  name.push_back('.');
  name.append(extension);
}

void applyDefaultExtension(FileSystem& files, std::string& name, std::string_view extension) {
  // The device test is made only for a name without an extension; one that has it would stay
  // unchanged anyway.
  if (!hasExtension(name) && isDeviceName(files, name)) return;
  applyDefaultExtension(name, extension);
}

std::string derivedObjectName(std::string_view sourceName) {
  std::string name(stemOf(sourceName));
  applyDefaultExtension(name, "obj");
  return name;
}

std::string listingNameFor(std::string_view objectName, bool directoryGiven,
                           std::string_view directory) {
  std::string_view stem = stemOf(objectName);
  std::string name;
  if (directoryGiven) {
    // An empty directory leaves the listing beside the object file rather than in the root.
    name.assign(directory);
    if (!name.empty() && !endsFolder(name.back())) name.push_back('/');
    // Only the base name goes into the directory: "out/prog.v1.obj" with "lst" gives
    // "lst/prog.lst".
    std::size_t cut = stem.find_last_of(":\\/");
    name.append(cut == std::string_view::npos ? stem : stem.substr(cut + 1));
  } else {
    name.assign(stem);
  }
  applyDefaultExtension(name, "lst");
  return name;
}

std::string libraryNameFor(std::string_view objectName) {
  std::size_t dot = objectName.rfind('.');
  // "prog.v1.obj" gives "prog.v1.pak"; with no dot the whole name is kept.
  std::string name(objectName.substr(0, dot));
  name.append(".pak");
  return name;
}

std::string makeDateText(const LocalTime& t) {
  // The second remainder keeps the index in the table for negative input too: weekday -1 gives 6,
  // "Sat", and month 0 gives 11, "Dec".
  const char* day = kDays[(t.weekday % 7 + 7) % 7];
  const char* month = kMonths[((t.month - 1) % 12 + 12) % 12];
  char text[40];
  // The remainders hold each field to its width, which keeps the text at 21 characters for fields
  // that are not negative.
  std::snprintf(text, sizeof text, "%s %s %2d %04d %02d:%02d", day, month, t.day % 100,
                t.year % 10000, t.hour % 100, t.minute % 100);
  return text;
}

}  // namespace ma85
