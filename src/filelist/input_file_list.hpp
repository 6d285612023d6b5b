#pragma once
#include <string>
#include <vector>

namespace zavotrel::filelist {

// The ordered list of input files: one path text per entry, duplicates allowed, positions from 1.
// The window implements it over its list control; MemoryFileList serves the command line and tests.
class InputFileList {
 public:
  virtual ~InputFileList() = default;
  virtual int Count() const = 0;
  virtual std::string Entry(int position) const = 0;
  virtual void Append(const std::string& path) = 0;
  virtual void Remove(int position) = 0;
  virtual void Clear() = 0;
};

class MemoryFileList final : public InputFileList {
 public:
  MemoryFileList() = default;
  explicit MemoryFileList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string Entry(int position) const override { return entries_.at(static_cast<std::size_t>(position - 1)); }
  void Append(const std::string& path) override { entries_.push_back(path); }
  void Remove(int position) override;
  void Clear() override { entries_.clear(); }

  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// True when some entry's text equals path exactly, letter case included.
bool ListContainsPath(const InputFileList& list, const std::string& path);

}  // namespace zavotrel::filelist
