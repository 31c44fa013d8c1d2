# The emulated x86 machine's recipe (sourced by scripts/x86-guest.sh): Debian 12 from Debian's own
# archive, Wine with its 32-bit half, Xvfb and what the tests start. Any change to this folder
# makes a new guest.

mirror=http://deb.debian.org/debian
security_mirror=http://deb.debian.org/debian-security
base_packages=linux-image-amd64,initramfs-tools,kmod,udev,iproute2,procps
guest_packages=(wine wine64 wine32:i386 libwine libwine:i386 xvfb xauth fonts-liberation2
                cmake python3 python3-cryptography nginx-light tinyproxy microsocks 7zip wixl
                msitools)

# make_root ROOT DEBS LOGS: the guest's file tree in ROOT, packages cached in DEBS.
make_root() {
  local root=$1 debs=$2 logs=$3
  echo "x86-guest: debootstrap (Debian 12, minbase and a kernel)"
  debootstrap --variant=minbase --include="$base_packages" --cache-dir="$debs" \
    bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
    { tail -20 "$logs/debootstrap.log" >&2; return 1; }

  echo "x86-guest: Wine (64- and 32-bit), Xvfb and the tests' tools"
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
SOURCES
  # Nothing starts services inside the tree being made.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  mount --bind /proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount --bind "$debs" "$root/var/cache/apt/archives"
  chroot "$root" dpkg --add-architecture i386
  local status=0
  chroot "$root" apt-get update -qq >"$logs/apt.log" 2>&1 || status=1
  # The i386 packages' post-install steps run 32-bit code, which this host may refuse: they fail
  # here and are finished at the guest's first boot.
  [ $status -ne 0 ] || DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq \
    --no-install-recommends "${guest_packages[@]}" >>"$logs/apt.log" 2>&1 || true
  umount "$root/var/cache/apt/archives" "$root/dev" "$root/proc"
  chroot "$root" dpkg-query -W wine32:i386 wine64 xvfb cmake >/dev/null 2>&1 ||
    { tail -30 "$logs/apt.log" >&2; return 1; }

  install -m 755 "$guest_dir/boot.sh" "$root/sbin/vontar-guest-init"
  install -m 755 "$guest_dir/prepare.sh" "$root/usr/local/sbin/vontar-guest-prepare"
  echo vontar-x86 >"$root/etc/hostname"
}
