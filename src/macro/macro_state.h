// Macro definition and expansion state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ma85 {

/// Body bytes with a meaning of their own. A parameter marker is kParameterMarker + k; a source
/// byte from kEndOfMacro up is stored behind kLiteralByte, so that it reads back as itself.
inline constexpr uint8_t kEndOfMacro = 0x7F;
inline constexpr uint8_t kParameterMarker = 0x80;
inline constexpr uint8_t kLastParameterMarker = 0xFD;
inline constexpr uint8_t kLiteralByte = 0xFF;
inline constexpr std::size_t kMaxParameters = kLastParameterMarker - kParameterMarker + 1;  // 126

inline constexpr std::size_t kMacroStackSize = 16384;
inline constexpr std::size_t kFrameFixedBytes = 47;  // a frame's fields before its argument text

/// The state of one expansion; the empty frame (no expansion) has no body.
struct ExpansionFrame {
  std::size_t readPosition = 0;  // next body byte in the store
  uint16_t callNumber = 0;
  int16_t depthAtCall = 0;  // the conditional depths at the call, restored at its end
  int16_t activeDepthAtCall = 0;
  std::string argumentText;  // the call's operand field, without its line feed
  /// Where each argument starts, found once per call for the bracket pair in argumentsOpen
  /// (a MACDELIM in the body changes how the text divides); empty until first needed.
  std::vector<std::size_t> argumentStarts;
  char argumentsOpen = 0;
};

struct MacroNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

struct MacroState {
  MacroState() {
    builtLine.reserve(1024);
    scratch.reserve(1024);
  }

  // Definition.
  bool macFirst = false;          // MACFIRST: macros are tried before mnemonics
  bool definitionOpen = false;    // MACRO seen, ENDM not yet
  bool argumentCheckOff = false;  // ARGCHK OFF: kept for the rest of the run
  char argumentOpen = 0;          // MACDELIM brackets; 0: none
  char argumentClose = 0;
  std::string macroName;                // label of the current MACRO line
  std::vector<std::string> parameters;  // of the definition being stored
  /// Bodies of the module's macros, one after the other, each ended by its end-of-macro line.
  std::vector<uint8_t> store;
  std::vector<uint8_t> discarded;  // what pass 2 would have stored
  /// Name to the start of its body: the first definition of a name is the one called.
  std::unordered_map<std::string, std::size_t, MacroNameHash, std::equal_to<>> directory;

  // Expansion.
  bool expansionActive = false;  // lines come from an expansion
  uint16_t macroCallCount = 0;
  /// The empty frame first, then one frame per call in progress, the innermost last. Frames
  /// above the depth keep their buffers for the next call.
  std::vector<ExpansionFrame> frames = std::vector<ExpansionFrame>(1);
  std::size_t depth = 0;       // index of the innermost frame
  std::size_t stackBytes = 0;  // room the interrupted frames take of kMacroStackSize
  ExpansionFrame& frame() { return frames[depth]; }
  const ExpansionFrame& frame() const { return frames[depth]; }
  // Where the outermost call line stands in the source: the position of every line of its
  // expansion, for the messages that name a file and line.
  bool lineFromExpansion = false;    // the current line was built by the expander
  std::size_t callIncludeDepth = 0;  // include files open at the call (0: the main file)
  uint32_t callLine = 0;
  std::string builtLine;  // the expansion line being built
  std::string scratch;
};

}  // namespace ma85
