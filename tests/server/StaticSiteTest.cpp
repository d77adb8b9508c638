// racer-server --web: the game's files as a site, and every way a path could reach past them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StaticSite.h"

namespace {

namespace fs = std::filesystem;

// Each test lays out a small site in a temporary folder, asks the site object for paths directly
// and checks status, type, headers and body. SetUp puts files to be served beside ones that must
// be refused: one outside the site, a hidden one, a link leading out and a bare directory. Get
// builds a new site object for each request, so requests have only the files on disk in common. An
// empty optional means a refusal.
class StaticSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart; a folder left by an earlier
        // run under the same name is cleared before use.
        base_ = fs::temp_directory_path() /
                ("racer-site-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "site" / "icons");
        Write("site/index.html", "<!DOCTYPE html><title>Racer</title>");
        Write("site/racer.wasm", std::string(4096, 'w'));
        Write("site/racer.js", std::string(2048, ';'));
        Write("site/icons/racer-192.png", "not really a png");
        Write("secret.txt", "outside the site");
        Write("site/.hidden", "a hidden file");
        // The link's own path lies inside the site and looks ordinary; only following it shows
        // that the target is outside.
        fs::create_symlink(base_ / "secret.txt", base_ / "site" / "leak.txt");
        fs::create_directories(base_ / "site" / "folder");
    }
    void TearDown() override { fs::remove_all(base_); }
    // The folder must exist already, as the stream creates none. The temporary stream closes at
    // the end of the statement, so the text is on disk before the next Get.
    void Write(const std::string& name, const std::string& text) { std::ofstream(base_ / name) << text; }
    std::optional<Server::StaticAnswer> Get(std::string_view path, std::string_view encoding = {},
                                            std::string_view tag = {}, std::string_view method = "GET") {
        return Server::StaticSite(base_ / "site").Answer({method, path, encoding, tag});
    }
    static std::string HeaderOf(const Server::StaticAnswer& answer, std::string_view name) {
        for (const auto& [key, value] : answer.headers)
            if (key == name) return value;
        // A missing header and an empty one look the same here; the tests take empty as absent.
        return {};
    }
    fs::path base_;
};

TEST_F(StaticSiteTest, ServesTheFilesWithTheirTypesAndThePageWithItsPolicy) {
    struct Case {
        const char* path;
        const char* type;
        const char* cache;
    };
    // %72 is "r", so the last path must decode to the icon above it and get the same answer.
    // 604800 seconds is seven days.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "text/html; charset=utf-8", "no-cache"},
        {"/racer.wasm", "application/wasm", "no-cache"},
        {"/racer.js", "text/javascript; charset=utf-8", "no-cache"},
        {"/icons/racer-192.png", "image/png", "public, max-age=604800"},
        {"/icons/%72acer-192.png", "image/png", "public, max-age=604800"},
    };
    for (const Case& c : cases) {
        const auto answer = Get(c.path);
        // Stops the test on a refusal, since the lines below dereference the optional.
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 200) << c.path;
        EXPECT_EQ(answer->contentType, c.type) << c.path;
        EXPECT_EQ(HeaderOf(*answer, "Cache-Control"), c.cache) << c.path;
        EXPECT_FALSE(HeaderOf(*answer, "ETag").empty()) << c.path;
    }
    const auto page = Get("/");
    EXPECT_EQ(page->body, "<!DOCTYPE html><title>Racer</title>");
    EXPECT_NE(HeaderOf(*page, "Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval'"),
              std::string::npos);
    EXPECT_TRUE(HeaderOf(*Get("/racer.wasm"), "Content-Security-Policy").empty());
}

TEST_F(StaticSiteTest, RefusesEveryPathOutsideTheFolderOrNotAFile) {
    // Escapes hide dots (%2e), slashes (%2F), a backslash (%5c) and a NUL (%00); %zz is no valid
    // escape, and two paths lack the leading slash.
    for (const char* path :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/icons/../../secret.txt",
          "/..%5csecret.txt", "/leak.txt", "/.hidden", "/folder", "/missing.js", "/racer.js%00.png",
          "//etc/passwd", "/%zz", "racer.js", "", "/C:/x"}) {
        EXPECT_FALSE(Get(path)) << path;
    }
    EXPECT_FALSE(Get("/racer.js", {}, {}, "POST"));
}

TEST_F(StaticSiteTest, CompressesForClientsThatTakeGzipAndRevalidatesByTag) {
    const auto plain = Get("/racer.wasm");
    const auto packed = Get("/racer.wasm", "br, gzip, deflate");
    ASSERT_TRUE(plain && packed);
    EXPECT_TRUE(HeaderOf(*plain, "Content-Encoding").empty());
    EXPECT_EQ(HeaderOf(*packed, "Content-Encoding"), "gzip");
    EXPECT_EQ(HeaderOf(*packed, "Vary"), "Accept-Encoding");
    EXPECT_LT(packed->body.size(), plain->body.size());
    // The compressed bytes are the file's.
    std::string unpacked(plain->body.size(), '\0');
    uLongf size = static_cast<uLongf>(unpacked.size());
    z_stream stream{};
    // 15 is the largest window and 16 more makes zlib accept only a gzip wrapper, so a raw or zlib
    // stream would fail.
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed->body.data()));
    stream.avail_in = static_cast<uInt>(packed->body.size());
    stream.next_out = reinterpret_cast<Bytef*>(unpacked.data());
    stream.avail_out = static_cast<uInt>(size);
    // Z_STREAM_END means the whole stream, checksum included, fitted a buffer of exactly the plain
    // size.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflateEnd(&stream);
    EXPECT_EQ(unpacked, plain->body);
    // q=0 refuses the encoding, so finding the word gzip is not enough.
    EXPECT_TRUE(HeaderOf(*Get("/racer.wasm", "gzip;q=0"), "Content-Encoding").empty());

    const std::string tag = HeaderOf(*plain, "ETag");
    const auto again = Get("/racer.wasm", {}, tag);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // HEAD: the same answer, whose length the HTTP layer sends without the body.
    const auto head = Get("/racer.wasm", {}, {}, "HEAD");
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, plain->body);
    // A new build of the file is a new tag, and its new bytes are sent.
    Write("site/racer.wasm", std::string(5000, 'v'));
    // The old tag must no longer match, or the client would keep the 4096 old bytes.
    const auto rebuilt = Get("/racer.wasm", {}, tag);
    EXPECT_EQ(rebuilt->status, 200);
    EXPECT_EQ(rebuilt->body, std::string(5000, 'v'));
}

TEST_F(StaticSiteTest, SaysWhenTheFolderIsNoBuild) {
    EXPECT_FALSE(Server::StaticSite(base_ / "site").Problem());
    EXPECT_TRUE(Server::StaticSite(base_ / "nothing").Problem());
    // This folder exists but holds just an image, so existence alone does not pass.
    EXPECT_TRUE(Server::StaticSite(base_ / "site" / "icons").Problem());
}

}  // namespace
