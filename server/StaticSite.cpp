#include "StaticSite.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Server {
namespace {

// Percent-decoding of a URL path; nothing when an escape is malformed.
std::optional<std::string> Decoded(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        if (i + 2 >= path.size()) return std::nullopt;
        const int high = hex(path[i + 1]), low = hex(path[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool Compressible(std::string_view type) {
    return type.starts_with("text/") || type == "application/wasm" || type == "application/octet-stream" ||
           type.starts_with("application/manifest+json") || type.starts_with("application/json") ||
           type == "image/svg+xml";
}

// gzip of `bytes` at the highest level; empty when zlib fails.
std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return {};
    out.resize(stream.total_out);
    return out;
}

bool TakesGzip(std::string_view acceptEncoding) {
    // A plain look for the token; "gzip;q=0" (refused explicitly) is honoured.
    const std::size_t at = acceptEncoding.find("gzip");
    if (at == std::string_view::npos) return false;
    const std::string_view rest = acceptEncoding.substr(at + 4);
    const std::size_t comma = rest.find(',');
    const std::string_view parameters = rest.substr(0, comma);
    return parameters.find("q=0") == std::string_view::npos ||
           parameters.find("q=0.") != std::string_view::npos;
}

}  // namespace

StaticSite::StaticSite(std::filesystem::path root) : root_(std::move(root)) {}

StaticSite::~StaticSite() = default;

std::optional<std::string> StaticSite::Problem() const {
    std::error_code error;
    if (!std::filesystem::is_directory(root_, error))
        return "the folder " + root_.string() + " does not exist";
    if (!std::filesystem::is_regular_file(root_ / "index.html", error))
        return "the folder " + root_.string() +
               " has no index.html (build it with: bash scripts/build.sh web)";
    return std::nullopt;
}

std::optional<std::filesystem::path> StaticSite::RelativePath(std::string_view urlPath) {
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    const std::optional<std::string> decoded = Decoded(urlPath);
    if (!decoded) return std::nullopt;
    std::filesystem::path relative;
    std::size_t start = 1;
    while (start <= decoded->size()) {
        std::size_t end = decoded->find('/', start);
        if (end == std::string::npos) end = decoded->size();
        const std::string_view part = std::string_view(*decoded).substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            if (end == decoded->size()) break;  // a trailing slash
            return std::nullopt;                // "//"
        }
        // No climbing, no hidden files, nothing a file system could read as another separator.
        if (part.front() == '.' || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos || part.find(':') != std::string_view::npos)
            return std::nullopt;
        relative /= std::string(part);
    }
    if (relative.empty() || decoded->back() == '/') relative /= "index.html";
    return relative;
}

std::string_view StaticSite::ContentTypeOf(const std::filesystem::path& file) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const std::string extension = file.extension().string();
    for (const auto& [suffix, type] : types)
        if (extension == suffix) return type;
    return "application/octet-stream";
}

const char* StaticSite::ContentSecurityPolicy() {
    return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
           "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; worker-src 'self'; "
           "manifest-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action "
           "'none'";
}

std::shared_ptr<const StaticSite::Kept> StaticSite::Load(const std::filesystem::path& file) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return nullptr;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = kept_.find(file);
        if (it != kept_.end() && it->second->size == size && it->second->modified == modified)
            return it->second;
    }
    auto kept = std::make_shared<Kept>();
    kept->size = size;
    kept->modified = modified;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    kept->bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return nullptr;
    if (Compressible(ContentTypeOf(file)) && kept->bytes.size() > 512) {
        kept->gzipped = Gzip(kept->bytes);
        if (kept->gzipped.size() >= kept->bytes.size()) kept->gzipped.clear();
    }
    std::lock_guard lock(mutex_);
    kept_[file] = kept;
    return kept;
}

std::optional<StaticAnswer> StaticSite::Answer(const StaticRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
    const std::optional<std::filesystem::path> relative = RelativePath(request.path);
    if (!relative) return std::nullopt;
    // The file must be a regular file inside the folder once links are followed.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::canonical(root_, error);
    if (error) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(base / *relative, error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto [stop, rest] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (stop != base.end()) return std::nullopt;
    const std::shared_ptr<const Kept> kept = Load(file);
    if (!kept) return std::nullopt;

    StaticAnswer answer;
    answer.contentType = std::string(ContentTypeOf(file));
    const bool gzip = !kept->gzipped.empty() && TakesGzip(request.acceptEncoding);
    const auto stamp = static_cast<unsigned long long>(kept->modified.time_since_epoch().count());
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(kept->size), stamp,
                  gzip ? "-gz" : "");
    answer.headers.emplace_back("ETag", tag);
    const bool icon = answer.contentType == "image/png" || answer.contentType == "image/x-icon";
    answer.headers.emplace_back("Cache-Control", icon ? "public, max-age=604800" : "no-cache");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    if (Compressible(answer.contentType)) answer.headers.emplace_back("Vary", "Accept-Encoding");
    if (answer.contentType.starts_with("text/html"))
        answer.headers.emplace_back("Content-Security-Policy", ContentSecurityPolicy());
    if (!request.ifNoneMatch.empty() && request.ifNoneMatch.find(tag) != std::string_view::npos) {
        answer.status = 304;
        return answer;
    }
    if (gzip) answer.headers.emplace_back("Content-Encoding", "gzip");
    // A HEAD gets the same answer: the HTTP layer sends its length and leaves the body out.
    answer.body = gzip ? kept->gzipped : kept->bytes;
    return answer;
}

}  // namespace Server
