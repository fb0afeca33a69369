// Hostile layouts: whoever may write in the banner cache, beside the program
// or in their own registry hive lays out links, hard links, names that Win32
// trims and foreign files, or swaps a folder for a link between two calls.
// In every case nothing outside the targets, the five files and the
// program's own backups is changed, read into the system directory or
// deleted.
#include <functional>

#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

constexpr wchar_t kOutside[] = L"C:\\Dokumente";
std::wstring Outside(const std::wstring& name) { return std::wstring(kOutside) + L"\\" + name; }

// One world per case: the program's folders, and a folder outside everything
// the program may touch.
struct Scene {
  Scene() {
    Prepare(fakes);
    fakes.files.AddFile(Outside(L"precious.doc"), kAttrReadOnly, L"precious");
    fakes.files.AddFile(Outside(L"Sub\\letter.doc"), 0, L"letter");
    fakes.files.ClearFileLog();
  }
  ~Scene() { EXPECT_EQ(fakes.files.OpenFileCount(), 0); }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(fakes.files.Content(Outside(L"precious.doc")), L"precious");
    EXPECT_EQ(fakes.files.Attributes(Outside(L"precious.doc")), kAttrReadOnly);
    EXPECT_EQ(fakes.files.Content(Outside(L"Sub\\letter.doc")), L"letter");
    for (const std::wstring& line : fakes.files.FileLog())
      EXPECT_EQ(line.find(L"Dokumente"), std::wstring::npos) << line;
  }
  bool Listed(const std::wstring& text) const {
    for (const auto& list : {Paths(scan::Catalog().BannerFiles), Paths(scan::Catalog().BannerDirs)})
      for (const std::wstring& path : list)
        if (path.find(text) != std::wstring::npos) return true;
    return false;
  }
  void Scan() { scan::RunScan(view); }
  // Scans, then deletes the banner cache with OK in every message.
  void ScanAndDelete() {
    Scan();
    EXPECT_EQ(removal::DeleteBannerFiles(), removal::Next::kGoOn);
  }

  fake::Fakes fakes;
  RecordingView view;
};

// A folder whose name Win32 trims to the name of a link beside it: listed by
// path, the folder would be read through the link.
TEST(HostileLayout, TrimmedNamesBesideALinkLeadNowhere) {
  const struct {
    const wchar_t* folder;
    const wchar_t* link;
  } cases[] = {{L" .", L" "}, {L"a .", L"a "}, {L"a .", L"a"}, {L"a..", L"a."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "folder '" << c.folder << "', link '" << c.link << "'");
    Scene scene;
    scene.fakes.files.AddFile(Cache(std::wstring(c.folder) + L"\\inside.gif"), 0, L"banner");
    scene.fakes.files.AddLink(Cache(c.link), kOutside);
    scene.ScanAndDelete();
    EXPECT_TRUE(scene.Listed(std::wstring(c.folder) + L"\\inside.gif"));
    EXPECT_FALSE(scene.Listed(L"precious"));
    EXPECT_FALSE(scene.Listed(L"letter"));
    scene.ExpectOutsideUntouched();
    EXPECT_FALSE(scene.fakes.files.Exists(kCache));
  }
}

// Names that lead back into the cache: the scan still ends.
TEST(HostileLayout, SelfReferringNamesGiveABoundedList) {
  Scene scene;
  scene.fakes.files.AddFile(Cache(L"x .\\a.gif"));
  scene.fakes.files.AddLink(Cache(L"x "), kCacheFolder);
  scene.fakes.files.AddLink(Cache(L"y"), Cache(L"x "));
  scene.Scan();
  EXPECT_EQ(Paths(scan::Catalog().BannerFiles),
            (std::vector<std::wstring>{L"", Cache(L"x .\\a.gif")}));
  EXPECT_EQ(scan::Catalog().BannerDirs.size(),
            4u);  // "", "x ", "x ." and "y", nothing through them
}

// The cache and each folder in it, in turn, swapped for a link at every call
// of the deletion.
TEST(HostileLayout, AFolderSwappedForALinkAtAnyCallChangesNothingOutside) {
  auto plant = [](Scene& scene) {
    scene.fakes.files.AddFile(Cache(L"A\\B\\b.gif"), kAttrReadOnly);
    scene.fakes.files.AddFile(Cache(L"A\\a.gif"));
    scene.fakes.files.AddFile(Cache(L"top.gif"));
    scene.Scan();
  };
  int total = 0;
  {
    Scene scene;
    plant(scene);
    int calls = 0;
    scene.fakes.files.beforeCall = [&](int call) { calls = call; };
    const int before = calls;
    removal::DeleteBannerFiles();
    total = calls - before;
  }
  ASSERT_GT(total, 10);
  for (const wchar_t* swapped : {L"", L"\\A", L"\\A\\B"}) {
    for (int at = 1; at <= total; ++at) {
      SCOPED_TRACE(testing::Message() << "ADCACHE" << swapped << " at call " << at);
      Scene scene;
      plant(scene);
      int first = 0;
      scene.fakes.files.beforeCall = [&](int call) {
        if (!first) first = call;
        if (call == first + at - 1)
          scene.fakes.files.SwapForLink(kCacheFolder + std::wstring(swapped), kOutside);
      };
      removal::DeleteBannerFiles();
      scene.fakes.files.beforeCall = nullptr;
      scene.ExpectOutsideUntouched();
    }
  }
}

// UndoDlls swapped for a link to a folder outside at any call of a
// deactivation or a restoration: nothing outside changes, and nothing from
// there reaches the system folder.
TEST(HostileLayout, TheBackupFolderSwappedForALinkAtAnyCallChangesNothingOutside) {
  const struct Routine {
    const char* name;
    bool deactivateFirst;
    removal::Next (*run)();
  } routines[] = {{"deactivation", false, removal::DeactivateDlls},
                  {"restoration", true, removal::RestoreDlls}};
  for (const Routine& r : routines) {
    auto plant = [&](Scene& scene) {
      scene.fakes.files.AddFile(Sys(L"CD_CLINT.DLL"), kAttrReadOnly, L"clint");
      scene.fakes.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"gif");
      // What a restoration through the link would put in the system folder.
      scene.fakes.files.AddFile(Outside(L"CD_GIF.DLL"), 0, L"foreign");
      scene.Scan();
      if (r.deactivateFirst) {
        ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
        scene.Scan();
      }
      scene.fakes.files.ClearFileLog();
    };
    int total = 0;
    {
      Scene scene;
      plant(scene);
      int calls = 0;
      scene.fakes.files.beforeCall = [&](int call) { calls = call; };
      const int before = calls;
      r.run();
      total = calls - before;
    }
    ASSERT_GT(total, 4) << r.name;
    for (int at = 1; at <= total; ++at) {
      SCOPED_TRACE(testing::Message() << r.name << ", UndoDlls swapped at call " << at);
      Scene scene;
      plant(scene);
      int first = 0;
      scene.fakes.files.beforeCall = [&](int call) {
        if (!first) first = call;
        if (call == first + at - 1) scene.fakes.files.SwapForLink(kBackupFolder, kOutside);
      };
      r.run();
      scene.fakes.files.beforeCall = nullptr;
      scene.ExpectOutsideUntouched();
      for (const wchar_t* name : {L"CD_CLINT.DLL", L"CD_GIF.DLL"}) {
        if (!scene.fakes.files.Exists(Sys(name))) continue;
        const std::wstring content = scene.fakes.files.Content(Sys(name));
        EXPECT_TRUE(content == L"clint" || content == L"gif") << name;
      }
    }
  }
}

TEST(HostileLayout, LinksAndHardLinksInTheCache) {
  Scene scene;
  fake::FakeFiles& files = scene.fakes.files;
  files.AddHardLink(Cache(L"hard.gif"), Outside(L"precious.doc"));
  files.AddFile(Outside(L"shared.doc"), kAttrHidden, L"shared");
  files.AddHardLink(Cache(L"shared.gif"), Outside(L"shared.doc"));
  files.AddFileLink(Cache(L"link.gif"), Outside(L"Sub\\letter.doc"));
  scene.ScanAndDelete();
  scene.ExpectOutsideUntouched();
  // The read-only hard link cannot go without changing the shared file.
  EXPECT_TRUE(files.Exists(Cache(L"hard.gif")));
  ASSERT_FALSE(scene.fakes.desktop.Boxes().empty());
  EXPECT_EQ(scene.fakes.desktop.Boxes()[0].text,
            DeletionMessage(Cache(L"hard.gif"), kErrorAccessDenied, L"Zugriff verweigert"));
  // A hard link without read-only goes, and the other name keeps its bits.
  EXPECT_FALSE(files.Exists(Cache(L"shared.gif")));
  EXPECT_EQ(files.Attributes(Outside(L"shared.doc")), kAttrHidden);
  EXPECT_EQ(files.Content(Outside(L"shared.doc")), L"shared");
  // A file link goes as the link.
  EXPECT_FALSE(files.Exists(Cache(L"link.gif")));
}

TEST(HostileLayout, ABackupNameThatIsALinkIsReplacedNotWrittenThrough) {
  Scene scene;
  fake::FakeFiles& files = scene.fakes.files;
  files.AddFile(Sys(L"CD_CLINT.DLL"), 0, L"adware");
  files.AddFileLink(Backup(L"CD_CLINT.DLL"), Outside(L"precious.doc"));
  scene.Scan();
  files.ClearFileLog();
  EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  scene.ExpectOutsideUntouched();
  EXPECT_FALSE(files.IsLink(Backup(L"CD_CLINT.DLL")));
  EXPECT_EQ(files.Content(Backup(L"CD_CLINT.DLL")), L"adware");
  EXPECT_FALSE(files.Exists(Sys(L"CD_CLINT.DLL")));
  // The deletion comes after the new backup.
  EXPECT_EQ(files.FileLog().back(), L"delete " + Sys(L"CD_CLINT.DLL"));
}

// Backups that must not reach the system directory, each refused with a
// message that names it; the program's own go back.
TEST(HostileLayout, ForeignBackupsAreRefused) {
  const struct Case {
    const char* name;
    std::function<void(fake::FakeFiles&)> plant;
    bool elevated;
    const wchar_t* why;  // nullptr: restored
  } cases[] = {
      {"link to a secret",
       [](fake::FakeFiles& f) {
         f.AddFile(L"C:\\Geheim\\secret.txt", 0, L"secret");
         f.AddFileLink(Backup(L"CD_GIF.DLL"), L"C:\\Geheim\\secret.txt");
       },
       true, L"sie ein Verweis auf eine andere Datei ist"},
      {"hard link to a secret",
       [](fake::FakeFiles& f) {
         f.AddFile(L"C:\\Geheim\\secret.txt", 0, L"secret");
         f.AddHardLink(Backup(L"CD_GIF.DLL"), L"C:\\Geheim\\secret.txt");
       },
       true, L"sie ein Verweis auf eine andere Datei ist"},
      {"foreign owner",
       [](fake::FakeFiles& f) {
         f.AddFile(Backup(L"CD_GIF.DLL"), 0, L"secret");
         f.SetOwnerTrusted(Backup(L"CD_GIF.DLL"), false);
       },
       true, L"sie nicht von diesem Programm oder einem Administrator stammt"},
      {"folder open to others",
       [](fake::FakeFiles& f) {
         f.AddFile(Backup(L"CD_GIF.DLL"), 0, L"secret");
         f.SetOthersMayWrite(kBackupFolder, true);
       },
       true, L"auch andere Benutzer den Sicherungsordner ändern dürfen"},
      // Judged alike, elevated or not.
      {"foreign owner, not elevated",
       [](fake::FakeFiles& f) {
         f.AddFile(Backup(L"CD_GIF.DLL"), 0, L"secret");
         f.SetOwnerTrusted(Backup(L"CD_GIF.DLL"), false);
       },
       false, L"sie nicht von diesem Programm oder einem Administrator stammt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.fakes.system.SetElevated(c.elevated);
    scene.fakes.files.AddFile(Backup(L"CD_CLINT.DLL"), 0, L"own backup");
    c.plant(scene.fakes.files);
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    const auto& boxes = scene.fakes.desktop.Boxes();
    if (c.why && std::wstring(c.why).find(L"Sicherungsordner") != std::wstring::npos) {
      // The folder is the same for every backup: none goes back.
      EXPECT_FALSE(scene.fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
      ASSERT_EQ(boxes.size(), 2u);
    } else {
      EXPECT_EQ(scene.fakes.files.Content(Sys(L"CD_CLINT.DLL")), L"own backup");
      ASSERT_EQ(boxes.size(), c.why ? 1u : 0u);
    }
    if (!c.why) {
      EXPECT_TRUE(scene.fakes.files.Exists(Sys(L"CD_GIF.DLL")));
      continue;
    }
    EXPECT_FALSE(scene.fakes.files.Exists(Sys(L"CD_GIF.DLL")));
    EXPECT_EQ(boxes.back().text, L"Die Sicherungskopie " + Backup(L"CD_GIF.DLL") +
                                     L" wird nicht wiederhergestellt, weil " + c.why +
                                     L".\rSie bleibt unverändert im Sicherungsordner.");
    EXPECT_EQ(boxes.back().kind, fake::BoxKind::kAskToGoOn);
  }
}

TEST(HostileLayout, FailedDeletionsAndCopiesPutTheAttributesBack) {
  Scene scene;
  fake::FakeFiles& files = scene.fakes.files;
  files.AddFile(Cache(L"held.gif"), kAttrReadOnly | kAttrHidden);
  files.HoldOpen(Cache(L"held.gif"));
  files.AddFile(Backup(L"CD_GIF.DLL"), 0, L"backup");
  files.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly | kAttrSystem, L"in use");
  files.HoldOpen(Sys(L"CD_GIF.DLL"));
  scene.ScanAndDelete();
  EXPECT_EQ(files.Attributes(Cache(L"held.gif")), kAttrReadOnly | kAttrHidden);
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_EQ(files.Attributes(Sys(L"CD_GIF.DLL")), kAttrReadOnly | kAttrSystem);
  EXPECT_EQ(files.Content(Sys(L"CD_GIF.DLL")), L"in use");
}

// The registry: a link key the user made in their own hive, swapped in
// during the deletion or hidden behind a deny entry, never leads the
// deletion to its target; an enumeration that fails does not loop.
TEST(HostileLayout, RegistryLinksAndFailedListings) {
  constexpr uint32_t kHkcu = kHkeyCurrentUser;
  const std::wstring target = L"Software\\Precious";
  const struct Case {
    const char* name;
    std::function<void(fake::FakeRegistry&)> plant;
  } cases[] = {
      {"link below the key",
       [&](fake::FakeRegistry& r) { r.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target); }},
      {"link that will not open as a link",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target);
         r.MakeKeyUnreadable(kHkcu, L"Software\\Cydoor\\L");
       }},
      // Names that the ANSI code page turns into "L\Child" by best fit.
      {"fullwidth backslash beside a link key",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target);
         r.AddKey(kHkcu, L"Software\\Cydoor\\L\uFF3CChild");
       }},
      {"set minus beside a link key",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target);
         r.AddKey(kHkcu, L"Software\\Cydoor\\L\u2216Child\\Deeper");
       }},
      {"small reverse solidus beside a link key",
       [&](fake::FakeRegistry& r) {
         r.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target);
         r.AddKey(kHkcu, L"Software\\Cydoor\\L\uFE68Child");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    fake::FakeRegistry& registry = scene.fakes.registry;
    registry.AddKey(kHkcu, target + L"\\Child");
    registry.SetValue(kHkcu, target, L"keep");
    registry.AddKey(kHkcu, L"Software\\Cydoor\\Plain");
    c.plant(registry);
    scene.Scan();
    removal::CleanRegistry();
    registry.beforeCall = nullptr;
    EXPECT_TRUE(registry.ValueExists(kHkcu, target, L"keep"));
    EXPECT_TRUE(registry.KeyExists(kHkcu, target + L"\\Child"));
    EXPECT_FALSE(registry.KeyExists(kHkcu, L"Software\\Cydoor\\Plain"));
    for (const std::wstring& name : registry.SubKeys(kHkcu, L"Software\\Cydoor"))
      EXPECT_EQ(name, L"L");  // only the link is left
    EXPECT_EQ(registry.OpenKeyCount(), 0);
  }
  {
    // Should a listing ever give a name as the ANSI calls did, the name is
    // not opened as a path: the key stays and is reported.
    SCOPED_TRACE("a listed name that holds a backslash");
    Scene scene;
    fake::FakeRegistry& registry = scene.fakes.registry;
    registry.AddKey(kHkcu, target + L"\\Child");
    registry.AddRegLink(kHkcu, L"Software\\Cydoor\\L", kHkcu, target);
    registry.AddKey(kHkcu, L"Software\\Cydoor\\L\uFF3CChild");
    registry.ListThroughAnsi();
    scene.Scan();
    removal::CleanRegistry();
    EXPECT_TRUE(registry.KeyExists(kHkcu, target + L"\\Child"));
    EXPECT_TRUE(registry.KeyExists(kHkcu, L"Software\\Cydoor\\L\uFF3CChild"));
    ASSERT_EQ(scene.fakes.desktop.Boxes().size(), 1u);
    EXPECT_EQ(scene.fakes.desktop.Boxes()[0].text,
              L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  }
  for (int at = 1; at <= 40; ++at) {
    SCOPED_TRACE(testing::Message() << "subkey swapped for a link at call " << at);
    Scene scene;
    fake::FakeRegistry& registry = scene.fakes.registry;
    registry.AddKey(kHkcu, target + L"\\Child");
    registry.AddKey(kHkcu, L"Software\\Cydoor\\S\\Deep\\Deeper");
    scene.Scan();
    int first = 0;
    registry.beforeCall = [&](int call) {
      if (!first) first = call;
      if (call == first + at - 1)
        registry.SwapForRegLink(kHkcu, L"Software\\Cydoor\\S", kHkcu, target);
    };
    removal::CleanRegistry();
    registry.beforeCall = nullptr;
    EXPECT_TRUE(registry.KeyExists(kHkcu, target + L"\\Child"));
  }
  {
    SCOPED_TRACE("enumeration fails and leaves an empty name");
    Scene scene;
    scene.fakes.registry.AddKey(kHkcu, L"Software\\Cydoor\\A");
    scene.fakes.registry.AddKey(kHkcu, L"Software\\Cydoor\\B");
    scene.fakes.registry.FailEnumeration(kHkcu, L"Software\\Cydoor", 0, 1009);
    scene.Scan();
    removal::CleanRegistry();
    // The key stays (its first child could not be listed) and is reported.
    EXPECT_TRUE(scene.fakes.registry.KeyExists(kHkcu, L"Software\\Cydoor"));
    ASSERT_EQ(scene.fakes.desktop.Boxes().size(), 1u);
    EXPECT_EQ(scene.fakes.desktop.Boxes()[0].text,
              L"Der Schlüssel HKEY_CURRENT_USER\\Software\\Cydoor konnte nicht gelöscht werden.");
  }
}

}  // namespace

namespace {

// The rest of what the elevated program deletes, copies or lists: a backup
// folder that is a link, a suspect file that is a link or has a second name
// outside, and a link standing where a backup goes back to.
TEST(HostileLayout, BackupFolderAndSystemFolderEntries) {
  const struct Case {
    const char* name;
    std::function<void(fake::FakeFiles&)> plant;
    std::function<void()> run;
  } cases[] = {
      {"UndoDlls is a link to the outside folder",
       [](fake::FakeFiles& f) {
         f.Remove(kBackupFolder);
         f.AddLink(kBackupFolder, kOutside);
         f.AddFile(Sys(L"CD_CLINT.DLL"), 0, L"adware");
       },
       [] {
         removal::DeactivateDlls();
         removal::RestoreDlls();
       }},
      {"suspect file is a link to an outside file",
       [](fake::FakeFiles& f) { f.AddFileLink(Sys(L"CD_CLINT.DLL"), Outside(L"precious.doc")); },
       [] { removal::DeactivateDlls(); }},
      {"suspect file has a second name outside",
       [](fake::FakeFiles& f) { f.AddHardLink(Sys(L"CD_CLINT.DLL"), Outside(L"precious.doc")); },
       [] { removal::DeactivateDlls(); }},
      {"a link stands where a backup goes back to",
       [](fake::FakeFiles& f) {
         f.AddFile(Backup(L"CD_CLINT.DLL"), 0, L"backup");
         f.AddFileLink(Sys(L"CD_CLINT.DLL"), Outside(L"precious.doc"));
       },
       [] { removal::RestoreDlls(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    c.plant(scene.fakes.files);
    scene.Scan();
    c.run();
    scene.ExpectOutsideUntouched();
  }
}

// Reparse points are links only when their tag is a name surrogate: a cloud
// placeholder, a deduplicated or a compressed file or folder is what it
// stands for, in the banner cache, in the system folder and as UndoDlls;
// junctions, symbolic links, other surrogates and untagged ones stay links.
TEST(HostileLayout, OnlyNameSurrogatesAreLinks) {
  using F = fake::FakeFiles;
  const struct {
    const char* name;
    uint32_t tag;
    bool link;
  } cases[] = {
      {"cloud placeholder", F::kTagCloud, false},
      {"deduplicated", F::kTagDedup, false},
      {"compressed", F::kTagWof, false},
      {"junction", F::kTagMountPoint, true},
      {"symbolic link", F::kTagSymlink, true},
      {"other surrogate", 0xA0001234, true},
      {"no tag", 0, true},
  };
  const std::wstring undo = kBackupFolder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Scene scene;
      F& files = scene.fakes.files;
      if (c.link) {
        files.AddFileLink(Cache(L"p.gif"), Outside(L"precious.doc"), c.tag);
        files.AddLink(Cache(L"Sub"), kOutside, c.tag);
      } else {
        files.AddReparseFile(Cache(L"p.gif"), c.tag, L"banner");
        files.AddReparseDir(Cache(L"Sub"), c.tag);
        files.AddFile(Cache(L"Sub\\in.gif"), 0, L"banner");
      }
      scene.ScanAndDelete();
      EXPECT_TRUE(scene.Listed(L"p.gif"));
      EXPECT_EQ(scene.Listed(L"Sub\\in.gif"), !c.link);
      EXPECT_FALSE(scene.Listed(L"letter"));
      scene.ExpectOutsideUntouched();
      if (!c.link) {
        EXPECT_FALSE(files.Exists(kCache));
        EXPECT_TRUE(scene.fakes.desktop.Boxes().empty());
      }
    }
    if (c.link) continue;
    Scene scene;
    F& files = scene.fakes.files;
    files.Remove(undo);
    files.AddReparseDir(undo, c.tag);
    files.AddReparseFile(Sys(L"CD_CLINT.DLL"), c.tag, L"adware");
    scene.Scan();
    EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
    EXPECT_EQ(files.Content(Backup(L"CD_CLINT.DLL")), L"adware");
    EXPECT_FALSE(files.Exists(Sys(L"CD_CLINT.DLL")));
    scene.Scan();
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    EXPECT_EQ(files.Content(Sys(L"CD_CLINT.DLL")), L"adware");
    EXPECT_TRUE(scene.fakes.desktop.Boxes().empty());
    scene.ExpectOutsideUntouched();
  }
}

}  // namespace
