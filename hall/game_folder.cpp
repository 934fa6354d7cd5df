#include "hall/game_folder.h"

#include <fcntl.h>
#include <nettle/base64.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "files/file_io.h"

namespace {

namespace fs = std::filesystem;

const char* const PageName = "marovane.html";
// The build's page is some 20 kB and its module some 7 MB: anything far larger is no
// file of the build.
constexpr size_t MostFileBytes = size_t(64) << 20;
constexpr size_t MostNameLength = 100;

struct TKind {
  const char* Extension;
  const char* Type;
};
const TKind Kinds[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
};

// The encodings the build writes, best first.
struct TEncoding {
  const char* Name;
  const char* Suffix;
};
const TEncoding Encodings[] = {{"br", ".br"}, {"gzip", ".gz"}};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the client's Accept-Encoding takes `coding` (a q of 0 refuses it).
bool Accepts(const std::string& header, const std::string& coding) {
  size_t at = 0;
  while (at <= header.size()) {
    const size_t comma = std::min(header.find(',', at), header.size());
    std::string part = header.substr(at, comma - at);
    at = comma + 1;
    std::string name = part.substr(0, part.find(';'));
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; }), name.end());
    // By ASCII alone: std::tolower takes a plain char from the network, negative for
    // bytes above 127, as undefined, and lowers by the locale.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (name != coding) continue;
    const size_t q = part.find("q=");
    if (q == std::string::npos) return true;
    return std::strtod(part.c_str() + q + 2, nullptr) > 0;
  }
  return false;
}

// A plain file of the folder, opened without following a link at its end; the links in
// the folders above it are followed, and the file must still lie inside the folder.
struct TOpenFile {
  std::string Bytes;
  time_t Modified = 0;
};
std::optional<TOpenFile> ReadInside(const std::string& root, const std::string& path) {
  std::error_code fault;
  const fs::path full = fs::path(root) / path;
  const fs::path real = fs::weakly_canonical(full, fault);
  if (fault || real.string().rfind(root + "/", 0) != 0) return std::nullopt;
  const TBoundedRead read = ReadBoundedFile(full.string(), MostFileBytes, TLinkAtTheEnd::Refused);
  if (!read.Done() || read.Larger) return std::nullopt;
  return TOpenFile{std::string(read.Bytes.begin(), read.Bytes.end()), read.Info.st_mtime};
}

std::string HttpDate(time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

std::string Sha256Base64(const std::string& text) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  std::string encoded(BASE64_ENCODE_RAW_LENGTH(sizeof digest), '\0');
  base64_encode_raw(encoded.data(), sizeof digest, digest);
  return encoded;
}

}  // namespace

std::optional<std::string> GameFileType(const std::string& name) {
  for (const TKind& kind : Kinds) {
    if (EndsWith(name, kind.Extension)) return std::string(kind.Type);
  }
  return std::nullopt;
}

bool IsGameFilePath(const std::string& path) {
  if (path.empty() || path.size() > 4 * MostNameLength) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    if (name.empty() || name.size() > MostNameLength || name[0] == '.') return false;
    for (const char c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    }
    start = slash + 1;
  }
  return true;
}

std::string GamePagePolicy(const std::string& html) {
  std::string scripts;
  for (size_t at = html.find("<script"); at != std::string::npos; at = html.find("<script", at)) {
    const size_t open = html.find('>', at);
    if (open == std::string::npos) break;
    const size_t close = html.find("</script>", open);
    if (close == std::string::npos) break;
    // A script from a file of the site is allowed as such; one written into the page by
    // its hash, so that no other can run.
    if (html.substr(at, open - at).find("src=") == std::string::npos)
      scripts += " 'sha256-" + Sha256Base64(html.substr(open + 1, close - open - 1)) + "'";
    at = close;
  }
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
         "connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; "
         "form-action 'none'; frame-ancestors 'none'";
}

std::optional<TGameFolder> TGameFolder::Open(const std::string& folder, std::string& error) {
  std::error_code fault;
  const fs::path root = fs::canonical(folder, fault);
  if (fault || !fs::is_directory(root, fault)) {
    error = "--game-folder: cannot find the folder " + folder;
    return std::nullopt;
  }
  if (!fs::is_regular_file(root / PageName, fault)) {
    error = "--game-folder: no " + std::string(PageName) + " in " + root.string() + " (make web builds it)";
    return std::nullopt;
  }
  return TGameFolder(root.string());
}

void TGameFolder::Serve(const httplib::Request& request, httplib::Response& response) const {
  std::string path = request.matches.size() > 1 ? std::string(request.matches[1]) : "";
  if (path.empty()) path = PageName;
  const auto type = GameFileType(path);
  std::optional<TOpenFile> file;
  if (type && IsGameFilePath(path)) file = ReadInside(FRoot, path);
  if (!file) {
    response.status = 404;
    return;
  }
  if (*type == GameFileType(PageName)) response.set_header("Content-Security-Policy", GamePagePolicy(file->Bytes));
  response.set_header("Vary", "Accept-Encoding");
  // Asked again at every use (an unchanged file costs a "304 Not Modified"): a page never
  // meets a file of another build from the browser's cache.
  response.set_header("Cache-Control", "no-cache");
  const std::string modified = HttpDate(file->Modified);
  response.set_header("Last-Modified", modified);
  if (request.get_header_value("If-Modified-Since") == modified) {
    response.status = 304;
    return;
  }
  const std::string accepted = request.get_header_value("Accept-Encoding");
  for (const TEncoding& encoding : Encodings) {
    if (!Accepts(accepted, encoding.Name)) continue;
    if (auto packed = ReadInside(FRoot, path + encoding.Suffix)) {
      file = std::move(packed);
      response.set_header("Content-Encoding", encoding.Name);
      break;
    }
  }
  // Handed out by a provider of a known length, which the server sends as it is: it
  // compresses a body of text it is given itself, and these may be compressed already.
  auto bytes = std::make_shared<std::string>(std::move(file->Bytes));
  response.status = 200;
  response.set_content_provider(bytes->size(), *type, [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(bytes->data() + offset, length);
    return true;
  });
}
