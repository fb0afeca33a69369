#!/usr/bin/env bash
# The world that runs the 32-bit build: classic WoW64 Wine in a Debian
# chroot, its 32-bit half run by qemu-i386 through binfmt_misc, because the
# CPU of these machines cannot run 32-bit code directly. The host's apt
# sources and Wine stay as they are.
#   wow64.sh setup          makes (or checks) the chroot, quick when it is there
#   wow64.sh run CMD [ARG]  runs CMD inside the chroot as the calling user, with
#                           this checkout and TILVARO_BUILD at the same paths
#   TILVARO_WOW64_DIR       where the chroot lives (default /var/cache/tilvaro-wow64)
# Mounts are made in a private mount namespace for each command and vanish
# with it: nothing stays mounted on the host, and removing a build folder
# never reaches into the host's /dev or /proc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
dir=${TILVARO_WOW64_DIR:-/var/cache/tilvaro-wow64}
root=$dir/root
mirror=http://deb.debian.org/debian
# Changing the recipe below changes the stamp and so rebuilds the chroot.
recipe="bookworm minbase; wine wine64 wine32:i386 fonts-wine locales-all; x libs amd64+i386; 1"
x_libs=(libxrender1 libxcursor1 libxrandr2 libxi6 libxfixes3 libxinerama1 libxcomposite1)
binfmt=/proc/sys/fs/binfmt_misc
binfmt_name=tilvaro-i386
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env)

# Runs a command as root inside the chroot, with /proc, /sys, /dev, the X
# sockets and the checkout mounted in a mount namespace of its own. With
# --user, the command runs as the calling user instead.
in_chroot() {
  local userspec=()
  if [ "$1" = --user ]; then
    shift
    [ "$(id -u)" -eq 0 ] || userspec=(--userspec="$(id -u):$(id -g)")
  fi
  local binds=("$repo")
  local build=${TILVARO_BUILD:-}
  if [ -n "$build" ] && [ -d "$build" ]; then
    build=$(cd "$build" && pwd)
    case $build/ in "$repo"/*) ;; *) binds+=("$build") ;; esac
  fi
  # The command starts in the caller's folder if the chroot shows it.
  local wd=/ bind
  for bind in "${binds[@]}"; do
    case $PWD/ in "$bind"/*) wd=$PWD ;; esac
  done
  # shellcheck disable=SC2016
  exec "${sudo[@]}" unshare --mount --propagation private -- /bin/sh -c '
    set -e
    root=$1 nbinds=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mkdir -p "$root/tmp/.X11-unix"
    chmod 1777 "$root/tmp" "$root/tmp/.X11-unix"
    [ -d /tmp/.X11-unix ] && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    while [ "$nbinds" -gt 0 ]; do
      mkdir -p "$root$1"
      mount --bind "$1" "$root$1"
      shift
      nbinds=$((nbinds - 1))
    done
    exec chroot "$@"
  ' sh "$root" "${#binds[@]}" "${binds[@]}" "${userspec[@]}" "$root" /usr/bin/env --chdir="$wd" "$@"
}

# qemu-i386 10 from Debian trixie (static): bookworm's 7.2 ignores
# MAP_FIXED_NOREPLACE, which makes every 32-bit Wine start take a minute.
fetch_qemu() {
  [ -x "$dir/qemu-i386" ] && return 0
  local apt=$dir/apt-trixie
  "${sudo[@]}" mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial"
  echo "deb $mirror trixie main" | "${sudo[@]}" tee "$apt/sources.list" >/dev/null
  "${sudo[@]}" touch "$apt/status"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
              -o "Dir::State=$apt/state" -o "Dir::State::status=$apt/status"
              -o "Dir::Cache=$apt/cache" -o Acquire::Languages=none -o APT::Sandbox::User=root
              -o Debug::NoLocking=1 -qq)
  "${sudo[@]}" apt-get "${opts[@]}" update
  (cd "$apt" && "${sudo[@]}" apt-get "${opts[@]}" download qemu-user)
  dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 |
    "${sudo[@]}" tee "$dir/qemu-i386.new" >/dev/null
  "${sudo[@]}" chmod 755 "$dir/qemu-i386.new"
  "${sudo[@]}" mv "$dir/qemu-i386.new" "$dir/qemu-i386"
  "${sudo[@]}" rm -rf "$apt"
}

# Hands i386 ELF files to qemu-i386. The F flag opens the interpreter now,
# so that it also works inside the chroot. The host cannot run such files
# by itself, so nothing it could do before changes.
register_binfmt() {
  [ -e "$binfmt/register" ] || "${sudo[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
  if [ -e "$binfmt/$binfmt_name" ]; then
    grep -q '^enabled' "$binfmt/$binfmt_name" && return 0
    echo -1 | "${sudo[@]}" tee "$binfmt/$binfmt_name" >/dev/null
  fi
  printf ':%s:M::%s:%s:%s:OPF\n' "$binfmt_name" "$i386_magic" "$i386_mask" "$dir/qemu-i386" |
    "${sudo[@]}" tee "$binfmt/register" >/dev/null
}

make_chroot() {
  [ "$(cat "$dir/stamp" 2>/dev/null)" = "$recipe" ] && return 0
  echo "wow64: making the 32-bit Wine chroot in $root (a few minutes, ~400 MB download)"
  "${sudo[@]}" rm -rf "$root" "$dir/stamp"
  "${sudo[@]}" mkdir -p "$root"
  local log
  log=$(mktemp)
  "${sudo[@]}" debootstrap --variant=minbase bookworm "$root" "$mirror" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; exit 1; }
  rm -f "$log"
  "${sudo[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
  local i386_libs=("${x_libs[@]/%/:i386}")
  ("$0" _root-shell -c "
    set -e
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get -qq update
    apt-get -qq install -y --no-install-recommends wine wine64 wine32:i386 fonts-wine locales-all \
      ${x_libs[*]} ${i386_libs[*]} >/dev/null
    apt-get clean
  ")
  echo "$recipe" | "${sudo[@]}" tee "$dir/stamp" >/dev/null
}

case ${1:-} in
  setup)
    "${sudo[@]}" mkdir -p "$dir"
    "$here/install-deps.sh"
    fetch_qemu
    register_binfmt
    make_chroot
    ;;
  run)
    shift
    [ -f "$dir/stamp" ] || { echo "wow64: no chroot yet; run $0 setup" >&2; exit 1; }
    [ -e "$binfmt/$binfmt_name" ] || register_binfmt  # gone after a restart
    in_chroot --user "$@"
    ;;
  _root-shell)
    shift
    in_chroot /bin/sh "$@"
    ;;
  *)
    echo "usage: $0 setup | run command [arguments]" >&2
    exit 2
    ;;
esac
