#pragma once
#include <QCursor>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/conversion_run.hpp"
#include "engine/host.hpp"
#include "filelist/input_file_list.hpp"
#include "settings/settings_store.hpp"
#include "ui/dialog_provider.hpp"
#include "ui/home_page.hpp"
#include "ui/number_convention_frame.hpp"

class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zavotrel::ui {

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
  // The user's desktop folder, without a trailing "/".
  std::function<QString()> desktopFolder;
  // Checks that conversions can run; shows its own message through the notifier when not.
  std::function<bool(const std::function<void(const std::string&)>& notify)> availabilityProbe;
  // Ends the program at once when the window is closed while long work is under way.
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
  QRadioButton* Option(int number) const;     // 1 to 3
  QGroupBox* Frame(int number) const;         // 1 to 3
  QTreeWidget* ListView1() const { return listView1_; }
  QComboBox* Combo1() const { return combo1_; }
  QLineEdit* Text1() const { return text1_; }
  QProgressBar* ProgressBar1() const { return progressBar1_; }
  NumberConventionFrame* NumbersAndDates() const { return numberConventionFrame_; }

  // The window's own pointer; the hourglass marks the window as busy.
  engine::MousePointer Pointer() const { return pointer_; }
  void SetPointer(engine::MousePointer pointer);
  bool IsBusy() const { return pointer_ == engine::MousePointer::Hourglass; }
  // True once the hand picture could be loaded.
  bool HasHandPointer() const { return handCursor_.has_value(); }

  // The progress display: a percentage and a caption shown on the bar.
  void SetProgressValue(double percent);
  void SetProgressCaption(const QString& caption);
  QString ProgressCaption() const { return progressCaption_; }

  // The title of every message box that names none of its own.
  const QString& ApplicationTitle() const { return applicationTitle_; }
  engine::Host& Host();
  DialogProvider& Dialogs() { return services_.dialogs; }
  settings::SettingsStore& Settings() { return services_.settings; }
  const QString& ProgramFolder() const { return services_.programFolder; }
  // The input file list, over ListView1.
  filelist::InputFileList& FileList();

  // The output folder used when nothing is stored: the desktop folder and a trailing "/".
  QString DesktopFolderPath() const;

  // Handlers, named after the control and the event.
  void OptionClick();
  void Text1Change(const QString& text);
  void PushButton1Click();  // Add CSV File(s)
  void PushButton2Click();  // Start Converting
  void PushButton3Click();  // "...": the output folder
  void PushButton4Click();  // Add All CSV File(s) In Folder
  void PushButton5Click();  // Help
  void PushButton6Click();  // Clear List
  void PushButton7Click();  // Load Sample/Example Files
  // Double-click on an entry, or Delete in the list: removes the selected entry unless busy.
  void RemoveSelectedEntry();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The list's mouse, key and drop events.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  void WatchPointerMoves();
  void ApplySkin();
  void LoadHandPointer();
  void MaybeOpenHomePage();
  void SetApplicationTitle();
  void RestoreMode(int number, const char* key, long long defaultValue);
  void SetModeButton(int number, bool on);
  void EnableSplitFrame();
  void FillSplitOptions();
  void HoverRequest(engine::MousePointer pointer);
  QString PickFolder(const QString& title, const QString& initialFolder);

  // The list's events (form1_list.cpp).
  void ConnectListEvents();
  void ListView1ItemClick();
  void ListView1MouseMove(const QMouseEvent& event);
  void ListView1DragOver(QDragMoveEvent& event);
  void ListView1Drop(QDropEvent& event);

  Form1Services services_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<WindowFileList> fileList_;
  std::unique_ptr<engine::ConversionRun> conversionRun_;
  HoverPointer* hover_ = nullptr;

  QPushButton* pushButtons_[7] = {};
  QRadioButton* options_[3] = {};
  QGroupBox* frames_[3] = {};
  QTreeWidget* listView1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  NumberConventionFrame* numberConventionFrame_ = nullptr;

  engine::MousePointer pointer_ = engine::MousePointer::Arrow;
  std::optional<QCursor> handCursor_;
  QString applicationTitle_;
  QString progressCaption_;
  // Drag-to-reorder: the entry being moved (invalid once removed) and whether a button is down.
  QPersistentModelIndex draggedItem_;
  bool buttonIsDown_ = false;
};

}  // namespace zavotrel::ui
