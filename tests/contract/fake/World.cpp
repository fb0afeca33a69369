// The contract tests' world on the fake platform: the same scratch folder
// and key as on Windows, set up in the fake's file tree and registry.
#include <string>

#include "ContractWorld.h"
#include "tests/fake/Fakes.h"

namespace contract {

namespace {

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

class FakeWorld final : public World {
 public:
  FakeWorld() {
    fakes_.files.AddDir(kRoot);
    fakes_.registry.AddKey(Hive(), kKeyRoot);
  }

  Deviations Known() override { return {}; }
  std::wstring Root() override { return kRoot; }

  void MakeFile(const std::wstring& path, uint32_t attributes,
                const std::string& content) override {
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

  std::wstring FolderLink() override {
    const std::wstring target = std::wstring(kRoot) + L"\\link-target";
    const std::wstring link = std::wstring(kRoot) + L"\\link";
    fakes_.files.AddDir(target);
    fakes_.files.AddFile(target + L"\\inner.txt");
    fakes_.files.AddLink(link, target);
    return link;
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
    fakes_.registry.AddRegLink(Hive(), path, Hive(), target);
    return true;
  }

  bool AnsiHolds(const std::wstring&) override { return true; }

 private:
  static constexpr wchar_t kRoot[] = L"C:\\Scratch";
  static constexpr wchar_t kKeyRoot[] = L"Software\\TilvaroContract\\Scratch";
  fake::Fakes fakes_;
};

}  // namespace

std::unique_ptr<World> MakeWorld() { return std::make_unique<FakeWorld>(); }

}  // namespace contract
