#pragma once
// What the file chooser portal sends and receives as text: the file URIs of
// its answer, and glob patterns that match whatever the letters' case.

#include <optional>
#include <string>
#include <string_view>

namespace vexmira::portal {

// The local path of a "file:" URI ("file:///a%20b" gives "/a b"; the host
// may be empty or "localhost"). nullopt for any other scheme or host, a bad
// or NUL escape, or a path that is not absolute.
std::optional<std::string> PathFromFileUri(std::string_view uri);

// A glob the chooser matches with case in mind, turned into one that ignores
// it: "*.avi" gives "*.[aA][vV][iI]"; letters inside a bracket expression
// get their other case added. "*.*" (every file, as the dialogs write it)
// gives "*".
std::string CaseInsensitiveGlob(std::string_view glob);

}  // namespace vexmira::portal
