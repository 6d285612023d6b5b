// The input list's handlers: adding through the dialog and by dropping, reordering by dragging,
// removing, clearing, the folder import and the sample files.
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>

#include "filelist/dropped_paths.hpp"
#include "filelist/folder_scan.hpp"
#include "filelist/folder_import.hpp"
#include "filelist/list_editing.hpp"
#include "filelist/sample_files.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"
#include "settings/settings_keys.hpp"
#include "ui/display_text.hpp"
#include "ui/form1.hpp"
#include "ui/form1_texts.hpp"
#include "ui/pointer_files.hpp"
#include "ui/window_file_list.hpp"
#include "ui/window_host.hpp"

namespace zavotrel::ui {
namespace {

// Screen rows (pixels from the top of the screen) that decide which neighbour of the entry
// reached while dragging is brought into view: above it higher up, below it further down.
constexpr double kScrollUpAbove = 305;
constexpr double kScrollDownFrom = 365;

// The dropped data's local files and folders, in the data's own order.
QStringList DroppedLocalPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

// Exchanges two entries' texts as the list's own rule does; false when they stay, as twins with
// equal texts do, so that a path is never moved past its twin.
bool ExchangeItemTexts(QTreeWidgetItem& first, QTreeWidgetItem& second) {
  std::string firstText = first.text(0).toStdString();
  std::string secondText = second.text(0).toStdString();
  if (!filelist::ExchangeEntryTexts(firstText, secondText)) return false;
  first.setText(0, QString::fromStdString(firstText));
  second.setText(0, QString::fromStdString(secondText));
  return true;
}

}  // namespace

void Form1::ConnectListEvents() {
  // Entries move only by exchanging texts, never by Qt's own item dragging.
  listView1_->setDragEnabled(false);
  listView1_->setAcceptDrops(true);
  listView1_->viewport()->setAcceptDrops(true);
  listView1_->viewport()->setMouseTracking(true);
  listView1_->viewport()->installEventFilter(this);
  listView1_->installEventFilter(this);
  connect(listView1_, &QTreeWidget::itemPressed, this, [this] { ListView1ItemClick(); });
  connect(listView1_, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelectedEntry(); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listView1_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Delete removes, whatever modifier keys are held.
    if (key->key() == Qt::Key_Delete) {
      RemoveSelectedEntry();
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      MoveSelectedEntry(key->key() == Qt::Key_Up ? -1 : 1);
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched) != nullptr) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* button = static_cast<QPushButton*>(watched);
    if (enter && !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (button->isEnabled()) button->click();
      return true;
    }
    return false;
  }
  if (watched != listView1_->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      buttonIsDown_ = true;
      return false;
    case QEvent::MouseButtonRelease:
      buttonIsDown_ = false;
      listView1_->viewport()->setCursor(Qt::ArrowCursor);
      return false;
    case QEvent::MouseMove:
      ListView1MouseMove(*static_cast<QMouseEvent*>(event));
      // While an entry is held the list must not drag its selection along: the held entry moves
      // only by the exchange above.
      return buttonIsDown_;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      ListView1DragOver(*static_cast<QDragMoveEvent*>(event));
      return true;
    case QEvent::Drop:
      ListView1Drop(*static_cast<QDropEvent*>(event));
      return true;
    case QEvent::ToolTip: {
      // An entry shows its whole path, elsewhere the list's own hint; both in lines of a
      // readable length.
      const auto* help = static_cast<QHelpEvent*>(event);
      const QTreeWidgetItem* item = listView1_->itemAt(help->pos());
      const QString tip = item ? item->text(0) : listView1_->toolTip();
      QToolTip::showText(help->globalPos(), WrapToolTip(tip), listView1_->viewport());
      return true;
    }
    default:
      return false;
  }
}

void Form1::ListView1ItemClick() {
  if (auto cursor = LoadPointerFile(services_.programFolder + QStringLiteral("/drag.ico"))) {
    listView1_->viewport()->setCursor(*cursor);
  }
  const QList<QTreeWidgetItem*> selected = listView1_->selectedItems();
  draggedItem_ = selected.isEmpty() ? QPersistentModelIndex()
                                    : QPersistentModelIndex(listView1_->model()->index(
                                          listView1_->indexOfTopLevelItem(selected.front()), 0));
}

void Form1::ListView1MouseMove(const QMouseEvent& event) {
  if (!IsBusy()) SetPointer(host::MousePointer::Arrow);
  if (!buttonIsDown_) return;
  QTreeWidgetItem* target = listView1_->itemAt(event.position().toPoint());
  if (target == nullptr || !draggedItem_.isValid()) return;
  QTreeWidgetItem* dragged = listView1_->topLevelItem(draggedItem_.row());
  if (dragged == nullptr || dragged == target) return;

  if (!ExchangeItemTexts(*dragged, *target)) return;
  listView1_->setCurrentItem(target);
  const int row = listView1_->indexOfTopLevelItem(target);
  draggedItem_ = QPersistentModelIndex(listView1_->model()->index(row, 0));

  const double screenRow = event.globalPosition().y();
  if (screenRow < kScrollUpAbove && row >= 1) {
    listView1_->scrollToItem(listView1_->topLevelItem(row - 1));
  } else if (screenRow >= kScrollDownFrom && row + 1 < listView1_->topLevelItemCount()) {
    listView1_->scrollToItem(listView1_->topLevelItem(row + 1));
  }
}

void Form1::MoveSelectedEntry(int step) {
  QTreeWidgetItem* moved = listView1_->currentItem();
  if (moved == nullptr || !moved->isSelected()) return;
  const int row = listView1_->indexOfTopLevelItem(moved);
  QTreeWidgetItem* neighbour = listView1_->topLevelItem(row + step);
  if (neighbour == nullptr) return;
  if (!ExchangeItemTexts(*moved, *neighbour)) return;
  listView1_->setCurrentItem(neighbour);
  listView1_->scrollToItem(neighbour);
}

void Form1::ListView1DragOver(QDragMoveEvent& event) {
  // Only a list of files is welcome; anything else is refused.
  if (DroppedLocalPaths(event.mimeData()).isEmpty()) {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
    return;
  }
  event.acceptProposedAction();
}

void Form1::ListView1Drop(QDropEvent& event) {
  const QStringList paths = DroppedLocalPaths(event.mimeData());
  if (paths.isEmpty()) {
    event.ignore();
    return;
  }
  event.acceptProposedAction();
  std::vector<std::string> dropped;
  for (const QString& path : paths) dropped.push_back(path.toStdString());
  for (const std::string& path : filelist::DroppedPathsToAppend(dropped, *host_)) fileList_->Append(path);
}

void Form1::RemoveSelectedEntry() {
  const QList<QTreeWidgetItem*> selected = listView1_->selectedItems();
  std::optional<int> position;
  if (!selected.isEmpty()) position = listView1_->indexOfTopLevelItem(selected.front()) + 1;
  filelist::RemoveSelectedUnlessBusy(*fileList_, position, IsBusy());
}

void Form1::PushButton1Click() {
  host::Trap trap(*host_, host::ErrorLocation("Form1", "PushButton1_Click"));
  QStringList chosen;
  trap.Run(100, [&] {
    QStringList filters;
    for (const char* filter : texts::kAddFilesFilters) filters << QString::fromUtf8(filter);
    const QString last = QString::fromStdString(services_.settings.Read(settings::kLastFilesFolderKey, ""));
    chosen = services_.dialogs.PickFilesToOpen(QString::fromUtf8(texts::kAddFilesTitle), filters,
                                               last.isEmpty() ? DefaultBrowseFolder() : last);
  });
  if (chosen.isEmpty()) return;  // cancelled
  trap.Run(101, [&] {
    services_.settings.Write(settings::kLastFilesFolderKey, QFileInfo(chosen.front()).absolutePath().toStdString());
  });
  if (chosen.size() == 1) {
    // One file: its full path exactly as the dialog gave it.
    trap.Run(102, [&] { fileList_->Append(chosen.front().toStdString()); });
    return;
  }
  // Several: each name joined to its folder and cleaned, so a file in "/" is "/name".
  for (const QString& path : chosen) {
    trap.Run(104, [&] {
      const QFileInfo file(path);
      fileList_->Append(host::CollapseBackslashes(file.path().toStdString() + "/" + file.fileName().toStdString()));
    });
  }
}

void Form1::AddPathsFromDesktop(const QStringList& paths) {
  host::Trap trap(*host_, host::ErrorLocation("Form1", "AddPathsFromDesktop"));
  for (const QString& given : paths) {
    // A file manager may hand over addresses rather than paths.
    const QUrl url(given);
    const QString path = url.isLocalFile() ? url.toLocalFile() : given;
    const QFileInfo info(path);
    if (!info.isDir()) {
      // Kept even when missing: the run then says what became of it.
      trap.Run(100, [&] { fileList_->Append(info.absoluteFilePath().toStdString()); });
      continue;
    }
    // A folder brings what "Add All CSV File(s) In Folder" would bring from it, with the
    // extension last used there, without asking for it.
    const std::string extension = services_.settings.Read(settings::kExtensionKey, "csv");
    trap.Run(102, [&] { SetPointer(host::MousePointer::Hourglass); });
    std::vector<std::string> found;
    trap.Run(104, [&] { found = filelist::ScanFolderForFiles(info.absoluteFilePath().toStdString(), extension, *host_); });
    for (const std::string& file : found) trap.Run(106, [&] { fileList_->Append(file); });
    trap.Run(108, [&] { SetPointer(host::MousePointer::Arrow); });
  }
}

void Form1::PushButton4Click() {
  const auto pick = [this](const std::string& title, const std::string& initial) {
    return PickFolder(QString::fromStdString(title), QString::fromStdString(initial)).toStdString();
  };
  filelist::ImportFolder(services_.settings, *fileList_, *host_, pick);
}

void Form1::PushButton6Click() {
  host::Trap trap(*host_, host::ErrorLocation("Form1", "PushButton6_Click"));
  trap.Run(100, [&] { filelist::ClearUnlessBusy(*fileList_, IsBusy()); });
}

void Form1::PushButton7Click() {
  const auto openFolder = [this](const std::string& folder) {
    services_.dialogs.OpenInDesktop(QUrl::fromLocalFile(QString::fromStdString(folder)));
  };
  filelist::LoadSampleFiles(services_.settings, *fileList_, services_.programFolder.toStdString(), *host_,
                            openFolder);
}

}  // namespace zavotrel::ui
