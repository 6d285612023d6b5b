#pragma once
#include <string>

namespace zavotrel::settings {

// Per-user text values, all under application name Kestrune and section Zavotrel. Values are
// UTF-8 text; a value is written at once, there is no save step and no delete.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored text, or defaultText when the key was never written. A key stored with the
  // empty text gives the empty text, not the default.
  virtual std::string Read(const std::string& key, const std::string& defaultText) const = 0;
  virtual void Write(const std::string& key, const std::string& text) = 0;

  // Defaults given as numbers or truth values become their text ("1", "0", "True", "False").
  // Separate names, not Read overloads: a string literal would otherwise pick the bool one.
  std::string ReadWithNumberDefault(const std::string& key, long long defaultNumber) const {
    return Read(key, std::to_string(defaultNumber));
  }
  std::string ReadWithTruthDefault(const std::string& key, bool defaultTruth) const {
    return Read(key, TruthText(defaultTruth));
  }

  static std::string TruthText(bool truth) { return truth ? "True" : "False"; }
};

}  // namespace zavotrel::settings
