#!/bin/sh
# Copies Wine's own fonts (the fonts-wine package) into a new prefix. Wine 8
# as packaged loads no font from its own font folder, so without the copy
# every face (Fixedsys, MS Sans Serif, Marlett for the caption buttons) falls
# back to another and the caption buttons draw as letters.
# Usage: wine-fonts.sh PREFIX
set -eu
target="$1/drive_c/windows/Fonts"
mkdir -p "$target"
cp /usr/share/wine/fonts/* "$target/"
