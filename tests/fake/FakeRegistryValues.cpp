// The fake registry's calls on values through a handle: types, binary
// data and texts read, binary data written, values deleted; a link key
// whose "SymbolicLinkValue" is deleted leads nowhere.
#include <algorithm>

#include "tests/fake/FakeNames.h"
#include "tests/fake/FakeRegistry.h"

namespace fake {

using platform::KeyAccess;
using platform::RegKey;

long FakeRegistry::QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  const std::wstring wanted = Upper(AnsiBestFit(name));
  for (const auto& value : found->values) {
    if (Upper(value.first) == wanted) {
      *type = value.second;
      return 0;
    }
  }
  return platform::kRegNotFound;
}

long FakeRegistry::DeleteValue(RegKey key, const std::wstring& name) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
  const std::wstring wanted = Upper(AnsiBestFit(name));
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == wanted; });
  if (value == found->values.end()) return platform::kRegNotFound;
  found->data.erase(Upper(value->first));
  found->values.erase(value);
  // A link key without it leads nowhere.
  if (found->linkHive && wanted == L"SYMBOLICLINKVALUE") found->linkTarget.clear();
  return 0;
}

long FakeRegistry::SetBinaryValue(RegKey key, const std::wstring& name, const std::string& data) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll || found->unwritable) return platform::kRegAccessDenied;
  if (writeError_) return std::exchange(writeError_, 0);
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end())
    found->values.emplace_back(name, platform::kRegTypeBinary);
  else
    value->second = platform::kRegTypeBinary;
  found->data[Upper(name)] = data;
  return 0;
}

long FakeRegistry::QueryBinaryValue(RegKey key, const std::wstring& name, std::string* data) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end()) return platform::kRegNotFound;
  if (value->second != platform::kRegTypeBinary) return platform::kRegWrongType;
  auto stored = found->data.find(Upper(name));
  *data = stored == found->data.end() ? std::string() : stored->second;
  return 0;
}

long FakeRegistry::QueryText(RegKey key, const std::wstring& name, std::wstring* text) {
  Call();
  text->clear();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  auto value = found->texts.find(Upper(name));
  if (value == found->texts.end()) return platform::kRegNotFound;
  *text = value->second;
  const std::wstring drive = L"%SystemDrive%";
  uint32_t type = 0;
  QueryValueType(key, name, &type);
  if (type == 2 && Upper(text->substr(0, drive.size())) == Upper(drive))
    text->replace(0, drive.size(), L"C:");
  return 0;
}

}  // namespace fake
