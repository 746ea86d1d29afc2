#pragma once
// Where the banner and the help page come from: a web host, the URL of a
// folder. VEXMIRA_WEB_HOST names it (a URL, or an absolute path taken as a
// folder on this machine); without it the host is the `pages` folder that
// ships beside the executable, so that help works offline. The banner is the
// host's "banner.php" and help its "help".

#include <string>

inline constexpr char kBannerPagePath[] = "banner.php";
inline constexpr char kHelpPagePath[] = "help";

// The host's URL, ending in "/". `appDirectory` is the executable's folder,
// ending in "/"; `configured` the variable's value (null when unset).
std::string WebHostUrl(const std::string& appDirectory, const char* configured);

// Whether a VEXMIRA_WEB_HOST value names a host: a URL with a scheme or an
// absolute path. Anything else is ignored for the bundled pages.
bool IsWebHostSetting(const char* configured);

// The page at `path` on `host`. On a file: host, a path naming a folder
// gives that folder's index.html, as a web server would serve it.
std::string WebPageUrl(const std::string& host, const std::string& path);

// A file: URL for an absolute path, its bytes escaped where a URL needs it.
std::string FileUrlFromPath(const std::string& path);
