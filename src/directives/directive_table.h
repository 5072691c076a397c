// The directive table and its search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "directives/conditional_directives.h"
#include "directives/data_directives.h"
#include "directives/linkage_directives.h"
#include "directives/listing_directives.h"
#include "directives/location_directives.h"
#include "macro/macro.h"
#include "source/source_reader.h"
#include "statement/handler.h"
#include "statement/letter_index.h"
#include "statement/packed_index.h"
#include "statement/scanner.h"

namespace ma85 {

struct AssemblerState;
struct LineState;

/// One directive: its upper-case name (at most 8 characters; empty ends a letter group),
/// whether it is left out while conditional assembly skips lines, and its handler.
struct DirectiveRow {
  std::string_view name;
  bool skippable;
  Handler handler;
};

/// Handler of the terminator rows.
void handleNothing(AssemblerState& s);

inline constexpr std::size_t kDirectiveNameLength = 8;

// clang-format off
/// 26 letter groups in alphabetical order, each ended by a terminator row. Inside a group the
/// rows stand in a fixed order, not an alphabetical one; the search takes the first exact
/// match.
inline constexpr DirectiveRow directiveTable[] = {
    {"ASCII", true, handleAscii},
    {"ASK", true, handleAsk},
    {"ASCLIST", true, handleAsclist},     // listing switch
    {"ARGCHK", true, handleArgChk},
    {"ASEG", true, handleAbsolute},
    {"ABSOLUTE", true, handleAbsolute},
    {"ACON", true, handleWordData},
    {"", true, handleNothing},
    {"BYTE", true, handleByteData},
    {"BLKB", true, handleBlkb},
    {"BLKW", true, handleBlkw},
    {"BLKL", true, handleBlkl},
    {"", true, handleNothing},
    {"COMMENT", true, handleComment},     // listing control
    {"COND", false, handleIfNonZero},     // conditional: value test
    {"COMREC", true, handleComrec},
    {"CONDLIST", true, handleCondlist},   // listing switch
    {"", true, handleNothing},
    {"DB", true, handleByteData},
    {"DEFB", true, handleByteData},
    {"DW", true, handleWordData},
    {"DEFW", true, handleWordData},
    {"DS", true, handleDefineStorage},
    {"DEFS", true, handleDefineStorage},
    {"DEFL", true, handleSet},
    {"DOUBLE", true, handleDouble},
    {"DC", true, handleDc},
    {"DATE", true, handleDate},
    {"", true, handleNothing},
    {"EQU", true, handleEqu},
    {"EQUAL", true, handleEqu},
    {"ENDC", false, handleEndif},         // end of a conditional
    {"ENDIF", false, handleEndif},        // end of a conditional
    {"ELSE", false, handleElse},          // else branch of a conditional
    {"ENDM", true, endExpansion},         // ends an expansion (a definition ends on its own)
    {"EXTRN", true, handleExtrn},
    {"EXTERN", true, handleExtrn},
    {"EXTERNAL", true, handleExtrn},
    {"EJEC", false, handlePage},       // listing: new page
    {"EJECT", false, handlePage},      // listing: new page
    {"END", false, handleEnd},
    {"ENDS", true, handleEnds},
    {"ENDMOD", false, handleEndmod},
    {"EXIT", true, handleExit},
    {"", true, handleNothing},
    {"FCB", true, handleByteData},
    {"FDB", true, handleWordData},
    {"FCC", true, handleFcc},
    {"FILLCHAR", true, handleFillchar},
    {"FLOAT", true, handleFloat},
    {"", true, handleNothing},
    {"GLOBAL", true, handleGlobal},
    {"GLOBALS", true, handleGlobals},
    {"", true, handleNothing},
    {"HEADING", true, handleTitle},     // listing: page title
    {"", true, handleNothing},
    {"IFNZ", false, handleIfNonZero},     // the IF family and IFCLEAR: conditionals
    {"IFZ", false, handleIfZero},
    {"IF", false, handleIfNonZero},
    {"INCLUDE", true, openInclude},
    {"IFMA", false, handleIfMacroArgument},
    {"IFNMA", false, handleIfNoMacroArgument},
    {"IFCLEAR", true, handleEndif},       // ends a conditional, but not while skipping
    {"IFTRUE", false, handleIfNonZero},
    {"IFNTRUE", false, handleIfZero},
    {"IFFALSE", false, handleIfZero},
    {"IFNFALSE", false, handleIfNonZero},
    {"IFNDEF", false, handleIfNotDef},
    {"IFDEF", false, handleIfDef},
    {"IFSAME", false, handleIfSame},
    {"IFNSAME", false, handleIfDiff},
    {"IFDIFF", false, handleIfDiff},
    {"IFNDIFF", false, handleIfSame},
    {"IFEXT", false, handleIfExt},
    {"IFNEXT", false, handleIfNotExt},
    {"IFREL", false, handleIfRel},
    {"IFNREL", false, handleIfAbs},
    {"IFABS", false, handleIfAbs},
    {"IFNABS", false, handleIfRel},
    {"", true, handleNothing},
    {"", true, handleNothing},            // J
    {"", true, handleNothing},            // K
    {"LIST", true, handleList},        // listing control
    {"LONG", true, handleLongData},
    {"LWORD", true, handleLongData},
    {"LONGW", true, handleLongData},
    {"LLCHAR", true, handleLlchar},      // local label character
    {"LINKLIST", true, handleLinklist},    // link listing
    {"LEADZERO", true, handleLeadzero},    // scanner switch
    {"", true, handleNothing},
    {"MESSG", true, handleMessage},       // text to the console
    {"MESSAGE", true, handleMessage},
    {"MASK", false, handleMask},          // character masks
    {"MACRO", true, defineMacro},
    {"MACEND", true, endExpansion},
    {"MACEXIT", true, exitExpansion},
    {"MACLIST", true, handleMacList},     // listing switch
    {"MACFIRST", true, handleMacFirst},
    {"MACDELIM", true, handleMacDelim},
    {"MODULE", false, handleModule},
    {"MLIST", true, handleMList},         // listing of macro expansions
    {"MNLIST", true, handleMnList},
    {"", true, handleNothing},
    {"NAM", true, handleTitle},         // listing: page title
    {"NAME", true, handleTitle},
    {"NOLIST", true, handleNolist},      // listing off
    {"NLIST", true, handleNolist},
    {"", true, handleNothing},
    {"ORG", true, handleOrg},
    {"ORIGIN", true, handleOrg},
    {"OPTIONS", true, handleOptions},
    {"", true, handleNothing},
    {"PAG", false, handlePage},        // listing: new page
    {"PAGE", false, handlePage},
    {"PW", false, handlePageWidth},         // listing: page width and length
    {"PL", false, handlePageLength},
    {"PASS1", true, handlePass1},       // listing switch
    {"PUBLIC", true, handleGlobal},
    {"", true, handleNothing},
    {"", true, handleNothing},            // Q
    {"RMB", true, handleDefineStorage},
    {"RECSIZE", true, handleRecsize},
    {"RADIX", true, handleRadix},
    {"RELATIVE", true, handleRelative},
    {"", true, handleNothing},
    {"SET", true, handleSet},
    {"STTL", true, handleSubtitle},        // listing: page subtitle
    {"SUBTTL", true, handleSubtitle},
    {"SUBTITLE", true, handleSubtitle},
    {"SECTION", true, handleSection},
    {"SPACES", true, handleSpaces},      // evaluator switch
    {"STRING", true, handleByteData},
    {"SYMBOLS", true, handleSymbols},     // debug symbol records
    {"", true, handleNothing},
    {"TTL", true, handleTitle},         // listing: page title
    {"TITLE", true, handleTitle},
    {"TWOCHAR", true, handleTwochar},     // scanner switch
    {"TOP", true, handleTop},         // listing: top margin
    {"", true, handleNothing},
    {"", true, handleNothing},            // U
    {"VAR", true, handleSet},
    {"", true, handleNothing},
    {"WORD", true, handleWordData},
    {"", true, handleNothing},
    {"XREF", true, handleExtrn},
    {"XDEF", true, handleGlobal},
    {"", true, handleNothing},
    {"", true, handleNothing},            // Y
    {"", true, handleNothing},            // Z
};
// clang-format on

/// True when every row sits in the group of its first letter, names are upper case and short
/// enough, terminators are skippable, and nothing follows the Z terminator.
template <std::size_t N>
constexpr bool letterGroupsWellFormed(const DirectiveRow (&table)[N]) {
  std::size_t row = 0;
  for (std::size_t letter = 0; letter < kLetterGroups; ++letter) {
    for (; row < N && !table[row].name.empty(); ++row) {
      std::string_view name = table[row].name;
      if (name.size() > kDirectiveNameLength || name[0] != static_cast<char>('A' + letter))
        return false;
      for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    if (row == N || !table[row].skippable) return false;
    ++row;
  }
  return row == N;
}

static_assert(countRows(directiveTable) == 123);
static_assert(letterGroupsWellFormed(directiveTable));

inline constexpr auto directiveIndex = buildLetterIndex(directiveTable);
/// The rows by their packed names (the first of two rows with one name wins, as in the
/// search in row order).
inline constexpr auto directiveWords = buildPackedIndex<8>(directiveTable);

/// Finds operationField (upper case, zero-terminated; a leading "." is skipped) among the
/// directives and runs the handler, unless the row is skippable and lines are being skipped.
/// Sets noOperandFlag when found, whether or not the handler ran.
bool findDirective(AssemblerState& s);

}  // namespace ma85
