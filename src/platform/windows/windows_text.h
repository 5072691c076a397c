// Names and messages between the programs (UTF-8) and the Windows wide API (UTF-16).
#pragma once

#include <string>
#include <vector>

namespace ma85 {

/// UTF-16 of a UTF-8 name; bytes that are not UTF-8 become U+FFFD.
std::wstring wideText(const std::string& text);
/// UTF-8 of a UTF-16 text.
std::string narrowText(const std::wstring& text);
/// The system's text for an error code, without its final full stop and line end
/// ("Access is denied").
std::string systemMessage(unsigned long code);
/// The command line's arguments after the program name, as UTF-8, split by the rules of the
/// Windows command line (no wildcard expansion).
std::vector<std::string> programArguments();
/// Standard input, output and error carry bytes unchanged: a CR LF written stays CR LF.
void useBinaryStreams();

}  // namespace ma85
