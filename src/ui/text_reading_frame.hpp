#pragma once
#include <QWidget>

#include <string>

#include "settings/settings_store.hpp"

class QComboBox;

namespace zavotrel::ui {

// "Encoding" and "Separator": two drop-downs that fix how every input's text is read, or leave
// it to each file ("Auto", the default). Restored from the settings when made and stored the
// moment either changes, by the value chosen rather than its place in the list.
class TextReadingFrame final : public QWidget {
 public:
  TextReadingFrame(settings::SettingsStore& settings, QWidget* parent);

  // The code page's name for iconv, empty for Auto.
  std::string Encoding() const;
  // The separator, 0 for Auto.
  char Separator() const;
  QComboBox* EncodingBox() const { return encoding_; }
  QComboBox* SeparatorBox() const { return separator_; }

 private:
  QComboBox* encoding_;
  QComboBox* separator_;
};

}  // namespace zavotrel::ui
