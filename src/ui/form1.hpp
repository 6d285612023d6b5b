#pragma once
#include <QCursor>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filelist/input_file_list.hpp"
#include "host/host.hpp"
#include "settings/settings_store.hpp"
#include "ui/dialog_provider.hpp"
#include "ui/home_page.hpp"
#include "ui/number_convention_frame.hpp"
#include "ui/text_reading_frame.hpp"

class QCheckBox;
class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace zavotrel::ui {

class BackgroundRun;
class HoverPointer;
class WindowFileList;
class WindowHost;

// What the main window needs from outside; tests replace each part.
struct Form1Services {
  settings::SettingsStore& settings;
  DialogProvider& dialogs;
  // Where HAND-M.CUR, drag.ico, the optional skin x/o.cjs and Samples are looked for.
  QString programFolder;
  HundredSidedDie homePageDie = RollHundredSidedDie;
  // The user's desktop, documents and home folders, without a trailing "/"; the first of them
  // that exists is the default output folder.
  std::function<QString()> desktopFolder;
  std::function<QString()> documentsFolder;
  std::function<QString()> homeFolder;
  // Where the settings are kept, for Help; not named when empty.
  QString settingsFile;
  // Checks that conversions can run; shows its own message through the notifier when not.
  std::function<bool(const std::function<void(const std::string&)>& notify)> availabilityProbe;
  // Ends the program at once: when the window is closed while a folder scan is under way, or
  // when the program is still running a second after the window was closed during a run.
  std::function<void()> exitNow;
};

// Zavotrel's main window: the input list, the conversion mode, the split option, the output
// folder, the progress bar and the buttons that act on them. Every choice the user makes is
// stored in the settings the moment it changes; nothing is saved on closing.
class Form1 final : public QWidget {
 public:
  explicit Form1(Form1Services services, QWidget* parent = nullptr);
  ~Form1() override;

  // The loading sequence, run once before the window is shown. A failing step is reported and
  // loading goes on with the next one. False when conversions cannot run on this machine: the
  // message has been shown and the program must end.
  bool Load();

  // The controls, for the handlers of other parts of the program and for tests.
  QPushButton* PushButton(int number) const;  // 1 to 7
  QRadioButton* Option(int number) const;     // 1 to 4
  QGroupBox* Frame(int number) const;         // 1 to 3
  QTreeWidget* ListView1() const { return listView1_; }
  QComboBox* Combo1() const { return combo1_; }
  QLineEdit* Text1() const { return text1_; }
  // The "Workbook Options" frame and its checkboxes: 1 one sheet per file, 2 first row is a
  // header, 3 fit column widths, 4 keep every field as text.
  QGroupBox* WorkbookOptionsFrame() const { return frame4_; }
  QCheckBox* Check(int number) const { return checks_[number - 1]; }
  QProgressBar* ProgressBar1() const { return progressBar1_; }
  NumberConventionFrame* NumbersAndDates() const { return numberConventionFrame_; }
  TextReadingFrame* TextReading() const { return textReadingFrame_; }

  // Sizes and places the window inside a screen's free area (without its panels): at most the
  // designed size, the list shortened first, then the rest scrolled; never below the minimum.
  void FitInto(const QRect& area);

  // The window's own pointer; the hourglass marks the window as busy.
  host::MousePointer Pointer() const { return pointer_; }
  void SetPointer(host::MousePointer pointer);
  bool IsBusy() const { return pointer_ == host::MousePointer::Hourglass; }
  // True once the hand picture could be loaded.
  bool HasHandPointer() const { return handCursor_.has_value(); }

  // The progress display: a percentage and a caption shown on the bar.
  void SetProgressValue(double percent);
  void SetProgressCaption(const QString& caption);
  QString ProgressCaption() const { return progressCaption_; }

  // The title of every message box that names none of its own.
  const QString& ApplicationTitle() const { return applicationTitle_; }
  host::Host& Host();
  DialogProvider& Dialogs() { return services_.dialogs; }
  settings::SettingsStore& Settings() { return services_.settings; }
  const QString& ProgramFolder() const { return services_.programFolder; }
  // The input file list, over ListView1.
  filelist::InputFileList& FileList();

  // The output folder used when nothing is stored, with a trailing "/": the desktop folder when
  // it exists, else the documents folder, else the home folder.
  QString DesktopFolderPath() const;

  // True while a conversion run works; "Start Converting" then reads "Stop".
  bool RunInProgress() const;
  // Stop, Escape or closing the window: the run stops at its next safe point.
  void StopRun();

  // Handlers, named after the control and the event.
  void OptionClick();
  void Text1Change(const QString& text);
  void PushButton1Click();  // Add CSV File(s)
  void PushButton2Click();  // Start Converting, or Stop while a run is on
  void PushButton3Click();  // "...": the output folder
  void PushButton4Click();  // Add All CSV File(s) In Folder
  void PushButton5Click();  // Help
  void PushButton6Click();  // Clear List
  void PushButton7Click();  // Load Sample/Example Files
  // Files and folders given on the command line, as "Open With" and a drop on the program's
  // icon give them: files are listed as they are, folders as the folder import lists them.
  void AddPathsFromDesktop(const QStringList& paths);
  // Where a file or folder dialog starts when it has no folder of its own yet: the documents
  // folder, else the home folder.
  QString DefaultBrowseFolder() const;
  // Double-click on an entry, or Delete in the list: removes the selected entry unless busy.
  void RemoveSelectedEntry();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The list's mouse, key and drop events.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  void LayOutPage();
  void DescribeControls();
  void WatchPointerMoves();
  void ApplySkin();
  void LoadHandPointer();
  void MaybeOpenHomePage();
  void SetApplicationTitle();
  void RestoreMode(int number, const char* key, long long defaultValue);
  void SetModeButton(int number, bool on);
  void EnableSplitFrame();
  void RestoreWorkbookOptions();
  void FillSplitOptions();
  void HoverRequest(host::MousePointer pointer);
  void SplitOptionChosen(int index);
  void RunFinished(bool stopped, int workbooksWritten);
  // A long save on the bar: its file name and percentage; an empty name when it is over.
  void ShowSaveProgress(const std::string& fileName, double percent);
  void ShowProgressCaption();
  QString PickFolder(const QString& title, const QString& initialFolder);

  // The list's events (form1_list.cpp).
  void ConnectListEvents();
  void ListView1ItemClick();
  void ListView1MouseMove(const QMouseEvent& event);
  void ListView1DragOver(QDragMoveEvent& event);
  void ListView1Drop(QDropEvent& event);
  // Ctrl+Up / Ctrl+Down: the selected entry moves one place, as dragging moves it.
  void MoveSelectedEntry(int step);

  Form1Services services_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<WindowFileList> fileList_;
  std::unique_ptr<BackgroundRun> backgroundRun_;
  QElapsedTimer runStarted_;
  bool closeAfterRun_ = false;
  // The user closed the window during the run: the program ends with the run.
  bool quitAfterRun_ = false;
  // The destructor is waiting for the run: its finish leaves the window alone.
  bool destroying_ = false;
  HoverPointer* hover_ = nullptr;

  // Everything sits on one page that scrolls when the window is shorter than the page can get.
  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  // The page's controls below the list, where the designed height puts them.
  std::vector<std::pair<QWidget*, QRect>> belowList_;

  QPushButton* pushButtons_[7] = {};
  QRadioButton* options_[4] = {};
  QGroupBox* frames_[3] = {};
  QGroupBox* frame4_ = nullptr;
  QCheckBox* checks_[4] = {};
  QTreeWidget* listView1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  NumberConventionFrame* numberConventionFrame_ = nullptr;
  TextReadingFrame* textReadingFrame_ = nullptr;

  host::MousePointer pointer_ = host::MousePointer::Arrow;
  std::optional<QCursor> handCursor_;
  QString applicationTitle_;
  QString progressCaption_;
  // What the bar showed before a long save took it over, given back when the save is over.
  std::optional<std::pair<QString, int>> beforeSave_;
  // Drag-to-reorder: the entry being moved (invalid once removed) and whether a button is down.
  QPersistentModelIndex draggedItem_;
  bool buttonIsDown_ = false;
};

}  // namespace zavotrel::ui
