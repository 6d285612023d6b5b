// The window's small helpers: the program folder, the application title, truth values read
// from the settings, pointer files and message line breaks.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "ui/application_title.hpp"
#include "ui/pointer_files.hpp"
#include "ui/program_folder.hpp"
#include "ui/qt_dialog_provider.hpp"
#include "ui/truth_value.hpp"

using namespace zavotrel::ui;

class UiHelpersTest : public QObject {
  Q_OBJECT

 private slots:
  void programFolderIsBesideTheProgramOrItsShareFolder() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("build"));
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
    QTest::newRow("cut until short enough")
        << "Zavotrel the quick converter of comma separated files" << "Zavotrel the quick converter of comma";
    QTest::newRow("no space to cut at") << QString(45, 'x') << QString(45, 'x');
  }
  void applicationTitleIsCutBeforeItsLastSpaces() {
    QFETCH(QString, product);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFrom(product), title);
  }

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
    junk.write(QByteArray("\0\0\2\0\1\0 not a cursor at all", 28));
    junk.close();
    QVERIFY(!LoadPointerFile(junk.fileName()));
  }

  void messageLineBreaksBecomeLineFeeds() {
    QCOMPARE(WithLineFeeds(QStringLiteral("a\r\rb\r\nc\nd")), QStringLiteral("a\n\nb\nc\nd"));
  }
};

QTEST_MAIN(UiHelpersTest)
#include "ui_helpers_test.moc"
