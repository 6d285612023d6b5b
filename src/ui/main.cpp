// zavotrel: the window. Starts into the main window; closing it ends the program.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "conversion/temporary_file.hpp"
#include "settings/qsettings_store.hpp"
#include "spreadsheet/object_model/availability_probe.hpp"
#include "ui/form1.hpp"
#include "ui/form1_texts.hpp"
#include "ui/opened_paths.hpp"
#include "ui/program_folder.hpp"
#include "ui/qt_dialog_provider.hpp"

namespace {

// Qt's messages while it connects to the display: held back, because without a display Qt
// prints several lines and aborts; one clear line serves the user better.
struct HeldMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};
std::vector<HeldMessage> heldMessages;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs("zavotrel: no display available; the window needs a graphical desktop. "
               "Use zavotrel-cli to convert from a terminal.\n",
               stderr);
    std::_Exit(EXIT_FAILURE);
  }
  heldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
}

void ReleaseStartupMessages() {
  qInstallMessageHandler(nullptr);
  for (const HeldMessage& message : heldMessages) {
    const QMessageLogContext context(message.file, message.line, message.function, message.category);
    qt_message_output(message.type, context, message.text);
  }
  heldMessages.clear();
}

void ExitAtOnce() {
  zavotrel::conversion::RemoveLiveTemporaryFilesForSignal();
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

// `zavotrel --snapshot FILE.png` saves a picture of the loaded window and ends: for the
// documentation and for checking the layout on a machine without a screen to look at.
QString SnapshotFile(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--snapshot"));
  return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(HoldStartupMessage);
  QApplication app(argc, argv);
  ReleaseStartupMessages();
  QApplication::setOrganizationName(QStringLiteral("Kestrune"));
  QApplication::setApplicationName(QStringLiteral("Zavotrel"));

  // An unsafe temporary folder is named by the availability probe below, which then ends the program.
  static_cast<void>(zavotrel::conversion::RemoveStrayTemporaryFiles());
  // A save past the file-size limit then fails with EFBIG and is reported like a full disk,
  // instead of the signal ending the program with its temporary files left behind.
  std::signal(SIGXFSZ, SIG_IGN);

  zavotrel::settings::QSettingsStore settings;
  zavotrel::ui::QtDialogProvider dialogs;
  zavotrel::ui::Form1Services services{
      .settings = settings,
      .dialogs = dialogs,
      .programFolder = zavotrel::ui::ProgramFolder(),
      .homePageDie = zavotrel::ui::RollHundredSidedDie,
      .desktopFolder = {},
      .documentsFolder = {},
      .homeFolder = {},
      .settingsFile = QString::fromStdString(settings.FilePath()),
      .availabilityProbe =
          [](const std::function<void(const std::string&)>& notify) {
            std::string folder;
            try {
              folder = zavotrel::conversion::PrivateTemporaryFolder();
            } catch (const std::exception& error) {
              notify(error.what());
              return false;
            }
            return zavotrel::spreadsheet::ExcelAvailabilityProbe(folder, notify);
          },
      .exitNow = ExitAtOnce,
  };
  zavotrel::ui::Form1 form(services);
  dialogs.SetOwner(&form);
  settings.SetWriteFailureHandler([&](const std::string& file) {
    dialogs.ShowWarning(form.ApplicationTitle(),
                        QString::fromUtf8(zavotrel::ui::texts::kSettingsNotSaved).arg(QString::fromStdString(file)));
  });

  if (!form.Load()) return EXIT_FAILURE;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) form.FitInto(screen->availableGeometry());
  form.show();
  // Listed once the window shows, so a large folder is scanned under its hourglass.
  const QStringList opened = zavotrel::ui::OpenedPaths(QApplication::arguments());
  if (!opened.isEmpty()) QTimer::singleShot(0, &form, [&form, opened] { form.AddPathsFromDesktop(opened); });
  const QString snapshot = SnapshotFile(QApplication::arguments());
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(500, &form, [&] { QApplication::exit(form.grab().save(snapshot) ? EXIT_SUCCESS : EXIT_FAILURE); });
  }
  return app.exec();
}
