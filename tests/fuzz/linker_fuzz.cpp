// The linker must refuse any corrupt object or library cleanly and never write outside its image
// or a listing: the input is cut into up to four pieces at each "\xFF\x00\xFF\x00" mark; the first
// byte chooses which are libraries and a placement; with two pieces or more the last one is the
// text of every listing to complete, the others are the input files. A link that succeeds must
// have relocated every field as its record says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/image_output.h"
#include "link/link_listing.h"
#include "link/linker.h"
#include "link_check.h"
#include "support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> pieces;
  constexpr std::string_view kMark("\xFF\x00\xFF\x00", 4);
  while (pieces.size() < 3) {
    const std::size_t at = rest.find(kMark);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kMark.size());
  }
  pieces.emplace_back(rest);

  const std::string listing = pieces.size() > 1 ? pieces.back() : std::string();
  if (pieces.size() > 1) pieces.pop_back();
  std::vector<ma85::LinkInput> inputs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool library = (control >> i) & 1;
    inputs.push_back({"m" + std::to_string(i) + (library ? ".pak" : ".obj"), pieces[i]});
  }
  ma85::LinkOptions options;
  if (control & 0x10) options.placements.push_back({"CODE", static_cast<uint32_t>(control) << 8});
  if (control & 0x20) options.placements.push_back({"DATA", 0xFF00});
  if (control & 0x40) options.entry = "START";

  ma85::LinkResult r;
  ma85::linkModules(inputs, options, r);
  if (!r.ok) {
    if (r.errors.empty()) __builtin_trap();
    return 0;
  }
  // Every field that one record relocates holds its value in the object plus its move.
  if (!ma85::fuzz::relocationsHold(r, inputs)) __builtin_trap();
  (void)ma85::intelHexImage(r);
  (void)ma85::binaryImage(r, 0);
  (void)ma85::sRecordImage(r);
  (void)ma85::linkMap(r, "out.hex");
  ma85::test::FakePlatform host;
  for (const ma85::ListingJob& job : r.listings) host.files.files[job.file] = listing;
  ma85::completeListings(r, host.platform, std::string(80, ' '));
  for (const auto& [name, text] : host.files.files)
    if (text.size() != listing.size()) __builtin_trap();  // a listing keeps its length
  return 0;
}
