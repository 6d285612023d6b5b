// The main window's loading: layout, restored settings, the loading error trap, the home page,
// the skin and the availability check.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include "host/error_trap.hpp"
#include "ui/form1_texts.hpp"
#include "ui/home_page.hpp"
#include "window_fixture.hpp"

using zavotrel::testing::WindowFixture;
using zavotrel::ui::Form1;

namespace {

// Marker for "no value stored". Stored() gives it back for a key that was never written, as the
// first test shows for Option1. In the mode data rows it means "leave this key out" rather than
// storing the text.
const char kAbsent[] = "<absent>";

// Drops every '&', so a caption compares with what is drawn; "&Help" becomes "Help". The parameter
// is taken by value so that remove() works on a copy.
QString Visible(QString caption) { return caption.remove(QLatin1Char('&')); }

// The letter Alt presses a caption with, lower case; empty when it has none.
QString MnemonicOf(const QString& caption) {
  // Only the first '&' counts. For "Clea&r List", at is 4 and the result is "r". A caption ending
  // in '&' gives empty, because at + 1 is not below size().
  const qsizetype at = caption.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < caption.size() ? caption.mid(at + 1, 1).toLower() : QString();
}

}  // namespace

// Each private slot is one Qt Test case, and a slot ending in _data feeds rows to the slot of the
// same name. Every case builds its own WindowFixture, so stored settings, the recorded dialogs and
// opened URLs start empty in each.
class Form1LoadTest : public QObject {
  Q_OBJECT

 private slots:
  // Defaults of a first start. One-to-one is on and the split frame is off. The split list holds
  // 13 entries with index 2 chosen, and the output folder is the desktop with a trailing slash. No
  // message is shown and no URL is opened.
  void firstStartWithNoSettings() {
    WindowFixture fixture;
    Form1& form = fixture.MakeWindow();
    QVERIFY(form.Load());

    QVERIFY(form.Option(1)->isChecked());
    QVERIFY(!form.Option(2)->isChecked());
    QVERIFY(!form.Option(3)->isChecked());
    QVERIFY(!form.Frame(1)->isEnabled());
    // Index 2 of the 13 entries is "every 3 columns", and index 12 is the last.
    QCOMPARE(form.Combo1()->count(), 13);
    QCOMPARE(form.Combo1()->currentIndex(), 2);
    QCOMPARE(form.Combo1()->currentText(), QStringLiteral(" Split file by every 3 columns"));
    QCOMPARE(form.Combo1()->itemText(12), QStringLiteral(" Split file by every x rows, y columns block"));
    // The box shows the folder with '/' appended, and the same text is what gets stored.
    const QString desktop = fixture.desktopFolder + QLatin1Char('/');
    QCOMPARE(form.Text1()->text(), desktop);
    // Setting the box stored it; the mode keys are only written by a click.
    QCOMPARE(fixture.Stored("Text1"), desktop.toStdString());
    QCOMPARE(fixture.Stored("Option1"), std::string(kAbsent));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zavotrel"));
    QCOMPARE(form.ApplicationTitle(), QStringLiteral("Zavotrel"));
    QCOMPARE(form.ListView1()->headerItem()->text(0), QStringLiteral("CSV Files"));
    QCOMPARE(form.ListView1()->columnWidth(0), 467);
    QCOMPARE(form.ProgressBar1()->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(form.ProgressBar1()->value(), 0);
    QVERIFY(fixture.dialogs.shown.isEmpty());
    QVERIFY(fixture.dialogs.opened.isEmpty());
  }

  // The default folder falls back from desktop to documents to the home folder. A row with false
  // removes that folder before the window is built.
  void theDefaultOutputFolderIsTheFirstThatExists_data() {
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("desktop") << true << true << "Desktop";
    QTest::newRow("no desktop: documents") << false << true << "Documents";
    QTest::newRow("neither: home") << false << false << "home";
  }
  void theDefaultOutputFolderIsTheFirstThatExists() {
    QFETCH(bool, desktop);
    QFETCH(bool, documents);
    QFETCH(QString, expected);
    WindowFixture fixture;
    // Removal must come before MakeWindow and Load, so that loading finds the folder missing.
    if (!desktop) QDir(fixture.desktopFolder).removeRecursively();
    if (!documents) QDir(fixture.documentsFolder).removeRecursively();
    Form1& form = fixture.MakeWindow();
    QVERIFY(form.Load());
    // The expected folder is named under the fixture's root, again with a trailing slash, and the
    // stored value matches the box.
    QCOMPARE(form.Text1()->text(), fixture.root.filePath(expected) + QLatin1Char('/'));
    QCOMPARE(fixture.Stored("Text1"), form.Text1()->text().toStdString());
  }

  // OutputFolder() turns only a leading "~" into HOME. A "~" inside a path, as in "/srv/~/x", is
  // left alone. The box and the stored setting keep the typed text either way.
  void aLeadingTildeInTheOutputFolderIsTheHomeFolder() {
    WindowFixture fixture;
    // HOME is saved here and put back before any comparison. A failing QCOMPARE returns from the
    // test at once, and would otherwise leave HOME pointing into the fixture.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", fixture.homeFolder.toUtf8());
    Form1& form = fixture.LoadAndShow();
    QDir().mkpath(fixture.homeFolder + QStringLiteral("/out"));
    form.Text1()->setText(QStringLiteral("~/out/"));
    const std::string folder = form.Host().OutputFolder();
    form.Text1()->setText(QStringLiteral("/srv/~/x"));
    const std::string unchanged = form.Host().OutputFolder();
    qputenv("HOME", oldHome);
    QCOMPARE(folder, (fixture.homeFolder + QStringLiteral("/out/")).toStdString());
    QCOMPARE(unchanged, std::string("/srv/~/x"));
    // Kept as typed.
    QCOMPARE(fixture.Stored("Text1"), std::string("/srv/~/x"));
  }

  // Enabling the list and its frame first is needed, because by default the split frame is off and
  // the key would not change the entry. Key_Down moves the index from 2 to 3, which is stored as
  // "3" right away. Restart() reloads the window and must show 3 again.
  void theSplitOptionIsRemembered() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.Combo1()->setEnabled(true);
    form.Frame(1)->setEnabled(true);
    form.Combo1()->setFocus();
    QTest::keyClick(form.Combo1(), Qt::Key_Down);  // as the user picks the next entry
    QCOMPARE(form.Combo1()->currentIndex(), 3);
    QCOMPARE(fixture.Stored("Combo1"), std::string("3"));
    QCOMPARE(fixture.Restart().Combo1()->currentIndex(), 3);
    // A stored value that names no entry leaves the usual one.
    for (const char* stored : {"13", "-1", "three", ""}) {
      fixture.Store("Combo1", stored);
      QCOMPARE(fixture.Restart().Combo1()->currentIndex(), 2);
    }
  }

  // Each row stores up to three mode values and names the buttons that end up on. Values are read
  // without regard to case or surrounding blanks, and a number counts as on when it is not zero,
  // so 0, -1, 0 leaves only button 2. The buttons are exclusive, so when several read true the one
  // set last stays on.
  void storedModesAreRestored_data() {
    QTest::addColumn<QString>("option1");
    QTest::addColumn<QString>("option2");
    QTest::addColumn<QString>("option3");
    QTest::addColumn<QString>("expected");  // which buttons are on, "-" for none
    QTest::newRow("one-to-many stored") << kAbsent << kAbsent << "True" << "3";
    QTest::newRow("many-to-one over one-to-one") << "False" << "True" << kAbsent << "2";
    QTest::newRow("several on: the last set wins") << "True" << "True" << "False" << "2";
    QTest::newRow("all off") << "False" << "False" << "False" << "-";
    QTest::newRow("numbers: non-zero is on") << "0" << "-1" << "0" << "2";
    QTest::newRow("letter case and blanks") << " FALSE " << "false" << "tRuE" << "3";
  }
  void storedModesAreRestored() {
    QFETCH(QString, option1);
    QFETCH(QString, option2);
    QFETCH(QString, option3);
    QFETCH(QString, expected);
    WindowFixture fixture;
    const QString values[] = {option1, option2, option3};
    // Keys are built as "Option1" to "Option3" from i + 1. Absent values are not written at all,
    // so loading uses its default for them.
    for (int i = 0; i < 3; ++i) {
      if (values[i] != QLatin1String(kAbsent)) fixture.Store("Option" + std::to_string(i + 1), values[i].toStdString());
    }
    Form1& form = fixture.MakeWindow();
    // Load's result is not checked here; only the resulting buttons are.
    form.Load();
    QString on;
    for (int i = 1; i <= 3; ++i) {
      if (form.Option(i)->isChecked()) on += QString::number(i);
    }
    QCOMPARE(on.isEmpty() ? QStringLiteral("-") : on, expected);
    // The split frame follows the mode. It is enabled only when one-to-many (button 3) alone is
    // on.
    QCOMPARE(form.Frame(1)->isEnabled(), expected == QLatin1String("3"));
    QCOMPARE(form.Combo1()->currentIndex(), 2);
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  // An Option2 value that is neither a truth value nor a number produces exactly one warning. Load
  // still returns true and the later steps of loading still apply: the split index stays at 2 and
  // the stored folder is shown.
  void aModeValueThatIsNoTruthValueIsReportedAndLoadingGoesOn() {
    WindowFixture fixture;
    fixture.Store("Option2", "maybe");
    fixture.Store("Text1", "/srv/out/");
    Form1& form = fixture.MakeWindow();
    QVERIFY(form.Load());

    QCOMPARE(fixture.dialogs.shown.size(), 1);
    const auto& report = fixture.dialogs.shown.front();
    QCOMPARE(report.kind, QStringLiteral("warning"));
    QCOMPARE(report.title, QStringLiteral("Application Error"));
    // ErrorLocation joins a fixed prefix, the form name and the procedure name with dots. The
    // report text is then built from the error name, that place and the number passed as the last
    // argument.
    const std::string location = zavotrel::host::ErrorLocation("Form1", "Form_Load");
    QCOMPARE(location, std::string("Zavotrel2021/08/31.Form1.Form_Load"));
    QCOMPARE(report.text.toStdString(), zavotrel::host::ErrorReportText("Type mismatch", location, 120));
    // That button keeps its state; the steps after it still ran.
    QVERIFY(form.Option(1)->isChecked());
    QVERIFY(!form.Option(2)->isChecked());
    QCOMPARE(form.Combo1()->currentIndex(), 2);
    QCOMPARE(form.Text1()->text(), QStringLiteral("/srv/out/"));
  }

  // The numbers and dates choices map list indexes to conventions. Numbers index 1 is Point and 2
  // is Comma; dates index 2 is DayFirst; an all-default ConventionChoice means Auto for both. The
  // first block has its own fixture, which ends at the closing brace, so the second fixture starts
  // unstored.
  void numbersAndDatesAreRememberedAndHandedToTheConversion() {
    using zavotrel::spreadsheet::DateChoice;
    using zavotrel::spreadsheet::DecimalChoice;
    {
      WindowFixture fixture;
      Form1& form = fixture.MakeWindow();
      form.Load();
      QCOMPARE(form.Host().NumberConventionChoice(), zavotrel::spreadsheet::ConventionChoice{});  // Auto, Auto
      // Changing the list stores its index at once as "2", and the host's choice changes to Comma
      // with dates still Auto.
      form.NumbersAndDates()->NumbersBox()->setCurrentIndex(2);
      QCOMPARE(fixture.Stored("NumberLocale"), std::string("2"));
      QCOMPARE(form.Host().NumberConventionChoice(), (zavotrel::spreadsheet::ConventionChoice{DecimalChoice::Comma, DateChoice::Auto}));
    }
    WindowFixture fixture;
    fixture.Store("NumberLocale", "1");
    fixture.Store("DateOrder", "2");
    Form1& form = fixture.MakeWindow();
    form.Load();
    QCOMPARE(form.Host().NumberConventionChoice(), (zavotrel::spreadsheet::ConventionChoice{DecimalChoice::Point, DateChoice::DayFirst}));
    // Here Host() is asked right after MakeWindow, without Load, with an unreadable DateOrder
    // stored. The choice must still be the default.
    WindowFixture unreadable;
    unreadable.Store("DateOrder", "seven");
    QCOMPARE(unreadable.MakeWindow().Host().NumberConventionChoice(), zavotrel::spreadsheet::ConventionChoice{});
  }

  // Text-reading choices are stored as each entry's item data, not its index. "Auto" shows in the
  // options as an empty encoding, a '\0' separator and empty text columns. A checked Check4 is
  // stored as "True" and hands "all" as the text columns.
  void textReadingChoicesAreRememberedAndHandedToTheConversion() {
    {
      WindowFixture fixture;
      Form1& form = fixture.MakeWindow();
      form.Load();
      const zavotrel::host::WorkbookOptions automatic = form.Host().Options();
      QCOMPARE(automatic.encoding, std::string());
      QCOMPARE(automatic.separator, '\0');
      QCOMPARE(automatic.textColumns, std::string());
      // Entries are picked by their data through findData, so the test does not depend on where an
      // entry sits in the list.
      form.TextReading()->EncodingBox()->setCurrentIndex(form.TextReading()->EncodingBox()->findData("KOI8-R"));
      form.TextReading()->SeparatorBox()->setCurrentIndex(form.TextReading()->SeparatorBox()->findData("semicolon"));
      form.Check(4)->click();
      QCOMPARE(fixture.Stored("Encoding"), std::string("KOI8-R"));
      QCOMPARE(fixture.Stored("Separator"), std::string("semicolon"));
      QCOMPARE(fixture.Stored("Check4"), std::string("True"));
    }
    WindowFixture fixture;
    fixture.Store("Encoding", "WINDOWS-1250");
    fixture.Store("Separator", "tab");
    fixture.Store("Check4", "True");
    Form1& form = fixture.MakeWindow();
    form.Load();
    const zavotrel::host::WorkbookOptions options = form.Host().Options();
    QCOMPARE(options.encoding, std::string("WINDOWS-1250"));
    // The stored name "tab" reaches the conversion as the character '\t'.
    QCOMPARE(options.separator, '\t');
    QCOMPARE(options.textColumns, std::string("all"));
    // A value no entry has, from an older list or a hand edit, is Auto.
    WindowFixture unknown;
    unknown.Store("Encoding", "EBCDIC-XYZ");
    unknown.Store("Separator", ";");
    Form1& fresh = unknown.MakeWindow();
    fresh.Load();
    QCOMPARE(fresh.Host().Options().encoding, std::string());
    QCOMPARE(fresh.Host().Options().separator, '\0');
  }

  // A stored folder is shown and kept exactly as it is. This holds even when it is empty, no
  // longer exists or is not a path; the desktop default applies only when nothing is stored.
  void storedOutputFolderIsShownAsStored_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty: the desktop is not used") << QString();
    QTest::newRow("a folder that no longer exists") << QStringLiteral("/no/such/folder/");
    QTest::newRow("not even a folder") << QStringLiteral("half-typed");
  }
  void storedOutputFolderIsShownAsStored() {
    QFETCH(QString, stored);
    WindowFixture fixture;
    fixture.Store("Text1", stored.toStdString());
    Form1& form = fixture.MakeWindow();
    form.Load();
    QCOMPARE(form.Text1()->text(), stored);
    QCOMPARE(fixture.Stored("Text1"), stored.toStdString());
  }

  // Only a draw of 7 opens the home page. Its neighbours 6 and 8 and the range ends 1 and 100 do
  // not.
  void homePageOpensOnOneDrawInAHundred_data() {
    QTest::addColumn<int>("draw");
    QTest::addColumn<bool>("opens");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("7") << 7 << true;
    QTest::newRow("8") << 8 << false;
    QTest::newRow("100") << 100 << false;
  }
  void homePageOpensOnOneDrawInAHundred() {
    QFETCH(int, draw);
    QFETCH(bool, opens);
    WindowFixture fixture;
    // homePageDraw fixes the die's result, so the opening can be checked for each value.
    fixture.homePageDraw = draw;
    fixture.MakeWindow().Load();
    QCOMPARE(fixture.dialogs.opened.size(), opens ? 1 : 0);
    if (opens) {
      const QUrl url = fixture.dialogs.opened.front();
      // The URL opened is HomePageUrl(), and it uses https.
      QCOMPARE(url, zavotrel::ui::HomePageUrl());
      QCOMPARE(url.scheme(), QStringLiteral("https"));
    }
  }

  // The real die is rolled 200 times and every result must lie in 1 to 100. This checks the range
  // only, not that each value can come up.
  void theDefaultDieStaysWithinOneToAHundred() {
    for (int i = 0; i < 200; ++i) {
      const int draw = zavotrel::ui::RollHundredSidedDie();
      QVERIFY(draw >= 1 && draw <= 100);
    }
  }

  // With the engine unavailable, Load returns false after exactly one notice. The notice carries
  // the window's title and the text "engine unavailable".
  void anUnavailableEngineEndsTheProgramAfterItsMessage() {
    WindowFixture fixture;
    fixture.engineAvailable = false;
    QVERIFY(!fixture.MakeWindow().Load());
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    QCOMPARE(fixture.dialogs.shown.front().text, QStringLiteral("engine unavailable"));
  }

  // Rects are relative to each widget's parent, so controls inside a frame have small offsets:
  // Option1 sits at (16, 20) inside Frame2. At 15 twips a pixel, the 520-pixel width is 7800
  // twips.
  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // pixels, 15 twips each
    QTest::addColumn<QString>("caption");
    QTest::newRow("Help") << "PushButton5" << QRect(8, 8, 520, 27) << "Help";
    QTest::newRow("list") << "ListView1" << QRect(8, 42, 520, 169) << "";
    QTest::newRow("add files") << "PushButton1" << QRect(8, 217, 256, 27) << "Add CSV File(s)";
    QTest::newRow("add folder") << "PushButton4" << QRect(272, 217, 256, 27) << "Add All CSV File(s) In Folder";
    QTest::newRow("clear") << "PushButton6" << QRect(8, 251, 256, 27) << "Clear List";
    QTest::newRow("samples") << "PushButton7" << QRect(272, 251, 256, 27) << "Load Sample/Example Files";
    // Frame2 runs from 282 to 378 (282 + 96), and Frame1 starts 4 pixels below it at 382.
    QTest::newRow("mode frame") << "Frame2" << QRect(8, 282, 520, 96) << "Import Options";
    QTest::newRow("one to one") << "Option1" << QRect(16, 20, 305, 17) << "Convert one CSV file to one XLSX file";
    QTest::newRow("many to one") << "Option2" << QRect(16, 43, 305, 17) << "Convert many CSV files to one XLSX file";
    QTest::newRow("one to many") << "Option3" << QRect(16, 68, 246, 17) << "Convert one CSV to many XLSX files";
    QTest::newRow("to csv") << "Option4" << QRect(266, 68, 246, 17) << "Convert XLSX files to CSV files";
    QTest::newRow("split frame") << "Frame1" << QRect(8, 382, 520, 53)
                                 << "Split By Options (only if converting one CSV to many XLSX files)";
    QTest::newRow("split list") << "Combo1" << QRect(16, 20, 487, 23) << "";
    QTest::newRow("folder frame") << "Frame3" << QRect(8, 440, 520, 54) << "Save Results To This Folder";
    QTest::newRow("folder box") << "Text1" << QRect(16, 20, 442, 23) << "";
    QTest::newRow("browse") << "PushButton3" << QRect(464, 20, 40, 23) << "...";
    QTest::newRow("options frame") << "Frame4" << QRect(8, 498, 520, 127) << "Workbook Options";
    QTest::newRow("header") << "Check2" << QRect(16, 20, 248, 17) << "First row is a header";
    QTest::newRow("widths") << "Check3" << QRect(272, 20, 240, 17) << "Fit column widths";
    QTest::newRow("sheet per file") << "Check1" << QRect(16, 43, 248, 17) << "One sheet per file";
    QTest::newRow("all text") << "Check4" << QRect(272, 43, 240, 17) << "Keep every field as text";
    QTest::newRow("numbers and dates") << "NumberConventionFrame" << QRect(16, 64, 492, 28) << "";
    QTest::newRow("encoding and separator") << "TextReadingFrame" << QRect(16, 94, 492, 28) << "";
    QTest::newRow("start") << "PushButton2" << QRect(8, 632, 520, 27) << "Start Converting";
    QTest::newRow("progress") << "ProgressBar1" << QRect(8, 666, 520, 27) << "";
  }
  // Controls are found by objectName. A caption is checked only for buttons and group boxes, so
  // the empty captions of other rows are never compared.
  void controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    WindowFixture fixture;
    Form1& form = fixture.MakeWindow();
    form.Load();
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // What shows: the mnemonic's "&" is drawn as an underline, not as a character.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(Visible(button->text()), caption);
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) QCOMPARE(Visible(frame->title()), caption);
  }

  // The design is 536 by 702 with a white background, and a radio button picks up that white. The
  // font is bold Arial 9 points with Liberation Sans as the fallback family, while the Start
  // button is 11.25 points. There is a minimize button but no maximize button.
  void windowLooksAsDesigned() {
    WindowFixture fixture;
    Form1& form = fixture.MakeWindow();
    form.Load();
    QCOMPARE(form.size(), QSize(536, 702));
    // Resizable: shorter down to a few rows of the list, then the page scrolls.
    QVERIFY(form.minimumHeight() < 300 && form.minimumWidth() < 536);
    // The high maximum lets the window grow taller, with the list taking the room.
    QVERIFY(form.maximumHeight() > 2000);
    // At the designed size the whole page fits, so the vertical scroll bar stays hidden.
    QVERIFY(!form.findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.Option(2)->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.font().families().value(0), QStringLiteral("Arial"));
    QCOMPARE(form.font().families().value(1), QStringLiteral("Liberation Sans"));
    QVERIFY(form.font().bold());
    QCOMPARE(form.font().pointSizeF(), 9.0);
    QCOMPARE(form.PushButton(2)->font().pointSizeF(), 11.25);
    QCOMPARE(form.ListView1()->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right "
                            "and out of window to reveal full names."));
    QVERIFY(!form.windowIcon().isNull());
  }

  // The rows are two screens times four scales, eight in all, named like "1366x768 at 1.25".
  void theWindowFitsTheScreen_data() {
    QTest::addColumn<QSize>("screen");  // pixels
    QTest::addColumn<double>("scale");
    // The free area: the screen less a panel of 32 pixels, in the window's own units.
    const QSize screens[] = {{1366, 768}, {1920, 1080}};
    for (const QSize screen : screens) {
      for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        QTest::addRow("%dx%d at %.2f", screen.width(), screen.height(), scale) << screen << scale;
      }
    }
  }
  void theWindowFitsTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    // The area is computed by integer truncation. For 1366x768 at 2.0 it is 683 by 368, since (768
    // - 32) / 2 is 368; 1920x1080 at 1.0 gives 1920 by 1048.
    const QRect area(0, 0, int(screen.width() / scale), int((screen.height() - 32) / scale));
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    const QRect designedStart = form.PushButton(2)->geometry();
    const QRect designedList = form.ListView1()->geometry();
    form.FitInto(area);
    // The frame inside the area, with room for a title bar however tall the desktop draws it.
    const int titleBar = form.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY(area.contains(form.frameGeometry()));
    // QRect::bottom() is top + height - 1, so the + 1 turns it into the first row below the area.
    QVERIFY(form.frameGeometry().top() + titleBar + form.height() <= area.bottom() + 1);
    QVERIFY(form.height() <= 702);
    auto* scroll = form.findChild<QScrollArea*>();
    // listGiven is how much the list shrank from its designed 169 pixels.
    const int listGiven = designedList.height() - form.ListView1()->height();
    // The list gives its height first, and only its height: everything under it moves up by
    // what it gave. When a few rows are all it has left, the page scrolls instead.
    QVERIFY(listGiven >= 0);
    QCOMPARE(form.PushButton(2)->geometry(), designedStart.translated(0, -listGiven));
    QCOMPARE(form.PushButton(5)->height(), 27);
    // The list can shrink to 67, which makes the shortest page 702 - (169 - 67) = 600. For
    // 1366x768 at 1.25 the area is 588 high, so the page scrolls whatever the title bar's height.
    const bool scrolls = area.height() - titleBar < 600;  // the page with the shortest list
    // QTRY_COMPARE waits for the event loop, because the scroll bar is shown or hidden only after
    // the layout is redone.
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
    if (scrolls) {
      QCOMPARE(form.ListView1()->height(), 67);
      // The scroll bar has its own room: nothing is hidden under it, nothing scrolls sideways.
      QCOMPARE(scroll->viewport()->width(), 536);
    } else {
      // The whole page shows, the progress bar at its foot.
      QVERIFY(form.ProgressBar1()->geometry().bottom() < scroll->viewport()->height());
    }
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  }

  // FitInto is given 683 by 368, which is small enough to scroll. The Start button begins out of
  // view. Tabbing to it must scroll it into view, and the next Tab wraps to Help at the top, which
  // must come into view too.
  void onAScrollingPageTheKeyboardBringsItsControlIntoView() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.activateWindow();
    form.FitInto(QRect(0, 0, 683, 368));  // 1366 x 768 at twice the size
    auto* scroll = form.findChild<QScrollArea*>();
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    // The widget's top-left is mapped into viewport coordinates, and the widget counts as in view
    // only when its whole rect lies inside the viewport.
    const auto inView = [scroll](QWidget* widget) {
      const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
      return scroll->viewport()->rect().contains(shown);
    };
    QVERIFY(!inView(form.PushButton(2)));
    form.TextReading()->SeparatorBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.TextReading()->SeparatorBox(), Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), form.PushButton(2));
    QVERIFY(inView(form.PushButton(2)));
    QTest::keyClick(form.PushButton(2), Qt::Key_Tab);  // Help, at the top again
    QCOMPARE(form.focusWidget(), form.PushButton(5));
    QVERIFY(inView(form.PushButton(5)));
  }

  // Growing the window by 100 pixels gives all of them to the list's height. Everything below the
  // list, down to the progress bar, moves down by 100, and the list's width stays the same.
  void aTallerWindowGivesTheListTheRoom() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    const QRect list = form.ListView1()->geometry();
    const QRect progress = form.ProgressBar1()->geometry();
    form.resize(form.width(), form.height() + 100);
    QTRY_COMPARE(form.ListView1()->height(), list.height() + 100);
    QCOMPARE(form.ProgressBar1()->geometry(), progress.translated(0, 100));
    QCOMPARE(form.ListView1()->width(), list.width());
  }

  // Each walk starts and ends on ListView1, so the last step proves that Tab wraps from Help back
  // to the list. One-to-one has 18 stops: 5 head stops, 6 for the mode and 7 for the drop-downs.
  void tabWalksTheControlsInTheirOrder_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("walk");
    // The order they are seen in, Help first as it heads the window. The mode buttons are one
    // stop, the one that is on; the split list only takes the focus when its frame is enabled,
    // "One sheet per file" only in many-to-one.
    const QStringList head{"ListView1", "PushButton1", "PushButton4", "PushButton6", "PushButton7"};
    const QStringList combos{"NumbersCombo", "DatesCombo", "EncodingCombo", "SeparatorCombo", "PushButton2",
                             "PushButton5", "ListView1"};
    QTest::newRow("one-to-one") << "Option1"
                                << head + QStringList{"Option1", "Text1", "PushButton3", "Check2", "Check3", "Check4"} +
                                       combos;
    QTest::newRow("many-to-one") << "Option2"
                                 << head + QStringList{"Option2", "Text1", "PushButton3", "Check2", "Check3", "Check1",
                                                       "Check4"} +
                                        combos;
    QTest::newRow("one-to-many") << "Option3"
                                 << head + QStringList{"Option3", "Combo1", "Text1", "PushButton3", "Check2", "Check3",
                                                       "Check4"} +
                                        combos;
  }
  void tabWalksTheControlsInTheirOrder() {
    QFETCH(QString, mode);
    QFETCH(QStringList, walk);
    WindowFixture fixture;
    // Option1 is stored False first, so only the row's mode is on. For the one-to-one row the
    // second Store overwrites it with True.
    fixture.Store("Option1", "False");
    fixture.Store(mode.toStdString(), "True");
    Form1& form = fixture.LoadAndShow();
    form.activateWindow();
    form.ListView1()->setFocus();
    // The current focus is recorded, then the key is pressed until steps names are collected.
    // Eighteen names take 17 presses.
    const auto walkWith = [&form](Qt::Key key, int steps) {
      QStringList walked{form.focusWidget()->objectName()};
      while (walked.size() < steps) {
        QTest::keyClick(form.focusWidget(), key);
        walked << form.focusWidget()->objectName();
      }
      return walked;
    };
    QCOMPARE(walkWith(Qt::Key_Tab, walk.size()), walk);
    // Shift+Tab walks the same stops backwards.
    QStringList back = walk;
    std::reverse(back.begin(), back.end());
    QCOMPARE(walkWith(Qt::Key_Backtab, back.size()), back);
  }

  void everyMnemonicIsUniqueAndEveryButtonAndFrameHasOne() {
    WindowFixture fixture;
    Form1& form = fixture.MakeWindow();
    form.Load();
    QMap<QString, QString> owners;  // letter -> control
    // take records a letter's owner. A missing mnemonic fails only when required is true, and a
    // letter seen twice fails, naming both controls. qFail records the failure without leaving the
    // lambda, so the later owner then replaces the earlier one.
    const auto take = [&owners](const QObject* owner, const QString& caption, bool required) {
      const QString letter = MnemonicOf(caption);
      if (letter.isEmpty()) {
        if (required) QTest::qFail(qPrintable(owner->objectName() + " has no mnemonic"), __FILE__, __LINE__);
        return;
      }
      if (owners.contains(letter)) {
        QTest::qFail(qPrintable("Alt+" + letter + " is both " + owners[letter] + " and " + owner->objectName()),
                     __FILE__, __LINE__);
      }
      owners[letter] = owner->objectName();
    };
    // Push buttons and frames must each have a mnemonic. Check boxes and radio buttons may go
    // without. Labels need one only when they have a buddy to move to.
    for (const QPushButton* button : form.findChildren<QPushButton*>()) take(button, button->text(), true);
    for (const QGroupBox* frame : form.findChildren<QGroupBox*>()) take(frame, frame->title(), true);
    // findChildren<QAbstractButton*> also returns the push buttons, which are skipped here because
    // they were taken above.
    for (const QAbstractButton* box : form.findChildren<QAbstractButton*>()) {
      if (!qobject_cast<const QPushButton*>(box)) take(box, box->text(), false);
    }
    for (const QLabel* label : form.findChildren<QLabel*>()) take(label, label->text(), label->buddy() != nullptr);
    // "Stop" takes the place of "Start Converting" and must keep its letter.
    QCOMPARE(MnemonicOf(QString::fromUtf8(zavotrel::ui::texts::kStopCaption)),
             MnemonicOf(QString::fromUtf8(zavotrel::ui::texts::kStartCaption)));
    // Together the controls hold 23 distinct letters.
    QCOMPARE(owners.size(), 23);
  }

  // The rows cover four targets. A frame's letter focuses its first control. The mode frame's
  // letter focuses the radio button that is on. A label's letter focuses its buddy drop-down, and
  // a check box takes the focus itself.
  void altAndALetterReachesItsControl_data() {
    QTest::addColumn<Qt::Key>("letter");
    QTest::addColumn<QString>("focused");
    QTest::newRow("a frame: its first control") << Qt::Key_V << "Text1";
    QTest::newRow("the mode frame: the mode that is on") << Qt::Key_I << "Option1";
    QTest::newRow("a label: its drop-down") << Qt::Key_G << "EncodingCombo";
    QTest::newRow("a checkbox") << Qt::Key_R << "Check2";
  }
  void altAndALetterReachesItsControl() {
    QFETCH(Qt::Key, letter);
    QFETCH(QString, focused);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.activateWindow();
    form.ListView1()->setFocus();
    // The key goes to the form, not to the focused list, as the window's shortcut handling
    // receives it.
    QTest::keyClick(&form, letter, Qt::AltModifier);
    QCOMPARE(form.focusWidget()->objectName(), focused);
  }

  void altAndALetterPressesItsButton() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.activateWindow();
    // One file is added first, so that Alt+C, which clears the list, has something visible to
    // remove.
    form.FileList().Append("/a.csv");
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    // The waiting compares let queued events run before the result is checked. Alt+H is then
    // expected to show exactly one notice from Help.
    QTRY_COMPARE(form.ListView1()->topLevelItemCount(), 0);
    QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("notice")});
  }

  void enterPressesTheFocusedButton() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.activateWindow();
    // Help shows its message; a button that is off does nothing.
    form.PushButton(5)->setFocus();
    // Return and the keypad's Enter, sent with KeypadModifier, each show one more Help message.
    // Once the button is disabled, Return leaves the count at 2.
    QTest::keyClick(form.PushButton(5), Qt::Key_Return);
    QCOMPARE(fixture.dialogs.shown.size(), 1);
    QTest::keyClick(form.PushButton(5), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(fixture.dialogs.shown.size(), 2);
    form.PushButton(5)->setEnabled(false);
    QTest::keyClick(form.PushButton(5), Qt::Key_Return);
    QCOMPARE(fixture.dialogs.shown.size(), 2);
    // "..." opens the folder dialog.
    form.PushButton(3)->setFocus();
    QTest::keyClick(form.PushButton(3), Qt::Key_Return);
    // The folder dialog is the third recorded dialog, index 2, after the two Help notices.
    QCOMPARE(fixture.dialogs.Kinds().value(2), QStringLiteral("folder"));
  }

  // Every widget the keyboard can reach must have an accessible name and a tooltip. Widgets with
  // NoFocus are skipped, as are widgets hidden within the form and widgets that pass their focus
  // to a proxy; the proxy itself is checked instead. Exactly 22 widgets pass the filter.
  void everyControlTheKeyboardReachesIsNamedAndExplained() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    int checked = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() || !widget->isVisibleTo(&form)) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible);
      QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
      QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
      ++checked;
    }
    QCOMPARE(checked, 22);
  }

  void controlsWithoutACaptionHaveTheirOwnNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Controls without a caption carry their own accessible names. The folder box is named after
    // its frame's title, and a captioned button's name is its caption without the '&'.
    QTest::newRow("list") << "ListView1" << "CSV files to convert";
    QTest::newRow("...") << "PushButton3" << "Choose output folder";
    QTest::newRow("folder box") << "Text1" << "Save Results To This Folder";
    QTest::newRow("progress bar") << "ProgressBar1" << "Progress";
    QTest::newRow("a button") << "PushButton4" << "Add All CSV File(s) In Folder";
  }
  void controlsWithoutACaptionHaveTheirOwnNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
  }

  // On Linux a drop-down's name is what it shows; screen readers name it by its label.
  void theDropDownsAreLabelledByTheirLabels_data() {
    // Each drop-down must have exactly one Label relation, and that relation's name is the label's
    // text. The split list has no label, so its frame's title names it.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::newRow("numbers") << "NumbersCombo" << "Numbers:";
    QTest::newRow("dates") << "DatesCombo" << "Dates:";
    QTest::newRow("encoding") << "EncodingCombo" << "Encoding:";
    QTest::newRow("separator") << "SeparatorCombo" << "Separator:";
    QTest::newRow("split list: its frame") << "Combo1" << "Split By Options (only if converting one CSV to many XLSX files)";
  }
  void theDropDownsAreLabelledByTheirLabels() {
    QFETCH(QString, control);
    QFETCH(QString, label);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    auto* box = form.findChild<QComboBox*>(control);
    QVERIFY(box);
    QStringList labels;
    // relations() returns pairs of the related interface and the relation kind; only the
    // interface's name is collected.
    for (const auto& [other, relation] : QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label)) {
      labels << other->text(QAccessible::Name);
    }
    QCOMPARE(labels, QStringList{label});
  }

  void theProgressCaptionIsReadWholeWhileTheNameStays() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    QProgressBar* bar = form.ProgressBar1();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
    // Before any change, the Description is the bar's shown caption, "Progress Bar".
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Progress Bar"));
    // Longer than the bar: shown shortened, read whole.
    const QString caption = QStringLiteral("Processing: ") + QString(200, QLatin1Char('x')) + QStringLiteral("%.csv");
    form.SetProgressCaption(caption);
    QCOMPARE(accessible->text(QAccessible::Description), caption);
    // The bar draws a shortened text, while the accessible Description carries the full caption
    // and the Name stays "Progress".
    QVERIFY(bar->text() != caption);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress"));
  }

  // The file written here is x/o.cjs under the program folder. When it exists, the window and the
  // frames take the application palette's button colour instead of white, and the file's text
  // becomes the form's style sheet unchanged. No message is shown.
  void aSkinFileRecoloursTheWindowAndStylesIt() {
    WindowFixture fixture;
    QDir().mkpath(fixture.programFolder + QStringLiteral("/x"));
    QFile skin(fixture.programFolder + QStringLiteral("/x/o.cjs"));
    QVERIFY(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: rgb(1, 2, 3); }");
    skin.close();
    Form1& form = fixture.MakeWindow();
    form.Load();
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QCOMPARE(form.palette().color(QPalette::Window), buttonFace);
    QCOMPARE(form.Frame(3)->palette().color(QPalette::Window), buttonFace);
    QCOMPARE(form.styleSheet(), QStringLiteral("QPushButton { color: rgb(1, 2, 3); }"));
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  // With neither the pointer file nor the skin file present, Load returns true. It shows no
  // message and leaves no hand pointer and an empty style sheet.
  void missingPointerAndSkinFilesAreSkippedSilently() {
    WindowFixture fixture;
    Form1& form = fixture.MakeWindow();
    QVERIFY(form.Load());
    QVERIFY(!form.HasHandPointer());
    QVERIFY(form.styleSheet().isEmpty());
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  // A pointer file that cannot be read as a cursor produces one warning, reported as "Invalid
  // picture" at Form_Load. Load still returns true and there is no hand pointer. The window title
  // is still set, so the later steps of loading ran.
  void aDamagedHandPointerFileIsReportedAndLoadingGoesOn() {
    WindowFixture fixture;
    QFile damaged(fixture.programFolder + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a cursor");
    damaged.close();
    Form1& form = fixture.MakeWindow();
    QVERIFY(form.Load());
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("warning")});
    QCOMPARE(fixture.dialogs.shown.front().text.toStdString(),
             zavotrel::host::ErrorReportText("Invalid picture", "Zavotrel2021/08/31.Form1.Form_Load", 102));
    QVERIFY(!form.HasHandPointer());
    QCOMPARE(form.windowTitle(), QStringLiteral("Zavotrel"));
  }

  void theShippedHandPointerLoadsWithItsHotSpot() {
    WindowFixture fixture;
    // InstallPointerFiles copies the pointer files into place before loading.
    fixture.InstallPointerFiles();
    Form1& form = fixture.MakeWindow();
    form.Load();
    QVERIFY(form.HasHandPointer());
    // Choosing the hand pointer gives the form a bitmap cursor whose hot spot is (5, 0).
    form.SetPointer(zavotrel::host::MousePointer::Hand);
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(form.cursor().hotSpot(), QPoint(5, 0));
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }
};

QTEST_MAIN(Form1LoadTest)
#include "form1_load_test.moc"
