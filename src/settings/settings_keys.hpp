#pragma once

namespace zavotrel::settings {

// Where every value lives, and the keys the program reads and writes.
inline constexpr const char* kApplicationName = "Kestrune";
inline constexpr const char* kSection = "Zavotrel";

inline constexpr const char* kOption1Key = "Option1";
inline constexpr const char* kOption2Key = "Option2";
inline constexpr const char* kOption3Key = "Option3";
inline constexpr const char* kOption4Key = "Option4";
inline constexpr const char* kOutputFolderKey = "Text1";
inline constexpr const char* kSplitOptionKey = "Combo1";
inline constexpr const char* kLastOutputFolderKey = "LastFolderDot";
inline constexpr const char* kLastImportFolderKey = "LastFolder";
// The folder of the files last added with "Add CSV File(s)".
inline constexpr const char* kLastFilesFolderKey = "LastFilesFolder";
inline constexpr const char* kExtensionKey = "Extension";
inline constexpr const char* kSampleSnapshotKey = "Snapshot";
// How numbers and dates are read: the index of the drop-down entry, 0 for Auto.
inline constexpr const char* kNumberLocaleKey = "NumberLocale";
inline constexpr const char* kDateOrderKey = "DateOrder";
// The "Workbook Options" checkboxes, "True" or "False", off when missing.
inline constexpr const char* kSheetPerFileKey = "Check1";
inline constexpr const char* kHeaderRowKey = "Check2";
inline constexpr const char* kFitWidthsKey = "Check3";
inline constexpr const char* kAllTextKey = "Check4";
// How every input's text is read: an iconv code page name and a separator name, Auto when empty.
inline constexpr const char* kEncodingKey = "Encoding";
inline constexpr const char* kSeparatorKey = "Separator";

}  // namespace zavotrel::settings
