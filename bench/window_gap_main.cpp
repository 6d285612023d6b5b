// zavotrel-bench-window IN.csv OUTDIR: converts IN.csv in the window, as "Start Converting" does,
// while a timer notes how late each of its ticks comes. The longest gap between two ticks is the
// longest time the window went without handling its events: no repaint, no answer to input.
// Prints key=value lines for the harness.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

#include "settings/memory_settings_store.hpp"
#include "ui/dialog_provider.hpp"
#include "ui/form1.hpp"

namespace {

constexpr int kTickMs = 2;

// Every notice is read at once; the run asks nothing else in one-to-one.
class AnsweringDialogs final : public zavotrel::ui::DialogProvider {
 public:
  void ShowNotice(const QString&, const QString& text) override { last = text; }
  void ShowWarning(const QString&, const QString& text) override { last = text; ++warnings; }
  bool AskYesNo(const QString&, const QString&) override { return true; }
  std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QStringList PickFilesToOpen(const QString&, const QStringList&, const QString&) override { return {}; }
  QString PickFolder(const QString&, const QString&) override { return {}; }
  void OpenInDesktop(const QUrl&) override {}
  QString last;
  int warnings = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zavotrel-bench-window IN.csv OUTDIR\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zavotrel::settings::MemorySettingsStore settings;
  AnsweringDialogs dialogs;
  zavotrel::ui::Form1 form({.settings = settings, .dialogs = dialogs, .programFolder = QString(),
                            .homePageDie = [] { return 1; }, .desktopFolder = {}, .documentsFolder = {},
                            .homeFolder = {}, .settingsFile = {}, .availabilityProbe = {}, .exitNow = {}});
  form.Load();
  form.show();
  form.Text1()->setText(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/'));
  new QTreeWidgetItem(form.ListView1(), QStringList{QString::fromLocal8Bit(argv[1])});

  QElapsedTimer clock;
  qint64 lastTick = -1, longestGap = 0, ticks = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (lastTick >= 0 && now - lastTick > longestGap) longestGap = now - lastTick;
    lastTick = now;
    ++ticks;
    if (!form.RunInProgress()) app.quit();
  });
  QTimer::singleShot(0, [&] {
    clock.start();
    form.PushButton2Click();
    ticker.start(kTickMs);
  });
  app.exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  std::printf("longest_gap_ms=%.3f\nticks=%lld\nrun_seconds=%.3f\nclosing=%s\n", static_cast<double>(longestGap) / 1e6,
              static_cast<long long>(ticks), seconds, qPrintable(dialogs.last));
  return dialogs.last == QLatin1String("Done.") && dialogs.warnings == 0 ? 0 : 1;
}
