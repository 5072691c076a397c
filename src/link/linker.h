// Linking modules into one memory image: module selection from libraries, placement of the
// sections, relocation and external references, the start address, and the values the link
// listing receives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "object/object_reader.h"

namespace ma85 {

/// An input file: its name on the command line and its bytes.
struct LinkInput {
  std::string name;
  std::string bytes;
};

struct SectionPlacement {
  std::string name;
  uint32_t address = 0;
};

struct LinkOptions {
  std::vector<SectionPlacement> placements;  // --place, in command-line order
  std::optional<std::string> entry;          // --entry
  bool completeListings = true;
};

/// One piece of a section: the part one module contributes.
struct PlacedSection {
  std::string name;
  std::size_t module = 0;  // index in LinkResult::modules
  unsigned index = 0;      // section index within the module
  uint32_t base = 0;
  uint32_t size = 0;
};

struct LinkedModule {
  std::string label;  // "prog.obj", or "lib.pak(NAME)" for a module of a library
  std::string file;
  std::size_t fileIndex = 0;
  bool fromLibrary = false;
  const ObjectModule* object = nullptr;
  std::vector<int64_t> delta;  // per section index: linked base minus origin
  std::vector<std::string> comments;
};

struct LinkedPublic {
  std::string name;
  uint32_t value = 0;  // 16-bit address, or the low bits of an absolute value
  std::size_t module = 0;
};

/// Text to be written into a listing file at a position, or taken from the image there.
struct ListingEdit {
  enum class What { Text, Byte, LineAddress } what = What::Text;
  uint32_t position = 0;
  std::string text;    // Text
  uint32_t value = 0;  // Byte: the image address of the byte
  int64_t delta = 0;   // LineAddress: added to the four digits found there
};

struct ListingJob {
  std::string file;
  std::size_t module = 0;
  std::vector<ListingEdit> edits;
  std::vector<uint32_t> startPositions;  // where the line naming the link goes
};

struct LinkResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<LinkedModule> modules;  // in link order
  std::vector<PlacedSection> sections;
  std::vector<LinkedPublic> publics;  // in link order
  std::array<uint8_t, 0x10000> image{};
  std::vector<uint8_t> used = std::vector<uint8_t>(0x10000, 0);  // 1 where a byte was placed
  std::optional<uint16_t> start;
  uint8_t recordSize = 16;  // of the first module; 0 there means 16
  uint8_t fillCharacter = 0xFF;
  std::vector<ListingJob> listings;
  std::vector<ObjectReadResult> files;  // the models the modules point into
};

/// Links the inputs. A file whose name ends in ".pak" is a library: its modules are taken only
/// when they define a public symbol still undefined.
void linkModules(const std::vector<LinkInput>& inputs, const LinkOptions& options,
                 LinkResult& result);

}  // namespace ma85
