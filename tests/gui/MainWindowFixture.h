// A fresh main window and about box for each test, created as start-up
// creates them (with a command line of the test's choosing), shown and
// active, with the outside calls recorded instead of made and the files
// read and written through a file system that fails where a test asks.
// Each test runs under a watchdog.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/FaultyFileSystem.h"
#include "tests/gui/GuiTestSupport.h"
#include "charset/Cp932Text.h"
#include "app/Unit1.h"
#include "app/Unit3.h"

// Code page 932 bytes of a UTF-8 text.
inline std::string Sjis(const std::string& utf8) {
  std::string out;
  NarrowToCp932(Widen(utf8), out);
  return out;
}

// The main window's file list, entry by entry.
inline std::vector<std::string> Entries() {
  std::vector<std::string> entries;
  for (int i = 0; i < Form1->ListBox1->Items->Count(); ++i) entries.push_back(Form1->ListBox1->Items->Strings(i));
  return entries;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // A test that runs long on purpose gives its watchdog more time.
  explicit MainWindowTest(int watchdogSeconds = 60) : watchdog(watchdogSeconds) {}

  // The command line the window's start-up reads (program path first).
  virtual const char* CommandLine() const { return "solmina.exe"; }

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "the window tests need an X display (run them under Xvfb, as ./test.sh does)";
    recorder.Install();
    Outside().commandLine = [line = std::string(CommandLine())] { return line; };
    Application->Initialize();
    Application->SetTitle("ソルミナ");
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    Form1->Files = &files;
    Form1->Show(SW_SHOWNORMAL);
    ASSERT_TRUE(guitest::PumpUntil([] { return GetForegroundWindow() == Form1->Handle(); }))
        << "the main window did not become active";
  }

  void TearDown() override {
    Application->DestroyForms();
    Form1 = nullptr;
    AboutBox = nullptr;
    RestoreSystemCalls();
    EXPECT_FALSE(watchdog.Fired()) << "the test hung";
  }

  guitest::Watchdog watchdog;
  guitest::Recorder recorder;
  FaultyFileSystem files;
};

// A fixture whose settings file is its own (profile stands for the user's
// application-data folder), with a new start of the program at will: a
// new main window reading the same settings file.
template <class Base>
class RestartingWindowTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    this->recorder.appDataFolder = profile.Path();
    Restart();
  }
  void Restart() {
    Application->DestroyForms();
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    Form1->Files = &this->files;
    Form1->Show(SW_SHOWNORMAL);
    ASSERT_TRUE(guitest::PumpUntil([] { return GetForegroundWindow() == Form1->Handle(); }));
  }
  std::string SettingsFile() const { return profile.Path() + "\\Solmina\\settings.ini"; }

  guitest::TempFolder profile;
};
