// The settings store over QSettings: addressing, defaults, byte-exact values, failed writes.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "settings/qsettings_store.hpp"
#include "settings/settings_keys.hpp"

using zavotrel::settings::QSettingsStore;

class QSettingsStoreTest : public QObject {
  Q_OBJECT

 private:
  // One temporary folder lives as long as the test object, so every slot and data row below shares
  // the same INI file and later slots see what earlier ones wrote; slots run in declaration order,
  // which is why the defaults check comes first.
  QTemporaryDir dir_;
  std::string IniPath() const { return dir_.filePath(QStringLiteral("Zavotrel.ini")).toStdString(); }

 private slots:
  void defaultsApplyOnlyToKeysNeverWritten() {
    QSettingsStore store(IniPath());
    // Number and truth defaults come back as text: 1 as "1", false as "False".
    QCOMPARE(store.ReadWithNumberDefault("Option1", 1), std::string("1"));
    QCOMPARE(store.ReadWithNumberDefault("Option2", 0), std::string("0"));
    QCOMPARE(store.ReadWithTruthDefault("Snapshot", false), std::string("False"));
    QCOMPARE(store.Read("Extension", "csv"), std::string("csv"));
    // An empty value counts as written: reading it back gives the empty string, not the default.
    store.Write("Text1", "");
    QCOMPARE(store.Read("Text1", "/home/user/Desktop/"), std::string());
  }

  void valuesSurviveARestartUnderKestruneZavotrel() {
    {
      QSettingsStore store(IniPath());
      store.Write("Text1", "/srv/data/Résumés/");
      store.Write("Option3", "True");
    }
    // The first store ended with its scope, so this value has to come from a second store opened
    // over the same file.
    QSettingsStore again(IniPath());
    QCOMPARE(again.Read("Text1", ""), std::string("/srv/data/Résumés/"));
    // Plain readable INI text in the group Zavotrel.
    QSettings raw(QString::fromStdString(IniPath()), QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Zavotrel/Option3")).toString(), QStringLiteral("True"));
    QCOMPARE(raw.value(QStringLiteral("Zavotrel/Text1")).toString(), QStringLiteral("/srv/data/Résumés/"));
  }

  void everyByteStringReadsBackUnchanged_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray all;
    // 255 bytes, each value from 1 to 255 once; byte 0 is not among them.
    for (int c = 1; c <= 255; ++c) all.append(char(c));
    QTest::newRow("bytes 1 to 255") << all;
    QTest::newRow("latin-1 that is not utf-8") << QByteArray("/home/j\xe9r\xf4me/a.csv|/b\xff");
    QTest::newRow("looks like a qsettings marker") << QByteArray("@ByteArray(x)");
    QTest::newRow("line breaks and equals") << QByteArray("a=b\r\nc;d\\e\"f\"");
  }
  void everyByteStringReadsBackUnchanged() {
    QFETCH(QByteArray, bytes);
    const std::string value = bytes.toStdString();
    {
      QSettingsStore store(IniPath());
      store.Write("Snapshot", value);
      QCOMPARE(store.Read("Snapshot", ""), value);
    }
    // Each row is checked twice: by the store that wrote it and by a fresh one over the same file.
    QSettingsStore again(IniPath());
    QCOMPARE(again.Read("Snapshot", ""), value);
  }

  void userStoreLivesInTheConfigurationFolder() {
    // The user's configuration folder as the desktop names it; Qt reads this when the first
    // store of the user is made, and no other test makes one.
    qputenv("XDG_CONFIG_HOME", "/home/someone/settings");
    QSettingsStore store;
    QCOMPARE(QString::fromStdString(store.FilePath()), QStringLiteral("/home/someone/settings/Kestrune/Zavotrel.ini"));
  }

  void aFileThatCannotBeWrittenIsReportedOnceAndReadsStillWork() {
    // Its folder would have to be made where a plain file stands: no user can write there.
    QFile blocker(dir_.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString ini = dir_.filePath(QStringLiteral("not-a-folder/Zavotrel.ini"));
    QSettingsStore store(ini.toStdString());
    QStringList reports;
    store.SetWriteFailureHandler([&](const std::string& file) { reports << QString::fromStdString(file); });
    // Both writes fail, yet the handler is called only once, with the file's path.
    store.Write("Text1", "/a/");
    store.Write("Text1", "/ab/");
    QCOMPARE(reports, QStringList{ini});
    // Reads still give the latest value written, although it never reached the file.
    QCOMPARE(store.Read("Text1", ""), std::string("/ab/"));
  }
};

// Only a core application is needed here, since nothing draws.
QTEST_GUILESS_MAIN(QSettingsStoreTest)
#include "qsettings_store_test.moc"
