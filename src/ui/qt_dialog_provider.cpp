#include "ui/qt_dialog_provider.hpp"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace zavotrel::ui {
namespace {

// Room the window manager's title bar takes beside the title: icon and buttons.
constexpr int kTitleBarExtra = 160;

// The width a dialog needs for its title to show whole in the title bar.
int WidthForTitle(const QWidget& dialog, const QString& title) {
  return dialog.fontMetrics().horizontalAdvance(title) * 5 / 4 + kTitleBarExtra;
}

// File names and paths end up in these texts: never let them be read as markup.
int RunMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, WithLineFeeds(text), buttons, owner);
  box.setTextFormat(Qt::PlainText);
  // A message box sizes itself to its text alone; a row of fixed width across its grid keeps a
  // short message from cutting its title.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(WidthForTitle(box, title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box.exec();
}

}  // namespace

QString WithLineFeeds(const QString& text) {
  QString result = text;
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

void QtDialogProvider::ShowNotice(const QString& title, const QString& text) {
  RunMessageBox(owner_, QMessageBox::NoIcon, title, text, QMessageBox::Ok);
}

void QtDialogProvider::ShowWarning(const QString& title, const QString& text) {
  RunMessageBox(owner_, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

bool QtDialogProvider::AskYesNo(const QString& title, const QString& text) {
  return RunMessageBox(owner_, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<QString> QtDialogProvider::AskText(const QString& title, const QString& prompt, const QString& defaultText) {
  QInputDialog dialog(owner_);
  dialog.setWindowTitle(title);
  dialog.setLabelText(WithLineFeeds(prompt));
  dialog.setTextValue(defaultText);
  dialog.setMinimumWidth(WidthForTitle(dialog, title));
  if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

QStringList QtDialogProvider::PickFilesToOpen(const QString& title, const QStringList& filters,
                                              const QString& initialFolder) {
  return QFileDialog::getOpenFileNames(owner_, title, initialFolder, filters.join(QLatin1String(";;")));
}

QString QtDialogProvider::PickFolder(const QString& title, const QString& initialFolder) {
  return QFileDialog::getExistingDirectory(owner_, title, initialFolder);
}

void QtDialogProvider::OpenInDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace zavotrel::ui
