#!/usr/bin/env bash
# The emulated 64-bit machine in which the shipping 32-bit programs run (under WOW64): this
# project's build machines refuse 32-bit user code, a Debian guest under qemu-system-x86_64 does not.
#
#   x86-guest.sh image
#       makes the guest (once; again when its recipe changes) from Debian's packages only:
#       debootstrap, the kernel, Wine with its 32-bit half, Xvfb and the tools the tests start,
#       and a warmed 64-bit Wine prefix. It is cached outside the tree, beside the third-party
#       libraries (PROJECT_THIRD_PARTY, /var/cache/vontar-suite by default).
#   x86-guest.sh run [--share DIR]... [--out DIR] [--cwd DIR] -- COMMAND [ARG]...
#       boots a throw-away copy of the guest, runs COMMAND in it as root and ends with its exit
#       code. Each shared folder appears at its own path, read-only underneath a layer in the
#       guest's memory: the guest may write there, nothing reaches the host. Only the --out folder
#       is written through. COMMAND's output is this command's output.
#
# The guest uses KVM when /dev/kvm can be opened and the processor's software emulation
# otherwise (GUEST_ACCEL=kvm|tcg chooses). GUEST_CPUS (default: every processor) and GUEST_MEMORY
# (MiB, default: half of the host's, at most 16384) size it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

guest_dir=$PROJECT_ROOT/scripts/x86-guest
cache_root=${PROJECT_THIRD_PARTY:-/var/cache/vontar-suite}/x86-guest
# What the guest is made of: its packages and the steps that make it.
source "$guest_dir/recipe.sh"

recipe_hash() {
  cat "$guest_dir"/* | sha256sum | cut -c1-16
}

guest_path() {
  echo "$cache_root/$(recipe_hash)"
}

# The guest a run boots: this recipe's, or X86_GUEST_DIR's (a guest made before, for a run that
# must not wait for a new one).
run_guest() {
  if [ -n "${X86_GUEST_DIR:-}" ]; then
    echo "$X86_GUEST_DIR"
  else
    make_image >&2
    guest_path
  fi
}

# accel_args: KVM where the host lets us use it, else the emulator's own CPU. QEMU 7.2's
# software CPU with SMAP kills every Wine process on its way back from a system call (Wine returns
# through iretq, which the emulator then checks as a supervisor access): SMAP stays off.
accel_args() {
  local kernel=$1 accel=${GUEST_ACCEL:-}
  if [ -z "$accel" ]; then
    if [ -r /dev/kvm ] && [ -w /dev/kvm ] && probe_kvm "$kernel"; then accel=kvm; else accel=tcg; fi
  fi
  case $accel in
    kvm) echo "-accel kvm -cpu host" ;;
    tcg) echo "-accel tcg,thread=multi,tb-size=512 -cpu max,-smap" ;;
    *) echo "x86-guest.sh: GUEST_ACCEL is kvm or tcg" >&2; exit 2 ;;
  esac
}

# A machine may offer /dev/kvm and still not run a 64-bit guest on it (a nested hypervisor that
# only emulates real mode hangs the kernel at its first step): the guest's kernel must print its
# first lines (it then stops at once, having no root file system). Asked once per host boot.
probe_kvm() {
  local kernel=$1
  local marker=/run/vontar-kvm-probe
  [ -w /run ] || marker=${TMPDIR:-/tmp}/vontar-kvm-probe
  if [ ! -f "$marker" ]; then
    if timeout 30 qemu-system-x86_64 -accel kvm -cpu host -m 256 -nographic -no-reboot \
         -nodefaults -serial stdio -monitor none -kernel "$kernel" \
         -append "console=ttyS0 earlyprintk=serial,ttyS0 panic=-1" </dev/null 2>/dev/null |
         grep -q "Linux version"; then
      echo ok >"$marker"
    else
      echo no >"$marker"
    fi
  fi
  [ "$(cat "$marker")" = ok ]
}

# The emulator and debootstrap come with the project's other packages.
host_packages() {
  bash "$PROJECT_ROOT/scripts/bootstrap.sh"
}

make_image() {
  host_packages
  local dest
  dest=$(guest_path)
  [ -f "$dest/ready" ] && return
  local started=$SECONDS
  mkdir -p "$cache_root/debs"
  local work=$dest.work
  rm -rf "$work"
  mkdir -p "$work"

  make_root "$work/root" "$cache_root/debs" "$work"
  cp "$work"/root/boot/vmlinuz-* "$work/vmlinuz"
  cp "$work"/root/boot/initrd.img-* "$work/initrd.img"

  echo "x86-guest: the disk image"
  mkfs.ext4 -q -F -L vontar-x86 -d "$work/root" "$work/root.img" 8G
  rm -rf "$work/root"

  echo "x86-guest: first boot (finishing the 32-bit packages, warming the Wine prefix)"
  local rundir=$work/prepare
  mkdir -p "$rundir"
  boot "$work" "$rundir" prepare
  [ "$(cat "$rundir/exit-code" 2>/dev/null)" = 0 ] ||
    { echo "x86-guest: the first boot failed" >&2; exit 1; }
  rm -rf "$rundir"
  mv "$work" "$dest"
  touch "$dest/ready"
  # Older recipes' guests are of no further use; the downloaded packages are.
  find "$cache_root" -mindepth 1 -maxdepth 1 ! -name "$(basename "$dest")" ! -name debs \
    -exec rm -rf {} +
  echo "x86-guest: made in $((SECONDS - started)) s"
}

# boot GUEST_DIR RUN_DIR MODE [snapshot]: one run of the guest. RUN_DIR carries the command and
# the list of shared folders ("tag path ro|rw" lines, file "shares") in, and the exit code out.
boot() {
  local guest=$1 rundir=$2 mode=$3 snapshot=${4:-}
  local cpus=${GUEST_CPUS:-$(nproc)}
  local memory=${GUEST_MEMORY:-}
  if [ -z "$memory" ]; then
    memory=$(($(awk '/MemTotal/ {print $2}' /proc/meminfo) / 2048))
    [ "$memory" -le 16384 ] || memory=16384
  fi
  # qboot starts the kernel at once and prints nothing of its own.
  local args=(-bios qboot.rom -machine q35 -m "$memory" -smp "$cpus" -nographic -no-reboot -nodefaults
              -serial stdio -monitor none
              -kernel "$guest/vmlinuz" -initrd "$guest/initrd.img"
              -drive "file=$guest/root.img,if=virtio,format=raw,cache=unsafe"
              -device virtio-rng-pci
              -fsdev "local,id=run,path=$rundir,security_model=none"
              -device "virtio-9p-pci,fsdev=run,mount_tag=run")
  [ -z "$snapshot" ] || args+=(-snapshot)
  local tag path access readonly
  touch "$rundir/shares"
  cp "$PROJECT_ROOT/scripts/x86-guest-init.sh" "$rundir/init.sh"
  while read -r tag path access; do
    readonly=""
    [ "$access" = rw ] || readonly=",readonly=on"
    args+=(-fsdev "local,id=$tag,path=$path,security_model=none$readonly"
           -device "virtio-9p-pci,fsdev=$tag,mount_tag=$tag")
  done <"$rundir/shares"
  # The guest reads the clock a lot (Wine does): the processor's counter is cheaper than HPET.
  local append="root=/dev/vda rw console=ttyS0 quiet loglevel=1 init=/sbin/vontar-guest-init"
  append+=" clocksource=tsc tsc=reliable vontar.mode=$mode panic=-1"
  # shellcheck disable=SC2046
  qemu-system-x86_64 $(accel_args "$guest/vmlinuz") "${args[@]}" -append "$append" </dev/null
}

run_command() {
  local shares=() out="" cwd=$PWD
  while [ $# -gt 0 ]; do
    case $1 in
      --share) shares+=("$(cd "$2" && pwd)"); shift 2 ;;
      --out) mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
      --cwd) cwd=$2; shift 2 ;;
      --) shift; break ;;
      *) echo "x86-guest.sh run: unknown option $1" >&2; exit 2 ;;
    esac
  done
  [ $# -gt 0 ] || { echo "usage: x86-guest.sh run [--share DIR]... [--out DIR] -- COMMAND" >&2; exit 2; }
  local guest
  guest=$(run_guest)
  local rundir
  rundir=$(mktemp -d "${TMPDIR:-/tmp}/x86-guest-run.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$rundir'" EXIT
  local i=0 path
  for path in "${shares[@]}"; do
    echo "s$i $path ro" >>"$rundir/shares"
    i=$((i + 1))
  done
  [ -z "$out" ] || echo "s$i $out rw" >>"$rundir/shares"
  { printf 'cd %q && ' "$cwd"; printf '%q ' "$@"; echo; } >"$rundir/command"
  boot "$guest" "$rundir" run snapshot
  local code
  code=$(cat "$rundir/exit-code" 2>/dev/null || echo 125)
  return "$code"
}

case ${1:-} in
  image) make_image ;;
  run) shift; run_command "$@" ;;
  path) guest_path ;;
  *) echo "usage: x86-guest.sh image | run [--share DIR]... [--out DIR] -- COMMAND" >&2; exit 2 ;;
esac
