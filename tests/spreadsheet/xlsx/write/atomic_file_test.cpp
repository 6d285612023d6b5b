#include "spreadsheet/xlsx/write/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

bool NoDescriptorLinks() { return false; }
bool DescriptorLinks() { return true; }
int RefuseChangeMode(int, mode_t) {
  errno = EPERM;
  return -1;
}

// Puts a pretended system in place for one test.
class PretendedSystem {
 public:
  explicit PretendedSystem(const AtomicFileSystem& system) : before_(ReplaceAtomicFileSystem(system)) {}
  ~PretendedSystem() { ReplaceAtomicFileSystem(before_); }
  PretendedSystem(const PretendedSystem&) = delete;
  PretendedSystem& operator=(const PretendedSystem&) = delete;

 private:
  AtomicFileSystem before_;
};

void Write(const AtomicFile& file, const std::string& bytes) {
  ASSERT_EQ(::write(file.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct SystemCase {
  const char* name;
  bool descriptorLinks;
  bool changeModeWorks;
  bool usualMode;  // the saved file gets 0666 less the umask, else it stays private (0600)
};

// Without /proc the save goes through a hidden named file from the start; a file system that
// refuses fchmod still gets its file, private. Either way the new and the replacing save land
// whole, and nothing else is left in the folder.
TEST(AtomicFile, SavesWithAndWithoutProcAndFchmod) {
  const SystemCase cases[] = {
      {"the usual system", true, true, true},
      {"no /proc", false, true, true},
      {"no /proc, fchmod refused", false, false, false},
  };
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    PretendedSystem system({c.descriptorLinks ? DescriptorLinks : NoDescriptorLinks,
                            c.changeModeWorks ? ::fchmod : RefuseChangeMode});
    TempDir dir;
    const std::string destination = dir.File("Book.xlsx");
    {
      AtomicFile file(destination);
      Write(file, "first");
      if (!c.descriptorLinks) {
        ASSERT_EQ(ListFolder(dir.Path()).size(), 1u);
        EXPECT_EQ(ListFolder(dir.Path())[0].rfind(".Book.xlsx.", 0), 0u);  // hidden, beside the destination
      }
      file.Commit();
    }
    EXPECT_EQ(ReadFile(destination), "first");
    EXPECT_EQ(ModeOf(destination), c.usualMode ? 0666 & ~Umask() : 0600);
    {
      AtomicFile file(destination);
      Write(file, "second");
      EXPECT_EQ(ReadFile(destination), "first");  // untouched until Commit
      file.Commit();
    }
    EXPECT_EQ(ReadFile(destination), "second");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"Book.xlsx"});
  }
}

TEST(AtomicFile, DiscardedSaveWithoutProcLeavesNothing) {
  PretendedSystem system({NoDescriptorLinks, ::fchmod});
  TempDir dir;
  WriteFile(dir.File("Book.xlsx"), "old");
  {
    AtomicFile file(dir.File("Book.xlsx"));
    Write(file, "new");
  }  // never committed
  EXPECT_EQ(ReadFile(dir.File("Book.xlsx")), "old");
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"Book.xlsx"});
}

}  // namespace
}  // namespace zavotrel::spreadsheet
