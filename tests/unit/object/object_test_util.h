// Building object files on the fake platform and the expected bytes of their parts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/line_processor.h"
#include "directives/sections.h"
#include "driver/assembler_state.h"
#include "object/object_writer.h"
#include "support/fake_platform.h"

namespace ma85::test {

using Bytes = std::vector<uint8_t>;

inline Bytes toBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

inline void append(Bytes& out, std::initializer_list<uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void append(Bytes& out, const Bytes& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void appendZeros(Bytes& out, std::size_t n) {
  out.insert(out.end(), n, 0);
}
/// Up to four bytes of a number, least significant first.
inline void appendLittle(Bytes& out, uint32_t v, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
}
inline void appendName(Bytes& out, std::string_view name, std::size_t width = 32) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < name.size() ? name[i] : 0);
}

/// The finished 317-byte header of a module; the defaults are those of a lone module.
struct HeaderFields {
  uint8_t signature = 'Z';
  uint32_t publics = 0;
  uint32_t sections = 317;
  uint32_t debug = 0;
  uint8_t recordSize = 16;
  uint8_t fill = 0xFF;
  std::string options;
  uint32_t next = 0;
  uint32_t length = 0;
  std::string name;
  uint16_t externals = 0;

  HeaderFields& withPublics(uint32_t v) {
    publics = v;
    return *this;
  }
  HeaderFields& withSections(uint32_t v) {
    sections = v;
    return *this;
  }
  HeaderFields& withDebug(uint32_t v) {
    debug = v;
    return *this;
  }
  HeaderFields& withSettings(uint8_t size, uint8_t f) {
    recordSize = size;
    fill = f;
    return *this;
  }
  HeaderFields& withExternals(uint16_t v) {
    externals = v;
    return *this;
  }
  HeaderFields& chained(uint32_t nextAt, uint32_t len, std::string n) {
    signature = 0x5C;
    next = nextAt;
    length = len;
    name = std::move(n);
    return *this;
  }
};
inline HeaderFields header(uint32_t publics) {
  return HeaderFields().withPublics(publics);
}

inline Bytes moduleHeader(const HeaderFields& h) {
  Bytes b;
  append(b, {h.signature, 4, 0, 4});
  appendLittle(b, h.publics, 4);
  appendLittle(b, h.sections, 4);
  appendLittle(b, h.debug, 4);
  append(b, {2, h.recordSize, h.fill});
  appendName(b, h.options, 40);  // offsets 19 to 58
  appendZeros(b, 4);             // 59 to 62
  appendLittle(b, h.next, 4);    // 63
  appendLittle(b, h.length, 4);  // 67
  appendName(b, h.name, 32);     // 71 to 102
  appendZeros(b, 212);           // 103 to 314
  appendLittle(b, h.externals, 2);
  return b;
}

/// A section entry with a small origin and size.
inline Bytes sectionEntry(std::string_view name, uint32_t origin, uint32_t size, uint8_t used) {
  Bytes b;
  appendName(b, name);
  appendLittle(b, origin, 4);
  appendZeros(b, 6 + 2);
  appendLittle(b, size, 4);
  appendZeros(b, 6);
  b.push_back(used);
  return b;
}

/// CODE and DATA, both empty.
inline Bytes emptySectionTable() {
  Bytes b{2};
  append(b, sectionEntry("CODE", 0, 0, 0));
  append(b, sectionEntry("DATA", 0, 0, 0));
  return b;
}

/// The location record that opens the record stream: segment 0, location 0.
inline Bytes initialLocation() {
  Bytes b{0x05};
  appendZeros(b, 12);
  return b;
}

/// A run state with an object file in memory, reset as at the start of a module.
struct ObjectRun {
  explicit ObjectRun(const std::string& name = "t.obj") : fileName(name) {
    s.object.objectFile = fake.files.createTruncate(fileName);
    resetObjectForModule(s);
    resetSectionsForPass(s);
  }
  Bytes file() const { return toBytes(fake.files.text(fileName)); }

  void startPass1() {
    s.driver.passNumber = 1;
    writeModuleHeader(s);
  }
  void betweenPasses() {
    writeSectionTable(s);
    s.driver.passNumber = 2;
  }
  /// One pass-2 line placing `code`, handed on as the line processor does at the next line.
  void line(std::initializer_list<uint8_t> code) { line(Bytes(code)); }
  void line(const Bytes& code) {
    for (uint8_t b : code) s.line.lineCode[s.line.lineCodeLength++] = b;
    emitLineRecords(s);
    resetLineBeforeTaken(s);
  }
  void finish() {
    writeEndOfCode(s);
    writeEndOfModule(s);
  }

  std::string fileName;
  FakePlatform fake;
  AssemblerState s{fake.platform};
};

// The complete module sequence of three modules: two closed by ENDMOD, then the trailing text.
inline Bytes threeModules(ObjectRun& run) {
  const char* names[] = {"M1", "M2", ""};
  for (int m = 0; m < 3; ++m) {
    resetObjectForModule(run.s);
    resetSectionsForPass(run.s);
    run.s.driver.moduleName = names[m];
    run.startPass1();
    run.betweenPasses();
    if (m == 1) run.line({0x3E, 0x10});
    run.finish();
    if (m < 2) writeModuleTrailer(run.s);
  }
  return run.file();
}

}  // namespace ma85::test
