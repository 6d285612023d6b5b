/*
 * Holds the main window's fixed texts as compile-time UTF-8 arrays: button and frame captions,
 * screen-reader names, hover hints, the split drop-down's entries and default, the help text, the
 * add-files dialog's title and filters, and the settings warning. Callers turn them into Qt
 * strings with QString::fromUtf8, as the list handlers do for the dialog title and filters.
 * StoppedMessage is the only text built at run time, from a count of workbooks.
 */
#pragma once
#include <string>

namespace zavotrel::ui::texts {

// Captions and messages of the main window, exactly as the user sees them. A "&" marks the
// letter that Alt presses with (shown underlined, not as "&"); each letter is used once in the
// window, the drop-downs' labels included.
inline constexpr char kHelpCaption[] = "&Help";
// Alt+A here. A new or changed caption needs a letter not yet taken by the captions in this block
// or by the drop-down labels "Num&bers:" and "&Dates:" of the number convention row.
inline constexpr char kAddFilesCaption[] = "&Add CSV File(s)";
// A folder opened from the desktop is added as this caption's import would add it, using the
// stored extension (csv when none is stored), without showing the folder dialog.
inline constexpr char kAddFolderCaption[] = "Add All CSV File(s) In &Folder";
inline constexpr char kClearListCaption[] = "&Clear List";
inline constexpr char kLoadSamplesCaption[] = "&Load Sample/Example Files";
inline constexpr char kImportOptionsCaption[] = "&Import Options";
inline constexpr char kOneToOneCaption[] = "Convert &one CSV file to one XLSX file";
inline constexpr char kManyToOneCaption[] = "Convert &many CSV files to one XLSX file";
inline constexpr char kOneToManyCaption[] = "Convert one CSV &to many XLSX files";
inline constexpr char kToCsvCaption[] = "Convert &XLSX files to CSV files";
inline constexpr char kWorkbookOptionsCaption[] = "&Workbook Options";
inline constexpr char kSheetPerFileCaption[] = "O&ne sheet per file";
inline constexpr char kHeaderRowCaption[] = "First &row is a header";
inline constexpr char kFitWidthsCaption[] = "Fit col&umn widths";
inline constexpr char kAllTextCaption[] = "&Keep every field as text";
inline constexpr char kSplitFrameCaption[] = "S&plit By Options (only if converting one CSV to many XLSX files)";
inline constexpr char kOutputFrameCaption[] = "Sa&ve Results To This Folder";
// The "&" marks the dot, so Alt+. reaches the browse button.
inline constexpr char kBrowseCaption[] = "&...";
inline constexpr char kStartCaption[] = "&Start Converting";
inline constexpr char kStopCaption[] = "&Stop";
inline constexpr char kProgressIdleCaption[] = "Progress Bar";
inline constexpr char kListHeader[] = "CSV Files";
// Names for screen readers where a control shows no caption of its own, and the hints the
// controls show on hovering.
inline constexpr char kListName[] = "CSV files to convert";
// Matches the list's key filter: Delete removes the selected entry whatever modifiers are held,
// while Ctrl+Up and Ctrl+Down need Control alone and move the entry by exchanging its text with a
// neighbour.
inline constexpr char kListDescription[] =
    "The files converted, in this order. Ctrl+Up and Ctrl+Down move the selected file; Delete removes it.";
inline constexpr char kBrowseName[] = "Choose output folder";
inline constexpr char kProgressName[] = "Progress";
inline constexpr char kHelpToolTip[] = "What each choice does, and where your settings are kept";
inline constexpr char kAddFilesToolTip[] = "Choose CSV files to add to the list";
inline constexpr char kAddFolderToolTip[] = "Add every CSV file in a folder you choose";
inline constexpr char kClearListToolTip[] = "Remove every file from the list";
inline constexpr char kLoadSamplesToolTip[] = "Fill the list with the example files that come with Zavotrel";
// The four mode hints repeat sentences of kHelpText, as the output folder hint does about ~, so a
// change in behaviour needs both places changed.
inline constexpr char kOneToOneToolTip[] = "Each listed file becomes a workbook of the same name";
inline constexpr char kManyToOneToolTip[] = "The listed files are joined into Joined.xlsx";
inline constexpr char kOneToManyToolTip[] = "Each listed file is cut into numbered workbooks by the split option";
inline constexpr char kToCsvToolTip[] = "Each listed workbook is written back as CSV, one file per sheet";
inline constexpr char kSplitToolTip[] = "How each file is cut when converting one CSV to many XLSX files";
inline constexpr char kOutputFolderToolTip[] = "The folder the workbooks are saved to; ~ is your home folder";
inline constexpr char kBrowseToolTip[] = "Choose output folder";
inline constexpr char kHeaderRowToolTip[] = "The first row is the column titles: bold, frozen, with an autofilter";
inline constexpr char kFitWidthsToolTip[] = "Each column is made as wide as its longest value";
inline constexpr char kSheetPerFileToolTip[] = "When joining files, each gets a sheet of its own";
inline constexpr char kAllTextToolTip[] = "No field becomes a number or a date";
inline constexpr char kStartToolTip[] = "Convert the listed files; Escape or this button stops a run";
inline constexpr char kProgressToolTip[] = "How far the conversion is, and what it works on";
// Double-clicking an entry runs the same removal as Delete; drops bring only local files and
// folders, and any other dragged data is refused while it is over the list.
inline constexpr char kListToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to "
    "reveal full names.";

// The split entries, in the order of their index; each begins with a space.
inline constexpr const char* kSplitEntries[] = {
    " Split file by every 1 column",
    " Split file by every 2 columns",
    " Split file by every 3 columns",
    " Split file by every x columns",
    " Split file by every 1 row",
    " Split file by every 2 rows",
    " Split file by every 3 rows",
    " Split file by every x rows",
    " Split file by each cell",
    " Split file by every 1 row, 2 columns block",
    " Split file by every 2 rows, 1 column block",
    " Split file by every 2 rows, 2 columns block",
    " Split file by every x rows, y columns block",
};
// Index into kSplitEntries: 0 is every 1 column and 1 is every 2 columns, so 2 is " Split file by
// every 3 columns".
inline constexpr int kDefaultSplitEntry = 2;

// What helps on this system, in a few lines; the settings file is named between the two parts.
inline constexpr char kHelpText[] =
    "Convert one CSV file to one XLSX file: each listed file becomes a workbook of the same name.\n"
    "Convert many CSV files to one XLSX file: the listed files are joined into Joined.xlsx.\n"
    "Convert one CSV to many XLSX files: each file is cut into numbered workbooks (name-0001.xlsx, ...) "
    "by the split option: every 1, 2, 3 or x columns or rows, each cell, or blocks of rows by columns.\n"
    "Convert XLSX files to CSV files: each listed workbook is written back as CSV, one file per sheet "
    "(book.csv, or book-Sheet.csv for several), each cell as it shows.\n\n"
    "The workbooks go to the folder under \"Save Results To This Folder\" (~ is your home folder); a "
    "workbook of the same name there is replaced.\n"
    "Rows past 1,048,576 continue on the next sheet (Sheet2, Sheet3, ...).\n\n"
    "A field becomes a number or a date only when its cell shows exactly what the file says; "
    "anything else (leading zeros, long IDs, 12E3, true) stays text as written. \"Keep every field "
    "as text\" keeps every field so. Each file's encoding and separator are found from its own "
    "text; where a guess was needed the closing message says so, and \"Encoding\" and "
    "\"Separator\" fix them for every file.";
// Begins with two newlines so that it reads as a paragraph of its own after the text before it.
inline constexpr char kHelpAdvice[] =
    "\n\nOpen your CSV files in a text editor to make sure they look correct before converting them.";

// The closing message of a stopped run.
inline std::string StoppedMessage(int workbooksWritten) {
  // Picks singular or plural wording: 0 gives "Stopped. No workbook was written.", 1 the singular
  // form, and any other count its number, as 5 gives "Stopped. 5 workbooks were written."
  if (workbooksWritten == 0) return "Stopped. No workbook was written.";
  if (workbooksWritten == 1) return "Stopped. 1 workbook was written.";
  return "Stopped. " + std::to_string(workbooksWritten) + " workbooks were written.";
}

// Title of the add-files dialog opened by PushButton1Click, which starts in the folder last used
// there, or in a default folder when none is stored.
inline constexpr char kAddFilesTitle[] = "Add File(s) - Use Ctrl & Shift to select multiple files";
// The first filter is the active one. "*" rather than "*.*": names without a dot are files too.
inline constexpr const char* kAddFilesFilters[] = {"CSV Files (*.csv)", "Text Files (*.txt)", "All Files (*)"};

// %1 is replaced through QString::arg by the settings file that could not be written, and the text
// is shown as a warning under the application title.
inline constexpr char kSettingsNotSaved[] =
    "Your settings could not be saved to this file:\n%1\n\nZavotrel goes on working, but will not "
    "remember your choices next time.";

}  // namespace zavotrel::ui::texts
