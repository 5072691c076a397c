// Text of fixed room with a fill position: a listing line, the disk listing's block buffer, the
// term the scanner reads. Appending never allocates; what would pass the room is dropped (the
// room is chosen so that no line of the listing and no term reaches it).
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace ma85 {

template <std::size_t Room>
class FixedText {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return text_.data(); }
  char* data() { return text_.data(); }
  char& operator[](std::size_t i) { return text_[i]; }
  const char& operator[](std::size_t i) const { return text_[i]; }
  char* begin() { return text_.data(); }
  char* end() { return text_.data() + size_; }
  const char* begin() const { return text_.data(); }
  const char* end() const { return text_.data() + size_; }
  std::string_view view() const { return {text_.data(), size_}; }
  operator std::string_view() const { return view(); }
  void clear() { size_ = 0; }
  /// The first `count` characters as they stand in the room (written through data()).
  void resize(std::size_t count) { size_ = count < Room ? count : Room; }

  void append(const char* text, std::size_t count) {
    if (count > Room - size_) count = Room - size_;
    std::memcpy(text_.data() + size_, text, count);
    size_ += count;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void append(std::size_t count, char c) {
    if (count > Room - size_) count = Room - size_;
    std::memset(text_.data() + size_, c, count);
    size_ += count;
  }
  void push_back(char c) {
    if (size_ < Room) text_[size_++] = c;
  }
  FixedText& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  FixedText& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void assign(std::size_t count, char c) {
    clear();
    append(count, c);
  }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, Room> text_;
  std::size_t size_ = 0;
};

}  // namespace ma85
