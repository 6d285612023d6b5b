// The input list in the window: the open-file dialog, drops from the file manager, reordering by
// dragging and by Ctrl+Up / Ctrl+Down, removal and clearing (refused while busy), the folder import,
// the sample files, the paths "Open With" hands over and where the file and folder dialogs start.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "filelist/sample_files.hpp"
#include "window_fixture.hpp"

using zavotrel::host::MousePointer;
using zavotrel::testing::WindowFixture;
using zavotrel::ui::Form1;

namespace {

// Column 0 of each top-level row, in display order.
QStringList Entries(const Form1& form) {
  QStringList entries;
  for (int i = 0; i < form.ListView1()->topLevelItemCount(); ++i) entries << form.ListView1()->topLevelItem(i)->text(0);
  return entries;
}

// Adds through the window's file list rather than the tree widget. The rows then appear the way
// the window itself adds them.
void Fill(Form1& form, const QStringList& entries) {
  for (const QString& entry : entries) form.FileList().Append(entry.toStdString());
}

// The centre of the entry at row, in the window's coordinates.
QPoint EntryCentre(Form1& form, int row) {
  // visualItemRect is in viewport coordinates, so the centre is mapped from the viewport into the
  // window. Presses and moves are sent to the window handle in window coordinates.
  QTreeWidget* list = form.ListView1();
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  return list->viewport()->mapTo(&form, rect.center());
}

// The first selected row's text, or an empty string when nothing is selected.
QString Selected(const Form1& form) {
  const auto selected = form.ListView1()->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text(0);
}

// Creates the missing parent folders first, then writes a small two-line CSV.
void WriteFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write("a,b\n1,2\n");
}

// Sends a drag of these local paths over the list and drops it; true when the drop was taken.
bool DropOnList(Form1& form, const QStringList& paths, bool asText = false) {
  QMimeData data;
  // With asText set, the paths travel only as plain text, the way a text drag would. No file URLs
  // are attached.
  if (asText) {
    data.setText(paths.join('\n'));
  } else {
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
  }
  // Drag and drop events for an item view are handled by its viewport, not by the view itself.
  QWidget* viewport = form.ListView1()->viewport();
  const QPoint at = viewport->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  // As in a real drag, nothing is dropped unless the enter event was accepted. A refused enter
  // returns false without a drop.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  // True only when the list accepted the drop itself as well.
  return drop.isAccepted();
}

}  // namespace

class Form1ListTest : public QObject {
  Q_OBJECT

 private slots:
  void addingThroughTheOpenFileDialog_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("expected");
    // An empty answer is not queued, so the scripted dialog is cancelled and nothing is listed.
    QTest::newRow("cancelled") << QStringList{} << QStringList{};
    // A single file is listed exactly as the dialog returned it, double slash included.
    QTest::newRow("one file, exactly as returned") << QStringList{"/srv//data/a.csv"} << QStringList{"/srv//data/a.csv"};
    // With several files, each is joined to its folder and the path is cleaned, so "//" becomes
    // "/".
    QTest::newRow("several, joined to their folder and cleaned")
        << QStringList{"/srv//data/a.csv", "/srv//data/b.txt"} << QStringList{"/srv/data/a.csv", "/srv/data/b.txt"};
    // In the root, joining still gives one slash: "/a.csv", not "//a.csv".
    QTest::newRow("several in the root: one slash") << QStringList{"/a.csv", "/b.csv"} << QStringList{"/a.csv", "/b.csv"};
  }
  void addingThroughTheOpenFileDialog() {
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    if (!chosen.isEmpty()) fixture.dialogs.fileAnswers.enqueue(chosen);
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    QCOMPARE(Entries(form), expected);
    // The dialog is shown even when cancelled, and only that dialog.
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("files")});
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files"));
    // The filters are offered in this order.
    QCOMPARE(fixture.dialogs.lastFileFilters,
             (QStringList{"CSV Files (*.csv)", "Text Files (*.txt)", "All Files (*)"}));
  }

  void theSameFileTwiceIsListedTwice() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    fixture.dialogs.fileAnswers.enqueue({"/d/a.csv"});
    fixture.dialogs.fileAnswers.enqueue({"/d/a.csv"});
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    // Entries are not de-duplicated: each add appends.
    QCOMPARE(Entries(form), (QStringList{"/d/a.csv", "/d/a.csv"}));
  }

  void draggingAnEntryExchangesItWithEachEntryReached() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b", "/c", "/d"});
    // Pressing on row 0 picks up "/a". Each move with the button held exchanges it with the row
    // under the pointer.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 1));
    QCOMPARE(Entries(form), (QStringList{"/b", "/a", "/c", "/d"}));
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 2));
    // "/a" moves on with the pointer: the second move exchanges it with "/c", which the first
    // exchange left alone.
    QCOMPARE(Entries(form), (QStringList{"/b", "/c", "/a", "/d"}));
    // The selection follows the dragged entry.
    QCOMPARE(Selected(form), QStringLiteral("/a"));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 2));
    // With the button up, moving changes nothing.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 3));
    // Once the button is released, the drag is over.
    QCOMPARE(Entries(form), (QStringList{"/b", "/c", "/a", "/d"}));
  }

  void aJumpExchangesWithTheEntryReachedNotTheOnesBetween() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b", "/c", "/d"});
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    // Jumping from row 0 straight to row 3 exchanges just those two rows. "/b" and "/c" keep their
    // places.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 3));
    QCOMPARE(Entries(form), (QStringList{"/d", "/b", "/c", "/a"}));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 3));
  }

  void equalTextsAreNeverExchanged() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/twin", "/twin", "/other"});
    // Row 1's text is also set directly on its tree item. The texts are equal either way, and the
    // exchange compares texts.
    form.ListView1()->topLevelItem(1)->setText(0, "/twin");
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    // Moving onto an entry with the same text leaves the order alone.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 1));
    QCOMPARE(Entries(form), (QStringList{"/twin", "/twin", "/other"}));
    // The dragged entry stayed where it was: still the first row.
    QCOMPARE(form.ListView1()->currentItem(), form.ListView1()->topLevelItem(0));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 1));
  }

  void ctrlUpAndDownMoveTheSelectedEntry_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");  // -1: nothing selected
    // The letter gives the direction. Its case chooses between Ctrl held (lower case) and no
    // modifier (upper case).
    QTest::addColumn<QString>("keys");  // u for Ctrl+Up, d for Ctrl+Down, plain keys as U and D
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("current");  // the row the moved entry ends on
    // "/a" starts at row 0 and goes down twice, exchanging first with "/b" and then with "/c",
    // ending at row 2.
    QTest::newRow("down twice") << QStringList{"/a", "/b", "/c", "/d"} << 0 << "dd"
                                << QStringList{"/b", "/c", "/a", "/d"} << 2;
    QTest::newRow("up from the end") << QStringList{"/a", "/b", "/c"} << 2 << "u"
                                     << QStringList{"/a", "/c", "/b"} << 1;
    QTest::newRow("down and back up") << QStringList{"/a", "/b", "/c"} << 1 << "du"
                                      << QStringList{"/a", "/b", "/c"} << 1;
    QTest::newRow("stops at the top") << QStringList{"/a", "/b"} << 0 << "uu" << QStringList{"/a", "/b"} << 0;
    QTest::newRow("stops at the bottom") << QStringList{"/a", "/b"} << 1 << "d" << QStringList{"/a", "/b"} << 1;
    // A twin is not moved onto its twin, the same rule as dragging, so the current row stays 0.
    QTest::newRow("twins stay, as when dragging") << QStringList{"/twin", "/twin", "/c"} << 0 << "d"
                                                  << QStringList{"/twin", "/twin", "/c"} << 0;
    // Plain Down is the tree's own navigation: the current row goes from 0 to 1 and the order
    // stays.
    QTest::newRow("without Ctrl the selection moves, not the entry") << QStringList{"/a", "/b", "/c"} << 0 << "D"
                                                                     << QStringList{"/a", "/b", "/c"} << 1;
    // With no current row, Ctrl+Down has nothing to move and selects nothing.
    QTest::newRow("nothing selected") << QStringList{"/a", "/b"} << -1 << "d" << QStringList{"/a", "/b"} << -1;
  }
  void ctrlUpAndDownMoveTheSelectedEntry() {
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QString, keys);
    QFETCH(QStringList, after);
    QFETCH(int, current);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, entries);
    QTreeWidget* list = form.ListView1();
    // The keys go to the list, so it needs focus.
    list->setFocus();
    if (selected >= 0) list->setCurrentItem(list->topLevelItem(selected));
    for (const QChar key : keys) {
      const bool up = key.toLower() == QLatin1Char('u');
      QTest::keyClick(list, up ? Qt::Key_Up : Qt::Key_Down, key.isLower() ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(Entries(form), after);
    // -1 in the data means the selection must stay empty.
    if (current >= 0) {
      QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), current);
      QCOMPARE(Selected(form), after.at(current));
    } else {
      QVERIFY(list->selectedItems().isEmpty());
    }
  }

  void draggingBringsTheNeighbourIntoViewByScreenRow_data() {
    QTest::addColumn<int>("windowTop");
    QTest::addColumn<int>("firstShownAfter");  // the first entry in view after the exchange
    // The entries' screen rows depend on where the window stands: low on the screen the entry
    // below the one reached is brought into view, between rows 305 and 364 nothing scrolls.
    QTest::newRow("pointer below row 365") << 400 << 1;
    QTest::newRow("pointer between 305 and 364") << 150 << 0;
  }
  void draggingBringsTheNeighbourIntoViewByScreenRow() {
    QFETCH(int, windowTop);
    QFETCH(int, firstShownAfter);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    // Moves the window so the last visible entry sits in the screen band under test.
    form.move(100, windowTop);
    // Gives the window system time to apply the move before coordinates are read.
    QTest::qWait(20);
    QStringList entries;
    // Forty entries, zero-padded as "/file00" to "/file39", so the list is longer than its view.
    for (int i = 0; i < 40; ++i) entries << QStringLiteral("/file%1").arg(i, 2, 10, QLatin1Char('0'));
    Fill(form, entries);
    QTreeWidget* list = form.ListView1();
    // The last entry fully in view, and the one after it just out of view.
    int last = 0;
    while (list->viewport()->rect().contains(list->visualItemRect(list->topLevelItem(last + 1)))) ++last;
    const int screenRow = form.mapToGlobal(EntryCentre(form, last)).y();
    // Checks the screen row is really in the band the data row names. If the window system placed
    // the window elsewhere, this fails here rather than later in a confusing way.
    QVERIFY2(windowTop == 400 ? screenRow >= 365 : (screenRow >= 305 && screenRow < 365), qPrintable(QString::number(screenRow)));
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, last - 1));
    // Dragging from the row above onto the last visible row exchanges the two.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, last));
    // The last visible row now holds what was the row above it.
    QCOMPARE(list->topLevelItem(last)->text(0), entries.at(last - 1));
    // The row at the viewport's top edge. 1 means the list scrolled one row to show the entry
    // below, and 0 means it did not scroll.
    QCOMPARE(list->indexAt(QPoint(5, 2)).row(), firstShownAfter);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, last));
  }

  void theListTakesTheDragPointerWhileAnEntryIsHeld() {
    WindowFixture fixture;
    fixture.InstallPointerFiles();
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b"});
    QWidget* viewport = form.ListView1()->viewport();
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    // While an entry is held, the viewport shows the drag pointer from the installed file as a
    // bitmap cursor. It goes back to the arrow on release.
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
  }

  void withoutTheDragPointerFileTheListPointerStays() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a"});
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    // Without the pointer files, holding an entry leaves the arrow.
    QCOMPARE(form.ListView1()->viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
  }

  void movingOverTheListGivesTheWindowTheArrowUnlessBusy() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a"});
    form.SetPointer(MousePointer::Hand);
    // Qt drops a move to where the pointer already is; earlier tests may have left it there.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 0) + QPoint(-5, 0));
    QCOMPARE(form.Pointer(), MousePointer::Arrow);
    form.SetPointer(MousePointer::Hourglass);
    // A different offset from the last move, so Qt sends this move too. The hourglass survives it.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 0) + QPoint(3, 0));
    QCOMPARE(form.Pointer(), MousePointer::Hourglass);
  }

  void removingTheSelectedEntry_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"/a", "/b", "/c"};
    // Double-click, Delete and Shift+Delete each remove the selected "/b".
    QTest::newRow("double-click") << "double-click" << false << true << QStringList{"/a", "/c"};
    QTest::newRow("Delete") << "delete" << false << true << QStringList{"/a", "/c"};
    QTest::newRow("Shift+Delete") << "shift-delete" << false << true << QStringList{"/a", "/c"};
    QTest::newRow("Delete with nothing selected") << "delete" << false << false << all;
    // Busy here means the window's pointer is the hourglass, set directly. Removal is then refused
    // in either form.
    QTest::newRow("double-click while busy") << "double-click" << true << true << all;
    QTest::newRow("Delete while busy") << "delete" << true << true << all;
  }
  void removingTheSelectedEntry() {
    QFETCH(QString, how);
    QFETCH(bool, busy);
    QFETCH(bool, select);
    QFETCH(QStringList, expected);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b", "/c"});
    // Selects row 1, "/b", as the one to remove.
    if (select) form.ListView1()->setCurrentItem(form.ListView1()->topLevelItem(1));
    if (busy) form.SetPointer(MousePointer::Hourglass);
    form.ListView1()->setFocus();
    if (how == QLatin1String("double-click")) {
      // The double-click lands on the selected row itself.
      QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 1));
    } else {
      QTest::keyClick(form.ListView1(), Qt::Key_Delete,
                      how == QLatin1String("shift-delete") ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(Entries(form), expected);
  }

  void removingOrDeletingOnAnEmptyListDoesNothing() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    form.ListView1()->setFocus();
    // Delete on an empty list removes nothing and shows no message.
    QTest::keyClick(form.ListView1(), Qt::Key_Delete);
    QCOMPARE(form.ListView1()->topLevelItemCount(), 0);
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  void aRemovedDraggedEntryTakesPartInNoExchange() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b", "/c"});
    // The press selects "/a" and starts a drag with it.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 0));
    // The dragged entry is removed while the button is still down.
    form.RemoveSelectedEntry();  // "/a", the dragged entry
    // The move over "/b" must not exchange it with the removed entry.
    QTest::mouseMove(form.windowHandle(), EntryCentre(form, 1));
    QCOMPARE(Entries(form), (QStringList{"/b", "/c"}));
    QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, EntryCentre(form, 1));
  }

  void clearingTheList_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("left");
    QTest::newRow("idle: emptied") << false << 0;
    QTest::newRow("busy: refused") << true << 2;
  }
  void clearingTheList() {
    QFETCH(bool, busy);
    QFETCH(int, left);
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    Fill(form, {"/a", "/b"});
    if (busy) form.SetPointer(MousePointer::Hourglass);
    // PushButton(6) clears the list. The busy pointer makes it refuse, keeping both rows.
    QTest::mouseClick(form.PushButton(6), Qt::LeftButton);
    QCOMPARE(form.ListView1()->topLevelItemCount(), left);
    // Neither clearing nor refusing shows a dialog.
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  void droppingFilesAndFolders() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    const QString base = fixture.root.filePath(QStringLiteral("drop"));
    WriteFile(base + "/first/a.csv");
    // A name starting with "~$" is skipped when the folder is expanded.
    WriteFile(base + "/first/~$a.csv");  // an office lock file
    WriteFile(base + "/first/deeper/b.txt");
    WriteFile(base + "/second/c.csv");
    WriteFile(base + "/letter.doc");
    // Dropped in this order: a file, a folder, a path that does not exist, and a second folder.
    const QStringList dropped{base + "/letter.doc", base + "/first", base + "/gone.csv", base + "/second"};
    QVERIFY(DropOnList(form, dropped));
    // The dropped file is listed whatever its extension. Each folder is replaced in place by its
    // files, sub-folders included. The missing path is left out.
    QCOMPARE(Entries(form), (QStringList{base + "/letter.doc", base + "/first/a.csv", base + "/first/deeper/b.txt",
                                         base + "/second/c.csv"}));
    // The missing path is dropped without a message.
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  void filesAndFoldersFromTheCommandLineAreListed() {
    WindowFixture fixture;
    // The extension the folder import used last, which the folder given below must follow.
    fixture.Store("Extension", "txt");  // last used by the folder import
    Form1& form = fixture.LoadAndShow();
    const QString base = fixture.root.filePath(QStringLiteral("opened"));
    WriteFile(base + "/one.csv");
    WriteFile(base + "/folder/a.txt");
    WriteFile(base + "/folder/b.csv");
    WriteFile(base + "/folder/deeper/c.txt");
    WriteFile(base + "/folder/~$lock.txt");
    WriteFile(base + "/relative.csv");
    const QString before = QDir::currentPath();
    // "relative.csv" is resolved against the current folder, so the current folder is set to base
    // for the call and restored right after.
    QDir::setCurrent(base);
    // In order: an absolute file, a folder, a relative file, a file URL for a file already given,
    // and a path that does not exist.
    form.AddPathsFromDesktop({base + "/one.csv", base + "/folder", "relative.csv",
                              QUrl::fromLocalFile(base + "/one.csv").toString(), base + "/gone.csv"});
    QDir::setCurrent(before);
    // Files as given (made absolute, a missing one kept for the run to report); a folder as the
    // folder import takes it, with the extension it used last.
    QCOMPARE(Entries(form), (QStringList{base + "/one.csv", base + "/folder/a.txt", base + "/folder/deeper/c.txt",
                                         base + "/relative.csv", base + "/one.csv", base + "/gone.csv"}));
    // The pointer is back to the arrow after the folder walk, and nothing was asked.
    QCOMPARE(form.Pointer(), MousePointer::Arrow);
    QVERIFY(fixture.dialogs.shown.isEmpty());
  }

  void aFolderFromTheCommandLineTakesCsvFilesWhenNoExtensionWasUsed() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    const QString base = fixture.root.filePath(QStringLiteral("opened"));
    WriteFile(base + "/a.txt");
    WriteFile(base + "/b.csv");
    form.AddPathsFromDesktop({base});
    // With no extension stored, the folder gives only its .csv file.
    QCOMPARE(Entries(form), QStringList{base + "/b.csv"});
  }

  void theMenuEntryOpensTableFilesAndHandsThemOver() {
    // ZAVOTREL_ASSETS_DIR is supplied by the build as the folder holding the desktop entry.
    QFile entry(QStringLiteral(ZAVOTREL_ASSETS_DIR "/zavotrel.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> keys;
    // Splits each line at its first '='. Lines without one, or starting with it, are skipped. A
    // repeated key keeps its last value.
    for (const QByteArray& line : entry.readAll().split('\n')) {
      const qsizetype at = line.indexOf('=');
      if (at > 0) keys.insert(QString::fromUtf8(line.left(at)), QString::fromUtf8(line.mid(at + 1)));
    }
    // Several files at once, as local paths: what AddPathsFromDesktop takes.
    QCOMPARE(keys.value("Exec"), QStringLiteral("zavotrel %F"));
    // MimeType is a semicolon-separated list whose trailing ';' leaves an empty part, which is
    // dropped.
    const QStringList types = keys.value("MimeType").split(';', Qt::SkipEmptyParts);
    for (const char* type : {"text/csv", "text/tab-separated-values", "text/plain",
                             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}) {
      QVERIFY2(types.contains(QLatin1String(type)), type);
    }
  }

  void dialogsStartInTheFolderLastUsedForThem_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");  // empty: nothing stored yet
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<QString>("start");  // "documents", "home" or the stored folder
    // Each dialog's button number and the settings key holding its last folder. Three cases each
    // make nine rows.
    const std::tuple<const char*, int, const char*> dialogs[] = {
        {"add files", 1, "LastFilesFolder"}, {"add folder", 4, "LastFolder"}, {"output folder", 3, "LastFolderDot"}};
    for (const auto& [name, button, key] : dialogs) {
      QTest::addRow("%s: the last one", name) << button << key << "/srv/earlier" << true << "/srv/earlier";
      QTest::addRow("%s: at first the documents", name) << button << key << "" << true << "documents";
      // With nothing stored and no documents folder, the dialog starts in the home folder.
      QTest::addRow("%s: else the home folder", name) << button << key << "" << false << "home";
    }
  }
  void dialogsStartInTheFolderLastUsedForThem() {
    QFETCH(int, button);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, documentsExist);
    QFETCH(QString, start);
    WindowFixture fixture;
    if (!stored.isEmpty()) fixture.Store(key.toStdString(), stored.toStdString());
    // Removing the fixture's documents folder forces the fallback to the home folder.
    if (!documentsExist) QDir(fixture.documentsFolder).removeRecursively();
    Form1& form = fixture.LoadAndShow();
    // The folder import asks for an extension before its folder dialog, so an answer is queued for
    // that case.
    fixture.dialogs.textAnswers.enqueue(QStringLiteral("csv"));  // the folder import's extension
    QTest::mouseClick(form.PushButton(button), Qt::LeftButton);
    // Turns the row's start word into the fixture's actual folder, or uses the stored folder
    // itself.
    const QString expected = start == "documents" ? fixture.documentsFolder
                             : start == "home"    ? fixture.homeFolder
                                                  : start;
    QCOMPARE(fixture.dialogs.lastInitialFolder, expected);
  }

  void addingFilesRemembersTheirFolder() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    fixture.dialogs.fileAnswers.enqueue({"/srv/data/a.csv", "/srv/data/b.csv"});
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    // The folder of the chosen files is stored, without a trailing slash.
    QCOMPARE(fixture.Stored("LastFilesFolder"), std::string("/srv/data"));
    // Cancelling keeps it.
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    QCOMPARE(fixture.Stored("LastFilesFolder"), std::string("/srv/data"));
    QTest::mouseClick(form.PushButton(1), Qt::LeftButton);
    // The third dialog opens in the remembered folder.
    QCOMPARE(fixture.dialogs.lastInitialFolder, QStringLiteral("/srv/data"));
  }

  void aDragWithoutFilesIsRefused() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    // A drag holding only text, with no file URLs, is refused at the enter event, so nothing is
    // dropped or listed.
    QVERIFY(!DropOnList(form, {"/etc/hostname"}, true));
    QCOMPARE(form.ListView1()->topLevelItemCount(), 0);
  }

  void importingAFolderByExtension() {
    WindowFixture fixture;
    Form1& form = fixture.LoadAndShow();
    const QString folder = fixture.root.filePath(QStringLiteral("import"));
    // The upper-case extension still matches "csv".
    WriteFile(folder + "/a.CSV");
    WriteFile(folder + "/skip.txt");
    WriteFile(folder + "/sub/b.csv");
    fixture.dialogs.textAnswers.enqueue(QStringLiteral("csv"));
    fixture.dialogs.folderAnswers.enqueue(folder);
    QTest::mouseClick(form.PushButton(4), Qt::LeftButton);
    // First the extension question, then the folder picker.
    QCOMPARE(fixture.dialogs.Kinds(), (QStringList{"text", "folder"}));
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    QVERIFY(fixture.dialogs.shown.front().text.startsWith(QStringLiteral("Enter file extension to load:")));
    QVERIFY(fixture.dialogs.shown.front().text.endsWith(QStringLiteral("[csv]")));  // the default answer
    QCOMPARE(fixture.dialogs.shown.back().title, QStringLiteral("Please select folder:"));
    // Files in sub-folders are included. skip.txt is not, since its extension differs from the one
    // answered.
    QCOMPARE(Entries(form), (QStringList{folder + "/a.CSV", folder + "/sub/b.csv"}));
    QCOMPARE(fixture.Stored("Extension"), std::string("csv"));
    // The answer and the folder are both stored for the next import.
    QCOMPARE(fixture.Stored("LastFolder"), folder.toStdString());
    QCOMPARE(form.Pointer(), MousePointer::Arrow);
  }

  void samplesAreRecordedAtLoadAndLoadedOnRequest() {
    WindowFixture fixture;
    // The sample files live in a Samples folder beside the program.
    const QString samples = fixture.programFolder + QStringLiteral("/Samples");
    WriteFile(samples + "/one.csv");
    WriteFile(samples + "/two.csv");
    Form1& form = fixture.LoadAndShow();
    // Loading the window records the samples in the Snapshot key. RecordedSamplePaths reads the
    // two paths back from it.
    const auto recorded = zavotrel::filelist::RecordedSamplePaths(fixture.Stored("Snapshot"));
    QCOMPARE(recorded.size(), std::size_t(2));

    // Yes to the question, which opens the samples folder as well.
    fixture.dialogs.yesNoAnswers.enqueue(true);
    QTest::mouseClick(form.PushButton(7), Qt::LeftButton);
    QStringList listed = Entries(form);
    // Sorted first because the samples' listing order is not fixed.
    listed.sort();
    QCOMPARE(listed, (QStringList{samples + "/one.csv", samples + "/two.csv"}));
    QCOMPARE(fixture.dialogs.Kinds(), QStringList{QStringLiteral("question")});
    QCOMPARE(fixture.dialogs.shown.front().title, QStringLiteral("Zavotrel"));
    // Opening the folder is scripted: the fixture records the URL instead of launching anything.
    QCOMPARE(fixture.dialogs.opened.size(), 1);
    QVERIFY(fixture.dialogs.opened.front().isLocalFile());
    // canonicalPath compares the real folders, so differences in symlinks or dots in the paths do
    // not matter.
    QCOMPARE(QDir(fixture.dialogs.opened.front().toLocalFile()).canonicalPath(), QDir(samples).canonicalPath());

    // A second press adds nothing new, asks again, and No opens nothing.
    QTest::mouseClick(form.PushButton(7), Qt::LeftButton);
    QCOMPARE(form.ListView1()->topLevelItemCount(), 2);
    QCOMPARE(fixture.dialogs.Kinds(), (QStringList{"question", "question"}));
    QCOMPARE(fixture.dialogs.opened.size(), 1);
  }

  void withoutSamplesNothingIsRecorded() {
    WindowFixture fixture;
    fixture.LoadAndShow();
    // With no Samples folder there is nothing to record, and the Snapshot key reads back as an
    // empty string.
    QCOMPARE(fixture.Stored("Snapshot"), std::string());
  }
};

QTEST_MAIN(Form1ListTest)
#include "form1_list_test.moc"
