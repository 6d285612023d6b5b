#include "engine/text_joining.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "automation/text_decoding.hpp"
#include "engine/error_trap.hpp"

namespace zavotrel::engine {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
constexpr uint64_t kLinesPerCaption = 10000;

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now; false when the system reported an error.
  bool Close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_ = -1;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("Cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Splits decoded text into lines and writes each with CR LF, counting them for the captions.
class LineCopier {
 public:
  LineCopier(Host& host, Trap& trap, const std::string& source, const std::string& destination, int fd)
      : host_(host), trap_(trap), source_(source), destination_(destination), fd_(fd) {
    out_.reserve(kChunkBytes + kChunkBytes / 2);
  }

  void Copy(int sourceFd) {
    automation::StreamingTextDecoder decoder(source_);
    std::string raw(kChunkBytes, '\0');
    std::string decoded;
    for (;;) {
      const ssize_t got = ::read(sourceFd, raw.data(), raw.size());
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowFileError("Cannot read", source_);
      }
      decoded.clear();
      if (got == 0) {
        decoder.Finish(decoded);
        Split(decoded);
        break;
      }
      decoder.Decode(std::string_view(raw.data(), static_cast<std::size_t>(got)), decoded);
      Split(decoded);
    }
    // A last line without a line end still gets one.
    if (!partial_.empty()) {
      Emit(partial_);
      partial_.clear();
    }
    Flush();
  }

 private:
  void Split(std::string_view text) {
    std::size_t at = 0;
    if (afterCarriageReturn_ && !text.empty()) {
      if (text.front() == '\n') at = 1;  // the LF of a CR LF split between two pieces
      afterCarriageReturn_ = false;
    }
    const char* base = text.data();
    const std::size_t size = text.size();
    while (at < size) {
      const void* lf = std::memchr(base + at, '\n', size - at);
      const std::size_t lfAt = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : size;
      const void* cr = std::memchr(base + at, '\r', lfAt - at);
      const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : lfAt;
      if (end == size) {
        partial_.append(text.substr(at));
        return;
      }
      if (partial_.empty()) {
        Emit(text.substr(at, end - at));
      } else {
        partial_.append(text.substr(at, end - at));
        Emit(partial_);
        partial_.clear();
      }
      std::size_t next = end + 1;
      if (base[end] == '\r') {
        if (next < size && base[next] == '\n')
          ++next;
        else if (next == size)
          afterCarriageReturn_ = true;
      }
      at = next;
    }
  }

  void Emit(std::string_view line) {
    if (++lines_ % kLinesPerCaption == 0) {
      trap_.Run(114, [&] {
        host_.SetProgressCaption("Processing string " + std::to_string(lines_) + " in file " + source_);
        host_.Repaint();
        host_.Yield();
      });
    }
    out_.append(line);
    out_.append("\r\n");
    if (out_.size() >= kChunkBytes) Flush();
  }

  void Flush() {
    WriteAll(fd_, out_, destination_);
    out_.clear();
  }

  Host& host_;
  Trap& trap_;
  const std::string& source_;
  const std::string& destination_;
  int fd_;
  std::string out_;
  std::string partial_;  // a line whose end has not arrived yet
  bool afterCarriageReturn_ = false;
  uint64_t lines_ = 0;  // wide, so that no file is long enough to overflow it
};

}  // namespace

bool JoinFilesFSO(Host& host, const std::string& source, const std::string& destination, int32_t index) {
  Trap trap(host, ErrorLocation("Main", "JoinFilesFSO"));
  const bool fresh = index < 2;
  Descriptor out;
  Descriptor in;
  off_t lengthBefore = 0;
  bool complete = false;

  trap.Run(100, [&] { host.SetProgressCaption("Processing file " + source); });
  trap.Run(102, [&] { host.Repaint(); });
  trap.Run(104, [&] {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : O_APPEND);
    Descriptor fd(::open(destination.c_str(), flags, 0666));
    if (!fd) ThrowFileError("Cannot open", destination);
    struct stat info {};
    if (!fresh && ::fstat(fd.Get(), &info) == 0) lengthBefore = info.st_size;
    out = std::move(fd);
  });
  trap.Run(106, [&] {
    Descriptor fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) ThrowFileError("Cannot open", source);
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode))
      throw std::runtime_error("Cannot read " + source + ": it is a folder, not a file");
    in = std::move(fd);
  });
  // Lines are counted (108, 112) and the caption kept (114) inside the copy; reading, decoding
  // and writing a line is 116. Without both files there is nothing to copy.
  if (out && in) {
    LineCopier copier(host, trap, source, destination, out.Get());
    complete = trap.Run(116, [&] { copier.Copy(in.Get()); });
    // Half a file is worse than none: take back the lines that did arrive.
    if (!complete && ::ftruncate(out.Get(), lengthBefore) != 0) {
      // The failure has been reported already; nothing more can be done here.
    }
  }
  trap.Run(120, [&] { in.Close(); });
  const bool closed = trap.Run(122, [&] {
    if (!out.Close()) ThrowFileError("Cannot write", destination);
  });
  return complete && closed;
}

}  // namespace zavotrel::engine
