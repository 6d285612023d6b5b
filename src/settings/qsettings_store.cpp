/*
 * Keeps settings in an INI file through QSettings, with every key placed under the kSection group.
 * Valid UTF-8 is written as readable text and any other bytes as a byte array, so Read returns
 * them unchanged. Each Write syncs to disk at once, and the failure handler fires only when a
 * write fails after a success.
 */
#include "settings/qsettings_store.hpp"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "settings/settings_keys.hpp"

namespace zavotrel::settings {
namespace {

QString GroupKey(const std::string& key) {
  return QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromStdString(key);
}

// Bytes count as UTF-8 only if decoding and re-encoding gives them back exactly, since invalid
// sequences decode to replacement characters.
bool IsUtf8(const QByteArray& bytes) {
  QString decoded = QString::fromUtf8(bytes);
  return decoded.toUtf8() == bytes;
}

}  // namespace

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kApplicationName),
                                            QString::fromLatin1(kSection))) {}

QSettingsStore::QSettingsStore(const std::string& iniFilePath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniFilePath), QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

std::string QSettingsStore::Read(const std::string& key, const std::string& defaultText) const {
  const QVariant value = settings_->value(GroupKey(key));
  // An invalid variant means the key was never written, so the caller's default applies.
  if (!value.isValid()) return defaultText;
  // Byte arrays come back as written; text was written from UTF-8.
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return value.toString().toStdString();
}

void QSettingsStore::Write(const std::string& key, const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  if (IsUtf8(bytes)) {
    settings_->setValue(GroupKey(key), QString::fromUtf8(bytes));
  } else {
    settings_->setValue(GroupKey(key), bytes);
  }
  settings_->sync();
  // lastWriteFailed_ reports a run of failing writes once, and the next successful write clears
  // it.
  const bool failed = settings_->status() != QSettings::NoError;
  if (failed && !lastWriteFailed_ && onWriteFailure_) onWriteFailure_(FilePath());
  lastWriteFailed_ = failed;
}

std::string QSettingsStore::FilePath() const { return settings_->fileName().toStdString(); }

}  // namespace zavotrel::settings
