#include "listing/title_summary.h"

#include <cstdio>
#include <string>

#include "driver/assembler_state.h"
#include "listing/listing.h"
#include "listing/listing_output.h"

namespace ma85 {

namespace {

/// The title block holds file names of any length: it is built in a text of its own.
void printTitlePart(AssemblerState& s, std::string& text) {
  if (s.driver.quietMode) s.driver.listingDestination &= static_cast<uint8_t>(~dest::kTerminal);
  printListing(s, text);
  text.clear();
}

}  // namespace

uint32_t listFirstPage(AssemblerState& s) {
  ListingState& l = s.listing;
  l.linesOnPage = static_cast<uint16_t>(l.pageLength + 1);  // full: the heading comes first
  l.pageNumber = 1;
  pageHeadingCheck(s);
  return listTitleBlock(s);
}

void countTitlePageLines(AssemblerState& s) {
  ListingState& l = s.listing;
  l.linesOnPage = static_cast<uint16_t>(l.topMargin + 15 + (s.object.linkListing ? 1 : 0));
}

uint32_t listTitleBlock(AssemblerState& s) {
  DriverState& d = s.driver;
  ListingState& l = s.listing;
  d.listingDestination = d.savedDestination | dest::kTerminal;
  const bool linkListing = s.object.linkListing;
  std::string t;
  l.listingLine.clear();
  t += "\n\n\n               Zerhane 8085 Macro Assembler  -  Version 4.02a\n";
  t += "               ------------------------------------------------\n\n";
  t += "                       Input  Filename : " + d.inputFileName + "\n";
  t += "                       Output Filename : ";
  t += d.multiModuleMode ? d.libraryFileName : d.objectFileName;
  t += "\n";
  if (d.multiModuleMode) t += "                       Module Name     : " + d.moduleName + "\n";

  uint32_t listingStart = 0;
  if (linkListing) {
    printTitlePart(s, t);
    listingStart = diskListingPosition(s);
    t.assign(80, ' ');  // the place where a linker can write into the listing
    t += "\n";
  }
  t += "\n\n";
  printTitlePart(s, t);
  return listingStart;
}

void listSummary(AssemblerState& s) {
  DriverState& d = s.driver;
  ListingState& l = s.listing;
  d.listingMode = mode::kFull;
  uint8_t destination = dest::kTerminal | (d.savedDestination & dest::kPrinter);
  if (d.diskListingOpen) destination |= dest::kDisk;
  if (d.quietMode) destination &= static_cast<uint8_t>(~dest::kTerminal);
  d.listingDestination = destination;

  ListingLine& t = l.listingLine;
  t.clear();
  if (l.linesOnPage >= l.pageLength) {
    t += "\f\n\n";
    ++l.pageNumber;
  }
  char text[160];
  std::snprintf(text, sizeof text,
                "\n\n\n           Lines Assembled :  %d             Assembly Errors :  %d\n\n\n",
                static_cast<int>(d.linesAssembled), static_cast<int>(s.diag.errorCount));
  t += text;
  printListingLine(s);
  if (d.multiModuleMode) {
    s.diag.totalErrorCount = static_cast<uint16_t>(s.diag.totalErrorCount + s.diag.errorCount);
    std::snprintf(text, sizeof text, "           Total Assembly Error Count :  %d\n\n\n",
                  static_cast<int>(s.diag.totalErrorCount));
    printListing(s, text);
  }
  printListing(s, "\f");
  if ((destination & (dest::kPrinter | dest::kDisk)) && l.pageNumber % 2 == 0)
    printListing(s, "\f");
  if (d.diskListingOpen) flushDiskListing(s);
}

}  // namespace ma85
