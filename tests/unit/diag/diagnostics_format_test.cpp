// The place at the head of a --diagnostics line, in both forms.
#include <gtest/gtest.h>

#include "diag/diagnostics.h"

namespace ma85::test {
namespace {

struct PlaceCase {
  DiagnosticsFormat format;
  uint32_t line;
  std::size_t column;
  const char* place;
};

constexpr PlaceCase kPlaces[] = {
    {DiagnosticsFormat::Gnu, 12, 7, "dir/prog.asm:12:7"},
    {DiagnosticsFormat::Gnu, 12, 0, "dir/prog.asm:12"},
    {DiagnosticsFormat::Gnu, 0, 0, "dir/prog.asm"},  // a whole file
    {DiagnosticsFormat::Msvc, 12, 7, "dir/prog.asm(12,7)"},
    {DiagnosticsFormat::Msvc, 12, 0, "dir/prog.asm(12)"},
    {DiagnosticsFormat::Msvc, 0, 0, "dir/prog.asm"},
};

TEST(DiagnosticsFormat, PlaceOfEachForm) {
  for (const PlaceCase& c : kPlaces) {
    EXPECT_EQ(formatPlace(c.format, "dir/prog.asm", c.line, c.column), c.place);
  }
}

}  // namespace
}  // namespace ma85::test
