#pragma once

namespace zavotrel::ui::texts {

// Captions and messages of the main window, exactly as the user sees them.
inline constexpr char kHelpCaption[] = "Help";
inline constexpr char kAddFilesCaption[] = "Add CSV File(s)";
inline constexpr char kAddFolderCaption[] = "Add All CSV File(s) In Folder";
inline constexpr char kClearListCaption[] = "Clear List";
inline constexpr char kLoadSamplesCaption[] = "Load Sample/Example Files";
inline constexpr char kImportOptionsCaption[] = "Import Options";
inline constexpr char kOneToOneCaption[] = "Convert one CSV file to one XLSX file";
inline constexpr char kManyToOneCaption[] = "Convert many CSV files to one XLSX file";
inline constexpr char kOneToManyCaption[] = "Convert one CSV to many XLSX files";
inline constexpr char kSplitFrameCaption[] = "Split By Options (only if converting one CSV to many XLSX files)";
inline constexpr char kOutputFrameCaption[] = "Save Results To This Folder";
inline constexpr char kBrowseCaption[] = "...";
inline constexpr char kStartCaption[] = "Start Converting";
inline constexpr char kProgressIdleCaption[] = "Progress Bar";
inline constexpr char kListHeader[] = "CSV Files";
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
inline constexpr int kDefaultSplitEntry = 2;

// Two carriage returns, no line feeds, as the message has always been written.
inline constexpr char kHelpText[] =
    "If you are receiving Runtime '1004', you need to turn off UAC (User Account Control)\r\r"
    "Open your CSV files in Notepad to make sure they look correct before using this software.";

inline constexpr char kAddFilesTitle[] = "Add File(s) - Use Ctrl & Shift to select multiple files";
// The first filter is the active one. "*" rather than "*.*": names without a dot are files too.
inline constexpr const char* kAddFilesFilters[] = {"CSV Files (*.csv)", "Text Files (*.txt)", "All Files (*)"};

inline constexpr char kSettingsNotSaved[] =
    "Your settings could not be saved to this file:\n%1\n\nZavotrel goes on working, but will not "
    "remember your choices next time.";

}  // namespace zavotrel::ui::texts
