#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zavotrel::ui {

// Every dialog the main window shows, and the one request it makes of the desktop. The window
// goes through this interface only, so tests can script the answers.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;

  // A plain notice: OK button only, no icon. Texts may hold CR, LF or CR LF line breaks.
  virtual void ShowNotice(const QString& title, const QString& text) = 0;
  // An error message: OK button only, exclamation icon.
  virtual void ShowWarning(const QString& title, const QString& text) = 0;
  // A question with Yes and No, no icon; true only for Yes.
  virtual bool AskYesNo(const QString& title, const QString& text) = 0;
  // A one-line text prompt; nothing when cancelled.
  virtual std::optional<QString> AskText(const QString& title, const QString& prompt, const QString& defaultText) = 0;
  // Files to open, several allowed; `filters` are Qt name filters ("CSV Files (*.csv)"), the first
  // one active; the dialog starts in `initialFolder`. Empty when cancelled.
  virtual QStringList PickFilesToOpen(const QString& title, const QStringList& filters,
                                      const QString& initialFolder) = 0;
  // An existing folder, starting at `initialFolder` when that is not empty; empty when cancelled.
  virtual QString PickFolder(const QString& title, const QString& initialFolder) = 0;
  // Asks the desktop to open a web page or a folder in its usual program; failures stay silent.
  virtual void OpenInDesktop(const QUrl& url) = 0;
};

}  // namespace zavotrel::ui
