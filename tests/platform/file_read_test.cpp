// Reading the files the game is pointed at: only regular files within their kind's cap are read,
// whatever else the path names is refused at once with a message naming it, through every reader
// that opens content (Assets, the data file parser, scene includes).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/assets.h"
#include "platform/data_file.h"
#include "platform/file_read.h"
#include "platform/scene_file.h"
#include "platform/world.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

using engine::FileKind;
using engine::FileRead;
using testing_support::TempFolder;

namespace {

// A file of `bytes` bytes that takes no room on disk.
void MakeSparse(const std::string& path, size_t bytes) {
    // An output stream creates no folders, so without this the open would fail unnoticed and the
    // resize below would throw.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    { std::ofstream(path, std::ios::binary) << "<"; }
    // The stream's own block has closed it by now, so the "<" is on disk before the file grows.
    // The added length reads as zero bytes, and a file system with sparse files stores no blocks
    // for it.
    std::filesystem::resize_file(path, bytes);
}

TEST(FileRead, OnlyRegularFilesWithinTheirKindsCapAreRead) {
    TempFolder folder("atelier_file_read");
    folder.Write("art/ok.svg", "<svg viewBox='0 0 1 1'/>");
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. A reader that opened first and asked questions later would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((folder.Root() + "/art/pipe.svg").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.Root() + "/art/folder.svg");
    // One byte over is the smallest size refused: 16777216 + 1 gives the 16777217 in the message
    // below.
    MakeSparse(folder.Root() + "/art/huge.svg", engine::MaxFileBytes(FileKind::Picture) + 1);
    MakeSparse(folder.Root() + "/sounds/big.ogg", engine::MaxFileBytes(FileKind::Picture) + 1);
    engine::Assets assets(folder.Root());
    const struct {
        std::string path;
        bool read;
        std::string message;  // the whole message, or empty when read
    } cases[] = {
        {"art/ok.svg", true, ""},
        {"art/pipe.svg", false, "art/pipe.svg: is not a regular file (a device, a pipe or a socket)"},
        {"/dev/zero", false, "/dev/zero: is not a regular file (a device, a pipe or a socket)"},
        {"art/folder.svg", false, "art/folder.svg: is a folder, not a file"},
        {"art/huge.svg", false, "art/huge.svg: is 16777217 bytes, more than the 16777216 allowed for a picture"},
        // A sound's cap is larger than a picture's: the same size reads.
        {"sounds/big.ogg", true, ""},
        {"art/none.svg", false, "art/none.svg: no such file under " + folder.Root()},
    };
    for (const auto& c : cases) {
        std::string text, error;
        // Both strings are new on each turn, so the checks see only what this read put there: a
        // good read must leave the error empty, a refused one the text.
        EXPECT_EQ(assets.ReadText(c.path, text, error), c.read) << c.path;
        EXPECT_EQ(error, c.message) << c.path;
        if (!c.read) {
            EXPECT_TRUE(text.empty()) << c.path;
        }
    }
    std::string text;
    // Without Assets there is no root to resolve against, so these calls take the full path.
    EXPECT_EQ(engine::ReadFileBounded(folder.Root() + "/art/ok.svg", FileKind::Picture, text).status, FileRead::Status::Read);
    EXPECT_EQ(text, "<svg viewBox='0 0 1 1'/>");
    EXPECT_EQ(engine::ReadFileBounded("", FileKind::Data, text).status, FileRead::Status::Missing);
    // The caller's kind sets the cap, not the file's ending. Being a pipe is refused under any
    // kind, while the 16777217 bytes of big.ogg, too many for a picture, are within the cap for a
    // font.
    EXPECT_EQ(engine::CheckFileBounded(folder.Root() + "/art/pipe.svg", FileKind::Font).status, FileRead::Status::NotRegular);
    EXPECT_EQ(engine::CheckFileBounded(folder.Root() + "/sounds/big.ogg", FileKind::Font).status, FileRead::Status::Read);
}

TEST(FileRead, ScenesAndIncludesNamingOtherThingsAreRefusedByPath) {
    TempFolder folder("atelier_file_read");
    // The pipe lies in the root, not in scenes/, because the expected message resolves the include
    // from the root.
    ASSERT_EQ(::mkfifo((folder.Root() + "/pipe.prefab").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.Root() + "/scenes/Folder.scene");
    folder.Write("scenes/Pipe.scene", "{\"include\": [\"pipe.prefab\"], \"objects\": []}\n");
    folder.Write("scenes/Zero.scene", "{\"include\": [\"/dev/zero\"], \"objects\": []}\n");
    const std::string root = folder.Root();
    const struct {
        const char* scene;
        std::string message;
    } cases[] = {
        {"scenes/Pipe.scene", root + "/scenes/Pipe.scene:1: field 'include': cannot open '" + root +
                                  "/pipe.prefab': it is not a regular file (a device, a pipe or a socket)"},
        {"scenes/Zero.scene", root + "/scenes/Zero.scene:1: field 'include': cannot open '/dev/zero': it is not a regular file (a device, a pipe or a socket)"},
        {"scenes/Folder.scene", root + "/scenes/Folder.scene: is a folder, not a file"},
    };
    for (const auto& c : cases) {
        // A new world for each case, so that no scene or cached file carries over from the one
        // before.
        testing_support::TestWorld w;
        w->GetAssets().SetRoot(root);
        // Declared outside the builder, which fills it by reference, so the full error can be
        // compared after the load has failed.
        engine::SceneFileError error;
        w->RegisterScene("S", [&](engine::World& world, std::string& why) {
            if (engine::BuildSceneFromFile(world, c.scene, error)) return true;
            why = error.ToString();
            return false;
        });
        EXPECT_FALSE(w->LoadSceneNow("S")) << c.scene;
        EXPECT_EQ(error.ToString(), c.message);
    }
    engine::DataValue value;
    std::string error;
    // The parser is called directly here, with neither Assets nor a scene in front of it.
    // /dev/zero has no end, so reading it until the end would never return.
    EXPECT_FALSE(engine::ParseDataFile("/dev/zero", value, error));
    EXPECT_EQ(error, "/dev/zero: is not a regular file (a device, a pipe or a socket)");
}

}  // namespace
