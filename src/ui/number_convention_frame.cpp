/*
 * Builds a row of two drop-downs, one for how numbers are written and one for date order, each
 * restored from and saved to its own settings key as an entry index. Choice casts the current
 * indexes into the spreadsheet convention enums, so the entry order must match those enums.
 */
#include "ui/number_convention_frame.hpp"

#include <QComboBox>

#include "settings/settings_keys.hpp"
#include "ui/labelled_boxes.hpp"

namespace zavotrel::ui {
namespace {

// Entries in the order of DecimalChoice and DateChoice.
constexpr const char* kNumberEntries[] = {"Auto", "1,234.56 (decimal point)", "1.234,56 (decimal comma)"};
constexpr const char* kDateEntries[] = {"Auto", "Month first (1/5/2020)", "Day first (5/1/2020)"};

QComboBox* MakeBox(QWidget* parent, const char* name, const auto& entries, settings::SettingsStore& settings,
                   const char* key) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  for (const char* entry : entries) box->addItem(QString::fromUtf8(entry));
  bool ok = false;
  // A stored value that is missing, not a number or outside the entries, such as "5" with three
  // entries, falls back to index 0, Auto.
  const int stored = QString::fromStdString(settings.Read(key, "0")).toInt(&ok);
  box->setCurrentIndex(ok && stored >= 0 && stored < box->count() ? stored : 0);
  // Each change writes the new index at once; the box is the connection's context, so the
  // connection ends with the box, and settings, captured by reference, must outlive it.
  QObject::connect(box, &QComboBox::currentIndexChanged, box,
                   [&settings, key](int index) { settings.Write(key, std::to_string(index)); });
  return box;
}

}  // namespace

NumberConventionFrame::NumberConventionFrame(settings::SettingsStore& settings, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("NumberConventionFrame"));
  numbers_ = MakeBox(this, "NumbersCombo", kNumberEntries, settings, settings::kNumberLocaleKey);
  dates_ = MakeBox(this, "DatesCombo", kDateEntries, settings, settings::kDateOrderKey);
  LayOutLabelledBoxes(
      this, {{"Num&bers:", numbers_, "How numbers are written in the files; Auto lets each file decide"},
             {"&Dates:", dates_, "Whether dates give the month or the day first; Auto lets each file decide"}});
}

spreadsheet::ConventionChoice NumberConventionFrame::Choice() const {
  return {static_cast<spreadsheet::DecimalChoice>(numbers_->currentIndex()),
          static_cast<spreadsheet::DateChoice>(dates_->currentIndex())};
}

}  // namespace zavotrel::ui
