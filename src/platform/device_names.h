// A device name takes no extension: an output name that stands for a character device
// (`/dev/null`, a terminal; `NUL` on Windows) is used as it is given, where a file name would
// get its default extension, and an output name derived from it stays that name. A FIFO is a
// file name like any other here, and so is every name that is read.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ma85 {

/// True when the file part of `name` (after its folder part) holds a ".".
bool hasExtension(std::string_view name);

/// True when `name` stands for an existing character device (not a FIFO).
bool isDeviceName(FileSystem& files, const std::string& name);

/// The name to use for `derived`, a name made from `given` by giving the part of `given` before
/// its extension another extension (the object file's listing, the first object's image). A
/// `given` without an extension is a device used as it was given: when `derived` without its
/// extension stands for a character device, that bare name is the one, else `derived`.
std::string deviceOrDerived(FileSystem& files, std::string_view given, const std::string& derived);

}  // namespace ma85
