// The real platform: the Win32 implementation of the seam in Platform.h.
#pragma once

#include <windows.h>

// windows.h maps these names to their A/W functions; with the seam included
// after it they would rename its methods.
#undef DeleteFile
#undef MessageBox
#undef RegDeleteKey
#undef RegDeleteValue
#undef RegEnumKey
#undef RegQueryValue

#include <cstdint>

#include "platform/Platform.h"

namespace platform {

// The one Win32 platform of the process; install it with SetSys.
Platform& Win32Platform();

// The HKEY of a predefined root from its 32-bit value. The value is sign
// extended, so 0x80000001 becomes HKEY_CURRENT_USER in the 64-bit build too.
inline HKEY HiveKey(uint32_t hive) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(hive)));
}

}  // namespace platform
