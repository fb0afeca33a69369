// Owners for the kernel handles that the platform and its tests open:
// file searches and open files. Both mark "none" with INVALID_HANDLE_VALUE.
#pragma once

#include <windows.h>

namespace platform {

template <typename Closer>
class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE handle) : handle_(handle) {}
  ~KernelHandle() { Reset(); }
  KernelHandle(KernelHandle&& other) noexcept : handle_(other.Release()) {}
  KernelHandle& operator=(KernelHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  void Reset() {
    if (handle_ != INVALID_HANDLE_VALUE) Closer::Close(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

struct FindCloser {
  static void Close(HANDLE handle) { FindClose(handle); }
};
struct FileCloser {
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

// From FindFirstFileW; closed with FindClose.
using FindHandle = KernelHandle<FindCloser>;
// From CreateFileW; closed with CloseHandle.
using FileHandle = KernelHandle<FileCloser>;

}  // namespace platform
