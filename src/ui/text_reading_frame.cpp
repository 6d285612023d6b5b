/*
 * Builds the encoding and separator drop-downs from fixed entry tables, each item's data holding
 * the value the settings keep. MakeBox restores the stored value and writes the new one on every
 * change. Encoding returns the chosen item's data, while Separator maps the chosen row to
 * kSeparatorChars.
 */
#include "ui/text_reading_frame.hpp"

#include <QComboBox>

#include "settings/settings_keys.hpp"
#include "ui/labelled_boxes.hpp"

namespace zavotrel::ui {
namespace {

// One row of a drop-down: the caption the list shows and the stored value.
struct Entry {
  const char* caption;
  const char* value;  // what the settings keep; empty for Auto
};

// The code pages users meet most, by the names iconv knows them by.
constexpr Entry kEncodingEntries[] = {
    {"Auto", ""},
    {"UTF-8", "UTF-8"},
    {"UTF-16", "UTF-16"},
    {"Windows-1252 (Western)", "WINDOWS-1252"},
    {"Windows-1250 (Central European)", "WINDOWS-1250"},
    {"ISO-8859-2 (Central European)", "ISO-8859-2"},
    {"Windows-1251 (Cyrillic)", "WINDOWS-1251"},
    {"KOI8-R (Cyrillic)", "KOI8-R"},
    {"Windows-1253 (Greek)", "WINDOWS-1253"},
    {"ISO-8859-7 (Greek)", "ISO-8859-7"},
    {"Windows-1254 (Turkish)", "WINDOWS-1254"},
    {"Windows-1257 (Baltic)", "WINDOWS-1257"},
    {"Shift_JIS (Japanese)", "SHIFT_JIS"},
    {"GB18030 (Chinese)", "GB18030"},
    {"Big5 (Traditional Chinese)", "BIG5"},
    {"EUC-KR (Korean)", "EUC-KR"},
};
// Separators by name, since a bare ";" or tab reads badly in a settings file.
constexpr Entry kSeparatorEntries[] = {
    {"Auto", ""}, {"Comma (,)", "comma"}, {"Semicolon (;)", "semicolon"},
    {"Tab", "tab"}, {"Pipe (|)", "pipe"},  {"Space", "space"},
};
// The separator for each row of kSeparatorEntries, in the same order; 0 stands for Auto.
constexpr char kSeparatorChars[] = {0, ',', ';', '\t', '|', ' '};
// Keeps the two tables the same length, since Separator indexes this one by the box's row.
static_assert(std::size(kSeparatorChars) == std::size(kSeparatorEntries));

// entries is auto so that tables of different lengths can be passed.
QComboBox* MakeBox(QWidget* parent, const char* name, const auto& entries, settings::SettingsStore& settings,
                   const char* key) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  for (const Entry& entry : entries) box->addItem(QString::fromUtf8(entry.caption), QString::fromUtf8(entry.value));
  // A value no entry has (an older list, a hand edit) falls back to Auto.
  box->setCurrentIndex(std::max(0, box->findData(QString::fromStdString(settings.Read(key, "")))));
  // settings is captured by reference, so the store must outlive the box.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, &settings, key](int index) {
    // Stores the value, not the row: choosing Semicolon writes "semicolon".
    settings.Write(key, box->itemData(index).toString().toStdString());
  });
  return box;
}

}  // namespace

TextReadingFrame::TextReadingFrame(settings::SettingsStore& settings, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TextReadingFrame"));
  encoding_ = MakeBox(this, "EncodingCombo", kEncodingEntries, settings, settings::kEncodingKey);
  separator_ = MakeBox(this, "SeparatorCombo", kSeparatorEntries, settings, settings::kSeparatorKey);
  LayOutLabelledBoxes(
      this, {{"Encodin&g:", encoding_, "The code page every file is read in; Auto finds it for each file"},
             {"S&eparator:", separator_, "The character between the fields of every file; Auto finds it for each file"}});
}

// Reads the item's data, so Auto gives an empty string.
std::string TextReadingFrame::Encoding() const { return encoding_->currentData().toString().toStdString(); }

// currentIndex is -1 on an empty box; max turns that into row 0, which reads as Auto.
char TextReadingFrame::Separator() const { return kSeparatorChars[std::max(0, separator_->currentIndex())]; }

}  // namespace zavotrel::ui
