// What the user does with the window's own controls: the mode buttons, the output folder box
// and its "..." button, Help, and the pointer as it moves over the window.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "window_fixture.hpp"

using zavotrel::host::MousePointer;
using zavotrel::testing::WindowFixture;
using zavotrel::ui::Form1;

// Drives the real window through simulated mouse and key input. Settings are checked through the
// fixture's store, and some checks restart the window.
class Form1InteractionTest : public QObject {
  Q_OBJECT

 private slots:
  // The stored text must follow every keystroke, not only a finished edit.
  void typingIntoTheOutputFolderStoresEachText() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    // Clearing the box is itself a change, so an empty text is stored.
    form.Text1()->clear();
    QCOMPARE(fixture.Stored("Text1"), std::string());
    QStringList typedSoFar;
    for (const QChar c : QStringLiteral("/tmp/x")) {
      // Each character is sent as its own key press. The stored value is read after each one.
      QTest::keyClick(form.Text1(), c.toLatin1());
      typedSoFar << QString::fromStdString(fixture.Stored("Text1"));
    }
    // One stored value per keystroke: each prefix of "/tmp/x" in turn.
    QCOMPARE(typedSoFar, (QStringList{"/", "/t", "/tm", "/tmp", "/tmp/", "/tmp/x"}));

    // Shown again after a restart, although it names no folder.
    fixture.Restart();
    QCOMPARE(fixture.window->Text1()->text(), QStringLiteral("/tmp/x"));
  }

  // A click rewrites all three mode keys, not just the clicked one, so a restart never finds two
  // modes marked True.
  void aModeButtonStoresAllThreeKeys() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    QTest::mouseClick(form.Option(3), Qt::LeftButton);
    QCOMPARE(fixture.Stored("Option1"), std::string("False"));
    QCOMPARE(fixture.Stored("Option2"), std::string("False"));
    QCOMPARE(fixture.Stored("Option3"), std::string("True"));
    // Frame 1 is enabled in mode 3 and disabled again by mode 2.
    QVERIFY(form.Frame(1)->isEnabled());

    QTest::mouseClick(form.Option(2), Qt::LeftButton);
    QCOMPARE(fixture.Stored("Option1"), std::string("False"));
    QCOMPARE(fixture.Stored("Option2"), std::string("True"));
    QCOMPARE(fixture.Stored("Option3"), std::string("False"));
    QVERIFY(!form.Frame(1)->isEnabled());

    fixture.Restart();
    // After a restart the stored mode is checked, and mode 1's default is off.
    QVERIFY(fixture.window->Option(2)->isChecked());
    QVERIFY(!fixture.window->Option(1)->isChecked());
  }

  void workbookOptionsAreStoredAndASheetPerFileNeedsManyToOne() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    // Nothing stored: all off; one-to-one leaves "One sheet per file" disabled.
    for (int n = 1; n <= 3; ++n) QVERIFY(!form.Check(n)->isChecked());
    // In the default mode 1, only Check 1 is disabled.
    QVERIFY(!form.Check(1)->isEnabled());
    QVERIFY(form.Check(2)->isEnabled() && form.Check(3)->isEnabled());

    QTest::mouseClick(form.Option(2), Qt::LeftButton);
    QVERIFY(form.Check(1)->isEnabled());
    // click() toggles and stores just as a mouse click would.
    form.Check(1)->click();
    form.Check(2)->click();
    QCOMPARE(fixture.Stored("Check1"), std::string("True"));
    QCOMPARE(fixture.Stored("Check2"), std::string("True"));
    // Check 3 was never touched, so its key may be missing or False. Either is accepted.
    QVERIFY(fixture.Stored("Check3") != "True");

    fixture.Restart();
    Form1& again = *fixture.window;
    // The restart restores mode 2 as well, so Check 1 comes back both checked and enabled.
    QVERIFY(again.Check(1)->isChecked() && again.Check(1)->isEnabled());
    QVERIFY(again.Check(2)->isChecked() && !again.Check(3)->isChecked());
    // Checked but meaningless outside many-to-one: the run is not told.
    QTest::mouseClick(again.Option(1), Qt::LeftButton);
    // Leaving mode 2 disables Check 1 but does not uncheck it.
    QVERIFY(!again.Check(1)->isEnabled());
  }

  void helpShowsItsNoticeUnderTheApplicationTitle() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    QTest::mouseClick(form.PushButton(5), Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    // What helps on this system: no advice for another one.
    const QString text = fixture.dialogs.shown.front().text;
    for (const char* part : {"Convert one CSV file to one XLSX file", "Joined.xlsx", "split option",
                             "Save Results To This Folder", "1,048,576", "next sheet", "text editor"}) {
      QVERIFY2(text.contains(QLatin1String(part)), part);
    }
    // The text names the settings file's actual path.
    QVERIFY(text.contains(QString::fromStdString(fixture.settings->FilePath())));
    for (const char* stale : {"UAC", "1004", "Notepad"}) QVERIFY2(!text.contains(QLatin1String(stale)), stale);
    // Fewer than 15 line breaks keeps the help short enough for one message box.
    QVERIFY(text.count(QLatin1Char('\n')) < 15);
  }

  void browsingForTheOutputFolder_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    // A chosen folder gets a trailing slash in the box. The root already ends in one, so it stays
    // "/" rather than "//".
    QTest::newRow("a folder gets its slash") << "/srv/data" << "/srv/data/";
    QTest::newRow("the root keeps its one slash") << "/" << "/";
  }
  void browsingForTheOutputFolder() {
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    WindowFixture fixture;
    // A stored last folder, so the picker must start there.
    fixture.Store("LastFolderDot", "/srv/earlier");
    Form1& form = fixture.LoadAndShow();
    fixture.dialogs.folderAnswers.enqueue(chosen);
    QTest::mouseClick(form.PushButton(3), Qt::LeftButton);
    QCOMPARE(fixture.dialogs.shown.back().title, QStringLiteral("Please select folder:"));
    QCOMPARE(fixture.dialogs.lastInitialFolder, QStringLiteral("/srv/earlier"));
    QCOMPARE(form.Text1()->text(), shown);
    // The slashed text goes to both the box and its stored key. LastFolderDot keeps the folder
    // exactly as chosen.
    QCOMPARE(fixture.Stored("Text1"), shown.toStdString());
    QCOMPARE(fixture.Stored("LastFolderDot"), chosen.toStdString());
  }

  void cancellingTheOutputFolderPickerChangesNothing() {
    WindowFixture fixture;
    fixture.Store("Text1", "/srv/out/");
    Form1& form = fixture.LoadAndShow();
    // No answer is queued, so the scripted picker is cancelled.
    QTest::mouseClick(form.PushButton(3), Qt::LeftButton);
    // The picker starts in the documents folder even though the box already names a folder.
    QCOMPARE(fixture.dialogs.lastInitialFolder, fixture.documentsFolder);
    QCOMPARE(form.Text1()->text(), QStringLiteral("/srv/out/"));
    // A cancel writes no last folder.
    QCOMPARE(fixture.Stored("LastFolderDot"), std::string("<absent>"));
  }

  void thePointerFollowsTheHoverRules_data() {
    // Each row gives the hovered widget, whether the window is busy, whether the pointer files are
    // installed, the expected MousePointer and the expected Qt cursor shape.
    QTest::addColumn<QString>("over");          // object name; the background is the page under the controls
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("handFile");
    QTest::addColumn<int>("expected");          // MousePointer
    QTest::addColumn<int>("expectedShape");     // Qt::CursorShape over it
    const int hand = int(MousePointer::Hand), arrow = int(MousePointer::Arrow), wait = int(MousePointer::Hourglass);
    // With pointer files installed, Hand is drawn as a bitmap cursor.
    QTest::newRow("button: hand") << "PushButton2" << false << true << hand << int(Qt::BitmapCursor);
    QTest::newRow("button in a frame: hand") << "PushButton3" << false << true << hand << int(Qt::BitmapCursor);
    // Without the hand file, the pointer is still Hand, but the cursor falls back to the arrow
    // shape.
    QTest::newRow("button without the hand file: arrow")
        << "PushButton1" << false << false << hand << int(Qt::ArrowCursor);
    QTest::newRow("background: arrow") << "Page" << false << true << arrow << int(Qt::ArrowCursor);
    QTest::newRow("frame: arrow") << "Frame2" << false << true << arrow << int(Qt::ArrowCursor);
    QTest::newRow("radio button: arrow") << "Option3" << false << true << arrow << int(Qt::ArrowCursor);
    // Busy beats every hover rule: the hourglass stays whatever is under the pointer.
    QTest::newRow("busy over a button") << "PushButton5" << true << true << wait << int(Qt::WaitCursor);
    QTest::newRow("busy over a frame") << "Frame3" << true << true << wait << int(Qt::WaitCursor);
    QTest::newRow("busy over the background") << "Page" << true << true << wait << int(Qt::WaitCursor);
  }
  void thePointerFollowsTheHoverRules() {
    QFETCH(QString, over);
    QFETCH(bool, busy);
    QFETCH(bool, handFile);
    QFETCH(int, expected);
    QFETCH(int, expectedShape);
    WindowFixture fixture;
    if (handFile) fixture.InstallPointerFiles();
    Form1& form = fixture.LoadAndShow();
    // Start from the opposite of what is expected, so that the move has to change it.
    form.SetPointer(expected == int(MousePointer::Hand) ? MousePointer::Arrow : MousePointer::Hand);
    // Busy is shown by setting the hourglass directly, which overrides the starting pointer set
    // above.
    if (busy) form.SetPointer(MousePointer::Hourglass);

    QWidget* target = form.findChild<QWidget*>(over);
    QVERIFY(target);
    // A spot of the target's own area: the frames' lower right corner is clear of their children.
    const QPoint spot = over == QLatin1String("Page") ? QPoint(3, 3) : QPoint(target->width() - 4, target->height() - 4);
    // Confirms the spot lands on the target itself and not on a child widget. Otherwise the row
    // would test the wrong widget.
    QCOMPARE(form.childAt(target->mapTo(&form, spot)), target);
    // The move goes through the window handle, so Qt delivers a real mouse move to whatever is
    // under that spot.
    QTest::mouseMove(form.windowHandle(), target->mapTo(&form, spot));
    QCOMPARE(int(form.Pointer()), expected);
    QCOMPARE(int(form.cursor().shape()), expectedShape);
  }

  void movesOverTheFolderBoxAndTheProgressBarLeaveThePointerAlone() {
    WindowFixture fixture;
    fixture.InstallPointerFiles();
    Form1& form = fixture.LoadAndShow();
    // Both widgets are checked in one loop. The pointer is reset to Hand before each move, so any
    // change would show.
    for (QWidget* target : {static_cast<QWidget*>(form.Text1()), static_cast<QWidget*>(form.ProgressBar1())}) {
      form.SetPointer(MousePointer::Hand);
      QTest::mouseMove(form.windowHandle(), target->mapTo(&form, QPoint(5, 5)));
      // Neither widget changes the pointer, whatever it was before.
      QCOMPARE(int(form.Pointer()), int(MousePointer::Hand));
    }
  }
};

QTEST_MAIN(Form1InteractionTest)
#include "form1_interaction_test.moc"
