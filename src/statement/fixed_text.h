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
  /// A text whose length is known where it is used: one store when it fits.
  template <std::size_t Count>
  void appendFixed(const char* text) {
    if (Count <= Room - size_) {
      std::memcpy(text_.data() + size_, text, Count);
      size_ += Count;
    } else {
      append(text, Count);
    }
  }
  /// Up to Most copies of c (Most known where it is used): where there is room for Most, they
  /// are stored as Most, of which count are kept.
  template <std::size_t Most>
  void appendShortRun(std::size_t count, char c) {
    if (Most <= Room - size_ && count <= Most) {
      std::memset(text_.data() + size_, c, Most);
      size_ += count;
    } else {
      append(count, c);
    }
  }
  /// Room left after the text.
  std::size_t room() const { return Room - size_; }
  /// The text takes in the count characters the caller has stored at end(), within room().
  void extend(std::size_t count) { size_ += count; }
  /// Keeps the characters from `from` on, at the start.
  void dropFront(std::size_t from) {
    std::memmove(text_.data(), text_.data() + from, size_ - from);
    size_ -= from;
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
