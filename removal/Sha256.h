// SHA-256 (FIPS 180-4), the digest that the backups' records keep. The
// program's own, so that no crypto provider is needed: Windows XP SP3 names
// its SHA-256 provider differently from later Windows, and a hash is all
// the program asks of one.
#pragma once

#include <string>

namespace removal {

// The 32 bytes of the digest of data.
std::string Sha256(const std::string& data);

}  // namespace removal
