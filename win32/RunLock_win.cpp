// The lock of the runs over every user's profile (/allusers). A run unloads
// at its start the hives that runs before it left loaded, and it cannot tell
// them from those of a run that still goes on (a start-up script and an
// administrator's remote shell at the same time): so the runs share a
// mutex, and only the run that holds it unloads or loads. This file solves:
//
// - A lock that a standard user makes first. Any user may make a mutex of a
//   global name, with rights of their own, and hold it for ever: every run
//   would wait for it and end. On Vista and later the mutex lies in a
//   private namespace whose boundary holds the Administrators group: only a
//   token in which that group is in force can make or open the namespace.
//   XP has no private namespaces (nor has Wine 8): there the mutex has a
//   global name and is owned by Administrators; one of that name that
//   anybody else owns, or that keeps the run out, is no lock to wait for,
//   and the run goes on without one (kUnguarded), so nobody can stop it.
// - A run that ends without letting go: killed, crashed. Windows gives the
//   mutex of a holder that has ended to the next wait (abandoned).
// - The namespace gone while the lock is held: it lives while a handle to it
//   is open, so the lock keeps one.
#include <windows.h>
// aclapi.h and sddl.h need the types of windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <memory>

#include "win32/Handles_win.h"
#include "win32/RunLock_win.h"

namespace platform::handles {

namespace {

// The rights of the namespace and of the mutex: owned by Administrators,
// who may do everything, as may SYSTEM; nobody else anything. An SDDL text
// is ASCII, so it is kept narrow.
constexpr char kRights[] = "O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)";
constexpr wchar_t kSpace[] = L"Tilvaro";
constexpr wchar_t kLockInSpace[] = L"Tilvaro\\AllUsers";
constexpr wchar_t kGlobalLock[] = L"Global\\Tilvaro-AllUsers";

// The private namespace functions of Vista and later, loaded when first
// needed: XP has none of them.
struct SpaceFunctions {
  HANDLE(WINAPI* createBoundary)(LPCWSTR name, ULONG flags);
  BOOL(WINAPI* addSid)(HANDLE* boundary, PSID sid);
  VOID(WINAPI* deleteBoundary)(HANDLE boundary);
  HANDLE(WINAPI* create)(LPSECURITY_ATTRIBUTES rights, LPVOID boundary, LPCWSTR alias);
  HANDLE(WINAPI* open)(LPVOID boundary, LPCWSTR alias);
  BOOLEAN(WINAPI* close)(HANDLE space, ULONG flags);
  bool All() const { return createBoundary && addSid && deleteBoundary && create && open && close; }
};

template <typename Function>
void Load(const char* name, Function* function) {
  *function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

const SpaceFunctions& Spaces() {
  static const SpaceFunctions functions = [] {
    SpaceFunctions f{};
    Load("CreateBoundaryDescriptorW", &f.createBoundary);
    Load("AddSIDToBoundaryDescriptor", &f.addSid);
    Load("DeleteBoundaryDescriptor", &f.deleteBoundary);
    Load("CreatePrivateNamespaceW", &f.create);
    Load("OpenPrivateNamespaceW", &f.open);
    Load("ClosePrivateNamespace", &f.close);
    return f;
  }();
  return functions;
}

struct BoundaryTraits {
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Close(HANDLE boundary) { Spaces().deleteBoundary(boundary); }
};
struct SpaceTraits {
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Close(HANDLE space) { Spaces().close(space, 0); }
};
using Boundary = Owned<BoundaryTraits>;
using Space = Owned<SpaceTraits>;

// A lock held: the mutex, and the namespace its name lies in (closed after
// the mutex).
struct Held {
  Space space;
  KernelHandle mutex;
};

// Opens the namespace whose boundary holds the Administrators group, made
// first when there is none; none where Windows has no private namespaces,
// or does not let this token in.
Space OpenSpace(SECURITY_ATTRIBUTES* rights) {
  const SpaceFunctions& f = Spaces();
  if (!f.All()) return {};
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  AllocatedSid administrators;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                0, 0, 0, 0, administrators.Receive()))
    return {};
  Boundary boundary(f.createBoundary(kSpace, 0));
  if (!boundary) return {};
  // The call may move the descriptor.
  HANDLE moved = boundary.Release();
  const BOOL added = f.addSid(&moved, administrators.get());
  boundary.Reset(moved);
  if (!added) return {};
  // Made by one run, opened by the others; one that went between the two
  // calls (its last run ended) is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (HANDLE made = f.create(rights, boundary.get(), kSpace)) return Space(made);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    if (HANDLE opened = f.open(boundary.get(), kSpace)) return Space(opened);
  }
  return {};
}

// Whether a run made the mutex: it is owned by Administrators or SYSTEM,
// which nobody else can give an object.
bool MadeByAnAdministrator(HANDLE mutex) {
  PSID owner = nullptr;
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, descriptor.Receive()) != ERROR_SUCCESS ||
      !owner)
    return false;
  return IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
         IsWellKnownSid(owner, WinLocalSystemSid);
}

}  // namespace

LockTaken TakeRunLock(uint32_t waitMs, RunLock* lock) {
  *lock = 0;
  LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kRights, SDDL_REVISION_1,
                                                            descriptor.Receive(), nullptr))
    return LockTaken::kUnguarded;
  SECURITY_ATTRIBUTES rights{sizeof rights, descriptor.get(), FALSE};
  auto held = std::make_unique<Held>();
  held->space = OpenSpace(&rights);
  held->mutex.Reset(CreateMutexW(&rights, FALSE, held->space ? kLockInSpace : kGlobalLock));
  if (!held->mutex || !MadeByAnAdministrator(held->mutex.get())) return LockTaken::kUnguarded;
  switch (WaitForSingleObject(held->mutex.get(), waitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      *lock = reinterpret_cast<RunLock>(held.release());
      return LockTaken::kYes;
    case WAIT_TIMEOUT:
      return LockTaken::kBusy;
    default:
      return LockTaken::kUnguarded;
  }
}

void ReleaseRunLock(RunLock lock) {
  Held* held = reinterpret_cast<Held*>(lock);
  if (!held) return;
  ReleaseMutex(held->mutex.get());
  delete held;
}

}  // namespace platform::handles
