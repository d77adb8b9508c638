#pragma once
// The files of a folder served as a web site (racer-server --web DIR: the game's web build),
// self-contained: a URL path in, the bytes, their type and the answer's headers out. Nothing of
// the HTTP layer is seen here; the server's router hands GET and HEAD requests that no route of
// the back end takes to Answer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Server {

struct StaticAnswer {
    int status = 200;  // 200, or 304 when the client's copy is current
    std::string contentType;
    std::string body;  // empty for 304; for HEAD, the bytes whose length the HTTP layer sends
    std::vector<std::pair<std::string, std::string>> headers;
};

// What a request asks of the site.
struct StaticRequest {
    std::string_view method;          // "GET" or "HEAD"
    std::string_view path;            // the target without its query, as sent (percent-encoded)
    std::string_view acceptEncoding;  // the Accept-Encoding header
    std::string_view ifNoneMatch;     // the If-None-Match header
};

// Serves the regular files under `root`: "/" is index.html; a path that climbs out of the
// folder (a ".." segment, encoded or not), names a hidden file, holds a backslash or a NUL, or
// leads through a link out of the folder is refused, as is anything that is not a regular file.
// Each answer has its content type (application/wasm for WebAssembly), an entity tag and cache
// headers (pages, the service worker and the build's files are revalidated on every load, so a
// new build is picked up at once; icons are kept a week), and pages carry the content security
// policy. Text, scripts, WebAssembly and data are sent gzip-compressed to clients that take it;
// the compressed bytes are made once per file version and kept.
class StaticSite {
public:
    explicit StaticSite(std::filesystem::path root);
    ~StaticSite();

    // Whether the folder exists and holds index.html; the reason when not.
    std::optional<std::string> Problem() const;

    // The answer to a GET or HEAD of a file of the site; nothing when the path names no file of it
    // (the router then answers 404 as for any unknown path).
    std::optional<StaticAnswer> Answer(const StaticRequest& request) const;

    // The path relative to the root that a URL path names, or nothing when it is refused.
    static std::optional<std::filesystem::path> RelativePath(std::string_view urlPath);
    static std::string_view ContentTypeOf(const std::filesystem::path& file);
    // The policy pages are served with: scripts, styles, images, sound, workers and connections of
    // the site's own origin only; WebAssembly may be compiled; no frames, plugins or forms.
    static const char* ContentSecurityPolicy();

private:
    struct Kept {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        std::string bytes, gzipped;  // gzipped empty: not worth compressing
    };
    std::shared_ptr<const Kept> Load(const std::filesystem::path& file) const;

    std::filesystem::path root_;
    mutable std::mutex mutex_;
    mutable std::map<std::filesystem::path, std::shared_ptr<const Kept>> kept_;
};

}  // namespace Server
