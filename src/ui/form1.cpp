#include "ui/form1.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

#include "filelist/home_folder.hpp"
#include "filelist/output_folder_choice.hpp"
#include "filelist/sample_files.hpp"
#include "host/error_trap.hpp"
#include "settings/settings_keys.hpp"
#include "ui/application_title.hpp"
#include "ui/background_run.hpp"
#include "ui/display_text.hpp"
#include "ui/form1_texts.hpp"
#include "ui/hover_pointer.hpp"
#include "ui/pointer_files.hpp"
#include "ui/radio_group_focus.hpp"
#include "ui/text_reading_frame.hpp"
#include "ui/truth_value.hpp"
#include "ui/twips.hpp"
#include "ui/window_file_list.hpp"
#include "ui/window_host.hpp"

namespace zavotrel::ui {
namespace {

// The window's client area in twips.
constexpr int kWindowWidth = 8040;
// The "Workbook Options" frame below the output folder grows the window by its height and gap.
constexpr int kWorkbookFrameHeight = 1900;
constexpr int kWorkbookFrameGrowth = kWorkbookFrameHeight + 60;
constexpr int kWindowHeight = 8565 + kWorkbookFrameGrowth;
constexpr int kListColumnWidth = 7000;
// On a short screen the list gives up its height first, down to a few rows; below that the page
// scrolls. The window keeps a size its title and a row of controls fit in.
constexpr int kListTop = 630;
constexpr int kListHeight = 2535;
constexpr int kShortestListHeight = 1000;
constexpr int kMinimumWindowWidth = 4500;
constexpr int kMinimumWindowHeight = 3600;

QFont ArialBold(double points) {
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// Places a control by its position and size in twips, relative to its container.
void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QString StandardDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }
QString StandardDocumentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
QString StandardHomeFolder() { return QString::fromStdString(filelist::HomeFolder()); }

// A window closed during a run ends the program within this time, the run stopped or not.
constexpr int kCloseWithinMs = 1000;
// A second press this soon after the first is the same click twice, not a request to stop.
int DoublePressMs() { return QApplication::doubleClickInterval(); }

// Room the bar's frame and the style's margins take from its caption.
constexpr int kCaptionMargin = 16;

// A caption as it is read out: the mnemonic marks gone, a doubled "&" kept as one.
QString CaptionWithoutMnemonic(const QString& caption) {
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 >= caption.size()) break;
      ++i;
    }
    text += caption[i];
  }
  return text;
}

}  // namespace

Form1::Form1(Form1Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
  if (!services_.desktopFolder) services_.desktopFolder = StandardDesktopFolder;
  if (!services_.documentsFolder) services_.documentsFolder = StandardDocumentsFolder;
  if (!services_.homeFolder) services_.homeFolder = StandardHomeFolder;
  if (!services_.homePageDie) services_.homePageDie = RollHundredSidedDie;
  host_ = std::make_unique<WindowHost>(*this);
  backgroundRun_ = std::make_unique<BackgroundRun>(
      *host_, this, [this](const std::string& name, double percent) { ShowSaveProgress(name, percent); },
      [this](const BackgroundRun::Outcome& outcome) { RunFinished(outcome.stopped, outcome.workbooksWritten); });
  BuildControls();
  fileList_ = std::make_unique<WindowFileList>(*listView1_);
  SetTabOrder();
  DescribeControls();
  WatchPointerMoves();
  ConnectListEvents();
}

Form1::~Form1() {
  // The run may be waiting for an answer from this window: end it while the window still stands.
  // Its finish, delivered while we wait, must not touch a window that is going away.
  destroying_ = true;
  closeAfterRun_ = true;
  if (backgroundRun_->Active()) backgroundRun_->StopAndWait();
}

host::Host& Form1::Host() { return *host_; }
filelist::InputFileList& Form1::FileList() { return *fileList_; }

QPushButton* Form1::PushButton(int number) const { return pushButtons_[number - 1]; }
QRadioButton* Form1::Option(int number) const { return options_[number - 1]; }
QGroupBox* Form1::Frame(int number) const { return frames_[number - 1]; }

void Form1::BuildControls() {
  setFont(ArialBold(9));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The page is one stop-less surface; its controls take the focus, and the area scrolls to them.
  scroll_->setFocusPolicy(Qt::NoFocus);
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("Page"));
  page_->setAutoFillBackground(true);
  page_->resize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));
  QWidget* const page = page_;

  const auto makeButton = [this](int number, const char* caption, QWidget* container) {
    auto* button = new QPushButton(QString::fromUtf8(caption), container);
    button->setObjectName(QStringLiteral("PushButton%1").arg(number));
    button->setFont(ArialBold(11.25));
    button->setAutoDefault(false);
    pushButtons_[number - 1] = button;
    return button;
  };
  const auto makeFrame = [this](int number, const char* caption) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), page_);
    frame->setObjectName(QStringLiteral("Frame%1").arg(number));
    frames_[number - 1] = frame;
    return frame;
  };
  const auto makeOption = [this](int number, const char* caption, QWidget* container) {
    auto* option = new QRadioButton(QString::fromUtf8(caption), container);
    option->setObjectName(QStringLiteral("Option%1").arg(number));
    options_[number - 1] = option;
    connect(option, &QRadioButton::clicked, this, [this] { OptionClick(); });
    return option;
  };

  Place(makeButton(5, texts::kHelpCaption, page), 120, 120, 7800, 405);

  listView1_ = new QTreeWidget(page);
  listView1_->setObjectName(QStringLiteral("ListView1"));
  listView1_->setToolTip(QString::fromUtf8(texts::kListToolTip));
  listView1_->setRootIsDecorated(false);
  listView1_->setUniformRowHeights(true);
  // Long paths lose their middle, not the file name at their end.
  listView1_->setTextElideMode(Qt::ElideMiddle);
  listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  listView1_->header()->setStretchLastSection(false);
  listView1_->setHeaderLabels({QString()});
  Place(listView1_, 120, kListTop, 7800, kListHeight);

  Place(makeButton(1, texts::kAddFilesCaption, page), 120, 3250, 3840, 405);
  Place(makeButton(4, texts::kAddFolderCaption, page), 4080, 3250, 3840, 405);
  Place(makeButton(6, texts::kClearListCaption, page), 120, 3760, 3840, 405);
  Place(makeButton(7, texts::kLoadSamplesCaption, page), 4080, 3760, 3840, 405);

  QGroupBox* frame2 = makeFrame(2, texts::kImportOptionsCaption);
  Place(frame2, 120, 4230, 7800, 1440);
  Place(makeOption(1, texts::kOneToOneCaption, frame2), 240, 300, 4575, 255);
  Place(makeOption(2, texts::kManyToOneCaption, frame2), 240, 650, 4575, 255);
  // The third, the shortest caption, gives the way back room beside it, so that nothing below the
  // frame moves.
  Place(makeOption(3, texts::kOneToManyCaption, frame2), 240, 1020, 3690, 255);
  Place(makeOption(4, texts::kToCsvCaption, frame2), 3990, 1020, 3690, 255);
  options_[0]->setChecked(true);

  QGroupBox* frame1 = makeFrame(1, texts::kSplitFrameCaption);
  Place(frame1, 120, 5730, 7800, 800);
  combo1_ = new QComboBox(frame1);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(false);
  Place(combo1_, 240, 300, 7305, 345);
  connect(combo1_, &QComboBox::activated, this, [this](int index) { SplitOptionChosen(index); });

  QGroupBox* frame3 = makeFrame(3, texts::kOutputFrameCaption);
  Place(frame3, 120, 6600, 7800, 810);
  text1_ = new QLineEdit(frame3);
  text1_->setObjectName(QStringLiteral("Text1"));
  Place(text1_, 240, 300, 6630, 345);
  connect(text1_, &QLineEdit::textChanged, this, [this](const QString& text) { Text1Change(text); });
  Place(makeButton(3, texts::kBrowseCaption, frame3), 6960, 300, 600, 345);

  frame4_ = new QGroupBox(QString::fromUtf8(texts::kWorkbookOptionsCaption), page);
  frame4_->setObjectName(QStringLiteral("Frame4"));
  Place(frame4_, 120, 7470, 7800, kWorkbookFrameHeight);
  const auto makeCheck = [this](int number, const char* caption, const char* key) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), frame4_);
    check->setObjectName(QStringLiteral("Check%1").arg(number));
    checks_[number - 1] = check;
    connect(check, &QCheckBox::clicked, this,
            [this, key](bool on) { services_.settings.Write(key, settings::SettingsStore::TruthText(on)); });
    return check;
  };
  Place(makeCheck(2, texts::kHeaderRowCaption, settings::kHeaderRowKey), 240, 300, 3720, 255);
  Place(makeCheck(3, texts::kFitWidthsCaption, settings::kFitWidthsKey), 4080, 300, 3600, 255);
  Place(makeCheck(1, texts::kSheetPerFileCaption, settings::kSheetPerFileKey), 240, 650, 3720, 255);
  Place(makeCheck(4, texts::kAllTextCaption, settings::kAllTextKey), 4080, 650, 3600, 255);
  // How numbers and dates are read, then how the text is: rows of two drop-downs under the
  // checkboxes.
  numberConventionFrame_ = new NumberConventionFrame(services_.settings, frame4_);
  Place(numberConventionFrame_, 240, 960, 7380, 420);
  textReadingFrame_ = new TextReadingFrame(services_.settings, frame4_);
  Place(textReadingFrame_, 240, 1410, 7380, 420);

  Place(makeButton(2, texts::kStartCaption, page), 120, 7515 + kWorkbookFrameGrowth, 7800, 405);

  progressBar1_ = new QProgressBar(page);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setTextVisible(true);
  progressBar1_->setAlignment(Qt::AlignCenter);
  // A move over the bar belongs to the bar: it must not reach the background's hover rule.
  progressBar1_->setAttribute(Qt::WA_NoMousePropagation);
  Place(progressBar1_, 120, 8025 + kWorkbookFrameGrowth, 7800, 405);
  SetProgressCaption(QString::fromUtf8(texts::kProgressIdleCaption));

  for (QWidget* child : page_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->y() > listView1_->y()) belowList_.emplace_back(child, child->geometry());
  }
  scroll_->setWidget(page_);
  // Wider than designed only by a scroll bar, for when the page scrolls.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setMinimumSize(TwipsToPixels(kMinimumWindowWidth), TwipsToPixels(kMinimumWindowHeight));
  setMaximumWidth(TwipsToPixels(kWindowWidth) + scrollBar);
  resize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));

  connect(PushButton(1), &QPushButton::clicked, this, [this] { PushButton1Click(); });
  connect(PushButton(2), &QPushButton::clicked, this, [this] { PushButton2Click(); });
  connect(PushButton(3), &QPushButton::clicked, this, [this] { PushButton3Click(); });
  connect(PushButton(4), &QPushButton::clicked, this, [this] { PushButton4Click(); });
  connect(PushButton(5), &QPushButton::clicked, this, [this] { PushButton5Click(); });
  connect(PushButton(6), &QPushButton::clicked, this, [this] { PushButton6Click(); });
  connect(PushButton(7), &QPushButton::clicked, this, [this] { PushButton7Click(); });

  // Escape stops a run, as the "Stop" button does; dialogs keep their own Escape.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (RunInProgress()) StopRun();
  });
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPage();
}

void Form1::LayOutPage() {
  scroll_->setGeometry(rect());
  // The page takes the window's height where it can: the list grows and shrinks with it, every
  // control below it moves along, and the rest keep their designed size.
  const int designed = TwipsToPixels(kWindowHeight);
  const int shortest = designed - TwipsToPixels(kListHeight) + TwipsToPixels(kShortestListHeight);
  const int designedWidth = TwipsToPixels(kWindowWidth);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize room = scroll_->maximumViewportSize();  // without scroll bars
  const bool scrollsDown = room.height() < shortest;
  // A window narrower than the page scrolls sideways, and that bar takes height too.
  const bool scrollsAcross = room.width() < designedWidth + (scrollsDown ? scrollBar : 0);
  const int available = room.height() - (scrollsAcross ? scrollBar : 0);
  const int pageHeight = std::max(shortest, available);
  const int growth = pageHeight - designed;
  page_->resize(designedWidth, pageHeight);
  QRect list = listView1_->geometry();
  list.setHeight(TwipsToPixels(kListHeight) + growth);
  listView1_->setGeometry(list);
  for (const auto& [child, designedPlace] : belowList_) child->move(designedPlace.topLeft() + QPoint(0, growth));
}

void Form1::FitInto(const QRect& area) {
  // The window manager's title bar sits above the window.
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int shortest = TwipsToPixels(kWindowHeight) - TwipsToPixels(kListHeight) + TwipsToPixels(kShortestListHeight);
  const int height = std::clamp(area.height() - titleBar, minimumHeight(), TwipsToPixels(kWindowHeight));
  // A page that scrolls needs its scroll bar beside it.
  const int wanted = TwipsToPixels(kWindowWidth) + (height < shortest ? scrollBar : 0);
  const int width = std::clamp(area.width(), minimumWidth(), wanted);
  resize(width, height);
  LayOutPage();
  const int left = area.left() + (area.width() - width) / 2;
  // The position is the frame's, title bar included.
  const int top = area.top() + std::max(0, (area.height() - titleBar - height) / 2);
  move(left, top);
}

void Form1::SetTabOrder() {
  // The order the keyboard walks the controls is the order they are seen in, top to bottom and
  // left to right, Help first as it heads the window; frames and the progress bar take no focus.
  // The mode buttons are one stop, the one that is on (RadioGroupFocus).
  QWidget* order[] = {PushButton(5), listView1_, PushButton(1), PushButton(4), PushButton(6), PushButton(7),
                      Option(1),     Option(2),  Option(3),     Option(4),     combo1_,       text1_,        PushButton(3),
                      Check(2),      Check(3),   Check(1),      Check(4),      numberConventionFrame_->NumbersBox(),
                      numberConventionFrame_->DatesBox(), textReadingFrame_->EncodingBox(),
                      textReadingFrame_->SeparatorBox(), PushButton(2)};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  progressBar1_->setFocusPolicy(Qt::NoFocus);
  new RadioGroupFocus(this, {Option(1), Option(2), Option(3), Option(4)});
  // Enter presses the focused button, as Space does.
  for (QPushButton* button : pushButtons_) button->installEventFilter(this);
}

void Form1::DescribeControls() {
  // What a screen reader says for each control, and what hovering shows. Buttons, boxes and
  // frames are named by their captions; the controls without one get a name here.
  const std::pair<QWidget*, const char*> tips[] = {
      {PushButton(1), texts::kAddFilesToolTip},   {PushButton(2), texts::kStartToolTip},
      {PushButton(3), texts::kBrowseToolTip},     {PushButton(4), texts::kAddFolderToolTip},
      {PushButton(5), texts::kHelpToolTip},       {PushButton(6), texts::kClearListToolTip},
      {PushButton(7), texts::kLoadSamplesToolTip}, {Option(1), texts::kOneToOneToolTip},
      {Option(2), texts::kManyToOneToolTip},      {Option(3), texts::kOneToManyToolTip},
      {Option(4), texts::kToCsvToolTip},
      {combo1_, texts::kSplitToolTip},            {text1_, texts::kOutputFolderToolTip},
      {Check(1), texts::kSheetPerFileToolTip},    {Check(2), texts::kHeaderRowToolTip},
      {Check(3), texts::kFitWidthsToolTip},       {Check(4), texts::kAllTextToolTip},
      {progressBar1_, texts::kProgressToolTip}};
  for (const auto& [widget, tip] : tips) widget->setToolTip(QString::fromUtf8(tip));
  listView1_->setAccessibleName(QString::fromUtf8(texts::kListName));
  listView1_->setAccessibleDescription(QString::fromUtf8(texts::kListDescription));
  // "..." says nothing when read out.
  PushButton(3)->setAccessibleName(QString::fromUtf8(texts::kBrowseName));
  // The split list and the folder box are named by their frames.
  combo1_->setAccessibleName(CaptionWithoutMnemonic(Frame(1)->title()));
  text1_->setAccessibleName(CaptionWithoutMnemonic(Frame(3)->title()));
  // The bar keeps one name; what it shows changes, and is its description (ShowProgressCaption).
  progressBar1_->setAccessibleName(QString::fromUtf8(texts::kProgressName));
}

void Form1::WatchPointerMoves() {
  hover_ = new HoverPointer(this, [this](host::MousePointer pointer) { HoverRequest(pointer); });
  for (QPushButton* button : pushButtons_) hover_->WatchForHand(button);
  hover_->WatchForArrow(this);
  hover_->WatchForArrow(page_);
  for (QGroupBox* frame : frames_) hover_->WatchForArrow(frame);
  hover_->WatchForArrow(frame4_);
  for (QRadioButton* option : options_) hover_->WatchForArrow(option);
  // The text box and the drop-down have no hover rule: moves over them must not reach their frame.
  text1_->setAttribute(Qt::WA_NoMousePropagation);
  combo1_->setAttribute(Qt::WA_NoMousePropagation);
}

void Form1::HoverRequest(host::MousePointer pointer) {
  if (IsBusy()) return;
  SetPointer(pointer);
}

void Form1::SetPointer(host::MousePointer pointer) {
  pointer_ = pointer;
  // Clearing is refused while the list is worked on: show it.
  PushButton(6)->setEnabled(pointer != host::MousePointer::Hourglass);
  switch (pointer) {
    case host::MousePointer::Hourglass:
      setCursor(Qt::WaitCursor);
      break;
    case host::MousePointer::Hand:
      // Without its picture the custom pointer shows as the arrow.
      setCursor(handCursor_ ? *handCursor_ : QCursor(Qt::ArrowCursor));
      break;
    case host::MousePointer::Arrow:
      unsetCursor();
      break;
  }
}

void Form1::SetProgressValue(double percent) {
  const double clamped = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  progressBar1_->setValue(qRound(clamped));
}

void Form1::SetProgressCaption(const QString& caption) {
  progressCaption_ = caption;
  beforeSave_.reset();
  ShowProgressCaption();
}

void Form1::ShowProgressCaption() {
  // One line inside the bar, the file name kept whole.
  QString format = FitCaption(progressCaption_, progressBar1_->fontMetrics(), progressBar1_->width() - kCaptionMargin);
  // The bar reads %p, %v and %m in its format; a file name may hold a "%".
  format.replace(QLatin1Char('%'), QLatin1String("%%"));
  progressBar1_->setFormat(format);
  // The whole caption for screen readers, where the bar may show it shortened.
  progressBar1_->setAccessibleDescription(progressCaption_);
}

void Form1::ShowSaveProgress(const std::string& fileName, double percent) {
  if (fileName.empty()) {
    if (!beforeSave_) return;
    const auto [caption, value] = *beforeSave_;
    SetProgressCaption(caption);
    progressBar1_->setValue(value);
    return;
  }
  if (!beforeSave_) beforeSave_.emplace(progressCaption_, progressBar1_->value());
  const auto before = beforeSave_;
  SetProgressCaption(QStringLiteral("Saving ") + QString::fromStdString(fileName));
  beforeSave_ = before;
  SetProgressValue(percent);
}

QString Form1::DesktopFolderPath() const {
  const std::string folder = filelist::FirstExistingFolder({services_.desktopFolder().toStdString(),
                                                            services_.documentsFolder().toStdString(),
                                                            services_.homeFolder().toStdString()});
  return QString::fromStdString(folder) + (folder.empty() || folder.back() != '/' ? QStringLiteral("/") : QString());
}

bool Form1::Load() {
  host::Trap trap(*host_, host::ErrorLocation("Form1", "Form_Load"));
  bool engineAvailable = true;
  trap.Run(100, [&] { ApplySkin(); });
  trap.Run(102, [&] { LoadHandPointer(); });
  trap.Run(104, [&] { MaybeOpenHomePage(); });
  trap.Run(106, [&] {
    filelist::RecordSampleFilesIfMissing(services_.settings, services_.programFolder.toStdString(),
                                         [this] { host_->Yield(); });
  });
  trap.Run(108, [&] { setWindowTitle(QString::fromUtf8(kProductTitle)); });
  trap.Run(110, [&] { setWindowIcon(QIcon(QStringLiteral(":/zavotrel.png"))); });
  trap.Run(112, [&] { SetApplicationTitle(); });
  trap.Run(114, [&] { listView1_->setHeaderLabels({QString::fromUtf8(texts::kListHeader)}); });
  trap.Run(116, [&] { listView1_->setColumnWidth(0, TwipsToPixels(kListColumnWidth)); });
  trap.Run(118, [&] { RestoreMode(1, settings::kOption1Key, 1); });
  trap.Run(120, [&] { RestoreMode(2, settings::kOption2Key, 0); });
  trap.Run(122, [&] { RestoreMode(3, settings::kOption3Key, 0); });
  trap.Run(124, [&] {
    // A value that is no truth value leaves the way back off.
    try {
      RestoreMode(4, settings::kOption4Key, 0);
    } catch (const std::exception&) {
    }
    RestoreWorkbookOptions();
    EnableSplitFrame();
  });
  trap.Run(126, [&] { FillSplitOptions(); });
  trap.Run(128, [&] {
    combo1_->setCurrentIndex(texts::kDefaultSplitEntry);
    // The entry last chosen, when it names one.
    bool number = false;
    const int stored = QString::fromStdString(services_.settings.Read(settings::kSplitOptionKey, "")).toInt(&number);
    if (number && stored >= 0 && stored < combo1_->count()) combo1_->setCurrentIndex(stored);
  });
  trap.Run(130, [&] {
    const std::string stored =
        services_.settings.Read(settings::kOutputFolderKey, DesktopFolderPath().toStdString());
    text1_->setText(QString::fromStdString(stored));
  });
  trap.Run(132, [&] {
    if (!services_.availabilityProbe) return;
    engineAvailable = services_.availabilityProbe(
        [this](const std::string& message) { host_->ShowMessage(message); });
  });
  return engineAvailable;
}

void Form1::ApplySkin() {
  const QString skinFile = services_.programFolder + QStringLiteral("/x/o.cjs");
  if (!QFileInfo(skinFile).isFile()) return;
  // The skin draws on the button face, as does every container of the window.
  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  const auto recolour = [&buttonFace](QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, buttonFace);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  };
  recolour(this);
  recolour(page_);
  for (QRadioButton* option : options_) recolour(option);
  for (QGroupBox* frame : frames_) recolour(frame);
  recolour(frame4_);
  for (QCheckBox* check : checks_) recolour(check);
  QFile skin(skinFile);
  if (!skin.open(QIODevice::ReadOnly)) throw std::runtime_error("File not found: " + skinFile.toStdString());
  setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void Form1::LoadHandPointer() {
  const QString file = services_.programFolder + QStringLiteral("/HAND-M.CUR");
  if (!QFileInfo::exists(file)) return;
  handCursor_ = LoadPointerFile(file);
  if (!handCursor_) throw std::runtime_error("Invalid picture");
}

void Form1::MaybeOpenHomePage() {
  if (HomePageDrawWins(services_.homePageDie())) services_.dialogs.OpenInDesktop(HomePageUrl());
}

void Form1::SetApplicationTitle() {
  applicationTitle_ = ApplicationTitleFrom(QString::fromUtf8(kProductTitle));
  QGuiApplication::setApplicationDisplayName(applicationTitle_);
}

void Form1::RestoreMode(int number, const char* key, long long defaultValue) {
  // A value that is no truth value throws before the button is touched, so it keeps its state.
  SetModeButton(number, TruthValueOf(services_.settings.ReadWithNumberDefault(key, defaultValue)));
}

void Form1::SetModeButton(int number, bool on) {
  QRadioButton* option = Option(number);
  if (on) {
    option->setChecked(true);  // switches the other two off
    return;
  }
  // Qt will not switch off the checked button of an exclusive set; all three may be off here.
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

void Form1::EnableSplitFrame() {
  Frame(1)->setEnabled(Option(3)->isChecked());
  // A sheet per file means something only when the files are joined.
  Check(1)->setEnabled(Option(2)->isChecked());
}

void Form1::RestoreWorkbookOptions() {
  const std::pair<int, const char*> keys[] = {
      {1, settings::kSheetPerFileKey}, {2, settings::kHeaderRowKey}, {3, settings::kFitWidthsKey},
      {4, settings::kAllTextKey}};
  for (const auto& [number, key] : keys) {
    // A value that is no truth value leaves its box off.
    try {
      Check(number)->setChecked(TruthValueOf(services_.settings.ReadWithNumberDefault(key, 0)));
    } catch (const std::exception&) {
      Check(number)->setChecked(false);
    }
  }
}

void Form1::FillSplitOptions() {
  for (const char* entry : texts::kSplitEntries) combo1_->addItem(QString::fromUtf8(entry));
}

void Form1::OptionClick() {
  services_.settings.Write(settings::kOption1Key, settings::SettingsStore::TruthText(Option(1)->isChecked()));
  services_.settings.Write(settings::kOption2Key, settings::SettingsStore::TruthText(Option(2)->isChecked()));
  services_.settings.Write(settings::kOption3Key, settings::SettingsStore::TruthText(Option(3)->isChecked()));
  services_.settings.Write(settings::kOption4Key, settings::SettingsStore::TruthText(Option(4)->isChecked()));
  EnableSplitFrame();
}

void Form1::SplitOptionChosen(int index) {
  services_.settings.Write(settings::kSplitOptionKey, std::to_string(index));
}

void Form1::Text1Change(const QString& text) {
  services_.settings.Write(settings::kOutputFolderKey, text.toStdString());
}

void Form1::PushButton5Click() {
  host::Trap trap(*host_, host::ErrorLocation("Form1", "PushButton5_Click"));
  trap.Run(100, [&] {
    std::string text = texts::kHelpText;
    if (!services_.settingsFile.isEmpty()) {
      text += "\n\nYour choices are kept in ";
      text += services_.settingsFile.toStdString();
      text += ".";
    }
    text += texts::kHelpAdvice;
    host_->ShowMessage(text);
  });
}

QString Form1::PickFolder(const QString& title, const QString& initialFolder) {
  return services_.dialogs.PickFolder(title, initialFolder.isEmpty() ? DefaultBrowseFolder() : initialFolder);
}

QString Form1::DefaultBrowseFolder() const {
  return QString::fromStdString(
      filelist::FirstExistingFolder({services_.documentsFolder().toStdString(), services_.homeFolder().toStdString()}));
}

void Form1::PushButton3Click() {
  const auto pick = [this](const std::string& title, const std::string& initial) {
    return PickFolder(QString::fromStdString(title), QString::fromStdString(initial)).toStdString();
  };
  const std::optional<std::string> text = filelist::ChooseOutputFolder(services_.settings, *host_, pick);
  if (!text) return;
  // The box stores its new text itself.
  host::Trap trap(*host_, filelist::kOutputFolderBrowseLocation);
  trap.Run(104, [&] { text1_->setText(QString::fromStdString(*text)); });
}

bool Form1::RunInProgress() const { return backgroundRun_->Active(); }

void Form1::PushButton2Click() {
  if (RunInProgress()) {
    // The second click of a double click is no request to stop.
    if (runStarted_.isValid() && runStarted_.elapsed() < DoublePressMs()) return;
    StopRun();
    return;
  }
  runStarted_.start();
  PushButton(2)->setText(QString::fromUtf8(texts::kStopCaption));
  // Stop must look clickable under the hourglass the window shows meanwhile.
  PushButton(2)->setCursor(Qt::ArrowCursor);
  backgroundRun_->Start();
}

void Form1::StopRun() {
  if (!RunInProgress()) return;
  backgroundRun_->RequestStop();
  PushButton(2)->setEnabled(false);  // until the run has ended
}

void Form1::RunFinished(bool stopped, int workbooksWritten) {
  if (destroying_) return;
  PushButton(2)->setText(QString::fromUtf8(texts::kStartCaption));
  PushButton(2)->setEnabled(true);
  PushButton(2)->unsetCursor();
  if (stopped) {
    // The run's own finish did not run: the window is made ready here.
    SetPointer(host::MousePointer::Arrow);
    SetProgressValue(0);
    SetProgressCaption(QString::fromUtf8(texts::kProgressIdleCaption));
    if (!closeAfterRun_) host_->ShowMessage(texts::StoppedMessage(workbooksWritten));
  }
  if (closeAfterRun_) close();
  // The window was hidden when it was closed, and closing a hidden window does not end the
  // application's event loop: end it here.
  if (quitAfterRun_) QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (RunInProgress()) {
    // The run stops at its next safe point and the window closes then; it is out of sight at
    // once. Should the run not end within a second, the program ends without it: no workbook
    // is half written by then, and the temporary copy goes with the exit.
    closeAfterRun_ = true;
    quitAfterRun_ = true;
    StopRun();
    event->ignore();
    hide();
    // Whatever kept the program here (a run that does not stop, an end that was not heard), it
    // is still running a second after its window was closed: that is too long.
    QTimer::singleShot(kCloseWithinMs, this, [this] {
      if (services_.exitNow) services_.exitNow();
    });
    return;
  }
  // Closed while a folder scan yields: the scan is somewhere down the stack and cannot be
  // unwound from here, so the program ends at once. Every setting is already stored.
  if (host_->IsYielding() && services_.exitNow) {
    services_.exitNow();
    return;
  }
  event->accept();
}

}  // namespace zavotrel::ui
