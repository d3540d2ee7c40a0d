// Entries that are not text files, in the middle of a list: a folder, a
// device, a FIFO, paths longer than the system takes. Each ends the run at
// its entry as a failure to open for reading, with the files before it
// rewritten, itself unchanged and the files after it untouched; a long path
// that the system does take is simply rewritten.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/badinput/BadInputSupport.h"
#include "tests/badinput/DeepFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class OddPath : public badinput::GoodBadGood {};

TEST_F(OddPath, FolderIsRefusedAndKeepsItsFiles) {
  const fs::path folder = dir_ / "folder.txt";
  fs::create_directory(folder);
  const std::string inside = Put("folder.txt/inner.txt", "a\n");
  const RecordingSink sink = RunWithInTheMiddle(folder.string());
  ExpectStoppedAtTheMiddle(sink, FailureKind::CannotOpenForReading);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Bytes(inside), "a\n");
}

// Devices that read as empty, as endless bytes or not at all; each must be
// refused before it is read, let alone written.
class Device : public OddPath, public ::testing::WithParamInterface<const char*> {};

TEST_P(Device, IsRefused) {
  const std::string device = GetParam();
  ExpectStoppedAtTheMiddle(RunWithInTheMiddle(device), FailureKind::CannotOpenForReading);
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(OfTheSystem, Device,
                         ::testing::Values("NUL", "\\\\.\\NUL", "CON", "CONIN$", "COM1",
                                           "C:\\NUL"));
#else
INSTANTIATE_TEST_SUITE_P(OfTheSystem, Device,
                         ::testing::Values("/dev/null", "/dev/zero", "/dev/full", "/dev/urandom",
                                           "/dev/tty"));

// A FIFO nobody writes to would block a plain open or read for ever.
TEST_F(OddPath, FifoIsRefusedWithoutWaiting) {
  const fs::path fifo = dir_ / "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ExpectStoppedAtTheMiddle(RunWithInTheMiddle(fifo.string()), FailureKind::CannotOpenForReading);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}
#endif

// Paths beyond MAX_PATH (260) and beyond Linux's PATH_MAX (4096). The
// Windows file system takes the first through its \\?\ form; Linux takes
// the first and refuses the second. Either way the file is whole.
struct LongPathCase {
  const char* name;
  std::size_t pathLength, nameLength;
  bool rewritten;  // taken by this system, else refused at the read
};

void PrintTo(const LongPathCase& c, std::ostream* os) { *os << c.name; }

class LongPath : public OddPath, public ::testing::WithParamInterface<LongPathCase> {};

TEST_P(LongPath, IsRewrittenOrRefusedWhole) {
  const LongPathCase& c = GetParam();
  std::unique_ptr<DeepFile> deep;
  try {
    deep = std::make_unique<DeepFile>(dir_.string(), c.pathLength, c.nameLength, "xa\r\na");
  } catch (const std::exception& e) {
    FAIL() << "cannot make the deep file: " << e.what();
  }
  ASSERT_GE(deep->Path().size(), c.pathLength);
  const RecordingSink sink = RunWithInTheMiddle(deep->Path());
  if (c.rewritten) {
    ExpectAllThreeDone(sink);
    EXPECT_EQ(deep->Bytes(), "xb\r\nb");
  } else {
    ExpectStoppedAtTheMiddle(sink, FailureKind::CannotOpenForReading);
    EXPECT_EQ(deep->Bytes(), "xa\r\na");
  }
}

// Wine keeps its files on Linux, so no path beyond PATH_MAX exists there.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LongPath,
#ifdef _WIN32
    ::testing::Values(LongPathCase{"OverMaxPath", 300, 60, true}),
#else
    ::testing::Values(LongPathCase{"OverMaxPath", 300, 60, true},
                      LongPathCase{"OverPathMax", 4200, 200, false}),
#endif
    [](const ::testing::TestParamInfo<LongPathCase>& info) { return std::string(info.param.name); });

}  // namespace
