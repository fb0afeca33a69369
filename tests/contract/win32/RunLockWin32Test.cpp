// The lock of the runs over every profile on Windows: a holder that ended
// without letting go leaves it to the next, and a name that someone who is
// no administrator took first is no lock where Windows has no private
// namespaces (XP, Wine 8); where it has them, that name is not the lock's.
#include <gtest/gtest.h>

#include <thread>

#include "win32/Handles_win.h"
#include "win32/Services_win.h"

namespace {

using platform::LockTaken;
using platform::Sys;

bool HasPrivateNamespaces() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return GetProcAddress(kernel, "CreatePrivateNamespaceW") &&
         GetProcAddress(kernel, "AddSIDToBoundaryDescriptor");
}

// A mutex of the global name the lock takes without private namespaces,
// owned by the group given; with an empty access list nobody else is let
// in, without one everybody.
platform::KernelHandle GlobalMutex(WELL_KNOWN_SID_TYPE owner, bool nobodyLetIn) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  SECURITY_DESCRIPTOR descriptor;
  ACL empty;
  if (!CreateWellKnownSid(owner, nullptr, sid, &size) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(&descriptor, sid, FALSE) ||
      !InitializeAcl(&empty, sizeof empty, ACL_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, nobodyLetIn ? &empty : nullptr, FALSE))
    return {};
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  return platform::KernelHandle(CreateMutexW(&attributes, FALSE, L"Global\\Tilvaro-AllUsers"));
}

class RunLockWin32 : public ::testing::Test {
 protected:
  void SetUp() override { platform::Install(platform::Win32Services()); }
};

TEST_F(RunLockWin32, AHolderThatEndedWithoutLettingGoLeavesItToTheNext) {
  platform::RunLock left = 0;
  std::thread([&] {
    platform::RunLockHandle lock;
    ASSERT_EQ(LockTaken::kYes, Sys().TakeRunLock(0, lock.Receive()));
    left = lock.Release();  // as a run that is killed
  }).join();
  {
    platform::RunLockHandle lock;
    EXPECT_EQ(LockTaken::kYes, Sys().TakeRunLock(0, lock.Receive()));
  }
  // Its handles closed, as the end of its process would.
  Sys().ReleaseRunLock(left);
}

TEST_F(RunLockWin32, ANameTakenFirstByAUserIsNoLock) {
  for (bool nobodyLetIn : {false, true}) {
    SCOPED_TRACE(nobodyLetIn ? "nobody else let in" : "everybody let in");
    platform::KernelHandle first = GlobalMutex(WinBuiltinUsersSid, nobodyLetIn);
    ASSERT_TRUE(first);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "made by a run before";
    platform::RunLockHandle lock;
    EXPECT_EQ(HasPrivateNamespaces() ? LockTaken::kYes : LockTaken::kUnguarded,
              Sys().TakeRunLock(0, lock.Receive()));
    EXPECT_EQ(HasPrivateNamespaces(), static_cast<bool>(lock));
  }
  // Some other kind of object of that name.
  platform::KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, L"Global\\Tilvaro-AllUsers"));
  ASSERT_TRUE(event);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  platform::RunLockHandle lock;
  EXPECT_EQ(HasPrivateNamespaces() ? LockTaken::kYes : LockTaken::kUnguarded,
            Sys().TakeRunLock(0, lock.Receive()));
}

// One that a run made, owned by Administrators, is the lock: held by
// another run, it is busy.
TEST_F(RunLockWin32, ANameARunMadeIsTheLock) {
  if (HasPrivateNamespaces()) GTEST_SKIP() << "the lock lies in a private namespace here";
  platform::KernelHandle first = GlobalMutex(WinBuiltinAdministratorsSid, false);
  ASSERT_TRUE(first);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.get(), 0));
  LockTaken taken = LockTaken::kUnguarded;
  std::thread([&] {
    platform::RunLockHandle lock;
    taken = Sys().TakeRunLock(0, lock.Receive());
  }).join();
  EXPECT_EQ(LockTaken::kBusy, taken);
  ReleaseMutex(first.get());
}

}  // namespace
