/*
 * Builds the main window over a temporary folder tree. The constructor makes program, desktop,
 * documents and home folders under one temporary root and a settings store over an INI file there.
 * MakeWindow hands these, the scripted dialogs and lambdas that read the fixture's fields at call
 * time to the window, and LoadAndShow and Restart both go through it.
 */
#include "window_fixture.hpp"

#include <QDir>
#include <QFile>
#include <QTest>

namespace zavotrel::testing {

// root is declared before the folder strings and the store, so it already exists when their paths
// are taken from it.
WindowFixture::WindowFixture()
    : programFolder(root.filePath(QStringLiteral("program"))),
      desktopFolder(root.filePath(QStringLiteral("Desktop"))),
      documentsFolder(root.filePath(QStringLiteral("Documents"))),
      homeFolder(root.filePath(QStringLiteral("home"))),
      settings(std::make_unique<settings::QSettingsStore>(root.filePath(QStringLiteral("Zavotrel.ini")).toStdString())) {
  QDir().mkpath(programFolder);
  QDir().mkpath(desktopFolder);
  QDir().mkpath(documentsFolder);
  QDir().mkpath(homeFolder);
}

void WindowFixture::InstallPointerFiles() {
  for (const char* name : {"HAND-M.CUR", "drag.ico"}) {
    QFile::copy(QStringLiteral(ZAVOTREL_ASSETS_DIR "/") + QLatin1String(name),
                programFolder + QLatin1Char('/') + QLatin1String(name));
  }
}

ui::Form1& WindowFixture::MakeWindow() {
  ui::Form1Services services{
      .settings = *settings,
      .dialogs = dialogs,
      .programFolder = programFolder,
      .homePageDie = [this] { return homePageDraw; },
      .desktopFolder = [this] { return desktopFolder; },
      .documentsFolder = [this] { return documentsFolder; },
      .homeFolder = [this] { return homeFolder; },
      .settingsFile = QString::fromStdString(settings->FilePath()),
      .availabilityProbe =
          [this](const std::function<void(const std::string&)>& notify) {
            // Only an unavailable engine is reported through notify.
            if (!engineAvailable) notify("engine unavailable");
            return engineAvailable;
          },
      .exitNow = [this] { ++exitRequests; },
  };
  window = std::make_unique<ui::Form1>(services);
  return *window;
}

ui::Form1& WindowFixture::LoadAndShow() {
  ui::Form1& form = MakeWindow();
  form.Load();
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was never shown");
  return form;
}

bool WindowFixture::WaitForRunEnd(ui::Form1& form, int timeoutMs) {
  return QTest::qWaitFor([&] { return !form.RunInProgress(); }, timeoutMs);
}

ui::Form1& WindowFixture::Restart() {
  // The window goes before the store it was given is replaced; answers left in the dialog queues
  // carry over, and only the log of shown dialogs is cleared.
  window.reset();
  const std::string file = settings->FilePath();
  settings = std::make_unique<settings::QSettingsStore>(file);
  dialogs.shown.clear();
  return LoadAndShow();
}

}  // namespace zavotrel::testing
