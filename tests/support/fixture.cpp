/*
 * Turns the comments of an assembly source into expectations and compares a run of the assembler
 * with them. expectFixture calls runFixture, which assembles the source in memory under a
 * LineRecorder, passes the recorded statements to checkFixture and then adds the disagreements
 * between the passes. checkFixture parses every source line before it looks at a statement, so
 * malformed expectations are reported even for lines that are never assembled. Problems are
 * gathered as text in one list instead of stopping at the first, and an empty list means success.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sstream>

#include "driver/assembler_state.h"

namespace ma85::test {

namespace {

// An unset field differs from an empty string: "; =" sets bytes to "" and demands that the line
// yields none, while a line without it has its bytes left unchecked.
struct Expectation {
  std::optional<std::string> bytes;  // "3E 10", or "" for no bytes
  std::optional<std::string> error;
};

std::string trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// Drops a carriage return before the newline, so sources with either line ending match the
// observed text. A source ending in a newline yields one more, empty line: "NOP\n" gives "NOP" and
// "".
std::vector<std::string> splitLines(const std::string& source) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

/// The comment of a source line: the text after the first ";" outside quotes.
std::optional<std::string_view> commentOf(std::string_view line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      return line.substr(i + 1);
    }
  }
  return std::nullopt;
}

/// Normalises "3e 10" to "3E 10"; nullopt when a token is not two hexadecimal digits.
std::optional<std::string> parseBytes(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    std::string_view token = text.substr(i, j - i);
    if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0])) ||
        !std::isxdigit(static_cast<unsigned char>(token[1])))
      return std::nullopt;
    if (!out.empty()) out.push_back(' ');
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(token[0]))));
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(token[1]))));
    i = j;
  }
  return out;
}

/// Reads the expectations of one line; failures are appended for malformed or unknown ones.
Expectation parseExpectation(std::string_view line, std::size_t number,
                             std::vector<std::string>& failures) {
  Expectation e;
  std::optional<std::string_view> comment = commentOf(line);
  if (!comment) return e;
  std::string where = "line " + std::to_string(number) + ": ";
  std::string_view rest = *comment;
  // Each further semicolon starts a new segment, so "; = 00 ; error: X" sets both fields. An error
  // text therefore cannot contain a semicolon itself.
  for (;;) {
    std::size_t semicolon = rest.find(';');
    std::string segment = trim(rest.substr(0, semicolon));
    if (!segment.empty() && segment[0] == '=') {
      if (std::optional<std::string> bytes = parseBytes(std::string_view(segment).substr(1))) {
        e.bytes = *bytes;
      } else {
        failures.push_back(where + "malformed byte expectation '" + segment + "'");
      }
    } else {
      std::size_t k = 0;
      while (k < segment.size() &&
             (std::isalnum(static_cast<unsigned char>(segment[k])) || segment[k] == '_'))
        ++k;
      // Only a word directly followed by a colon counts as a keyword. "see below: x" stops at the
      // blank after "see" and is an ordinary remark, while "eror: x" is reported, so a misspelt
      // keyword cannot silently switch a check off.
      if (k > 0 && std::isalpha(static_cast<unsigned char>(segment[0])) && k < segment.size() &&
          segment[k] == ':') {
        std::string word = segment.substr(0, k);
        if (word == "error") {
          e.error = trim(std::string_view(segment).substr(k + 1));
        } else if (word == "args" && number == 1) {
          // read by fixtureArguments
        } else {
          failures.push_back(where + "unknown expectation '" + word + ":'");
        }
      }
    }
    if (semicolon == std::string_view::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  return e;
}

std::string describe(const ObservedLine& o) {
  std::string d = "statement " + std::to_string(o.lineNumber) + " '" + o.text + "'";
  return d;
}

}  // namespace

// Splits at white space without regard to quotes: "; args: -D -L" gives "-D" and "-L". runFixture
// does not read this line, so the caller has to pass the result on as extraArgs.
std::vector<std::string> fixtureArguments(const std::string& source) {
  const std::string_view prefix = "; args:";
  if (source.compare(0, prefix.size(), prefix) != 0) return {};
  std::size_t end = source.find('\n');
  std::istringstream words(source.substr(
      prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size()));
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

std::vector<std::string> checkFixture(const std::string& source,
                                      const std::vector<ObservedLine>& observed) {
  std::vector<std::string> failures;
  std::vector<std::string> lines = splitLines(source);
  std::vector<Expectation> expected;
  expected.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    expected.push_back(parseExpectation(lines[i], i + 1, failures));

  std::vector<bool> seen(lines.size(), false);
  std::size_t cursor = 0;
  for (const ObservedLine& o : observed) {
    // The search starts after the last match, and only a match moves the cursor. For source lines
    // A, B, C and statements A, X, C, the unknown X leaves the cursor at B, C is then found, and B
    // stays unseen.
    std::size_t match = cursor;
    while (match < lines.size() && lines[match] != o.text) ++match;
    if (match == lines.size()) {
      // An included or expanded line: only an error is worth a word.
      if (o.hasError) failures.push_back(describe(o) + ": unexpected error '" + o.error + "'");
      continue;
    }
    cursor = match + 1;
    seen[match] = true;
    const Expectation& e = expected[match];
    std::string where = "line " + std::to_string(match + 1) + ": ";
    if (e.bytes) {
      std::string got = hexBytes(o.bytes);
      // Compared as text, which is why parseBytes produces upper case and single blanks.
      if (got != *e.bytes)
        failures.push_back(where + "bytes '" + got + "', expected '" + *e.bytes + "'");
    }
    if (e.error) {
      if (!o.hasError) {
        failures.push_back(where + "no error, expected '" + *e.error + "'");
      } else if (o.error != *e.error) {
        failures.push_back(where + "error '" + o.error + "', expected '" + *e.error + "'");
      }
    } else if (o.hasError) {
      failures.push_back(where + "unexpected error '" + o.error + "'");
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Without this, an expectation on a line that was skipped, for instance by conditional
    // assembly, would pass unnoticed.
    if (!seen[i] && (expected[i].bytes || expected[i].error))
      failures.push_back("line " + std::to_string(i + 1) + ": not assembled in pass 2");
  }
  return failures;
}

std::string FixtureResult::report() const {
  std::string r;
  for (const std::string& f : failures) r += f + "\n";
  // The console text is added only to a failure, so a passing result reports an empty string.
  if (!r.empty()) r += "console:\n" + run.console;
  return r;
}

FixtureResult runFixture(const std::string& source, const std::vector<std::string>& extraArgs) {
  std::vector<std::string> args{"prog.asm"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  LineRecorder observer;
  FixtureResult result;
  result.run = runInMemory(args, {{"prog.asm", source}}, "", &observer);
  result.observed = std::move(observer.lines);
  result.failures = checkFixture(source, result.observed);
  for (std::string& d : passDisagreements(observer)) result.failures.push_back(std::move(d));
  return result;
}

void expectFixture(const std::string& source, const std::vector<std::string>& extraArgs) {
  FixtureResult result = runFixture(source, extraArgs);
  // A failed EXPECT_TRUE does not end the test, so later fixtures in the same test still run.
  EXPECT_TRUE(result.ok()) << result.report();
}

}  // namespace ma85::test
