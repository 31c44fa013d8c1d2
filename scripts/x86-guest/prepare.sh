#!/bin/sh
# The guest's first boot: the 32-bit packages' post-install steps (the host that made the image
# cannot run them) and a warmed 64-bit Wine prefix that each run copies for its tests.
set -e
export DEBIAN_FRONTEND=noninteractive
dpkg --configure -a
rm -f /usr/sbin/policy-rc.d
apt-get clean

template=/opt/vontar/wine-prefix
export WINEPREFIX=$template WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p $template
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
fonts='HKCU\Software\Wine\Fonts\Replacements'
for pair in "Times New Roman=Liberation Serif" "Arial=Liberation Sans" \
            "Courier New=Liberation Mono"; do
  /usr/lib/wine/wine64 reg add "$fonts" /v "${pair%%=*}" /d "${pair#*=}" /f </dev/null >/dev/null 2>&1
done
/usr/lib/wine/wineserver -w
# A 32-bit program runs in it under WOW64.
/usr/lib/wine/wine cmd /c echo wow64 ready </dev/null
/usr/lib/wine/wineserver -w
echo "prepared: $(du -sh $template | cut -f1) prefix"
