#include "driver/console_input.h"

#include "driver/assembler_state.h"

namespace ma85 {

bool readConsoleLine(AssemblerState& s) {
  std::string& line = s.driver.consoleLine;
  line.clear();
  std::optional<std::string> typed = s.platform.console.readLine();
  if (!typed) return false;
  // A line typed as CR LF ends at its carriage return, as on the console it was made for.
  std::string_view text = *typed;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  for (char c : text) {
    if (c != ' ' && c != '\t') line.push_back(c);
  }
  return true;
}

}  // namespace ma85
