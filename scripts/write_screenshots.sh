#!/usr/bin/env bash
# BUILD_DIR: with the build's Wine session running, writes PNG pictures of the update dialogs, of
# Trashwipe's three dialogs, of an HTML page with a table and a form (alone and in an HTML
# pane), of the test forms (every page control, the welcome page, the skinned controls, their
# glyphs in the theme's look read both ways, the shaped form, the shell folder controls over a
# folder tree of their own with the folder's own columns in the list, a progress page as it is
# redrawn), of the welcome page in the form designer (with the object inspector, with
# non-visual components' placeholders), of the menu editor, of the custom tray icon's balloon
# (alone and with a client form), of the sample setup's wizard pages (the welcome page shows its
# HTML document), of a wizard page of shell controls, of its progress page while a web media block
# downloads, of the media retry questions and of the language form into BUILD_DIR/screenshots and
# lists them.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$(cd "${1:?usage: write_screenshots.sh BUILD_DIR}" && pwd)
out=$build/screenshots
mkdir -p "$out"
# Wine reports on the error stream whenever the shell names drive Z: (the host's root, whose
# label it cannot read); that notice is Wine's, not the programs'.
without_volume_notice() { grep -v 'FS volume label and serial are not available' >&2 || true; }
"$build/wine-run" "$build/bin/update_screenshots.exe" "Z:${out//\//\\}" >/dev/null
"$build/wine-run" "$build/bin/trashwipe_screenshots.exe" "Z:${out//\//\\}" >/dev/null
"$build/wine-run" "$build/bin/html_screenshots.exe" "Z:${out//\//\\}" >/dev/null
python3 "$PROJECT_ROOT/scripts/bmp_to_png.py" "$out"/*.bmp
"$build/wine-run" "$build/bin/form_screenshots.exe" "Z:${out//\//\\}" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\ui\\tests\\data\\every_control.txt" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\ui\\tests\\data\\skinned_controls.txt" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\ui\\tests\\data\\skinned_looks.txt" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\ui\\tests\\data\\skinned_shape.txt" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\ui\\tests\\data\\shell_page.txt" >/dev/null \
  2> >(without_volume_notice)
"$build/wine-run" "$build/bin/progress_screenshots.exe" "Z:${out//\//\\}" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\wizard\\progress\\tests\\data\\progress_page.txt" >/dev/null
sample="Z:${PROJECT_ROOT//\//\\}\\demo\\sample_setup"
"$build/wine-run" "$build/bin/wizard_screenshots.exe" "Z:${out//\//\\}" \
  "$sample\\pages" "$sample\\license.txt" Welcome Licence Folder Components Progress Finish \
  >/dev/null
"$build/wine-run" "$build/bin/progress_screenshots.exe" "Z:${out//\//\\}" \
  "$sample\\pages\\Progress.txt" --download >/dev/null
# A wizard page of shell controls bound to a folder tree of the program's own.
"$build/wine-run" "$build/bin/wizard_screenshots.exe" "Z:${out//\//\\}" \
  "Z:${PROJECT_ROOT//\//\\}\\demo\\shell_page" "$sample\\license.txt" ShellFolder >/dev/null \
  2> >(without_volume_notice)
# The welcome page open in the form designer, its first control selected.
"$build/wine-run" "$build/bin/form_designer_demo.exe" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" --screenshot \
  "Z:${out//\//\\}\\form_designer.png" >/dev/null
# An HTML pane with a form in its document, one with tables as blocks, one with pictures and
# links in their states, and one with a hover picture under the pointer, small capitals, picture
# list markers, a picture with an alpha channel and lists of one and three rows.
for page in html_pane_form html_pane_tables; do
  "$build/wine-run" "$build/bin/html_pane_screenshots.exe" "Z:${out//\//\\}" \
    "Z:${PROJECT_ROOT//\//\\}\\demo\\$page.htm" >/dev/null
done
"$build/wine-run" "$build/bin/html_pane_screenshots.exe" "Z:${out//\//\\}" \
  "Z:${PROJECT_ROOT//\//\\}\\demo\\html_pane_pictures.htm" --visited seen.htm --hover 40,12 \
  >/dev/null
"$build/wine-run" "$build/bin/html_pane_screenshots.exe" "Z:${out//\//\\}" \
  "Z:${PROJECT_ROOT//\//\\}\\demo\\html_pane_states.htm" --hover 40,16 >/dev/null
# The custom tray icon's own balloon, alone and with a client form below its text.
"$build/wine-run" "$build/bin/balloon_screenshots.exe" "Z:${out//\//\\}" >/dev/null
# The object inspector beside it, showing that control in the tree style with its font
# expanded: tree lines, colour swatches, the collapse box and the button's picture.
"$build/wine-run" "$build/bin/form_designer_demo.exe" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" --inspector \
  "Z:${out//\//\\}\\object_inspector.png" >/dev/null
# The menu editor over a small menu, its second item chosen, its splitter moved, an item dragged
# above another with the drop mark showing.
"$build/wine-run" "$build/bin/form_designer_demo.exe" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" --menu-editor \
  "Z:${out//\//\\}\\menu_editor.png" >/dev/null
# The welcome page in the form designer with non-visual components: their placeholders.
"$build/wine-run" "$build/bin/form_designer_demo.exe" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" --placeholders \
  "Z:${out//\//\\}\\form_designer_placeholders.png" >/dev/null
# The collection editor over a list's columns, the second one's properties in its inspector.
"$build/wine-run" "$build/bin/form_designer_demo.exe" \
  "Z:${PROJECT_ROOT//\//\\}\\setup\\forms\\tests\\data\\welcome_page.dfm" --collection-editor \
  "Z:${out//\//\\}\\collection_editor.png" >/dev/null
ls "$out"/*.png
