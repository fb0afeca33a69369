// The program's SHA-256 against the one of Windows' CryptoAPI (the AES
// provider, named "... (Prototype)" on Windows XP SP3): every size up to a
// few blocks, and large data in odd sizes.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <string>

#include "platform/Owned.h"
#include "removal/Sha256.h"

namespace {

struct CryptProviderTraits {
  using Type = HCRYPTPROV;
  static HCRYPTPROV None() { return 0; }
  static void Close(HCRYPTPROV provider) { CryptReleaseContext(provider, 0); }
};
struct CryptHashTraits {
  using Type = HCRYPTHASH;
  static HCRYPTHASH None() { return 0; }
  static void Close(HCRYPTHASH hash) { CryptDestroyHash(hash); }
};

constexpr DWORD kProvRsaAes = 24;                               // PROV_RSA_AES
constexpr ALG_ID kSha256 = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;  // CALG_SHA_256

class CryptoApi {
 public:
  CryptoApi() {
    for (const wchar_t* name :
         {L"Microsoft Enhanced RSA and AES Cryptographic Provider",
          L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)"})
      if (CryptAcquireContextW(provider_.Receive(), nullptr, name, kProvRsaAes,
                               CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        break;
  }
  bool Ready() const { return provider_.get() != 0; }

  // The digest, empty when the CryptoAPI failed.
  std::string Sha256(const std::string& data) {
    platform::Owned<CryptHashTraits> hash;
    BYTE value[32];
    DWORD size = sizeof value;
    if (!CryptCreateHash(provider_.get(), kSha256, 0, 0, hash.Receive()) ||
        !CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()), 0) ||
        !CryptGetHashParam(hash.get(), HP_HASHVAL, value, &size, 0) || size != sizeof value)
      return {};
    return std::string(reinterpret_cast<const char*>(value), size);
  }

 private:
  platform::Owned<CryptProviderTraits> provider_;
};

// Bytes that run through every value, in an order no simple count gives.
std::string Data(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    data[i] = static_cast<char>(seed >> 16);
  }
  return data;
}

TEST(Sha256Win32, AsTheCryptoApiHashes) {
  CryptoApi windows;
  ASSERT_TRUE(windows.Ready()) << GetLastError();
  for (size_t size = 0; size <= 300; ++size) {
    const std::string data = Data(size, static_cast<unsigned>(size));
    const std::string expected = windows.Sha256(data);
    ASSERT_EQ(expected.size(), 32u) << size;
    EXPECT_EQ(removal::Sha256(data), expected) << size;
  }
  for (size_t size : {(1u << 20) - 1, (1u << 20) + 55, 3u * 1000 * 1000 + 7}) {
    const std::string data = Data(size, 7);
    EXPECT_EQ(removal::Sha256(data), windows.Sha256(data)) << size;
  }
}

}  // namespace
