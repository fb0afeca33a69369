# The traces of the CyDoor advertising software as the end-to-end tests and
# the demo of scripts/run.sh seed them into a Wine prefix: the five suspect
# files, the three registry targets and a banner cache. Sourced after
# wine_env (scripts/wine-env.sh) has named the prefix.

# In a WoW64 prefix (wine_for_build) they go where the advertising
# software's own 32-bit installer put them on 64-bit Windows, which is what
# the 32-bit program sees: its system directory C:\windows\system32 is
# SysWOW64 there, and its HKLM\Software the 32-bit view (reg_quiet takes
# HKLM keys in that view); HKCU is shared.
if [ -n "${WINE_WOW64:-}" ]; then
  sys32=$WINEPREFIX/drive_c/windows/syswow64
else
  sys32=$WINEPREFIX/drive_c/windows/system32
fi
sys32_win='C:\windows\system32'

SUSPECTS=(CD_CLINT.DLL CD_GIF.DLL CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE)
REG_CYDOOR='HKCU\Software\Cydoor'
REG_SERVICES='HKCU\Software\Cydoor Services'
REG_RUN='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
# Files of the seeded banner cache, in the order the scan lists them: a
# folder's files first, then its subfolders in reverse order of listing.
BANNERS=('BANNER1.GIF' 'BANNER2.GIF' 'Y\Y1.GIF' 'Y\Z\Z1.GIF' 'X\X1.GIF')

seed_files() {  # [names...] (default: all five)
  local name names=("$@")
  [ $# -gt 0 ] || names=("${SUSPECTS[@]}")
  for name in "${names[@]}"; do
    printf 'suspect %s\n' "$name" >"$sys32/$name"
  done
}
unseed_files() {
  local name
  for name in "${SUSPECTS[@]}"; do
    chmod u+w "$sys32/$name" 2>/dev/null || true
    rm -f "$sys32/$name"
  done
}

seed_registry() {  # [1 2 3] (default: all three targets)
  local which targets=("$@")
  [ $# -gt 0 ] || targets=(1 2 3)
  for which in "${targets[@]}"; do
    case $which in
      1)
        reg_quiet add "$REG_CYDOOR" /v Id /d 4711 /f
        reg_quiet add "$REG_CYDOOR\\Ads\\Cache" /v Size /t REG_DWORD /d 100 /f
        reg_quiet add "$REG_CYDOOR\\Ads\\Sites" /f
        reg_quiet add "$REG_CYDOOR\\Client" /f
        ;;
      2) reg_quiet add "$REG_SERVICES" /v Start /d auto /f ;;
      3) reg_quiet add "$REG_RUN" /v Cydoor /d 'C:\windows\system32\CD_LOAD.EXE' /f ;;
    esac
  done
}
unseed_registry() {
  reg_quiet delete "$REG_CYDOOR" /f || true
  reg_quiet delete "$REG_SERVICES" /f || true
  reg_quiet delete "$REG_RUN" /v Cydoor /f || true
}

seed_banners() {
  mkdir -p "$sys32/ADCACHE/X" "$sys32/ADCACHE/Y/Z"
  local banner
  for banner in "${BANNERS[@]}"; do
    printf 'GIF89a %s\n' "$banner" >"$sys32/ADCACHE/${banner//\\//}"
  done
}
unseed_banners() {
  chmod -R u+w "$sys32/ADCACHE" 2>/dev/null || true
  rm -rf "$sys32/ADCACHE"
}

seed_all() {
  seed_files
  seed_registry
  seed_banners
}
unseed_all() {
  unseed_files
  unseed_registry
  unseed_banners
}
