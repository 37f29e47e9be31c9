// A folder of its own for one test (named after the test and the process), removed afterwards:
// a content folder to write scenes, prefabs, clips and art into.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "atelier") {
        root_ = std::filesystem::temp_directory_path() /
                (prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() { std::filesystem::remove_all(root_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `text` to `path` under the folder, making its folders.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    // Writes beside `path` and moves the file into place, as editors save.
    void Replace(const std::string& path, const std::string& text) const {
        Write(path + ".saving", text);
        std::filesystem::rename(root_ / (path + ".saving"), root_ / path);
    }
    std::string Root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

}  // namespace testing_support
