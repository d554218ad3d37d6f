// A fresh folder for each test that runs programs, removed after it.
#ifndef CGDOTS_TESTS_TEST_FOLDER_H
#define CGDOTS_TESTS_TEST_FOLDER_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string read_all(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_all(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class test_folder : public testing::Test {
protected:
  void SetUp() override {
    const auto *test = testing::UnitTest::GetInstance()->current_test_info();
    // A parameterized test's name holds a '/': one folder, not a folder in
    // another that removing this one would leave behind.
    std::string name = test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir = std::filesystem::temp_directory_path() /
          ("cgdots-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a file into the folder; returns its name.
  std::string file(const std::string &name, const std::string &bytes) {
    write_all(dir / name, bytes);
    return name;
  }

  std::filesystem::path dir;
};

#endif
