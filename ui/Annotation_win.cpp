// The annotations of the controls for screen readers (see Annotation_win.h).
#include "ui/Annotation_win.h"

// After windows.h, which it needs.
#include <oleacc.h>

#include "win32/SystemDlls_win.h"

namespace ui {

namespace {

// oleacc's annotation service and the three properties that the windows
// annotate, as oleacc.h names them (CLSID_AccPropServices, ...); written out
// here, so that no library has to supply them (liboleacc.a gives import
// thunks under such names).
constexpr GUID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kRoleProperty = {
    0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};
constexpr GUID kStateProperty = {
    0xa8d4d5b0, 0x0a21, 0x42d0, {0xa5, 0xc0, 0x51, 0x4e, 0x98, 0x4f, 0x45, 0x7b}};

// The accessible object of a control that Windows makes for it.
constexpr DWORD kClient = static_cast<DWORD>(OBJID_CLIENT);

// The service, made on the first call and kept for the program's life; null
// where this Windows has none.
IAccPropServices* PropServices() {
  static IAccPropServices* const services = []() -> IAccPropServices* {
    // A COM object: this thread, that of the windows, stays a single-threaded
    // apartment from now on, as the shell calls make it for a moment.
    using Initialize = HRESULT(WINAPI*)(void*);
    const auto initialize = platform::SystemFunction<Initialize>(L"ole32.dll", "CoInitialize");
    if (!initialize || FAILED(initialize(nullptr))) return nullptr;
    // Made by oleacc of the system directory itself, not by whatever the
    // registry names for the class.
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    const auto getClassObject =
        platform::SystemFunction<GetClassObject>(L"oleacc.dll", "DllGetClassObject");
    IClassFactory* factory = nullptr;
    if (!getClassObject ||
        FAILED(getClassObject(kAccPropServicesClass, __uuidof(IClassFactory),
                              reinterpret_cast<void**>(&factory))) ||
        !factory)
      return nullptr;
    IAccPropServices* made = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, kAccPropServicesInterface,
                                       reinterpret_cast<void**>(&made))))
      made = nullptr;
    factory->Release();
    return made;
  }();
  return services;
}

bool SetNumber(IAccPropServices* services, HWND control, const GUID& property, LONG value) {
  VARIANT number = {};
  number.vt = VT_I4;
  number.lVal = value;
  return SUCCEEDED(services->SetHwndProp(control, kClient, CHILDID_SELF, property, number));
}

}  // namespace

bool Annotate(HWND window, std::span<const ControlAnnotation> annotations) {
  IAccPropServices* const services = PropServices();
  if (!services) return false;
  for (const ControlAnnotation& annotation : annotations) {
    const HWND control = GetDlgItem(window, annotation.id);
    if (!control) continue;
    if (annotation.name && FAILED(services->SetHwndPropStr(control, kClient, CHILDID_SELF,
                                                           kNameProperty, annotation.name)))
      return false;
    if (annotation.link && !SetNumber(services, control, kRoleProperty, ROLE_SYSTEM_LINK))
      return false;
    // An invisible object is one that screen readers pass over.
    if (annotation.hidden && !SetNumber(services, control, kStateProperty, STATE_SYSTEM_INVISIBLE))
      return false;
  }
  return true;
}

void ClearAnnotations(HWND window, std::span<const ControlAnnotation> annotations) {
  IAccPropServices* const services = PropServices();
  if (!services) return;
  const GUID properties[] = {kNameProperty, kRoleProperty, kStateProperty};
  for (const ControlAnnotation& annotation : annotations) {
    if (const HWND control = GetDlgItem(window, annotation.id))
      services->ClearHwndProps(control, kClient, CHILDID_SELF, properties, 3);
  }
}

}  // namespace ui
