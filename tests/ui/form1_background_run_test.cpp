// The conversion run while it works on a thread of its own: questions answered on the window,
// Stop and Escape, closing the window during a save, the split prompts cancelled, the list's
// buttons while the list is worked on.
#include <QBasicTimer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include <unistd.h>

#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "host/error_trap.hpp"
#include "support/test_support.hpp"
#include "ui/run_thread_host.hpp"
#include "ui/window_host.hpp"
#include "window_fixture.hpp"

using zavotrel::host::MousePointer;
using zavotrel::testing::WindowFixture;
using zavotrel::ui::Form1;

namespace {

// Adds to WindowFixture the in/, out/ and temp/ folders under the fixture's root and points TEMP
// at temp/ for the fixture's lifetime, so Temporaries can see what a run leaves there.
class RunFixture : public WindowFixture {
 public:
  RunFixture() {
    QDir().mkpath(InputFolder());
    QDir().mkpath(OutputFolder());
    QDir().mkpath(TempFolder());
    // The temporary copies of the inputs go where the test can see them.
    oldTemp_ = qgetenv("TEMP");
    qputenv("TEMP", TempFolder().toUtf8());
  }
  // Puts back the TEMP value read in the constructor.
  ~RunFixture() { qputenv("TEMP", oldTemp_); }

  QString InputFolder() const { return root.filePath(QStringLiteral("in")); }
  QString OutputFolder() const { return root.filePath(QStringLiteral("out")); }
  QString TempFolder() const { return root.filePath(QStringLiteral("temp")); }

  // A CSV of `rows` rows of three mixed columns.
  QString WriteRows(const QString& name, int rows) {
    QByteArray text;
    text.reserve(rows * 24);
    // Row 2 becomes "2,name 2,3.5"; the reserve of 24 bytes a row is only a size guess.
    for (int r = 1; r <= rows; ++r) text += QByteArray::number(r) + ",name " + QByteArray::number(r) + ",3.5\n";
    const QString path = InputFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
    return path;
  }

  // Clicks the mode's option button, picks the split combo index, sets the output folder and fills
  // the list directly; waiting for the window to be active lets key presses such as Escape reach
  // it.
  Form1& ReadyWindow(const QStringList& inputs, int mode = 1, int splitOption = 2) {
    Form1& form = LoadAndShow();
    form.Option(mode)->click();
    form.Combo1()->setCurrentIndex(splitOption);
    form.Text1()->setText(OutputFolder() + QLatin1Char('/'));
    for (const QString& input : inputs) new QTreeWidgetItem(form.ListView1(), QStringList{input});
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("the window did not become active");
    return form;
  }

  // Hidden files are listed too, so a dot-named file left in out/ would show.
  QStringList Outputs() const { return QDir(OutputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  // Files beside our private folder and in it.
  QStringList Temporaries() const {
    // Only files are listed: the private folder itself may remain, but nothing inside it or beside
    // it.
    const QString own = TempFolder() + QStringLiteral("/zavotrel-") + QString::number(::geteuid());
    return QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden) + QDir(own).entryList(QDir::Files | QDir::Hidden);
  }

 private:
  QByteArray oldTemp_;
};

// Calls `check` every few milliseconds while the event loop runs, until it answers true.
class Watch final : public QObject {
 public:
  // The 2 ms timer fires on the thread running the event loop, so check may touch widgets; the
  // timer stops at the first true, or with the object.
  explicit Watch(std::function<bool()> check) : check_(std::move(check)) { timer_.start(2, this); }

 protected:
  void timerEvent(QTimerEvent*) override {
    if (check_()) timer_.stop();
  }

 private:
  std::function<bool()> check_;
  QBasicTimer timer_;
};

int RowsIn(const QString& workbook) {
  const auto data = zavotrel::spreadsheet::ReadXlsxWorkbook(workbook.toStdString());
  int rows = 0;
  // Rows are summed over all sheets of the workbook.
  for (const auto& sheet : data.sheets) rows += static_cast<int>(sheet->RowCount());
  return rows;
}

}  // namespace

class Form1BackgroundRunTest : public QObject {
  Q_OBJECT

 private slots:
  void questionsOfTheRunAreAnsweredOnTheWindowsThread() {
    RunFixture fixture;
    const QString a = fixture.WriteRows(QStringLiteral("a.csv"), 2);
    Form1& form = fixture.ReadyWindow({a}, 3, 12);
    fixture.dialogs.textAnswers << QStringLiteral("1") << QStringLiteral("3");
    QStringList threads;
    // Records, for each dialog, whether it was shown on the window's thread.
    fixture.dialogs.whileShown = [&](const auto&) {
      threads << (QThread::currentThread() == form.thread() ? QStringLiteral("window") : QStringLiteral("other"));
    };
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QCOMPARE(fixture.dialogs.Kinds(), (QStringList{"text", "text", "notice"}));
    // Both split prompts and the closing notice came on the window's thread, not the run's.
    QCOMPARE(threads, (QStringList{"window", "window", "window"}));
    QCOMPARE(fixture.dialogs.shown.back().text, QStringLiteral("Done."));
    // Blocks of one row by three columns: one piece per row; the intermediate is gone.
    QCOMPARE(fixture.Outputs(), (QStringList{"a-0001.xlsx", "a-0002.xlsx"}));
    // The second piece holds row 2 only: its three cells.
    QCOMPARE(zavotrel::testing::ReadWithOpenpyxl((fixture.OutputFolder() + "/a-0002.xlsx").toStdString()).size(), 3u);
  }

  // Once the window's side is gone, a run still going must not reach into it: a question stops
  // the run, a notice is dropped.
  void aRunOutlivingTheWindowsSideStopsInsteadOfReachingIntoIt() {
    RunFixture fixture;
    Form1& form = fixture.ReadyWindow({}, 1, 0);
    auto* context = new QObject;
    // The host is given a context object that is deleted at once, which is how the window's side
    // being gone is made here.
    zavotrel::ui::RunThreadHost host(static_cast<zavotrel::ui::WindowHost&>(form.Host()), context, {});
    delete context;
    bool stopped = false;
    try {
      // With the context gone, a question such as ListCount throws RunStopped.
      host.ListCount();
    } catch (const zavotrel::host::RunStopped&) {
      stopped = true;
    }
    QVERIFY(stopped);
    host.NoteTextEncoding("a.csv", "KOI8-R", false);  // dropped: nobody is left to show it to
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  void cancellingASplitPromptEndsThatFilesSplit_data() {
    QTest::addColumn<int>("splitOption");
    QTest::addColumn<QStringList>("answers");  // then cancelled
    QTest::addColumn<int>("prompts");
    QTest::addColumn<QString>("refusal");  // how the question asked again begins
    // Each row gives the split option, the answers to a's prompts before a cancel, how many
    // prompts a got and how the second prompt begins.
    QTest::newRow("x rows: cancelled at once") << 7 << QStringList{} << 1 << QString();
    QTest::newRow("x rows: asked again after no number, then cancelled")
        << 7 << QStringList{"many"} << 2 << QStringLiteral("\"many\" is not a number.\n\nSplit at every x number of rows:");
    QTest::newRow("x rows: asked again after 0, then cancelled")
        << 7 << QStringList{"0"} << 2
        << QStringLiteral("The size must be a whole number of at least 1.\n\nSplit at every x number of rows:");
    QTest::newRow("x columns") << 3 << QStringList{} << 1 << QString();
    QTest::newRow("blocks: rows cancelled, columns never asked") << 12 << QStringList{} << 1 << QString();
    // -1 is refused and rows asked again; 2 is taken; the columns prompt is then cancelled: three
    // prompts.
    QTest::newRow("blocks: rows refused, then columns cancelled")
        << 12 << QStringList{"-1", "2"} << 3 << QStringLiteral("The size must be a whole number of at least 1.\n\nEnter no of rows:");
  }
  void cancellingASplitPromptEndsThatFilesSplit() {
    QFETCH(int, splitOption);
    QFETCH(QStringList, answers);
    QFETCH(int, prompts);
    QFETCH(QString, refusal);
    RunFixture fixture;
    const QString a = fixture.WriteRows(QStringLiteral("a.csv"), 4);
    const QString b = fixture.WriteRows(QStringLiteral("b.csv"), 4);
    Form1& form = fixture.ReadyWindow({a, b}, 3, splitOption);
    // a's answers are queued first; the nullopt after them cancels a's last prompt, and the 2s go
    // to b.
    for (const QString& answer : answers) fixture.dialogs.textAnswers.enqueue(answer);
    // b's prompt is answered: its split goes on as usual.
    fixture.dialogs.textAnswers.enqueue(std::nullopt);
    for (int i = 0; i < 2; ++i) fixture.dialogs.textAnswers.enqueue(QStringLiteral("2"));
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    const QStringList kinds = fixture.dialogs.Kinds();
    // b adds two prompts for blocks and one otherwise: the last data row expects 3 + 2 = 5 text
    // dialogs.
    QCOMPARE(kinds.count(QStringLiteral("text")), prompts + (splitOption == 12 ? 2 : 1));
    QCOMPARE(kinds.back(), QStringLiteral("notice"));
    // shown[1] is the prompt asked a second time.
    if (!refusal.isEmpty()) QVERIFY2(fixture.dialogs.shown[1].text.startsWith(refusal), qPrintable(fixture.dialogs.shown[1].text));
    // Not a plain "Done.": the cancelled file's split is named as stopped.
    const QString closing = fixture.dialogs.shown.back().text;
    // Two newlines: "Done.", an empty line and one line for a.
    QVERIFY2(closing.startsWith(QStringLiteral("Done.\n\n")) &&
                 closing.endsWith(QStringLiteral("/a.xlsx: Stopped. Its split was cancelled, so no pieces were made.")) &&
                 closing.count(QLatin1Char('\n')) == 2,
             qPrintable(closing));
    QVERIFY(!kinds.contains(QStringLiteral("warning")));
    const QStringList outputs = fixture.Outputs();
    // No output name may contain an a, so nothing of a was written, while b's pieces were.
    QVERIFY2(!outputs.isEmpty() && outputs.filter(QStringLiteral("a")).isEmpty(), qPrintable(outputs.join('|')));
    QVERIFY(outputs.filter(QStringLiteral("b-0001")).size() == 1);
  }

  void stopLeavesOnlyWholeWorkbooksAndNoTemporary() {
    RunFixture fixture;
    QStringList inputs;
    // Six inputs of 40000 rows each, large enough that Escape arrives in the middle of the run.
    for (int i = 1; i <= 6; ++i) inputs << fixture.WriteRows(QStringLiteral("f%1.csv").arg(i), 40000);
    Form1& form = fixture.ReadyWindow(inputs);
    bool stopShown = false, clearDisabled = false;
    Watch watch([&] {
      // Escape is pressed once the second file is being processed, after noting that the start
      // button reads Stop and button 6 is disabled.
      if (form.ProgressCaption() != QStringLiteral("Processing: f2.csv")) return false;
      stopShown = form.PushButton(2)->text().remove(QLatin1Char('&')) == QStringLiteral("Stop");
      clearDisabled = !form.PushButton(6)->isEnabled();
      QTest::keyClick(&form, Qt::Key_Escape);
      return true;
    });
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QVERIFY(stopShown);
    QVERIFY(clearDisabled);

    const QStringList outputs = fixture.Outputs();
    // At least one but fewer than six workbooks were written before Escape took hold.
    QVERIFY2(outputs.size() >= 1 && outputs.size() < 6, qPrintable(outputs.join('|')));
    for (const QString& name : outputs) {
      // No dot-named file may be left in out/, and each written workbook holds all 40000 rows.
      QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
      QCOMPARE(RowsIn(fixture.OutputFolder() + QLatin1Char('/') + name), 40000);
    }
    QCOMPARE(fixture.Temporaries(), QStringList());
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    const QString expected = outputs.size() == 1
                                 ? QStringLiteral("Stopped. 1 workbook was written.")
                                 : QStringLiteral("Stopped. %1 workbooks were written.").arg(outputs.size());
    QCOMPARE(fixture.dialogs.shown.back().text, expected);
    // Ready again.
    QCOMPARE(form.PushButton(2)->text().remove(QLatin1Char('&')), QStringLiteral("Start Converting"));
    QVERIFY(form.PushButton(2)->isEnabled());
    QVERIFY(form.PushButton(6)->isEnabled());
    QCOMPARE(form.Pointer(), MousePointer::Arrow);
    QCOMPARE(form.ProgressBar1()->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(form.ProgressBar1()->value(), 0);
    fixture.dialogs.shown.clear();
    // A second run on one input shows the window is fully usable after Stop.
    form.ListView1()->clear();
    new QTreeWidgetItem(form.ListView1(), QStringList{inputs.front()});
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QCOMPARE(fixture.dialogs.shown.back().text, QStringLiteral("Done."));
  }

  void closingDuringASaveAbandonsItAndClosesWithinASecond() {
    RunFixture fixture;
    // More rows than a sheet holds: a save long enough to be caught in the middle.
    const QString big = fixture.WriteRows(QStringLiteral("big.csv"), 1200000);
    Form1& form = fixture.ReadyWindow({big});
    QElapsedTimer sinceClose;
    QString savingCaption;
    double savingValue = 0;
    Watch watch([&] {
      // The window is closed as soon as the caption shows the save has begun, and the moment is
      // noted.
      if (!form.ProgressCaption().startsWith(QStringLiteral("Saving"))) return false;
      savingCaption = form.ProgressCaption();
      savingValue = form.ProgressBar1()->value();
      sinceClose.start();
      form.close();
      return true;
    });
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    // Waits up to 60 s for the save to start and the close to happen.
    QVERIFY(QTest::qWaitFor([&] { return sinceClose.isValid(); }, 60000));
    QCOMPARE(savingCaption, QStringLiteral("Saving big.xlsx"));
    QVERIFY(savingValue >= 0 && savingValue <= 100);
    QVERIFY(!form.isVisible());
    // The run must end within 5 s of waiting and within 1000 ms of the close.
    QVERIFY(WindowFixture::WaitForRunEnd(form, 5000));
    QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
    // Closing the window during the run made no exit request.
    QCOMPARE(fixture.exitRequests, 0);
    // Abandoned or finished, never in part; nothing of the save left beside it.
    const QStringList outputs = fixture.Outputs();
    QVERIFY2(outputs.isEmpty() || outputs == QStringList{"big.xlsx"}, qPrintable(outputs.join('|')));
    // If the workbook is there, it holds all 1200000 rows.
    if (!outputs.isEmpty()) QCOMPARE(RowsIn(fixture.OutputFolder() + "/big.xlsx"), 1200000);
    QCOMPARE(fixture.Temporaries(), QStringList());
    // A run ended by closing shows no closing notice.
    QVERIFY(!fixture.dialogs.Kinds().contains(QStringLiteral("notice")));
  }

  void listChangesDuringARunBehaveAsBefore() {
    RunFixture fixture;
    const QString a = fixture.WriteRows(QStringLiteral("a.csv"), 30000);
    const QString b = fixture.WriteRows(QStringLiteral("b.csv"), 10);
    Form1& form = fixture.ReadyWindow({a, b});
    bool tried = false;
    Watch watch([&] {
      // Acts only while a.csv is being processed, so the run is busy with the list.
      if (!form.RunInProgress() || form.ProgressCaption() != QStringLiteral("Processing: a.csv")) return false;
      // Clearing and removing are refused; appending and exchanging go on.
      form.PushButton6Click();
      form.ListView1()->setCurrentItem(form.ListView1()->topLevelItem(0));
      form.RemoveSelectedEntry();
      form.FileList().Append("/appended.csv");
      tried = true;
      return true;
    });
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QVERIFY(tried);
    // Clearing and removing were refused, so a and b remain, plus the appended entry.
    QCOMPARE(form.ListView1()->topLevelItemCount(), 3);
    // The refused actions showed no dialog: only the run's closing notice appears.
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    // Appended during the run: not converted by it.
    QCOMPARE(fixture.Outputs(), (QStringList{"a.xlsx", "b.xlsx"}));
  }
};

// QTEST_MAIN makes the application object and runs each private slot as a test, with the _data
// slot supplying rows.
QTEST_MAIN(Form1BackgroundRunTest)
#include "form1_background_run_test.moc"
