/*
 * Rewrites parts of listing files in place, so that they show the addresses, bytes and values of
 * the finished link. planListing checks the positions against the text and collects patches
 * without touching the file. completeListings reads each listing, asks for its plan and writes it
 * only when the plan names no problem, so one bad position leaves the whole listing as it was.
 * Trouble with one listing gives a warning, and the next is still handled.
 */
#include "link/link_listing.h"

#include <cstdio>

namespace ma85 {

namespace {

// Lower-case digits are refused too; the caller takes -1 as a sign that no address stands there.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string hexText(unsigned value, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

ListingPatchPlan planListing(const LinkResult& r, const ListingJob& job, const std::string& text,
                             const std::string& linkLine) {
  ListingPatchPlan plan;
  auto fits = [&](uint32_t position, std::size_t length) {
    if (static_cast<std::size_t>(position) + length <= text.size()) return true;
    plan.problem = "is shorter than position " + std::to_string(position) + " of its object";
    return false;
  };
  for (uint32_t position : job.startPositions) {
    // The line of 80 blanks the assembler left for it.
    const std::string line = linkLine.substr(0, 80);
    // This check has to come before the comparison below, which throws when the position lies past
    // the end of the text.
    if (!fits(position, line.size())) return plan;
    // A completed listing holds final addresses, which a second move would take further.
    if (text.compare(position, kLinkedInto.size(), kLinkedInto) == 0) {
      plan.problem = "was completed by an earlier link";
      return plan;
    }
    plan.patches.push_back({position, line});
  }
  for (const ListingEdit& e : job.edits) {
    switch (e.what) {
      case ListingEdit::What::Text:
        if (!fits(e.position, e.text.size())) return plan;
        plan.patches.push_back({e.position, e.text});
        break;
      case ListingEdit::What::Byte:
        if (!fits(e.position, 2)) return plan;
        // The edit holds an address, not the byte. Reading the image here gives the byte as
        // relocation left it.
        plan.patches.push_back({e.position, hexText(r.image[e.value & 0xFFFF], 2)});
        break;
      case ListingEdit::What::LineAddress: {
        if (!fits(e.position, 4)) return plan;
        // The listing's own digits are the address before the move: 0012 with a delta of 0100H
        // becomes 0112. The result wraps at 64K, so it always fills the same four places.
        int value = 0;
        for (int i = 0; i < 4; ++i) {
          const int d = hexDigit(text[e.position + static_cast<uint32_t>(i)]);
          if (d < 0) {
            plan.problem = "has no address at position " + std::to_string(e.position);
            return plan;
          }
          value = value * 16 + d;
        }
        plan.patches.push_back(
            {e.position, hexText(static_cast<unsigned>((value + e.delta) & 0xFFFF), 4)});
        break;
      }
    }
  }
  return plan;
}

void completeListings(const LinkResult& r, Platform& platform, const std::string& linkLine) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  for (const ListingJob& job : r.listings) {
    const std::string& label = r.modules[job.module].label;
    std::string text;
    if (!readWholeFile(files, job.file, text)) {
      console.writeError("ma85link: warning: listing " + job.file + " of " + label +
                         " cannot be read (" + files.lastError() + "); left unchanged\n");
      continue;
    }
    ListingPatchPlan plan = planListing(r, job, text, linkLine);
    // The patches collected before the problem was met are dropped with the plan.
    if (!plan.problem.empty()) {
      console.writeError("ma85link: warning: listing " + job.file + " of " + label + " " +
                         plan.problem + "; left unchanged\n");
      continue;
    }
    if (!patchFile(files, job.file, plan.patches)) {
      console.writeError("ma85link: warning: listing " + job.file + " of " + label +
                         " cannot be written (" + files.lastError() + ")\n");
    }
  }
}

}  // namespace ma85
