#pragma once
#include <functional>
#include <memory>
#include <string>

#include "settings/settings_store.hpp"

class QSettings;

namespace zavotrel::settings {

// The per-user store: an INI file in the user's configuration folder
// (~/.config/Kestrune/Zavotrel.ini), every value in the group "Zavotrel", each write synced to
// disk at once. Values are byte strings: UTF-8 text is kept as readable text, anything else (the
// scrambled sample list is Latin-1) as an exact byte array, so every value reads back unchanged.
class QSettingsStore final : public SettingsStore {
 public:
  // Called with the file's path when a write could not reach the disk. Called once per run of
  // failures, not for every keystroke; the value stays readable for the rest of this session.
  using WriteFailureHandler = std::function<void(const std::string& filePath)>;

  // The user's own store.
  QSettingsStore();
  // A store kept in the given INI file, for tests and for pointing the program elsewhere.
  explicit QSettingsStore(const std::string& iniFilePath);
  ~QSettingsStore() override;

  std::string Read(const std::string& key, const std::string& defaultText) const override;
  void Write(const std::string& key, const std::string& text) override;

  void SetWriteFailureHandler(WriteFailureHandler handler) { onWriteFailure_ = std::move(handler); }
  std::string FilePath() const;

 private:
  std::unique_ptr<QSettings> settings_;
  WriteFailureHandler onWriteFailure_;
  bool lastWriteFailed_ = false;
};

}  // namespace zavotrel::settings
