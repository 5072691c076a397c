/*
 * Connects a simulated program to standard input, output and error by direct system calls. Error
 * text gathers in a buffer, written out before program output, before a read that may wait, at
 * 65536 bytes and on destruction, so messages keep their place among the output. Input is read
 * ahead in blocks and handed out byte by byte.
 */
#include "platform/host_sim_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_platform.h"
#include "platform/whole_files.h"

namespace ma85 {

namespace {

/// False (errno telling why) when the bytes could not all be written.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so terminalOut would otherwise report a stale reason.
      if (n == 0) errno = ENOSPC;
      return false;  // a closed terminal: the run goes on without it
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HostSimHost::~HostSimHost() {
  flushErr();
}

std::optional<std::string> HostSimHost::readFile(const std::string& name, std::string& why) {
  HostFileSystem files;
  std::string bytes;
  if (!readWholeFile(files, name, bytes)) {
    why = files.lastError();
    return std::nullopt;
  }
  return bytes;
}

void HostSimHost::terminalOut(std::string_view bytes) {
  flushErr();
  // The run goes on; its end says that output was lost.
  if (!writeAll(1, bytes.data(), bytes.size()) && outFailure_.empty())
    outFailure_ = std::strerror(errno);
}

int HostSimHost::terminalIn() {
  if (inAt_ == in_.size()) {
    in_.clear();
    inAt_ = 0;
    // The end is remembered: later calls give -1 without reading again.
    if (inEnded_) return -1;
    flushErr();
    char block[4096];
    ssize_t n;
    do {
      n = ::read(0, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      inEnded_ = true;
      return -1;
    }
    in_.assign(block, static_cast<std::size_t>(n));
  }
  // Byte 0xFF comes back as 255, distinct from the -1 for ended input.
  return static_cast<unsigned char>(in_[inAt_++]);
}

bool HostSimHost::terminalInputReady() {
  if (inAt_ < in_.size() || inEnded_) return true;
  pollfd p{0, POLLIN, 0};
  // A hang-up counts as ready too, since a read then returns at once.
  return ::poll(&p, 1, 0) > 0;
}

bool HostSimHost::terminalEchoes() {
  if (echoes_ < 0) echoes_ = ::isatty(0) ? 1 : 0;
  return echoes_ == 1;
}

void HostSimHost::err(std::string_view text) {
  err_.append(text);
  if (err_.size() >= 65536) flushErr();
}

void HostSimHost::flushErr() {
  writeAll(2, err_.data(), err_.size());
  err_.clear();
}

}  // namespace ma85
