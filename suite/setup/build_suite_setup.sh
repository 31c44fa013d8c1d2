#!/usr/bin/env bash
# BUILD_DIR OUTPUT_DIR [X64_BUILD_DIR]: builds the setup of Vontar Desktop into OUTPUT_DIR/setup
# (emptied first): BUILD_DIR's Deployrun with the compiled suite_script.txt appended, beside it
# the resource archive (the wizard pages compiled from their text forms, the licence and the
# welcome page, and the suite's files laid out as the package's source folders), the Windows
# Installer package of suite.wxs built for BUILD_DIR's bitness, and the archive library.
#
# The x86 build gives the shipping setup: its libraries and package are 32-bit, and the 64-bit
# Explorer menu with its language libraries comes from the x64 build. The x64 build gives a setup
# whose libraries are all 64-bit, the one this machine can run. The tools that build the setup
# (the form converter and the setup writer) are the x64 build's, run under its Wine; X64_BUILD_DIR
# defaults to BUILD_DIR when that is the x64 build, else to the x64 build beside it.
set -euo pipefail

build=$(cd "${1:?usage: build_suite_setup.sh BUILD_DIR OUTPUT_DIR [X64_BUILD_DIR]}" && pwd)
out=${2:?usage: build_suite_setup.sh BUILD_DIR OUTPUT_DIR [X64_BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
if grep -q 'x86_64-w64-mingw32' "$build/CMakeCache.txt"; then
  platform=x64
  tools=${3:-$build}
else
  platform=x86
  tools=${3:-$(dirname "$build")/x64}
fi
tools=$(cd "$tools" && pwd)
product_code='{5E1A7C20-0D3B-4C8E-9F21-0B6D4E8A1C01}'

rm -rf "${out:?}"
mkdir -p "$out/parts"
out=$(cd "$out" && pwd)
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The suite's files as the package lays them out under the program files folder.
product="$out/parts/Vontar Desktop"
mkdir -p "$product"
for library in Lingotext Lingotext_DE Lingotext_NTV LingotextUpdate_DE LingotextUpdate_NTV \
               Filewipe Volumewipe Snapwipe Trashwipe Refreshkit Cipherkit Setupaid Glyphstore \
               Snapprompt; do
  cp "$build/bin/$library.dll" "$product/"
done
# The Explorer menu runs in the 64-bit Explorer, and so do its language libraries.
for library in Explorermenu LingotextShellExt LingotextShellExt_DE LingotextShellExt_NTV; do
  cp "$tools/bin/$library.dll" "$product/"
done
cp -r "$build/bin/Template" "$product/"
cp "$here/readme.txt" "$product/"

# The package, built where its sources lie.
cp "$here/suite.wxs" "$here/suite_machine_registry.wxi" "$product/"
(cd "$product" && wixl -D Platform=$platform -a $platform -o "$out/parts/suite.msi" suite.wxs &&
  rm suite.wxs suite_machine_registry.wxi)
msi=$out/parts/suite.msi
# What wixl cannot say: the removal deletes the folders of the Recycle Bin shredder's logs of the
# user who removes the suite, once the script has emptied them (with and without a product name
# given to the shredder), and the shipping package installs the 64-bit Explorer menu on 64-bit
# Windows only.
for row in "'ProductLogFolder', 'UserSettings', 'USERPRODUCTLOGDIR', 2" \
           "'ProductFolder', 'UserSettings', 'USERPRODUCTDIR', 2" \
           "'LogFolder', 'UserSettings', 'USERLOGDIR', 2" \
           "'CompanyFolder', 'UserSettings', 'USERCOMPANYDIR', 2"; do
  msibuild "$msi" -q "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`DirProperty\`, \`InstallMode\`) VALUES ($row)"
done
if [ "$platform" = x86 ]; then
  msibuild "$msi" -q "UPDATE \`Component\` SET \`Condition\`='VersionNT64' WHERE \`Component\`='ExplorerMenu'"
fi

# The wizard pages and their rules files, the licence, the welcome page and its picture go to the
# archive's root, the setup's support folder.
pages="$out/parts/pages"
mkdir -p "$pages"
cp "$here/license.txt" "$here/index.htm" "$pages/"
python3 "$here/make_shield.py" "$pages/shield.png"
for source in "$here"/pages/*.txt; do
  page=$(basename "$source" .txt)
  "$tools/wine-run" "$tools/bin/formconv.exe" text-to-binary "$(winpath "$source")" \
    "$(winpath "$pages/$page.dfm")" >/dev/null
  cp "$here/pages/$page.qbrf" "$pages/$page.dfm.qbrf"
done
seven_zip=$(command -v 7z || command -v 7zz || command -v 7za)
(cd "$out/parts" && "$seven_zip" a -t7z -bd -bso0 suite.res "Vontar Desktop" &&
  cd pages && "$seven_zip" a -t7z -bd -bso0 ../suite.res ./*)

"$tools/wine-run" "$tools/bin/make_sample_setup.exe" "$(winpath "$out/setup")" \
  "$(winpath "$build/bin/Deployrun.exe")" "$(winpath "$build/bin/qbr.lib")" \
  "$(winpath "$out/parts/suite.res")" "$(winpath "$msi")" "$(winpath "$here/suite_script.txt")" \
  "$(msiinfo suminfo "$msi" | sed -n 's/^Revision number (UUID): *//p')" \
  "product=$product_code" "title=Vontar Desktop" >/dev/null

# The source marker: the folder that holds the setup's sources carries a file named after the
# product code, which a maintenance run looks for before it repairs.
mkdir -p "$out/setup/data"
touch "$out/setup/data/$product_code"
echo "$out/setup ($platform): $(ls "$out/setup" | tr '\n' ' ')"
