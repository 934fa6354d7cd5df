// The browser build served by the hall itself, under /game/ (--game-folder): the page,
// its module and the rest of what web/pack.mjs puts beside them, so that "Watch" on the
// hall's page opens the game from the same site, whose /api/ it fetches the recording
// from and sends its games to. Only files of the page's own kinds are served, each with
// its type, from the folder and the folders in it: no listing of a folder, no name that
// begins with a dot, nothing outside the folder, whatever links it holds. A file the
// build precompressed (.br, .gz beside it) goes out so to a browser that takes it. The
// page gets a Content-Security-Policy of its own: its own scripts (and the hashes of
// those written into it), WebAssembly compiled, and nothing from elsewhere.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

// The type a file of the browser build is served with, by its name; nothing for a file of
// another kind, which is not served.
std::optional<std::string> GameFileType(const std::string& name);
// Whether `path` (what follows /game/) may name a file of the build: names of letters,
// digits, '.', '-' and '_', none beginning with a dot, in folders separated by '/'.
bool IsGameFilePath(const std::string& path);
// The Content-Security-Policy of the game's page `html`: the SHA-256 of each script
// written into the page is allowed, and no other script but the site's own files.
std::string GamePagePolicy(const std::string& html);

class TGameFolder {
 public:
  // Nothing, with `error`, when `folder` holds no browser build.
  static std::optional<TGameFolder> Open(const std::string& folder, std::string& error);

  // Answers a GET of /game/PATH, PATH being the request's first match; an empty PATH is
  // the page. A file that is not served gets a 404 with an empty body.
  void Serve(const httplib::Request& request, httplib::Response& response) const;

  const std::string& Root() const { return FRoot; }

 private:
  explicit TGameFolder(std::string root) : FRoot(std::move(root)) {}
  std::string FRoot;  // absolute, with every link resolved
};
