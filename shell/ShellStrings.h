#pragma once
// The string resources the shell relies on (numbered as the tool always had them), and the
// texts of the About box and of a request made before Connection.

namespace kestro {

// String 101: the entry that opens the About box.
inline constexpr const char* kAboutEntryText = "关于 KestroSetup(&A)...";

// Our own: what a page's request says when the sheet holds no link.
inline constexpr const char* kNoLinkText =
    "Not connected to the sign.\nConnect first on the \"Communication\" page.";

// Our own: under a failed request's message when the link has no port or socket open (after a
// failed Connection, or after Disconnect).
inline constexpr const char* kNotConnectedText =
    "Nothing is connected: press \"Connection\" on the \"Communication\" page first.";

}  // namespace kestro
