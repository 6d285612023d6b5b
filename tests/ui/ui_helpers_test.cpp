// The window's small helpers: the program folder, the application title, truth values read
// from the settings, pointer files, message line breaks and the paths given on the command line.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "ui/application_title.hpp"
#include "ui/display_text.hpp"
#include "ui/opened_paths.hpp"
#include "ui/pointer_files.hpp"
#include "ui/program_folder.hpp"
#include "ui/qt_dialog_provider.hpp"
#include "ui/truth_value.hpp"

using namespace zavotrel::ui;

class UiHelpersTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows show that the first argument, the program itself, never counts; --snapshot takes the
  // next argument as its own; an unknown option takes none; and after -- every argument is a path.
  void theCommandLineGivesItsPathsNotItsOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("none") << QStringList{"zavotrel"} << QStringList{};
    QTest::newRow("files and folders, in order") << QStringList{"zavotrel", "/d/b.csv", "rel/a.csv", "/d"}
                                                 << QStringList{"/d/b.csv", "rel/a.csv", "/d"};
    QTest::newRow("the snapshot and its file are no input")
        << QStringList{"zavotrel", "--snapshot", "shot.png", "/d/a.csv"} << QStringList{"/d/a.csv"};
    QTest::newRow("an unknown option is skipped") << QStringList{"zavotrel", "--verbose", "a.csv"} << QStringList{"a.csv"};
    QTest::newRow("after --, names starting with - are files")
        << QStringList{"zavotrel", "--", "-odd.csv", "--snapshot"} << QStringList{"-odd.csv", "--snapshot"};
  }
  void theCommandLineGivesItsPathsNotItsOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QCOMPARE(OpenedPaths(arguments), paths);
  }

  void captionsFitOnOneLineAndKeepTheFileName() {
    // The limit is the width of a reference sentence in the application's font, so the checks hold
    // whatever font is in use.
    const QFontMetrics metrics(QGuiApplication::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("Processing string 2 in file /home/x.xlsx"));
    QCOMPARE(FitCaption(QStringLiteral("Processing: a.csv"), metrics, width), QStringLiteral("Processing: a.csv"));
    // Each break, with \r\n counted as one, becomes a single space.
    QCOMPARE(FitCaption(QStringLiteral("a\r\nb\nc"), metrics, width), QStringLiteral("a b c"));
    // A path of over 200 characters has to lose its middle: its start and its file name stay,
    // joined by the ellipsis character U+2026.
    const QString longPath = QStringLiteral("Processing string 2 in file /") + QString(200, 'f') + "/report.xlsx";
    const QString fitted = FitCaption(longPath, metrics, width);
    QVERIFY(metrics.horizontalAdvance(fitted) <= width);
    QVERIFY2(fitted.startsWith(QStringLiteral("Proc")) && fitted.endsWith(QStringLiteral("/report.xlsx")),
             qPrintable(fitted));
    QVERIFY(fitted.contains(QChar(0x2026)));
    // A name too long on its own loses its middle too, keeping both its ends.
    const QString longName = QStringLiteral("Processing: ") + QString(300, 'n') + ".csv";
    const QString cut = FitCaption(longName, metrics, width);
    QVERIFY(metrics.horizontalAdvance(cut) <= width);
    QVERIFY(cut.startsWith(QStringLiteral("Proc")) && cut.endsWith(QStringLiteral(".csv")));
  }

  void toolTipsComeInLinesOfAReadableLength() {
    const QString hint = QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                        "right and out of window to reveal full names.");
    const QString path = QStringLiteral("/home/user/") + QString(30, 'a') + "/" + QString(90, 'b') + "/c.csv";
    for (const QString& text : {hint, path}) {
      // Each line may run to 41 characters, one past the limit of 40, and both texts must come out
      // in at least three lines.
      const QString wrapped = WrapToolTip(text, 40);
      for (const QString& line : wrapped.split(QLatin1Char('\n'))) QVERIFY2(line.size() <= 41, qPrintable(line));
      QVERIFY(wrapped.count(QLatin1Char('\n')) >= 2);
      // Nothing is lost: only the breaks differ.
      QString joined = wrapped;
      joined.remove(QLatin1Char('\n'));
      QString plain = text;
      plain.remove(QLatin1Char(' '));
      joined.remove(QLatin1Char(' '));
      QCOMPARE(joined, plain);
    }
    // Without a width argument a short text comes back unchanged.
    QCOMPARE(WrapToolTip(QStringLiteral("short")), QStringLiteral("short"));
  }

  void programFolderIsBesideTheProgramOrItsShareFolder() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("build"));
    // With no share folder beside it, a folder is its own program folder; once usr/share/zavotrel
    // exists, usr/bin gives that folder instead.
    QCOMPARE(ProgramFolderFor(dir.filePath("build")), dir.filePath("build"));
    QDir().mkpath(dir.filePath("usr/bin"));
    QDir().mkpath(dir.filePath("usr/share/zavotrel"));
    QCOMPARE(ProgramFolderFor(dir.filePath("usr/bin")), dir.filePath("usr/share/zavotrel"));
  }

  void applicationTitleIsCutBeforeItsLastSpaces_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("title");
    QTest::newRow("short") << "Zavotrel" << "Zavotrel";
    QTest::newRow("exactly 40") << QString(40, 'x') << QString(40, 'x');
    // The 53-character name loses " files" to reach 47 characters, still over 40, then "
    // separated" to reach 37, which fits.
    QTest::newRow("cut until short enough")
        << "Zavotrel the quick converter of comma separated files" << "Zavotrel the quick converter of comma";
    // With no space to cut at, a title over 40 characters stays whole.
    QTest::newRow("no space to cut at") << QString(45, 'x') << QString(45, 'x');
  }
  void applicationTitleIsCutBeforeItsLastSpaces() {
    QFETCH(QString, product);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFrom(product), title);
  }

  // Blanks and letter case are ignored; any number other than zero is true, so -1 and +2.5e1 (25)
  // both are; empty text, a word, inf, nan or a number with junk after it throws invalid_argument.
  void truthValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 type mismatch
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("false, any case, blanks") << "  fALSE " << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("0.0") << "0.0" << 0;
    QTest::newRow("+2.5e1") << "+2.5e1" << 1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("yes") << "yes" << -1;
    QTest::newRow("inf") << "inf" << -1;
    QTest::newRow("nan") << "nan" << -1;
    QTest::newRow("1 trailing junk") << "1x" << -1;
  }
  void truthValues() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    if (expected < 0) {
      QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TruthValueOf(text.toStdString()));
    } else {
      QCOMPARE(TruthValueOf(text.toStdString()), expected == 1);
    }
  }

  void pointerFiles() {
    // The loader's result tests false when nothing loads and is used through -> when something
    // does.
    const auto hand = LoadPointerFile(QStringLiteral(ZAVOTREL_ASSETS_DIR "/HAND-M.CUR"));
    QVERIFY(hand);
    QCOMPARE(hand->hotSpot(), QPoint(5, 0));
    QCOMPARE(hand->pixmap().size(), QSize(32, 32));
    const auto drag = LoadPointerFile(QStringLiteral(ZAVOTREL_ASSETS_DIR "/drag.ico"));
    QVERIFY(drag);
    QCOMPARE(drag->hotSpot(), QPoint(16, 16));  // an icon has no hot spot of its own

    QTemporaryDir dir;
    QVERIFY(!LoadPointerFile(dir.filePath("missing.cur")));
    QFile junk(dir.filePath("junk.cur"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The size is given so the leading zero bytes stay part of the data instead of ending the
    // literal.
    junk.write(QByteArray("\0\0\2\0\1\0 not a cursor at all", 28));
    junk.close();
    QVERIFY(!LoadPointerFile(junk.fileName()));
  }

  void messageLineBreaksBecomeLineFeeds() {
    // Each lone \r is a break of its own, so \r\r gives two line feeds, while \r\n gives one.
    QCOMPARE(WithLineFeeds(QStringLiteral("a\r\rb\r\nc\nd")), QStringLiteral("a\n\nb\nc\nd"));
  }
};

// Font metrics and cursor pixmaps need a GUI application, hence not the guiless main.
QTEST_MAIN(UiHelpersTest)
#include "ui_helpers_test.moc"
