// The real services: the Win32 implementations of the seam in Platform.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Platform.h"

namespace platform {

Registry& Win32Registry();
Files& Win32Files();
System& Win32System();
Accounts& Win32Accounts();

// The registry, the files, the system and the accounts, for Install; the
// desktop is the program start's choice (windows or printed text) and left
// empty here.
Services Win32Services();

// The HKEY of a predefined root from its 32-bit value. The value is sign
// extended, so 0x80000001 becomes HKEY_CURRENT_USER in the 64-bit build too.
inline HKEY HiveKey(uint32_t hive) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(hive)));
}

}  // namespace platform
