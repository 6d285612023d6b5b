#pragma once
#include <QWidget>

#include "settings/settings_store.hpp"
#include "spreadsheet/csv/number_convention.hpp"

class QComboBox;

namespace zavotrel::ui {

// "Numbers and dates": two drop-downs that fix how numbers and dates are read, or leave it to
// each file ("Auto", the default). Restored from the settings when made and stored the moment
// either changes, like the mode.
class NumberConventionFrame final : public QWidget {
 public:
  NumberConventionFrame(settings::SettingsStore& settings, QWidget* parent);

  spreadsheet::ConventionChoice Choice() const;
  QComboBox* NumbersBox() const { return numbers_; }
  QComboBox* DatesBox() const { return dates_; }

 private:
  QComboBox* numbers_;
  QComboBox* dates_;
};

}  // namespace zavotrel::ui
