// solmina-cli.exe writing to a real console (Windows; under Wine a console
// needs an X display, as the window tests do): the names show right with
// the console's output code page at 437 and at 65001, read back from the
// console's own buffer; the same run with its output in a file writes the
// console's code page there (437: é as its byte, the rest escaped; 65001:
// UTF-8).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/ScratchFolderTest.h"

namespace {

const std::vector<std::wstring> kNames = {L"caf\u00E9.txt", L"\uD55C\uAD6D\uC5B4.txt",
                                          L"\U00020BB7\u91CE\u5BB6.txt", L"\u8B70\u4E8B\u9332.txt"};

// The tool beside the tests: its path relative to this test exe's folder.
std::wstring ToolPath() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, n);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  std::wstring relative(SOLMINA_CLI_RELATIVE, SOLMINA_CLI_RELATIVE + sizeof SOLMINA_CLI_RELATIVE - 1);
  for (wchar_t& c : relative)
    if (c == L'/') c = L'\\';
  return folder + relative;
}

class CliConsole : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "a console under Wine needs an X display";
    ScratchFolderTest::SetUp();
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit_, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console_, INVALID_HANDLE_VALUE);
    for (const std::wstring& name : kNames) {
      std::ofstream(dir_ / name, std::ios::binary) << "old\r\n";
      command_ += L" \"" + dir_.wstring() + L"\\" + name + L"\"";
    }
  }
  void TearDown() override {
    CloseHandle(console_);
    FreeConsole();
    ScratchFolderTest::TearDown();
  }

  // Runs the tool's dry run over the files with its output to out (the
  // console, or a file), its errors to the console.
  void RunTool(HANDLE out) {
    std::wstring line = L"\"" + ToolPath() + L"\" -n old new" + command_;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = console_;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
  }

  // Empties the screen and puts the cursor home.
  void ClearScreen() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console_, &info));
    DWORD written = 0;
    FillConsoleOutputCharacterW(console_, L' ', info.dwSize.X * info.dwSize.Y, COORD{0, 0}, &written);
    SetConsoleCursorPosition(console_, COORD{0, 0});
  }

  // The screen's text, its lines joined by '\n', trailing blanks dropped.
  std::wstring Screen() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console_, &info);
    std::wstring text;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      ReadConsoleOutputCharacterW(console_, &row[0], info.dwSize.X, COORD{0, y}, &got);
      row.resize(got);
      row.erase(row.find_last_not_of(L' ') + 1);
      text += row + L'\n';
    }
    return text;
  }

  SECURITY_ATTRIBUTES inherit_ = {sizeof inherit_, nullptr, TRUE};
  HANDLE console_ = INVALID_HANDLE_VALUE;
  std::wstring command_;
};

TEST_F(CliConsole, NamesShowRightWhateverTheConsolesCodePage) {
  for (UINT codePage : {437u, 65001u}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(SetConsoleOutputCP(codePage));
    ClearScreen();
    RunTool(console_);
    const std::wstring screen = Screen();
    for (const std::wstring& name : kNames)
      EXPECT_NE(screen.find(name + L": 1 replacement, would change"), std::wstring::npos)
          << "missing: " << name.size() << " units";
    EXPECT_NE(screen.find(L"4 files: 4 would change"), std::wstring::npos);
  }
}

TEST_F(CliConsole, OutputToAFileIsInTheConsolesCodePage) {
  const struct {
    UINT codePage;
    std::string cafe, hangul;
  } cases[] = {
      {437, "caf\x82.txt", "\\xED\\x95\\x9C\\xEA\\xB5\\xAD\\xEC\\x96\\xB4.txt"},
      {65001, "caf\xC3\xA9.txt", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    ASSERT_TRUE(SetConsoleOutputCP(c.codePage));
    const std::wstring outPath = dir_.wstring() + L"\\out.txt";
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit_, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    RunTool(out);
    CloseHandle(out);
    std::ifstream in(std::filesystem::path(outPath), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\\" + c.cafe + ": 1 replacement"), std::string::npos) << text;
    EXPECT_NE(text.find("\\" + c.hangul + ": 1 replacement"), std::string::npos) << text;
  }
}

}  // namespace
