#include "directives/data_directives.h"

#include <algorithm>
#include <array>

#include "diag/diagnostics.h"
#include "driver/assembler_state.h"
#include "expr/evaluator.h"
#include "object/object_writer.h"
#include "object/relocation.h"
#include "statement/char_class.h"
#include "statement/line_code.h"
#include "statement/scanner.h"

namespace ma85 {

namespace {

// A block is handed to the object file in pieces that a line's code buffer holds with room to
// spare: 120 words or 60 long values.
constexpr uint32_t kBlockChunk = 240;
constexpr std::size_t kDateLength = 21;

// Bytes placed by one data line. The first value that does not fit closes the line: "# TOO
// LARGE" is recorded once and nothing after it is placed, so the line never ends with a part of
// a value whose relocation record would point past its code.
struct DataLine {
  bool closed = false;
};

bool room(AssemblerState& s, DataLine& d, unsigned bytes) {
  if (!d.closed && s.line.lineCodeLength + bytes <= kLineCodeSize) return true;
  if (!d.closed) reportError(s, ErrorCode::TooLarge);
  d.closed = true;
  return false;
}

void placeValue(AssemblerState& s, DataLine& d, const Int80& value, unsigned bytes) {
  if (!room(s, d, bytes)) return;
  for (unsigned i = 0; i < bytes; ++i) placeByte(s, value.byte(static_cast<int>(i)));
}

// Places the characters one by one; returns how many found room.
std::size_t placeText(AssemblerState& s, DataLine& d, std::string_view text) {
  std::size_t placed = 0;
  for (char c : text) {
    if (!room(s, d, 1)) break;
    placeByte(s, static_cast<uint8_t>(c));
    ++placed;
  }
  return placed;
}

void markLabelData(AssemblerState& s, uint8_t dataKind) {
  if (s.symbols.labelRecord != nullptr) s.symbols.labelRecord->dataKind |= dataKind;
}

void markLabelFloat(AssemblerState& s, uint8_t floatKind) {
  if (s.symbols.labelRecord != nullptr) s.symbols.labelRecord->floatKind |= floatKind;
}

// Each operand of a list is judged alone: what made the previous one relocatable or external
// must not reach the next one's records.
void clearItemAttributes(AssemblerState& s) {
  OperandAttributes& slot = s.expr.slot(1);
  slot.external = false;
  slot.relocatable = false;
  slot.lowByte = false;
  slot.highByte = false;
}

using ItemReader = void (*)(AssemblerState&, DataLine&);

// The comma-separated operand list shared by DB, DC, DW, LONG, FLOAT and DOUBLE. An operand
// that starts at the end of the line, a comment or "*" is empty and gives zeroBytes zeros.
void walkOperandList(AssemblerState& s, unsigned zeroBytes, ItemReader readItem) {
  LineState& line = s.line;
  DataLine d;
  for (;;) {
    char c = line.current();
    if (c == '\n' || c == ';' || c == '*') {
      placeValue(s, d, Int80(), zeroBytes);
    } else {
      readItem(s, d);
      clearItemAttributes(s);
    }
    skipBlanks(line);
    if (line.current() != ',') return;
    ++line.operandCursor;
    skipBlanks(line);
  }
}

// One DB or DC operand. A bare character constant places all its characters; returns how many
// (0 for any other operand). Only an operand that begins with its quote counts as bare: ('AB')
// is an expression, worth its first character.
std::size_t readByteOperand(AssemblerState& s, DataLine& d) {
  const char first = s.line.current();
  const bool quoted = first == '\'' || first == '"';
  s.expr.bareString = false;
  s.expr.stringDataContext = true;
  evaluateImmediate8(s);
  s.expr.stringDataContext = false;
  if (quoted && s.expr.bareString) {
    s.line.stringData = true;
    return placeText(s, d, s.scan.quotedText);
  }
  if (room(s, d, 1)) {
    recordExternal8(s, 1);
    recordRelocatable8(s, 1);
    placeByte(s, s.expr.result.value.byte(0));
  }
  return 0;
}

void readByteItem(AssemblerState& s, DataLine& d) {
  readByteOperand(s, d);
}

void readDcItem(AssemblerState& s, DataLine& d) {
  if (readByteOperand(s, d) != 0) s.line.lineCode[s.line.lineCodeLength - 1] |= 0x80;
}

void readWordItem(AssemblerState& s, DataLine& d) {
  evaluateImmediate16(s);
  if (!room(s, d, 2)) return;
  recordExternal16(s, 1);
  recordRelocatable16(s, 1);
  placeValue(s, d, s.expr.result.value, 2);
}

void readLongItem(AssemblerState& s, DataLine& d) {
  evaluateImmediate32(s);
  if (!room(s, d, 4)) return;
  recordExternal32(s, 1);
  recordRelocatable32(s, 1);
  placeValue(s, d, s.expr.result.value, 4);
}

// The floating-point operand at the cursor as IEEE bits (4 or 8 bytes, zero for text that is
// not a decimal number); the cursor moves to the end of the operand text.
Int80 readFloatOperand(AssemblerState& s, bool doublePrecision) {
  std::array<uint8_t, 8> bytes{};
  readFloat(s, doublePrecision, bytes);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[static_cast<std::size_t>(i)];
  return Int80::fromUnsigned(bits);
}

void readFloatItem(AssemblerState& s, DataLine& d) {
  placeValue(s, d, readFloatOperand(s, false), 4);
}

void readDoubleItem(AssemblerState& s, DataLine& d) {
  placeValue(s, d, readFloatOperand(s, true), 8);
}

// Each copy of a relocatable or external fill gets the records the same value gets from DB,
// DW or LONG, so that the linker moves every copy; the fill of BLKW may not be external.
void recordFillValue(AssemblerState& s, unsigned unit) {
  switch (unit) {
    case 1:
      recordExternal8(s, 1);
      recordRelocatable8(s, 1);
      break;
    case 2: recordRelocatable16(s, 2); break;
    default:
      recordExternal32(s, 1);
      recordRelocatable32(s, 1);
      break;
  }
}

// BLKB, BLKW, BLKL: count copies of a unit-byte fill value.
void fillBlock(AssemblerState& s, unsigned unit) {
  LineState& line = s.line;
  SectionState& sec = s.sections;
  markLabelData(s, unit == 1 ? datakind::kByte : unit == 2 ? datakind::kWord : datakind::kLong);

  s.symbols.symbolLookupEnabled = true;
  evaluateAddress16(s);
  // A count that gave no value places and reserves nothing.
  if (s.expr.evaluationFailed) return;
  rejectExternal(s, 1);
  const Int80 count = s.expr.result.value;
  // The block is counted in 16 bits. A block that does not fit them would lose its bytes
  // without a word, so that is reported; the counter and the size move as counted all the same.
  const uint32_t fullBytes = uint32_t{count.low16()} * unit;
  const uint32_t blockBytes = fullBytes & 0xFFFF;
  if (fullBytes != blockBytes) reportError(s, ErrorCode::TooLarge);
  for (unsigned i = 0; i < unit; ++i) sec.sectionSize = sec.sectionSize + count;

  line.lineStartAddress = sec.locationCounter;
  line.showStartAddress = true;
  if (s.driver.passNumber == 1) addToCounter(sec.locationCounter, static_cast<int32_t>(blockBytes));

  skipBlanks(line);
  Int80 fill;
  if (line.current() == ',') {
    ++line.operandCursor;
    skipBlanks(line);
    // The count's attributes are not the fill's.
    if (unit != 2) clearItemAttributes(s);
    if (unit == 1) {
      evaluateImmediate8(s);
    } else if (unit == 2) {
      s.expr.operandSlot = 2;
      evaluateImmediate16(s);
      rejectExternal(s, 2);
      s.expr.operandSlot = 1;
    } else {
      evaluateImmediate32(s);
    }
    fill = s.expr.result.value;
  }
  if (blockBytes != 0) sec.sectionHasContent = true;
  if (s.driver.passNumber != 2) return;

  std::array<uint8_t, 4> pattern{};
  for (unsigned i = 0; i < unit; ++i) pattern[i] = fill.byte(static_cast<int>(i));
  uint32_t done = 0;
  while (done < blockBytes) {
    // A chunk holds whole values (240 is a multiple of every unit).
    const uint32_t chunk = std::min(kBlockChunk, blockBytes - done);
    for (uint32_t i = 0; i < chunk; ++i) {
      if (i % unit == 0) recordFillValue(s, unit);
      placeByte(s, pattern[(done + i) % unit]);
    }
    done += chunk;
    addToCounter(sec.locationCounter, static_cast<int32_t>(chunk));
    emitLineRecords(s);
    line.lineCodeLength = 0;
    if (s.driver.diskFull) return;
  }
}

}  // namespace

void handleByteData(AssemblerState& s) {
  markLabelData(s, datakind::kByte);
  walkOperandList(s, 1, readByteItem);
  s.line.byteDataLine = true;
}

void handleDc(AssemblerState& s) {
  markLabelData(s, datakind::kByte);
  walkOperandList(s, 1, readDcItem);
  s.line.byteDataLine = true;
}

void handleWordData(AssemblerState& s) {
  markLabelData(s, datakind::kWord);
  walkOperandList(s, 2, readWordItem);
  s.line.wordDataLine = true;
}

void handleLongData(AssemblerState& s) {
  markLabelData(s, datakind::kLong);
  walkOperandList(s, 4, readLongItem);
  s.line.wordDataLine = true;
}

void handleFloat(AssemblerState& s) {
  markLabelFloat(s, datakind::kFloat);
  walkOperandList(s, 4, readFloatItem);
  s.line.wordDataLine = true;
}

void handleDouble(AssemblerState& s) {
  markLabelFloat(s, datakind::kDouble);
  walkOperandList(s, 8, readDoubleItem);
  s.line.wordDataLine = true;
}

void handleAscii(AssemblerState& s) {
  LineState& line = s.line;
  markLabelData(s, datakind::kByte);
  DataLine d;
  // Quotes, blanks and semicolons are text here: only "|" or the end of the line ends it.
  for (char c = line.current(); c != '\n' && c != '|'; c = line.current()) {
    if (room(s, d, 1)) placeByte(s, static_cast<uint8_t>((c & s.scan.andMask) | s.scan.orMask));
    ++line.operandCursor;
  }
  if (line.current() == '|') ++line.operandCursor;
  line.byteDataLine = true;
}

void handleFcc(AssemblerState& s) {
  LineState& line = s.line;
  markLabelData(s, datakind::kByte);
  line.byteDataLine = true;
  // With no operand there is no delimiter; taking the line feed as one would read past the line.
  const char delimiter = line.current();
  if (delimiter == '\n') return;
  ++line.operandCursor;
  DataLine d;
  for (char c = line.current(); c != '\n' && c != delimiter; c = line.current()) {
    if (room(s, d, 1)) placeByte(s, static_cast<uint8_t>(c));
    ++line.operandCursor;
  }
  if (line.current() == delimiter) ++line.operandCursor;
}

void handleDate(AssemblerState& s) {
  markLabelData(s, datakind::kByte);
  const std::string& date = s.driver.dateText;
  DataLine d;
  for (std::size_t i = 0; i < kDateLength; ++i)
    if (room(s, d, 1)) placeByte(s, i < date.size() ? static_cast<uint8_t>(date[i]) : 0);
  if (room(s, d, 1)) placeByte(s, 0);
  s.line.byteDataLine = true;
}

void handleDefineStorage(AssemblerState& s) {
  SectionState& sec = s.sections;
  LineState& line = s.line;
  s.symbols.symbolLookupEnabled = true;
  evaluateExpression(s);
  // A count that gave no value reserves nothing and leaves the counter where it was.
  if (s.expr.evaluationFailed) return;
  rejectExternal(s, 1);
  const Int80 count = s.expr.result.value;

  sec.sectionHasContent = true;
  line.addressRecordLine = true;
  sec.sectionSize = sec.sectionSize + count;
  line.lineStartAddress = sec.locationCounter;
  line.showStartAddress = true;
  addToCounter(sec.locationCounter, static_cast<int32_t>(count.low32()));
  // The new counter waits for the next line with code; it replaces any location still pending.
  stageLocationRecord(s, sec.counterSegment, sec.locationCounter);
}

void handleBlkb(AssemblerState& s) {
  fillBlock(s, 1);
}
void handleBlkw(AssemblerState& s) {
  fillBlock(s, 2);
}
void handleBlkl(AssemblerState& s) {
  fillBlock(s, 4);
}

}  // namespace ma85
