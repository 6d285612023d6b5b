/*
 * A DialogProvider for tests that answers each dialog from a queue filled beforehand and logs
 * every dialog in the order it appears. Each method first logs through Record, which also calls
 * the optional whileShown hook, then takes the front of its own queue, falling back to No, cancel
 * or an empty result when that queue is empty. OpenInDesktop only collects URLs, and Kinds lists
 * the logged kinds for order checks.
 */
#pragma once
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>
#include <optional>

#include "ui/dialog_provider.hpp"

namespace zavotrel::testing {

// Dialogs with scripted answers; every dialog shown is recorded in order.
class ScriptedDialogs final : public ui::DialogProvider {
 public:
  struct Shown {
    QString kind;  // notice, warning, question, text, files, folder
    QString title;
    QString text;
  };

  QVector<Shown> shown;
  QVector<QUrl> opened;
  QQueue<bool> yesNoAnswers;                    // No when empty
  QQueue<std::optional<QString>> textAnswers;   // cancelled when empty
  QQueue<QStringList> fileAnswers;              // cancelled when empty
  QQueue<QString> folderAnswers;                // cancelled when empty
  QStringList lastFileFilters;
  QString lastInitialFolder;
  // Runs while a notice is up, as a user could act on the window meanwhile.
  std::function<void(const Shown&)> whileShown;

  void ShowNotice(const QString& title, const QString& text) override { Record("notice", title, text); }
  void ShowWarning(const QString& title, const QString& text) override { Record("warning", title, text); }
  bool AskYesNo(const QString& title, const QString& text) override {
    Record("question", title, text);
    // && stops at an empty queue, so no answer means No and nothing is dequeued.
    return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
  }
  std::optional<QString> AskText(const QString& title, const QString& prompt, const QString& defaultText) override {
    // The prompt and its default are logged together: prompt Name with default a becomes "Name
    // [a]".
    Record("text", title, prompt + QStringLiteral(" [") + defaultText + QStringLiteral("]"));
    // A queued nullopt cancels just as an empty queue does.
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
  }
  QStringList PickFilesToOpen(const QString& title, const QStringList& filters, const QString& initialFolder) override {
    Record("files", title, QString());
    lastFileFilters = filters;
    lastInitialFolder = initialFolder;
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
  }
  QString PickFolder(const QString& title, const QString& initialFolder) override {
    Record("folder", title, QString());
    // Shares lastInitialFolder with PickFilesToOpen, so it holds whichever of the two ran last.
    lastInitialFolder = initialFolder;
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
  }
  void OpenInDesktop(const QUrl& url) override { opened.append(url); }

  QStringList Kinds() const {
    QStringList kinds;
    for (const Shown& s : shown) kinds.append(s.kind);
    return kinds;
  }

 private:
  // The hook runs after the dialog is logged and before its method takes an answer, so it sees the
  // dialog as shown.back() and can still enqueue the answer for it.
  void Record(const char* kind, const QString& title, const QString& text) {
    shown.append({QString::fromLatin1(kind), title, text});
    if (whileShown) whileShown(shown.back());
  }
};

}  // namespace zavotrel::testing
