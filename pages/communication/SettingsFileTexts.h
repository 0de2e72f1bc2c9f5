/*
 * Holds the wording PageSettingsFile puts into its file choosers and outcome boxes, as plain
 * constants without logic. The page converts them with QString::fromLatin1, so a character outside
 * Latin-1 would come out garbled.
 */
#pragma once
// The texts of our own "Save Config..." and "Apply Config..." on the Communication page.

namespace kestro {

inline constexpr const char* kSaveConfigTitle = "Save Config";
inline constexpr const char* kApplyConfigTitle = "Apply Config";
// Qt's file filter form: a name with its patterns in brackets, and ";;" between one filter and the
// next.
inline constexpr const char* kSettingsFileFilter = "Settings (*.json);;All files (*)";
// %1 is filled with the chosen path through arg(); without it the path would not be shown.
inline constexpr const char* kSavedConfigText = "Saved the sign's settings to %1";
inline constexpr const char* kSaveConfigErrorText = "The sign's settings were not saved";
// Used by saving and applying alike, so the wording must fit both.
inline constexpr const char* kReadSignErrorText = "The sign's settings could not be read";
inline constexpr const char* kBadSettingsFileText = "This settings file cannot be applied";
inline constexpr const char* kOtherKindText =
    "This settings file was saved from a sign of another kind; nothing was sent";
inline constexpr const char* kAlreadyMatchesText =
    "The sign already holds every setting of this file; nothing was sent";
inline constexpr const char* kNoBackupFolderText =
    "No folder for the backup (set XDG_STATE_HOME or HOME); nothing was sent";
inline constexpr const char* kBackupFailedText = "The backup was not written; nothing was sent";
inline constexpr const char* kAppliedText = "Every setting applied took; the sign was read back";
inline constexpr const char* kNotTakenText = "Not every setting took";
inline constexpr const char* kPreviewHint =
    "The sign differs from the file in these groups. Each checked group is sent as its page's "
    "\"Setting\" button sends it, after a backup of the sign's settings; then the sign is read "
    "back.";
inline constexpr const char* kApplyButtonText = "Apply";

}  // namespace kestro
