#!/usr/bin/env bash
# Draws Morvane's own mark: a record whose middle, where a tempo readout would
# be, is hidden under a black cover with rounded corners. Regenerates
# morvane.png (256 px) and morvane.ico (16 to 256 px) beside this script.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#1f2630' -draw 'circle 128,128 128,8' \
  -fill none -stroke '#3a4656' -strokewidth 3 \
  -draw 'circle 128,128 128,30' -draw 'circle 128,128 128,52' \
  -stroke none -fill '#e8563a' -draw 'circle 128,128 128,70' \
  -fill '#1f2630' -draw 'circle 128,128 128,122' \
  -fill black -stroke white -strokewidth 8 -draw 'roundrectangle 12,100 244,156 20,20' \
  -stroke none -fill white -draw 'roundrectangle 56,123 200,133 5,5' \
  -depth 8 -strip morvane.png
convert morvane.png -define icon:auto-resize=256,64,48,32,24,16 morvane.ico
