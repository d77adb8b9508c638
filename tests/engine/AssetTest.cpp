/*
 * Exercises the loading of JSON data assets against real files in a temporary folder. A test
 * writes a document with Write, loads it by resource path through an AssetFolder, and reads fields
 * from the AssetReader at its root. Bad input is expected to surface as an AssetError, which
 * ErrorOf turns into text so that whole messages can be compared. The expected texts start with
 * the path Write returned. Some faults stop Load itself, others appear only when a field is read
 * with the wrong type or range.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assets/AssetFolder.h"
#include "log/Console.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh assets folder per test: files written into a temporary folder, removed after.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and root is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "racer-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The member was default-constructed before this and so pointed at the default folder; the
        // assignment redirects it to the temporary one.
        assets = AssetFolder(root);
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a cleanup problem does not
        // fail the test. TearDown also runs when SetUp failed, in which case root is still empty.
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Writes <root>/<resourcePath>.json and returns the name that messages use for it.
    std::string Write(const std::string& resourcePath, std::string_view text) {
        // The extension is appended to the text, so a dot inside a resource path would not be
        // taken for an extension to replace.
        const fs::path file = root / (resourcePath + ".json");
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load follows. Binary mode keeps the bytes as given, and an existing file is truncated,
        // which lets a loop reuse one name.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    // The message of the AssetError that `work` throws, or a note that it threw none.
    static std::string ErrorOf(const std::function<void()>& work) {
        // Only AssetError is caught. An exception of another type leaves this function and fails
        // the test, so the comparisons also prove the type thrown.
        try {
            work();
        } catch (const AssetError& error) {
            return error.what();
        }
        // This text matches none of the expected messages, so a read that wrongly succeeds shows
        // up as a mismatch.
        return "(no error)";
    }

    fs::path root;
    AssetFolder assets;
};

}  // namespace

TEST_F(AssetTest, ReadsEveryKindOfValue) {
    Write("Data/GameConfig1", R"({
        "gameEndTime": 0.5,
        "diffcultyChangeInterval": 500,
        "accelerationSpeed": 10,
        "isDoublingCoins": true,
        "name": "Config One",
        "straightMovementSpeeds": [0, 500.5, 1000],
        "counts": [1, -2, 2147483647],
        "names": ["a", "b"],
        "nothing": null,
        "ease": {"kind": "OutBack", "overshoot": 1.7},
        "avatars": [{"PlayerDataTag": "Car1"}, {"PlayerDataTag": "Car2", "initialAmount": 1}]
    })");
    // The reader keeps the document alive: no need to hold the AssetDocument.
    const AssetReader r = assets.Load("Data/GameConfig1").Root();
    // Exact comparison works because 0.5, like 500.5 below, has an exact binary form.
    EXPECT_EQ(r.Float("gameEndTime"), 0.5f);
    EXPECT_EQ(r.Int("diffcultyChangeInterval"), 500);
    EXPECT_EQ(r.Float("accelerationSpeed"), 10.0f);  // an integer serves as a float
    EXPECT_TRUE(r.Bool("isDoublingCoins"));
    EXPECT_EQ(r.String("name"), "Config One");
    EXPECT_EQ(r.FloatArray("straightMovementSpeeds"), (std::vector<float>{0, 500.5f, 1000}));
    EXPECT_EQ(r.IntArray("counts"), (std::vector<int>{1, -2, 2147483647}));
    EXPECT_EQ(r.StringArray("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.Object("ease").String("kind"), "OutBack");
    // A path starts empty at the root, so a first-level field has no leading dot; array elements
    // add a zero-based index, as in avatars[1] below.
    EXPECT_EQ(r.Object("ease").Path(), "ease");

    const AssetReader avatars = r.Array("avatars");
    ASSERT_EQ(avatars.Size(), 2);
    EXPECT_EQ(avatars.Element(1).String("PlayerDataTag"), "Car2");
    EXPECT_EQ(avatars.Element(1).Path(), "avatars[1]");
    // Element 0 lacks the field and yields the fallback 0, while element 1 holds 1, so the pair
    // tells the fallback from a stored value.
    EXPECT_EQ(avatars.Element(0).IntOr("initialAmount", 0), 0);
    EXPECT_EQ(avatars.Element(1).IntOr("initialAmount", 0), 1);

    EXPECT_TRUE(r.Has("gameEndTime"));
    EXPECT_FALSE(r.Has("laneChangeSpeeds"));
    EXPECT_FALSE(r.Has("nothing"));  // null counts as absent
    EXPECT_EQ(r.FloatOr("nothing", 5), 5.0f);
    EXPECT_EQ(r.FloatOr("fovChangeSpeed", 5), 5.0f);
    EXPECT_EQ(r.FloatOr("gameEndTime", 5), 0.5f);
    EXPECT_FALSE(r.BoolOr("isDoublingScore", false));
    EXPECT_EQ(r.StringOr("title", "none"), "none");
    // Sorted keys would begin with accelerationSpeed and end with straightMovementSpeeds, so these
    // two checks together rule out alphabetical order.
    EXPECT_EQ(r.Keys().front(), "gameEndTime");  // file order
    EXPECT_EQ(r.Keys().back(), "avatars");
}

TEST_F(AssetTest, AWrongOrMissingFieldNamesTheFileAndTheFieldPath) {
    // The document is well-formed and loads without error; its faults lie in the kind or size of
    // values, which are checked when a field is asked for.
    const std::string file = Write("Data/GameConfig1", R"({
        "gameEndTime": "soon", "interval": 2.5, "whole": 5.0, "huge": 3000000000, "low": -2147483649,
        "flag": 1, "name": 7, "far": 1e300, "nothing": null, "ease": [1],
        "fovs": [60, "eighty", 100],
        "avatars": [{"PlayerDataTag": "Car1"}, {"PlayerDataTag": "Car2"}, {"initialAmount": 1}]
    })");
    const AssetReader r = assets.Load("Data/GameConfig1").Root();
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    const std::string f = file + ": field ";
    // The reads are stored as lambdas and run later inside ErrorOf. The integer cases sit beyond
    // both ends of the range: 3000000000 is above 2147483647, and -2147483649 is one below the
    // minimum. 5.0 is refused as an integer although it is whole, and 1e300 fits a double but not
    // a float. The FloatOr case shows that a fallback covers absence, not a wrong kind.
    const Case cases[] = {
        {[&] { r.Float("missingField"); }, f + R"("missingField": missing)"},
        {[&] { r.Array("avatars").Element(2).String("PlayerDataTag"); },
         f + R"("avatars[2].PlayerDataTag": missing)"},
        {[&] { r.Array("avatars").Element(3); }, f + R"("avatars[3]": missing (the array has 3 elements))"},
        {[&] { r.Array("avatars").Element(-1); }, f + R"("avatars[-1]": missing (the array has 3 elements))"},
        {[&] { r.Float("gameEndTime"); }, f + R"("gameEndTime": expected a number, found the text "soon")"},
        {[&] { r.Int("interval"); }, f + R"("interval": expected a 32-bit integer, found 2.5)"},
        {[&] { r.Int("whole"); }, f + R"("whole": expected a 32-bit integer, found 5.0)"},
        {[&] { r.Int("huge"); }, f + R"("huge": 3000000000 is beyond the range of a 32-bit integer)"},
        {[&] { r.Int("low"); }, f + R"("low": -2147483649 is beyond the range of a 32-bit integer)"},
        {[&] { r.Float("far"); }, f + R"("far": 1e+300 is beyond the range of a float)"},
        {[&] { r.Bool("flag"); }, f + R"("flag": expected true or false, found 1)"},
        {[&] { r.String("name"); }, f + R"("name": expected a text, found 7)"},
        {[&] { r.Float("nothing"); }, f + R"("nothing": expected a number, found null)"},
        {[&] { r.Object("ease"); }, f + R"("ease": expected an object, found an array)"},
        {[&] { r.Array("gameEndTime"); }, f + R"("gameEndTime": expected an array, found the text "soon")"},
        {[&] { r.FloatArray("fovs"); }, f + R"("fovs[1]": expected a number, found the text "eighty")"},
        {[&] { r.Array("fovs").Element(0).Float("x"); }, f + R"("fovs[0]": expected an object, found 60)"},
        // A field of the wrong kind is an error even where the field is optional.
        {[&] { r.FloatOr("gameEndTime", 1); },
         f + R"("gameEndTime": expected a number, found the text "soon")"},
        {[&] { r.Array("avatars").Element(0).Fail("PlayerDataTag", "must be unique"); },
         f + R"("avatars[0].PlayerDataTag": must be unique)"},
        {[&] { r.Array("fovs").Fail("must have as many entries as straightMovementSpeeds"); },
         f + R"("fovs": must have as many entries as straightMovementSpeeds)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.read), c.message);
}

TEST_F(AssetTest, TheTopValueMustBeAnObjectToHaveFields) {
    const std::string file = Write("Data/List", "[1, 2]");
    const AssetReader r = assets.Load("Data/List").Root();
    // The root's path is empty, so the message goes straight from the file name to the reason,
    // with no field part.
    EXPECT_EQ(ErrorOf([&] { r.Float("x"); }), file + ": expected an object, found an array");
    EXPECT_EQ(r.Element(1).AsInt(), 2);
    EXPECT_EQ(ErrorOf([&] { r.Fail("must list the sounds in order"); }),
              file + ": must list the sounds in order");
}

TEST_F(AssetTest, MalformedJsonNamesTheLineAndColumn) {
    struct Case {
        const char* text;
        const char* position;
    };
    // Columns count from 1 and point at where parsing stopped. In the first case the third line is
    // ten characters long, so column 11 is the line's end, where the missing letter was due. The
    // unclosed object has seven characters and fails at column 8, just past its end.
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column 11"},
        {"{\n  \"a\": 1,\n}", "line 3, column 1"},
        {"{\"a\": [1, 2}", "line 1, column 12"},
        {"{\"a\": 1", "line 1, column 8"},
        {"", "line 1, column 1"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("Data/Broken", c.text);
        const std::string message = ErrorOf([this] { assets.Load("Data/Broken"); });
        const std::string expected = file + ": malformed JSON at " + c.position + ": ";
        // Only the prefix is compared, because the explanation after it is the parser's own
        // wording; the next check merely requires that some explanation follows.
        EXPECT_EQ(message.substr(0, expected.size()), expected) << c.text;
        EXPECT_GT(message.size(), expected.size()) << "the parser's explanation follows";
    }
}

// Assets that are well-formed JSON, or nearly, yet used to escape the loader: each gives the
// "file: field: reason" message of an AssetError, naming the field where that makes sense.
TEST_F(AssetTest, HostileAssetsGiveTheFileAndFieldMessage) {
    // Recursion without a bound could exhaust the stack at this depth, so the limit has to apply
    // while loading, before any field is read.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepInField = "{\"a\": {\"b\": [" + std::string(70, '[') + std::string(70, ']') + "]}}";
    // The message quotes the start of a long text. With 39 one-byte letters ahead of two-byte
    // characters, a plain cut at 40 bytes would leave half a character, so the expected quote ends
    // after the 39 letters.
    std::string cut = "{\"n\": \"" + std::string(39, 'x');
    for (int i = 0; i < 10; ++i) cut += "\xC3\xA9";  // é: the 40th byte falls inside a character
    cut += "\"}";
    struct Case {
        const char* name;
        std::string text;
        std::function<void()> read;
        std::string message;  // after "<file>: "
    };
    // 1e309 exceeds a double and already fails in Load; 1e39 fits a double but not a float; 1e38
    // fits a float and fails only the range asked for. A repeated key is refused even when both
    // values are equal. In the size case the braces, key and quotes add 9 bytes to the 4194304
    // letters, giving 4194313.
    const std::vector<Case> cases = {
        {"an array nested 100,000 deep", deep, [this] { assets.Load("Data/Bad"); },
         "field \"" +
             [] {
                 // The outermost array is level 1, so 64 indexes lead to level 65, the first one
                 // beyond the limit.
                 std::string path;
                 for (int i = 0; i < 64; ++i) path += "[0]";
                 return path;
             }() +
             "\": nested deeper than 64 levels"},
        {"deep nesting inside a field", deepInField, [this] { assets.Load("Data/Bad"); },
         "field \"a.b[0]" +
             [] {
                 // The root object, a and b take levels 1 to 3. The index already in the text plus
                 // these 61 make 62, which again reaches level 65.
                 std::string path;
                 for (int i = 0; i < 61; ++i) path += "[0]";
                 return path;
             }() +
             "\": nested deeper than 64 levels"},
        {"a number beyond a double", "{\"speeds\": [1, 1e309]}", [this] { assets.Load("Data/Bad"); },
         "field \"speeds[1]\": the number 1e309 is beyond any range"},
        {"a text cut inside a character", cut, [this] { assets.Load("Data/Bad").Root().Float("n"); },
         "field \"n\": expected a number, found the text \"" + std::string(39, 'x') + "\"..."},
        {"a float beyond a float", "{\"n\": 1e39}", [this] { assets.Load("Data/Bad").Root().Float("n"); },
         "field \"n\": 1e+39 is beyond the range of a float"},
        {"a value outside its range", "{\"n\": 1e38}",
         [this] { assets.Load("Data/Bad").Root().FloatIn("n", 0.0f, 10000.0f); },
         "field \"n\": must lie between 0 and 10000, found 1e+38"},
        {"an array element outside its range", "{\"n\": [1, -2]}",
         [this] { assets.Load("Data/Bad").Root().FloatArrayIn("n", 0.0f, 10.0f); },
         "field \"n[1]\": must lie between 0 and 10, found -2"},
        {"an integer outside its range", "{\"n\": 5}",
         [this] { assets.Load("Data/Bad").Root().IntIn("n", 0, 3); },
         "field \"n\": must lie between 0 and 3, found 5"},
        {"a key given twice", "{\"n\": 1, \"m\": 2, \"n\": 3}", [this] { assets.Load("Data/Bad"); },
         "field \"n\": given twice in one object; keep one of the two"},
        {"a key given twice in a nested object", "{\"a\": [{\"k\": 1}, {\"k\": 2, \"k\": 2}]}",
         [this] { assets.Load("Data/Bad"); },
         "field \"a[1].k\": given twice in one object; keep one of the two"},
        {"a file over the size bound", "{\"n\": \"" + std::string(AssetDocument::kMaxBytes, 'x') + "\"}",
         [this] { assets.Load("Data/Bad"); },
         "is 4194313 bytes, more than the 4194304 bytes (4 MiB) a data asset may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambdas load Data/Bad by name, so the case's text must be written there before its
        // read runs.
        const std::string file = Write("Data/Bad", c.text);
        EXPECT_EQ(ErrorOf(c.read), file + ": " + c.message);
    }
    // Text handed over in memory meets the same bound.
    EXPECT_EQ(ErrorOf([] { AssetDocument::Parse(std::string(AssetDocument::kMaxBytes + 1, ' '), "memory"); }),
              "memory: is 4194305 bytes, more than the 4194304 bytes (4 MiB) a data asset may hold");
}

TEST_F(AssetTest, FilesThatCannotBeLoaded) {
    const std::string missing = (root / "Data/Missing.json").string();
    EXPECT_EQ(ErrorOf([this] { assets.Load("Data/Missing"); }), missing + ": file not found");
    EXPECT_FALSE(assets.Exists("Data/Missing"));

    // A folder that bears the asset's full file name exists on disk but is no file, so it must
    // give a different message from a missing one.
    fs::create_directories(root / "Data/Folder.json");
    EXPECT_EQ(ErrorOf([this] { assets.Load("Data/Folder"); }),
              (root / "Data/Folder.json").string() + ": cannot be read (not a file)");

    // These names are refused as paths, so the message begins with the name itself and not with a
    // file under root. The last one goes down one folder and up two, which ends outside the assets
    // folder.
    for (const char* bad : {"", "/etc/passwd", "Data/../../secret"}) {
        EXPECT_EQ(ErrorOf([&] { assets.Load(bad); }),
                  std::string(bad) +
                      ": not a resource path (it must be relative and stay inside the assets folder)");
    }
}

TEST_F(AssetTest, TheDefaultFolderIsTheEnvironmentsElseTheBuildsAndAGivenOneIsKept) {
    const char* saved = std::getenv("RACER_ASSETS");
    // The value is copied because setenv and unsetenv may invalidate the pointer from getenv. The
    // optional keeps an unset variable distinct from one set to empty text.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    unsetenv("RACER_ASSETS");
    EXPECT_EQ(AssetFolder().Root(), fs::path(RACER_ASSETS_DIR));
    EXPECT_EQ(AssetFolder().FileOf("Data/GameConfig1"), fs::path(RACER_ASSETS_DIR) / "Data/GameConfig1.json");

    // The folder named here is never created; Root only reports which folder was chosen.
    setenv("RACER_ASSETS", (root / "fromEnvironment").c_str(), 1);
    EXPECT_EQ(AssetFolder().Root(), root / "fromEnvironment");

    // A folder given reads there whatever the environment says, and two folders side by side
    // read their own files.
    Write("Data/Here", R"({"value": 3})");
    // The variable still names fromEnvironment, which holds no such asset, so finding it shows
    // that the folder given in SetUp is the one in use.
    EXPECT_TRUE(assets.Exists("Data/Here"));
    EXPECT_EQ(assets.Load("Data/Here").Root().Int("value"), 3);
    const AssetFolder other(root / "other");
    fs::create_directories(root / "other/Data");
    std::ofstream(root / "other/Data/Here.json") << R"({"value": 4})";
    EXPECT_EQ(other.Load("Data/Here").Root().Int("value"), 4);
    // Reading the first folder again after the second shows that loading the same resource path
    // elsewhere did not change its answer.
    EXPECT_EQ(assets.Load("Data/Here").Root().Int("value"), 3);

    // The environment belongs to the whole process, so the earlier state is put back for tests
    // that run later, including the state of not being set at all.
    if (previous) {
        setenv("RACER_ASSETS", previous->c_str(), 1);
    } else {
        unsetenv("RACER_ASSETS");
    }
}

TEST_F(AssetTest, ReadOrKeepTakesUsableFieldsAndKeepsTheRestWithAMessage) {
    const std::string file = Write("Data/Settings", R"({"appURL": "https://example.org", "testMode": 3})");
    const AssetDocument doc = assets.Load("Data/Settings");
    std::string url = "fallback";
    std::string missing = "kept";
    bool testMode = true;
    // Capturing starts after the load, so the lines counted below come from the three ReadOrKeep
    // calls.
    ConsoleCapture capture;
    doc.Root().ReadOrKeep("appURL", url);
    doc.Root().ReadOrKeep("iOSURL", missing);
    doc.Root().ReadOrKeep("testMode", testMode);
    EXPECT_EQ(url, "https://example.org");
    EXPECT_EQ(missing, "kept");  // absent: no message
    EXPECT_TRUE(testMode);       // of the wrong kind: kept, and said
    // The count is asserted before the first line is indexed. One line for three calls means that
    // the usable field and the absent one were both silent.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find(file), std::string::npos);
    EXPECT_NE(capture.Lines()[0].text.find("testMode"), std::string::npos);
}
