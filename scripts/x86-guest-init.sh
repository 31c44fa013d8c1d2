#!/bin/sh
# The emulated x86 machine's run, started by its first process (scripts/x86-guest/boot.sh) from
# the run folder: mounts what the run needs, runs the run's command (or, at the guest's first
# boot, finishes its making) with its output on the console, hands the exit code back through the
# run folder and switches the machine off.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8 TERM=dumb
echo 1 >/proc/sys/kernel/printk
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
hostname vontar-x86
printf '127.0.0.1 localhost\n::1 localhost\n127.0.1.1 vontar-x86\n' >/etc/hosts
ip link set lo up
modprobe -q overlay

mode=run
for word in $(cat /proc/cmdline); do
  case $word in vontar.mode=*) mode=${word#vontar.mode=} ;; esac
done

run=/mnt/run

# Shared folders at their host paths: a read-only one under a layer in memory, so that the run
# may write anywhere in it and nothing reaches the host; the output folder written through.
# Parents are mounted before the folders inside them.
if [ -f $run/shares ]; then
  awk '{print length($2), $0}' $run/shares | sort -n | cut -d' ' -f2- |
  while read -r tag path access; do
    mkdir -p "$path"
    if [ "$access" = rw ]; then
      mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=none "$tag" "$path"
    else
      lower=/run/vontar/lower/$tag upper=/run/vontar/upper/$tag
      mkdir -p "$lower" "$upper"
      mount -t 9p -o ro,trans=virtio,version=9p2000.L,msize=262144,cache=loose "$tag" "$lower"
      mount -t tmpfs tmpfs "$upper"
      mkdir -p "$upper/data" "$upper/work"
      mount -t overlay overlay \
        -o "lowerdir=$lower,upperdir=$upper/data,workdir=$upper/work" "$path"
    fi
  done
fi

if [ "$mode" = prepare ]; then
  /usr/local/sbin/vontar-guest-prepare >/dev/console 2>&1
  code=$?
else
  sh -c "$(cat $run/command)" </dev/null >/dev/console 2>&1
  code=$?
fi
echo "$code" >$run/exit-code
sync
umount -a -r 2>/dev/null
mount -o remount,ro / 2>/dev/null
sync
echo 1 >/proc/sys/kernel/sysrq
echo b >/proc/sysrq-trigger
