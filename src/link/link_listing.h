// Completing the listings of modules assembled in link-listing mode: the final addresses, code
// bytes and values written into each listing file where its object's records say they stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/linker.h"
#include "platform/platform.h"
#include "platform/whole_files.h"

namespace ma85 {

/// How the line naming the link begins.
inline constexpr std::string_view kLinkedInto = "Linked into ";

/// The bytes to write into one listing, or the reason it is left unchanged (empty when fine).
struct ListingPatchPlan {
  std::vector<FilePatch> patches;
  std::string problem;
};

/// Works out the edits of a job against the listing's current text.
ListingPatchPlan planListing(const LinkResult& r, const ListingJob& job, const std::string& text,
                             const std::string& linkLine);

/// Completes every listing; a missing or unfitting listing is a warning and stays as it is.
void completeListings(const LinkResult& r, Platform& platform, const std::string& linkLine);

}  // namespace ma85
