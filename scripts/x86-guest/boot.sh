#!/bin/sh
# The guest's first process, as small as it can be so that the machine need not be made again
# when a run's steps change: it mounts the run folder the host shares and hands over to the run's
# own init (scripts/x86-guest-init.sh, copied there by scripts/x86-guest.sh).
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
modprobe -q 9pnet_virtio
modprobe -q 9p
mkdir -p /mnt/run
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=none run /mnt/run
exec /bin/sh /mnt/run/init.sh
