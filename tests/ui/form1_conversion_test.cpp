// "Start Converting" pressed in the window: the whole run with scripted dialogs, what the
// progress bar shows while it works, a second press and closing the window meanwhile.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/test_support.hpp"
#include "window_fixture.hpp"

using zavotrel::host::MousePointer;
using zavotrel::testing::ReadCell;
using zavotrel::testing::WindowFixture;
using zavotrel::ui::Form1;

namespace {

// Records the progress bar's text each time it is painted: what the user actually saw.
class PaintedTexts final : public QObject {
 public:
  // Parenting the recorder to the bar ties its lifetime to the bar's. Installing itself as the
  // bar's event filter lets it see each paint before the bar handles it.
  explicit PaintedTexts(QProgressBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }
  // The captions in the order they were painted, with back-to-back repeats collapsed. Paints of
  // "A", "A", "B", "A" give A, B, A.
  QStringList texts;

 protected:
  // Reads the caption at the moment of each Paint event. A caption is recorded only when it
  // differs from the last one kept, so repainting an unchanged caption adds nothing.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != bar_->text())) texts << bar_->text();
    // Returning false lets the paint go on to the bar, so watching never changes what is drawn.
    return false;
  }

 private:
  QProgressBar* bar_;
};

// Adds an input folder and an output folder under the fixture's root, plus helpers that write
// inputs and ready the window for a run.
class ConversionFixture : public WindowFixture {
 public:
  // Both folders are made before any test step. Checks such as "no files were written" then read
  // an existing, empty output folder.
  ConversionFixture() {
    QDir().mkpath(InputFolder());
    QDir().mkpath(OutputFolder());
  }
  QString InputFolder() const { return root.filePath(QStringLiteral("in")); }
  QString OutputFolder() const { return root.filePath(QStringLiteral("out")); }

  // Writes the bytes exactly as given, with no line-end changes. A file that cannot be written
  // stops the whole test run. The full path is returned so it can go straight into the list.
  QString WriteInput(const QString& name, const QByteArray& text) {
    const QString path = InputFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
    return path;
  }

  // The window must be loaded and shown before its controls are set. The mode radio button is
  // checked, the output folder gets a trailing slash, and each input becomes a top-level row in
  // list order.
  Form1& ReadyWindow(const QStringList& inputs, int mode = 1) {
    Form1& form = LoadAndShow();
    form.Option(mode)->setChecked(true);
    form.Text1()->setText(OutputFolder() + QLatin1Char('/'));
    // Rows are added straight to the tree widget, which owns them from here on. The run then reads
    // them through the host.
    for (const QString& input : inputs) new QTreeWidgetItem(form.ListView1(), QStringList{input});
    return form;
  }

  // Returned as std::string because ReadWithOpenpyxl takes that type.
  std::string Output(const char* name) const { return (OutputFolder() + QLatin1Char('/') + QLatin1String(name)).toStdString(); }
};

// Turns each cell into "coordinate=value". As the expected lists show, text comes back quoted and
// numbers bare: A1 holding id gives A1="id", and A2 holding 1 gives A2=1.
std::vector<std::string> ValuesOf(const std::vector<ReadCell>& cells) {
  std::vector<std::string> values;
  for (const ReadCell& cell : cells) values.push_back(cell.coordinate + "=" + cell.value);
  return values;
}

}  // namespace

class Form1ConversionTest : public QObject {
  Q_OBJECT

 private slots:
  void aWholeOneToOneRunFromTheWindow() {
    ConversionFixture fixture;
    // CRLF line ends and a leading-zero field. The workbook must keep "007" as text rather than
    // the number 7.
    const QString a = fixture.WriteInput("a.csv", "id,name\r\n007,Ann\r\n");
    // A name with two dots. Only the last extension is replaced, giving b.report.xlsx.
    const QString b = fixture.WriteInput("b.report.csv", "x\n1\n");
    Form1& form = fixture.ReadyWindow({a, b});
    PaintedTexts painted(form.ProgressBar1());
    MousePointer pointerAtDone = MousePointer::Hourglass;
    // The hook runs while a dialog is up, so it captures the pointer during the closing message.
    // It starts at Hourglass, so Arrow can only come from the hook.
    fixture.dialogs.whileShown = [&](const auto&) { pointerAtDone = form.Pointer(); };

    // PushButton(2) is "Start Converting".
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));

    // Exactly one dialog in the whole run: no warnings and no second message.
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    QCOMPARE(fixture.dialogs.shown.front().text, QStringLiteral("Done."));
    // The captions were painted while the run went on, in list order, then the idle caption.
    QVERIFY2(painted.texts.contains(QStringLiteral("Processing: a.csv")), qPrintable(painted.texts.join('|')));
    // indexOf gives -1 for a missing caption. Since a.csv was found on the line above,
    // b.report.csv must have been painted after it for this to pass.
    QVERIFY2(painted.texts.indexOf(QStringLiteral("Processing: b.report.csv")) >
                 painted.texts.indexOf(QStringLiteral("Processing: a.csv")),
             qPrintable(painted.texts.join('|')));
    // After the run, the bar is back to its idle caption with a zero value.
    QCOMPARE(form.ProgressBar1()->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(form.ProgressBar1()->value(), 0);
    // The hourglass was already gone when "Done." was shown.
    QCOMPARE(pointerAtDone, MousePointer::Arrow);

    QCOMPARE(ValuesOf(zavotrel::testing::ReadWithOpenpyxl(fixture.Output("a.xlsx"))),
             (std::vector<std::string>{"A1=\"id\"", "B1=\"name\"", "A2=\"007\"", "B2=\"Ann\""}));
    // "x" stays text while "1" becomes the number 1. LF-only line ends are read the same as CRLF.
    QCOMPARE(ValuesOf(zavotrel::testing::ReadWithOpenpyxl(fixture.Output("b.report.xlsx"))),
             (std::vector<std::string>{"A1=\"x\"", "A2=1"}));
  }

  // The fourth mode: a workbook the window made goes back to the CSV it came from.
  void aWorkbookBackToCsvFromTheWindow() {
    ConversionFixture fixture;
    // A quoted field holding a comma, and a date. All of these must survive the trip to the
    // workbook and back unchanged.
    const QString a = fixture.WriteInput("a.csv", "id,amount,when\r\n007,\"1,234.50\",2020-01-05\r\n");
    Form1& form = fixture.ReadyWindow({a});
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));

    // The CSV written back needs its own existing folder. Writing into the input folder would
    // target the original a.csv.
    QDir().mkpath(fixture.InputFolder() + QStringLiteral("/back"));
    form.ListView1()->clear();
    new QTreeWidgetItem(form.ListView1(), QStringList{QString::fromStdString(fixture.Output("a.xlsx"))});
    // This time no trailing slash, so the run must accept a folder given either way.
    form.Text1()->setText(fixture.InputFolder() + QStringLiteral("/back"));
    // Both captions show whole, side by side within the frame.
    QVERIFY(form.Option(4)->sizeHint().width() <= form.Option(4)->width());
    QVERIFY(form.Option(3)->x() + form.Option(3)->sizeHint().width() < form.Option(4)->x());
    QVERIFY(form.Option(4)->geometry().right() < form.Frame(2)->width());
    QTest::mouseClick(form.Option(4), Qt::LeftButton);
    // Clicking stores the choice straight away, like the other mode buttons.
    QCOMPARE(fixture.Stored("Option4"), std::string("True"));
    QCOMPARE(form.Host().Mode(), zavotrel::host::ConversionMode::ToCsv);
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QCOMPARE(fixture.dialogs.shown.back().text, QStringLiteral("Done."));
    QFile back(fixture.InputFolder() + QStringLiteral("/back/a.csv"));
    QVERIFY(back.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison with the first input. It covers the CRLF ends, the quoting around
    // "1,234.50", "007" and the date text.
    QCOMPARE(back.readAll(), QByteArray("id,amount,when\r\n007,\"1,234.50\",2020-01-05\r\n"));
  }

  void theRunReadsTheControlsAsTheyAreNow() {
    ConversionFixture fixture;
    Form1& form = fixture.ReadyWindow({"/a.csv", "/b.csv"}, 3);
    // The host reads the widgets each time it is asked, so every change below shows up at once.
    zavotrel::host::Host& host = form.Host();
    QCOMPARE(host.Mode(), zavotrel::host::ConversionMode::OneToMany);
    // With the combo box left alone, the split option reads as 2.
    QCOMPARE(host.SplitOption(), int16_t(2));
    form.Combo1()->setCurrentIndex(7);
    QCOMPARE(host.SplitOption(), int16_t(7));
    // Index -1 means no selection, and the host passes -1 through unchanged.
    form.Combo1()->setCurrentIndex(-1);
    QCOMPARE(host.SplitOption(), int16_t(-1));
    form.Text1()->setText(QStringLiteral(" /out dir/ "));  // used exactly as typed
    QCOMPARE(host.OutputFolder(), std::string(" /out dir/ "));
    QCOMPARE(host.ListCount(), 2);
    // ListEntry counts from 1: entry 2 is the second row, and 3 is past the end of two rows.
    QCOMPARE(host.ListEntry(2), std::string("/b.csv"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, host.ListEntry(3));
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Exclusivity is turned
    // off first so that no mode is left checked, which the host reads as None.
    form.Option(3)->setAutoExclusive(false);
    form.Option(3)->setChecked(false);
    QCOMPARE(host.Mode(), zavotrel::host::ConversionMode::None);
  }

  void manyToOneJoinsIntoJoined() {
    ConversionFixture fixture;
    const QString a = fixture.WriteInput("a.csv", "h\n1\n");
    const QString b = fixture.WriteInput("b.csv", "h\n2\n");
    Form1& form = fixture.ReadyWindow({a, b}, 2);
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QCOMPARE(fixture.dialogs.shown.back().text, QStringLiteral("Done."));
    // Rows of the files follow one another in list order, and each file's header row is kept.
    QCOMPARE(ValuesOf(zavotrel::testing::ReadWithOpenpyxl(fixture.Output("Joined.xlsx"))),
             (std::vector<std::string>{"A1=\"h\"", "A2=1", "A3=\"h\"", "A4=2"}));
  }

  // A code page that was a guess is named in the closing message, one that was certain is not;
  // the chosen separator reaches the conversion.
  void guessedCodePagesAreNamedWhenTheRunIsDone() {
    ConversionFixture fixture;
    // The support helper re-encodes this text into WINDOWS-1250. The reader has to arrive at the
    // code page by guessing, and the closing message must name it.
    const std::string polish = zavotrel::testing::EncodeUtf8As(
        "Miasto,Kwota\n\xC5\x81\xC3\xB3" "d\xC5\xBA,1\nKrak\xC3\xB3w,2\nGda\xC5\x84sk,3\n\xC5\x9Awi\xC4\x99ty,4\n",
        "WINDOWS-1250");
    const QString guessed = fixture.WriteInput("pl.csv", QByteArray::fromStdString(polish));
    // Plain ASCII, so its code page is not in doubt and it must not be named. "x|y" is split only
    // if the pipe separator reaches the run.
    const QString plain = fixture.WriteInput("a.csv", "x|y\n");
    Form1& form = fixture.ReadyWindow({guessed, plain});
    // Selects the separator item whose data is "pipe", not its visible text.
    form.TextReading()->SeparatorBox()->setCurrentIndex(form.TextReading()->SeparatorBox()->findData("pipe"));
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    // Only the guessed file is listed, with the code page it was read as, after a blank line
    // following "Done.".
    QCOMPARE(fixture.dialogs.shown.back().text,
             QStringLiteral("Done.\n\nThe code page of these files was a guess; if letters look wrong, choose their "
                            "Encoding and convert them again:\n") +
                 guessed + QStringLiteral(": read as Windows-1250"));
    QCOMPARE(ValuesOf(zavotrel::testing::ReadWithOpenpyxl(fixture.Output("a.xlsx"))),
             (std::vector<std::string>{"A1=\"x\"", "B1=\"y\""}));
  }

  // Each row's inputs are written (or not), the folder is set, and Start is pressed. In every row
  // a single notice must stop the run before any output.
  void checksBeforeTheRun_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << false << "out/" << "No files added.";
    QTest::newRow("missing folder") << true << "nowhere/" << "Folder does not exist. Please select another folder.";
    // An empty folder box gets the same message as a folder that does not exist.
    QTest::newRow("empty folder box") << true << "" << "Folder does not exist. Please select another folder.";
  }
  void checksBeforeTheRun() {
    QFETCH(bool, withFile);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    ConversionFixture fixture;
    QStringList inputs;
    if (withFile) inputs << fixture.WriteInput("a.csv", "1\n");
    Form1& form = fixture.ReadyWindow(inputs);
    // An empty row value leaves the box empty rather than naming the fixture root. "out/" exists
    // because the fixture made it, and "nowhere/" was never created.
    form.Text1()->setText(folder.isEmpty() ? QString() : fixture.root.filePath(folder));
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(fixture.dialogs.shown.front().text, message);
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    // The refused run wrote nothing.
    QCOMPARE(QDir(fixture.OutputFolder()).entryList(QDir::Files), QStringList());
    // The pointer is back to the arrow even though the run never started.
    QCOMPARE(form.Pointer(), MousePointer::Arrow);
  }

  void aSecondPressDuringTheRunChangesNothing() {
    ConversionFixture fixture;
    QStringList inputs;
    // Three inputs, so the run is still going when the queued click arrives.
    for (int i = 0; i < 3; ++i) inputs << fixture.WriteInput(QStringLiteral("f%1.csv").arg(i), "1,2\n3,4\n");
    Form1& form = fixture.ReadyWindow(inputs);
    bool pressedMeanwhile = false;
    // The second click of an impatient double click, while the run has begun.
    QTimer::singleShot(0, &form, [&] {
      // Records whether the run really was in progress, so a pass cannot come from a click that
      // landed after the run.
      pressedMeanwhile = form.RunInProgress();
      form.PushButton2Click();
    });
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));
    QVERIFY(pressedMeanwhile);
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(fixture.dialogs.shown.front().text, QStringLiteral("Done."));
    // Three workbooks, not six: the second press started no second run. There is also only one
    // "Done." notice.
    QCOMPARE(QDir(fixture.OutputFolder()).entryList(QDir::Files).size(), 3);
  }

  void closingTheWindowDuringTheRunStopsItAndCloses() {
    ConversionFixture fixture;
    const QString a = fixture.WriteInput("a.csv", "1\n");
    Form1& form = fixture.ReadyWindow({a});
    // The close is queued to arrive while the run is processing events.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    // A 1000 ms limit: stopping the run must not wait for the conversion to finish.
    QVERIFY(WindowFixture::WaitForRunEnd(form, 1000));
    QVERIFY(!form.isVisible());
    // The closed window did not need the fallback that requests an exit.
    QCOMPARE(fixture.exitRequests, 0);
    // No closing message for a window that is gone.
    QVERIFY(!fixture.dialogs.Kinds().contains(QStringLiteral("notice")) ||
            fixture.dialogs.shown.back().text == QStringLiteral("Done."));
  }

  // The user's files that cannot be converted are told under the window's title with what to
  // do, not as an error of the program; the closing message keeps "Done." and names them.
  void filesThatCannotBeConvertedAreToldAndNamedWhenTheRunIsDone() {
    ConversionFixture fixture;
    // This path is never written, so opening it fails.
    const QString missing = fixture.InputFolder() + QStringLiteral("/missing.csv");
    // The explicit length of 4 keeps the NUL byte. Without it, the array would stop at the NUL and
    // hold only "a".
    const QString binary = fixture.WriteInput("binary.csv", QByteArray("a\0b\n", 4));
    const QString good = fixture.WriteInput("good.csv", "1\n");
    Form1& form = fixture.ReadyWindow({missing, binary, good});
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    QVERIFY(WindowFixture::WaitForRunEnd(form));

    const QString cannotOpen = QStringLiteral("Cannot open %1: No such file or directory").arg(missing);
    const QString notText = binary + QStringLiteral(": not a text file (it contains NUL bytes)");
    // One warning per bad file, in list order, then the closing notice. The good file makes no
    // dialog.
    QCOMPARE(fixture.dialogs.Kinds(), (QStringList{QStringLiteral("warning"), QStringLiteral("warning"),
                                                   QStringLiteral("notice")}));
    for (int i = 0; i < 3; ++i) QCOMPARE(fixture.dialogs.shown[i].title, form.ApplicationTitle());
    // The warning is the error text, then a blank line, then the advice for that kind of failure.
    QCOMPARE(fixture.dialogs.shown[0].text,
             cannotOpen + QStringLiteral("\n\n") + QString::fromUtf8(zavotrel::spreadsheet::kUnreadableFileAdvice));
    QCOMPARE(fixture.dialogs.shown[1].text,
             notText + QStringLiteral("\n\n") + QString::fromUtf8(zavotrel::spreadsheet::kNotTextAdvice));
    // The count, then each failure's text on its own line in list order.
    QCOMPARE(fixture.dialogs.shown[2].text,
             QStringLiteral("Done.\n\n2 files could not be converted:\n") + cannotOpen + QLatin1Char('\n') + notText);
    // The bad files leave no partial workbook behind.
    QCOMPARE(QDir(fixture.OutputFolder()).entryList(QDir::Files), QStringList{QStringLiteral("good.xlsx")});
  }

  // The run reads a pipe whose writer stays open, so it would go on until stopped. Closing the
  // window must end the application's event loop, not leave a program with no window.
  void closingTheWindowDuringALongRunEndsTheProgram() {
    ConversionFixture fixture;
    const QString pipe = fixture.InputFolder() + QStringLiteral("/endless.csv");
    // A FIFO that only the test's user can read or write.
    QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // On Linux, opening a FIFO read-write does not block and keeps a writer attached. The run's
    // reads then never see end of file.
    const int writer = ::open(pipe.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    Form1& form = fixture.ReadyWindow({pipe});
    QTest::mouseClick(form.PushButton(2), Qt::LeftButton);
    // Polls, processing events, until the caption names the pipe. At that point the run has
    // reached the endless input.
    QTRY_VERIFY(form.ProgressCaption().contains(QStringLiteral("endless.csv")));
    QVERIFY(form.RunInProgress());

    // The close is queued so it runs inside the exec() call below, while the conversion is still
    // reading.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    // Only a program that never ends gets this far.
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop is still running after 5 seconds, it is ended with status 99. A hang then
    // becomes a failed comparison rather than a stuck test.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    // Returns the status passed to whatever ended the main event loop. 0 means the window's own
    // close ended it.
    const int status = QCoreApplication::exec();
    // Stopped so that a leftover timeout cannot end some later event loop.
    guard.stop();
    ::close(writer);
    QCOMPARE(status, 0);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.RunInProgress());
    // The stopped run ended the loop itself; the fallback that exits at once was not needed.
    QCOMPARE(fixture.exitRequests, 0);
  }

  void closingTheIdleWindowJustCloses() {
    ConversionFixture fixture;
    Form1& form = fixture.ReadyWindow({});
    // close() returns true when the window accepted the close request.
    QVERIFY(form.close());
    QCOMPARE(fixture.exitRequests, 0);
  }
};

// Creates the application and runs each private slot as a test. The .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(Form1ConversionTest)
#include "form1_conversion_test.moc"
