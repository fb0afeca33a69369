// The contract tests' world on the fake platform: the same scratch folder
// and key as on Windows, set up in the fake's file tree and registry.
#include <string>

#include "ContractWorld.h"
#include "tests/fake/FakeNames.h"
#include "tests/fake/Fakes.h"

namespace contract {

namespace {

// The hold lasts as long as this object: the constructor places it and the destructor lifts it for
// the same path. It keeps a reference into the world's own file tree, so it must be destroyed
// before the FakeWorld that handed it out.
class FakeHeld final : public HeldFile {
 public:
  FakeHeld(fake::FakeFiles& fake, const std::wstring& path) : fake_(fake), path_(path) {
    fake_.HoldOpen(path_);
  }
  ~FakeHeld() override { fake_.Release(path_); }

 private:
  fake::FakeFiles& fake_;
  std::wstring path_;
};

// Tied to its object's lifetime like FakeHeld, but through the pair HoldAlone and ReleaseAlone.
class FakeHeldAlone final : public HeldFile {
 public:
  FakeHeldAlone(fake::FakeFiles& fake, const std::wstring& path) : fake_(fake), path_(path) {
    fake_.HoldAlone(path_);
  }
  ~FakeHeldAlone() override { fake_.ReleaseAlone(path_); }

 private:
  fake::FakeFiles& fake_;
  std::wstring path_;
};

// Turns each request of a test into entries of the fake file tree or registry. A bool result tells
// the test whether the world can do the thing: true lets it go on, while tests that get false for
// a link or a restricted key skip.
class FakeWorld final : public World {
 public:
  // Puts the scratch folder and key in place first, since the tests build their paths below Root()
  // and KeyRoot().
  FakeWorld() {
    fakes_.files.AddDir(kRoot);
    fakes_.files.SetSystemDir(kSystemDir);
    fakes_.files.AddDir(kSystemDir);
    fakes_.registry.AddKey(Hive(), kKeyRoot);
    // The program runs as SYSTEM here.
    fakes_.accounts.SetAccountName(fakes_.accounts.OwnSid(), L"NT-AUTORITÄT\\SYSTEM");
  }

  Deviations Known() override { return {}; }
  std::wstring Root() override { return kRoot; }

  void MakeFile(const std::wstring& path, uint32_t attributes,
                const std::string& content) override {
    // Widens byte by byte without decoding, and Content() narrows the same way. Where char is
    // signed, the byte E4 widens to a value ending in E4, and the cast back to char keeps just
    // that low byte.
    fakes_.files.AddFile(path, attributes, std::wstring(content.begin(), content.end()));
  }

  void MakeDir(const std::wstring& path, uint32_t attributes) override {
    fakes_.files.AddDir(path, attributes);
  }

  std::string Content(const std::wstring& path) override {
    const std::wstring content = fakes_.files.Content(path);
    std::string ascii;
    for (wchar_t c : content) ascii += static_cast<char>(c);
    return ascii;
  }

  std::unique_ptr<HeldFile> HoldOpen(const std::wstring& path) override {
    return std::make_unique<FakeHeld>(fakes_.files, path);
  }

  std::unique_ptr<HeldFile> HoldAlone(const std::wstring& path) override {
    return std::make_unique<FakeHeldAlone>(fakes_.files, path);
  }

  bool Exists(const std::wstring& path) override { return fakes_.files.Exists(path); }

  Link FolderLink() override {
    // FolderLink and FileLink share the counter, so no number comes twice in one world: a first
    // folder link is link1 to link-target1, a file link after it file-link2 to file-target2.txt.
    const std::wstring n = std::to_wstring(++links_);
    const Link link{std::wstring(kRoot) + L"\\link" + n,
                    std::wstring(kRoot) + L"\\link-target" + n};
    fakes_.files.AddDir(link.target);
    fakes_.files.AddFile(link.target + L"\\inner.txt");
    fakes_.files.AddLink(link.path, link.target);
    return link;
  }

  Link FileLink() override {
    const std::wstring n = std::to_wstring(++links_);
    const Link link{std::wstring(kRoot) + L"\\file-link" + n,
                    std::wstring(kRoot) + L"\\file-target" + n + L".txt"};
    fakes_.files.AddFile(link.target, 0, L"secret");
    fakes_.files.AddFileLink(link.path, link.target);
    return link;
  }

  bool MakeFolderChain(const std::wstring& folder, const std::wstring& name, int levels) override {
    std::wstring path = folder;
    // With the name d and three levels, C:\Scratch\t becomes C:\Scratch\t\d\d\d; zero levels leave
    // the folder itself.
    for (int k = 0; k < levels; ++k) path += L"\\" + name;
    fakes_.files.AddDir(path);
    return true;
  }

  bool MakeHardLink(const std::wstring& path, const std::wstring& existing) override {
    fakes_.files.AddHardLink(path, existing);
    return true;
  }

  // The fake has no renaming.
  bool Rename(const std::wstring&, const std::wstring&) override { return false; }

  bool MakeOwnerUntrusted(const std::wstring& path) override {
    fakes_.files.SetOwnerTrusted(path, false);
    return true;
  }

  bool LetOthersWrite(const std::wstring& path) override {
    fakes_.files.SetOthersMayWrite(path, true);
    return true;
  }

  bool TryWrite(const std::wstring& path, const std::string& content) override {
    return fakes_.files.Overwrite(path, std::wstring(content.begin(), content.end()));
  }

  uint32_t Hive() override { return platform::kHkeyCurrentUser; }
  std::wstring KeyRoot() override { return kKeyRoot; }
  void MakeKey(const std::wstring& path) override { fakes_.registry.AddKey(Hive(), path); }

  void MakeValue(const std::wstring& path, const std::wstring& name, uint32_t type) override {
    fakes_.registry.SetValue(Hive(), path, name, type);
  }

  bool MakeKeyReadOnly(const std::wstring& path) override {
    fakes_.registry.MakeKeyUnwritable(Hive(), path);
    return true;
  }

  bool MakeRegistryLink(const std::wstring& path, const std::wstring& target) override {
    // The target is a full path in the same hive, not one relative to the link.
    fakes_.registry.AddRegLink(Hive(), path, Hive(), target);
    return true;
  }

  // The output stays unset, so a caller must check the result before reading it.
  bool WriteRights(uintptr_t, uint32_t*) override { return false; }
  // Text counts as held when the best-fit conversion leaves every character as it was.
  bool AnsiHolds(const std::wstring& text) override { return fake::AnsiBestFit(text) == text; }

 private:
  static constexpr wchar_t kRoot[] = L"C:\\Scratch";
  static constexpr wchar_t kSystemDir[] = L"C:\\WINDOWS\\system32";
  static constexpr wchar_t kKeyRoot[] = L"Software\\TilvaroContract\\Scratch";
  fake::Fakes fakes_;
  int links_ = 0;
};

}  // namespace

// Each call starts from fresh fakes, with link numbers beginning at 1 again.
std::unique_ptr<World> MakeWorld() { return std::make_unique<FakeWorld>(); }

}  // namespace contract
