// File names derived from the names given at set-up, and the date text of the headings.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ma85 {

/// Gives a name without an extension the default one. The search for an extension runs
/// backwards and stops at a "." or at the end of the folder part: a "/" (on Windows also a
/// "\" or a drive's ":"; elsewhere a backslash is an ordinary character).
void applyDefaultExtension(std::string& name, std::string_view extension);
/// The same for an output name as it was given, which keeps its form when it stands for a
/// character device: a device name takes no extension ("/dev/null" stays "/dev/null"). A FIFO
/// takes the extension, as a file does.
void applyDefaultExtension(FileSystem& files, std::string& name, std::string_view extension);

/// The object name derived from the source name: everything before the first "." of its file
/// name (the part after the last "/"), with "obj".
std::string derivedObjectName(std::string_view sourceName);

/// The disk listing name: the object name up to the first "." of its file name, with "lst"; in
/// the listing directory, when one was given, only its base name.
std::string listingNameFor(std::string_view objectName, bool directoryGiven,
                           std::string_view directory);

/// The library of a multi-module source: the object name with "pak" after its last ".".
std::string libraryNameFor(std::string_view objectName);

/// "Tue Dec 22 2026 09:05": 21 characters, the day of the month padded with a blank.
std::string makeDateText(const LocalTime& time);

}  // namespace ma85
