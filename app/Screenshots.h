#pragma once
// Pictures of the running tool for the documentation and the build's artefacts: the main
// window on each of its pages and the About box, saved as PNG files into a folder.

#include <QString>

namespace kestro {

class CKestroSetupDlg;

// Shows the dialog, saves "main-window.png" (the Base page), "page-<n>.png" for every page in
// tab order, "about-entry.png" (the menu holding the About entry), "about-box.png" and the
// icon as "icon-<size>.png"; true when every file was written.
bool SaveScreenshots(CKestroSetupDlg& dialog, const QString& folder);

}  // namespace kestro
