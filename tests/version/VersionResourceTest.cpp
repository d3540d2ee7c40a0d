// The version information built into the programs from the one version of
// the project (SolminaVersion.h): this exe carries the program's resources,
// so its version resource and manifest are the ones solmina.exe has.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SolminaVersion.h"

namespace {

// The four numbers of SOLMINA_VERSION_QUAD ("1.13.0.0").
std::vector<unsigned> QuadNumbers() {
  unsigned n[4] = {};
  EXPECT_EQ(std::sscanf(SOLMINA_VERSION_QUAD, "%u.%u.%u.%u", &n[0], &n[1], &n[2], &n[3]), 4);
  return {n[0], n[1], n[2], n[3]};
}

std::vector<unsigned> Numbers(DWORD ms, DWORD ls) {
  return {HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls)};
}

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_GT(size, 0u) << "no version resource";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block_.data()));
  }

  // A string of the Japanese (0411) Unicode (04B0) table, as UTF-16.
  std::wstring Text(const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), key.c_str(), &value, &length) || !value) return L"(none)";
    return std::wstring(static_cast<const wchar_t*>(value));
  }

  std::vector<char> block_;
};

TEST_F(VersionResource, NumbersAreTheProjectVersion) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(Numbers(info->dwFileVersionMS, info->dwFileVersionLS), QuadNumbers());
  EXPECT_EQ(Numbers(info->dwProductVersionMS, info->dwProductVersionLS), QuadNumbers());
}

TEST_F(VersionResource, TextsAreTheProjectVersion) {
  // The version as people read it is the start of the four numbers.
  const std::string version = SOLMINA_VERSION;
  EXPECT_EQ(std::string(SOLMINA_VERSION_QUAD).rfind(version + ".", 0), 0u);
  const std::wstring wide(version.begin(), version.end());
  EXPECT_EQ(Text(L"FileVersion"), wide);
  EXPECT_EQ(Text(L"ProductVersion"), wide);
  EXPECT_EQ(Text(L"OriginalFilename"), L"solmina.exe");
}

TEST(Manifest, AssemblyVersionIsTheProjectVersion) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(nullptr, found);
  ASSERT_NE(loaded, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find("name=\"Solmina.Solmina\" version=\"" SOLMINA_VERSION_QUAD "\""),
            std::string::npos)
      << manifest;
  EXPECT_EQ(manifest.find('@'), std::string::npos) << "a placeholder was left: " << manifest;
}

}  // namespace
