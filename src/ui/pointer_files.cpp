#include "ui/pointer_files.hpp"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace zavotrel::ui {
namespace {

// ICONDIR (6 bytes) followed by 16-byte entries; in a cursor file the entry's planes and bit
// count fields hold the hot spot instead.
constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr quint16 kIconType = 1;
constexpr quint16 kCursorType = 2;

quint16 ReadWord(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}

}  // namespace

std::optional<QCursor> LoadPointerFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(1 << 20);
  if (bytes.size() < kDirectorySize + kEntrySize || ReadWord(bytes, 0) != 0) return std::nullopt;
  const quint16 type = ReadWord(bytes, 2);
  if ((type != kIconType && type != kCursorType) || ReadWord(bytes, 4) == 0) return std::nullopt;

  // Qt's ico image reader understands both containers; it only lacks the hot spot.
  const QImage image = QImage::fromData(bytes, type == kCursorType ? "CUR" : "ICO");
  if (image.isNull()) return std::nullopt;

  int hotX = image.width() / 2;
  int hotY = image.height() / 2;
  if (type == kCursorType) {
    hotX = qBound(0, int(ReadWord(bytes, kDirectorySize + 4)), image.width() - 1);
    hotY = qBound(0, int(ReadWord(bytes, kDirectorySize + 6)), image.height() - 1);
  }
  return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

}  // namespace zavotrel::ui
