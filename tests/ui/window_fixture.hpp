#pragma once
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "scripted_dialogs.hpp"
#include "settings/qsettings_store.hpp"
#include "ui/form1.hpp"

namespace zavotrel::testing {

// A main window over a settings file and a program folder of its own, with scripted dialogs,
// a home-page die that never wins and an engine that is always available.
class WindowFixture {
 public:
  WindowFixture();

  // Settings as a previous run would have left them; call before MakeWindow.
  void Store(const std::string& key, const std::string& value) { settings->Write(key, value); }
  std::string Stored(const std::string& key) const { return settings->Read(key, "<absent>"); }

  // Puts the shipped pointer files into the program folder.
  void InstallPointerFiles();

  ui::Form1& MakeWindow();
  // MakeWindow, Load, show, and wait until the window is exposed.
  ui::Form1& LoadAndShow();
  // Closes the window and starts it again over the same settings file.
  ui::Form1& Restart();
  // Handles events until the window's conversion run has ended; false when it has not ended
  // within `timeoutMs`.
  static bool WaitForRunEnd(ui::Form1& form, int timeoutMs = 60000);

  QTemporaryDir root;
  QString programFolder;
  QString desktopFolder;
  QString documentsFolder;
  QString homeFolder;
  std::unique_ptr<settings::QSettingsStore> settings;
  ScriptedDialogs dialogs;
  int homePageDraw = 1;
  bool engineAvailable = true;
  int exitRequests = 0;
  std::unique_ptr<ui::Form1> window;
};

}  // namespace zavotrel::testing
