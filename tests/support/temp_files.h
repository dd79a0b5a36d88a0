#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace varnhold::testing {

// A fresh, empty folder under the system's temporary folder, named for the test and this process.
inline std::filesystem::path TempDir(const std::string& name) {
  std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("vh_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// Writes the text as the file's whole content, making its folders first.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// What a database holds on disk: its file and its write-ahead log, whose pages may not be in the file yet.
inline std::string DatabaseBytes(const std::filesystem::path& database) {
  std::string bytes;
  for (const auto& file : {database, std::filesystem::path(database.string() + "-wal")}) {
    std::ifstream in(file, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

}  // namespace varnhold::testing
