#pragma once
#include <map>
#include <string>

#include "settings/settings_store.hpp"

namespace zavotrel::settings {

// A store that lives only as long as the object: for tests and for runs that must not touch
// the user's settings.
class MemorySettingsStore final : public SettingsStore {
 public:
  std::string Read(const std::string& key, const std::string& defaultText) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultText : it->second;
  }
  void Write(const std::string& key, const std::string& text) override {
    values_[key] = text;
    ++writeCount_;
  }

  bool Contains(const std::string& key) const { return values_.count(key) != 0; }
  int WriteCount() const { return writeCount_; }

 private:
  std::map<std::string, std::string> values_;
  int writeCount_ = 0;
};

}  // namespace zavotrel::settings
