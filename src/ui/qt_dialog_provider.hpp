#pragma once
#include <QPointer>
#include <QWidget>

#include "ui/dialog_provider.hpp"

namespace zavotrel::ui {

// The real dialogs: modal Qt dialogs owned by the main window.
class QtDialogProvider final : public DialogProvider {
 public:
  void SetOwner(QWidget* owner) { owner_ = owner; }

  void ShowNotice(const QString& title, const QString& text) override;
  void ShowWarning(const QString& title, const QString& text) override;
  bool AskYesNo(const QString& title, const QString& text) override;
  std::optional<QString> AskText(const QString& title, const QString& prompt, const QString& defaultText) override;
  QStringList PickFilesToOpen(const QString& title, const QStringList& filters, const QString& initialFolder) override;
  QString PickFolder(const QString& title, const QString& initialFolder) override;
  void OpenInDesktop(const QUrl& url) override;

 private:
  QPointer<QWidget> owner_;
};

// Message texts are written with CR LF or lone CR line breaks; Qt's labels break only at LF.
QString WithLineFeeds(const QString& text);

}  // namespace zavotrel::ui
