/*
 * Checks the services a scene offers to the game: window size requests, opening addresses, sharing
 * text and the device id kept in a file. Requests are stored or passed to optional hooks, and the
 * tests read them back together with the exact console lines they cause. The device id tests
 * prepare a temporary folder, put something good or bad where the id file belongs, ask for the id
 * and compare the result, the message and what is left on disk. Asking a second time shows whether
 * the id was really stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/Scene.h"
#include "log/Console.h"
#include "services/DeviceId.h"
#include "services/Services.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder : public TestSupport::TempFolder {
public:
    TempFolder() : TestSupport::TempFolder("racer-services") {}
};

// Reads in binary mode so that line endings are compared as they are on disk. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test goes on to read the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A new identifier: 32 lowercase hexadecimal digits.
bool IsNewId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Keeps the expected error lines of a test off stderr; the captures still receive them.
class QuietConsole {
public:
    // The earlier setting is remembered and put back, so a quiet section inside another one does
    // not switch the output on too soon.
    QuietConsole() : was_(Console::StderrEnabled()) { Console::SetStderrEnabled(false); }
    ~QuietConsole() { Console::SetStderrEnabled(was_); }

private:
    bool was_;
};

}  // namespace

TEST(Services, DefaultsOfTheSceneServices) {
    Scene scene;
    const Services& services = scene.services();
    EXPECT_EQ(services.ScreenWidth(), 540);
    EXPECT_EQ(services.ScreenHeight(), 960);
    EXPECT_FALSE(services.fullScreen);
    EXPECT_EQ(services.targetFrameRate, -1);
    EXPECT_EQ(services.vSyncCount, 1);
    EXPECT_EQ(services.version, RACER_VERSION);
    EXPECT_FALSE(services.buildId.empty());
    EXPECT_EQ(services.platform, PlatformKind::Desktop);
    // The default size is not itself a request, so the front end has nothing to take.
    EXPECT_FALSE(services.PendingResolution().has_value());
}

TEST(Services, ResolutionRequestsWaitForTheFrontEnd) {
    QuietConsole quiet;
    Services services;
    services.SetResolution(800, 1280, false);
    EXPECT_EQ(services.PendingResolution(), (ResolutionRequest{800, 1280, false}));
    EXPECT_EQ(services.ScreenWidth(), 540);  // unchanged until the front end reports its window
    services.SetResolution(1920, 1080, true);
    // The full screen flag changes with the request, while the width and height wait for
    // SetScreenSize.
    EXPECT_TRUE(services.fullScreen);
    EXPECT_EQ(services.TakeResolutionRequest(), (ResolutionRequest{1920, 1080, true}));  // the latest wins
    // Taking the request also clears it, so the same change is not applied twice.
    EXPECT_FALSE(services.TakeResolutionRequest().has_value());
    services.SetScreenSize(1920, 1080);
    EXPECT_EQ(services.ScreenWidth(), 1920);
    EXPECT_EQ(services.ScreenHeight(), 1080);

    ConsoleCapture capture;
    services.SetResolution(0, 1280, false);
    services.SetScreenSize(-5, 10);
    // Refused values leave everything as it was: no request is stored and the width stays at 1920.
    EXPECT_FALSE(services.PendingResolution().has_value());
    EXPECT_EQ(services.ScreenWidth(), 1920);
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{"Resolution 0 x 1280 refused: both sides must be positive",
                                        "Screen size -5 x 10 refused: both sides must be positive"}));
}

TEST(Services, OpenUrlAndShareTextLogRememberAndCallTheHooks) {
    QuietConsole quiet;
    Services services;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
    ConsoleCapture capture;

    services.OpenUrl("https://example.com/store");  // no hook yet: logged and remembered
    services.openUrlHook = [&](const std::string& address) { opened.push_back(address); };
    services.clipboardHook = [&](const std::string& text) { copied.push_back(text); };
    services.OpenUrl("https://example.com/page");
    services.OpenUrl("");
    services.ShareText("Racer", "Play with me: https://example.com/store");

    // The empty address given last is logged, but it neither replaces the remembered one nor
    // reaches the hook.
    EXPECT_EQ(services.LastOpenedUrl(), "https://example.com/page");
    // The first address is missing because its call came before the hook was set; earlier calls
    // are not replayed.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/page"}));
    // Has to stop the test here, since reading through an empty optional below would be undefined.
    ASSERT_TRUE(services.LastShared().has_value());
    EXPECT_EQ(services.LastShared()->subject, "Racer");
    // The clipboard receives the text alone; the subject appears only in the log line and in
    // LastShared.
    EXPECT_EQ(copied, (std::vector<std::string>{"Play with me: https://example.com/store"}));
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{
                                   "Open URL: https://example.com/store",
                                   "Open URL: https://example.com/page",
                                   "Open URL: the address is empty; nothing opened",
                                   "Share \"Racer\": Play with me: https://example.com/store",
                               }));
}

TEST(Services, CreatedOnceAndTheSameOnEveryLaterRun) {
    QuietConsole quiet;
    TempFolder folder;
    const fs::path dataFolder = folder.path() / "racer";  // created when missing
    ConsoleCapture capture;
    const std::string first = DeviceId(dataFolder);
    EXPECT_TRUE(IsNewId(first)) << first;
    // The file holds the id and one newline, and the newline is not part of the returned id.
    EXPECT_EQ(ReadFile(DeviceIdFile(dataFolder)), first + "\n");
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Created a new device id in \"" +
                                                         DeviceIdFile(dataFolder).string() + "\""}));

    // The creation message is dropped, so the empty capture below shows that reading an existing
    // id logs nothing.
    capture.Clear();
    EXPECT_EQ(DeviceId(dataFolder), first);
    EXPECT_EQ(DeviceId(dataFolder), first);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_NE(DeviceId(folder.path() / "other"), first);  // each installation its own

    // An id written by an earlier version of the program, with a line ending of another system.
    WriteFile(DeviceIdFile(dataFolder), "3F2504E0-4F89-11D3-9A0C-0305E82C3301\r\n");
    // This id has dashes and capitals and would fail IsNewId, yet it comes back unchanged apart
    // from the line ending. Accepting only the new form would give existing installations another
    // identity.
    EXPECT_EQ(DeviceId(dataFolder), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
}

TEST(Services, ABadFileIsReplacedWithAMessage) {
    QuietConsole quiet;
    struct Case {
        const char* name;
        // Puts the bad content in place, and problem is the part of the log message that such
        // content has to cause.
        std::function<void(const fs::path&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", [](const fs::path& file) { WriteFile(file, ""); }, "is empty"},
        {"blank", [](const fs::path& file) { WriteFile(file, " \n\n"); }, "is empty"},
        {"garbled", [](const fs::path& file) { WriteFile(file, std::string("\x01\xfe id", 5)); },
         "holds no valid id"},
        {"too long", [](const fs::path& file) { WriteFile(file, std::string(5000, 'a')); },
         "holds no valid id"},
    };
    // A file of blanks counts as empty, not as invalid. The 5000 letters are all hexadecimal
    // digits, so it is their number and not their kind that makes the last case invalid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = DeviceIdFile(folder.path());
        c.spoil(file);
        ConsoleCapture capture;
        const std::string id = DeviceId(folder.path());
        EXPECT_TRUE(IsNewId(id)) << id;
        EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Device id file \"" + file.string() + "\" " +
                                                             c.problem + "; replaced it with a new id"}));
        // The replacement was really written: a second call finds the same id again.
        EXPECT_EQ(DeviceId(folder.path()), id);
    }
}

TEST(Services, AnUnreadableFileIsReplaced) {
    TempFolder folder;
    // Root can read a file whatever its permission bits say, which would defeat this test, so the
    // body runs without those rights.
    TestSupport::RunUnprivileged(folder.path(), [&] {
        QuietConsole quiet;
        const fs::path file = DeviceIdFile(folder.path());
        const std::string old = DeviceId(folder.path());
        // Only the file is locked. Replacing a file by removing it or renaming over it needs
        // rights on its folder, which are still there.
        fs::permissions(file, fs::perms::none);
        ConsoleCapture capture;
        const std::string id = DeviceId(folder.path());
        EXPECT_NE(id, old);
        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"Device id file \"" + file.string() +
                                            "\" could not be read (Permission denied); replaced it "
                                            "with a new id"}));
        EXPECT_EQ(DeviceId(folder.path()), id);
    });
}

// A FIFO would block start-up for ever if it were opened to read; a link is not followed. Both
// are left as they are.
TEST(Services, ALinkOrFifoInItsPlaceIsLeftAlone) {
    QuietConsole quiet;
    for (const char* kind : {"fifo", "link"}) {
        SCOPED_TRACE(kind);
        TempFolder folder;
        const fs::path file = DeviceIdFile(folder.path());
        const fs::path target = folder.path() / "target";
        // Wrapped in a string_view so that the characters are compared; == on two char pointers
        // would compare addresses.
        if (std::string_view(kind) == "fifo") {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            // The target holds a valid id, so following the link would succeed silently. IsNewId
            // would accept that id as well, which leaves the message to tell the two cases apart.
            std::ofstream(target) << "0123456789abcdef0123456789abcdef\n";
            fs::create_symlink(target, file);
        }
        ConsoleCapture capture;
        const std::string id = DeviceId(folder.path());
        EXPECT_TRUE(IsNewId(id)) << id;
        EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Device id file \"" + file.string() +
                                                             "\" is not a regular file; it is left as it is "
                                                             "and a new id serves this run only"}));
        // symlink_status looks at the link itself. Plain status would follow it and report the
        // regular target.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

TEST(Services, WhenNothingCanBeWrittenTheIdLastsForTheRun) {
    QuietConsole quiet;
    TempFolder folder;
    // A folder where the file should be: it can be neither read nor replaced.
    const fs::path file = DeviceIdFile(folder.path());
    // The folder is given content because an empty one could be removed by a plain delete, and the
    // replacement might then succeed.
    fs::create_directories(file / "inside");
    ConsoleCapture capture;
    const std::string id = DeviceId(folder.path());
    EXPECT_TRUE(IsNewId(id)) << id;
    // Guards the index below, which would be out of range if nothing had been logged.
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string& text = capture.Lines()[0].text;
    const std::string start = "Device id file \"" + file.string() +
                              "\" could not be read (a folder is in its place) and could not be replaced (";
    // Only the start and the end are compared, which leaves the reason given between the brackets
    // open.
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_TRUE(text.ends_with("); using a new id for this run only")) << text;
    EXPECT_TRUE(fs::is_directory(file / "inside"));  // nothing of the player's is removed
}

TEST(Services, TheServicesReadItOnceFromTheirDataFolder) {
    QuietConsole quiet;
    TempFolder folder;
    Services services;
    services.SetDataFolder(folder.path());
    const std::string id = services.DeviceUniqueIdentifier();
    EXPECT_EQ(ReadFile(DeviceIdFile(folder.path())), id + "\n");
    fs::remove(DeviceIdFile(folder.path()));
    // With the file gone, a second read could not give this id, so it has to come from memory.
    EXPECT_EQ(services.DeviceUniqueIdentifier(), id);  // remembered, not read again

    Services another;
    another.SetDataFolder(folder.path() / "second");
    another.OverrideDeviceId("fixed-for-test");
    EXPECT_EQ(another.DeviceUniqueIdentifier(), "fixed-for-test");
    // An overridden id bypasses the file entirely: the data folder is not even created.
    EXPECT_FALSE(fs::exists(folder.path() / "second"));

    // Without a data folder: an id for this run only, and nothing written anywhere.
    Services headless;
    ConsoleCapture capture;
    const std::string runOnly = headless.DeviceUniqueIdentifier();
    EXPECT_TRUE(IsNewId(runOnly));
    EXPECT_EQ(headless.DeviceUniqueIdentifier(), runOnly);
    // The id was asked for twice but the message came once, as the second call used the remembered
    // value.
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{"No data folder is set: the device id lasts for this run only"}));
}
