#include "ui/number_convention_frame.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "settings/settings_keys.hpp"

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
  const int stored = QString::fromStdString(settings.Read(key, "0")).toInt(&ok);
  box->setCurrentIndex(ok && stored >= 0 && stored < box->count() ? stored : 0);
  QObject::connect(box, &QComboBox::currentIndexChanged, box,
                   [&settings, key](int index) { settings.Write(key, std::to_string(index)); });
  // Moves over the drop-down must not reach the frame's hover rule.
  box->setAttribute(Qt::WA_NoMousePropagation);
  return box;
}

}  // namespace

NumberConventionFrame::NumberConventionFrame(settings::SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  setObjectName(QStringLiteral("NumberConventionFrame"));
  numbers_ = MakeBox(this, "NumbersCombo", kNumberEntries, settings_, settings::kNumberLocaleKey);
  dates_ = MakeBox(this, "DatesCombo", kDateEntries, settings_, settings::kDateOrderKey);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The label names its drop-down for screen readers, and its letter focuses it.
  auto* numbersLabel = new QLabel(QStringLiteral("Num&bers:"), this);
  numbersLabel->setBuddy(numbers_);
  numbers_->setToolTip(QStringLiteral("How numbers are written in the files; Auto lets each file decide"));
  layout->addWidget(numbersLabel);
  layout->addWidget(numbers_, 1);
  layout->addSpacing(8);
  auto* datesLabel = new QLabel(QStringLiteral("&Dates:"), this);
  datesLabel->setBuddy(dates_);
  dates_->setToolTip(QStringLiteral("Whether dates give the month or the day first; Auto lets each file decide"));
  layout->addWidget(datesLabel);
  layout->addWidget(dates_, 1);
}

spreadsheet::ConventionChoice NumberConventionFrame::Choice() const {
  return {static_cast<spreadsheet::DecimalChoice>(numbers_->currentIndex()),
          static_cast<spreadsheet::DateChoice>(dates_->currentIndex())};
}

}  // namespace zavotrel::ui
