#pragma once
// Helpers of the page files (the reader and writer are LayoutViewCore's).
#include <string>
#include <string_view>

// The file of a page: "" or "tmp" (any case) the scratch file "pad\tmp.spo" of
// the user folder; kind 1 the program folder's "funcs\" + name + ".sp", else the
// user folder's "pad\" + name + ".sp"; "" when name + ".sp" is no plain file name.
std::string LayoutFilePath(int pageKind, const std::string& shortName);

// A decimal integer at the start of the text (blanks, an optional sign), as
// the profile functions read it, without the locale; false when there is none.
bool ParseLayoutInt(std::string_view text, int& out);
// A decimal fraction at the start of the text, without the locale.
bool ParseLayoutShare(std::string_view text, double& out);

// Whether a page's web address may reach the web unit: "http://" and "https://"
// (any case), and local paths without a scheme. Other schemes, internal links
// too, are left out.
bool IsLayoutUrlAllowed(std::string_view url);
