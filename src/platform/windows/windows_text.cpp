/*
 * Converts text between UTF-8 strings and the wide strings of the Windows API, and builds system
 * messages and the argument list on that conversion. No state is kept between calls: what the
 * system allocates is copied into strings and released before returning.
 */
#include "platform/windows/windows_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the other system headers build on it.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace ma85 {

std::wstring wideText(const std::string& text) {
  // The API reports a length of zero as an error, so empty text never reaches it.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // With no output buffer the call only measures; the explicit length keeps a terminator out of
  // the count.
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string narrowText(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

std::string systemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own block through this argument, hence
  // the cast, and LocalFree must release it. IGNORE_INSERTS leaves %1 and the like alone, as no
  // arguments are supplied.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer),
      0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = narrowText(std::wstring(buffer, length));
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  // A code without a system text still gives a message: "system error 12345".
  if (text.empty()) {
    char number[40];
    std::snprintf(number, sizeof number, "system error %lu", code);
    text = number;
  }
  return text;
}

std::vector<std::string> programArguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return args;
  // Word 0 is the program's name. All words share one block, so a single LocalFree releases them.
  for (int i = 1; i < count; ++i) args.push_back(narrowText(words[i]));
  ::LocalFree(words);
  return args;
}

void useBinaryStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace ma85
