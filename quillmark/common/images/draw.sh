#!/usr/bin/env bash
# Draws the program's pictures (login background, main background, toolbar icons, About logo,
# printer, communication frames) with ImageMagick. The PNG files are kept in the repository; run
# this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
kai=/usr/share/fonts/truetype/arphic/ukai.ttc
strip=(-strip -define png:exclude-chunks=date,time)

# Login background, 420 x 260: a title band and the two field labels beside the controls.
convert -size 420x260 gradient:'#f4f8fc-#c9dcef' \
  -fill '#1f4e8c' -draw 'rectangle 0,0 420,70' \
  -fill '#2f6db5' -draw 'rectangle 0,66 420,70' \
  -font "$font" -fill white -pointsize 26 -annotate +24+44 'Quillmark' \
  -font "$kai" -fill '#dce9f7' -pointsize 18 -annotate +190+44 '发票验旧信息采集' \
  -font "$font" -fill '#1b3358' -pointsize 14 -annotate +70+115 '操作员：' -annotate +70+155 '密  码：' \
  -fill '#9db8d9' -draw 'line 20,232 400,232' \
  "${strip[@]}" login.png

# Main window background, 800 x 500.
convert -size 800x500 gradient:'#eaf1f8-#b7cde6' \
  -fill '#ffffff80' -draw 'circle 620,380 620,520' -fill '#ffffff50' -draw 'circle 160,120 160,230' \
  -font "$font" -fill '#1f4e8c' -pointsize 48 -gravity center -annotate +0-30 'Quillmark' \
  -font "$kai" -fill '#2f5f99' -pointsize 28 -annotate +0+30 '发票验旧信息采集系统' \
  "${strip[@]}" main.png

icon() { # name, background colour, drawing arguments...
  local name=$1 colour=$2; shift 2
  convert -size 32x32 xc:none -fill "$colour" -stroke '#30405a' -strokewidth 1 "$@" "${strip[@]}" "$name.png"
}
icon taxpayer '#5b8fd1' -draw 'roundrectangle 4,6 27,27 3,3' -fill white -stroke none -draw 'circle 12,14 12,10' -draw 'rectangle 18,11 24,13' -draw 'rectangle 18,16 24,18' -draw 'rectangle 8,21 24,23'
icon types '#e3a43a' -draw 'rectangle 5,4 21,24' -fill '#f2c46b' -draw 'rectangle 9,8 25,28' -fill '#30405a' -stroke none -draw 'rectangle 12,13 22,14' -draw 'rectangle 12,18 22,19' -draw 'rectangle 12,23 19,24'
icon codes '#6bb56b' -draw 'rectangle 4,6 27,25' -fill white -stroke none -draw 'rectangle 7,10 8,21' -draw 'rectangle 10,10 10,21' -draw 'rectangle 12,10 14,21' -draw 'rectangle 16,10 16,21' -draw 'rectangle 18,10 19,21' -draw 'rectangle 21,10 21,21' -draw 'rectangle 23,10 24,21'
icon entry '#f0f0f0' -draw 'rectangle 6,3 24,28' -fill '#c0392b' -stroke '#7b241c' -draw 'polygon 14,24 27,8 30,11 17,27 13,28' -fill '#30405a' -stroke none -draw 'rectangle 9,8 19,9' -draw 'rectangle 9,13 17,14'
icon history '#ffffff' -draw 'circle 16,16 16,3' -stroke '#30405a' -strokewidth 2 -draw 'line 16,16 16,8' -draw 'line 16,16 22,19'
icon detail '#dfe9f5' -draw 'rectangle 4,4 22,26' -fill none -stroke '#1f4e8c' -strokewidth 3 -draw 'circle 20,19 20,13' -draw 'line 24,23 29,29'
icon invoice '#fff6d6' -draw 'rectangle 5,3 26,28' -fill '#c0392b' -stroke none -draw 'rectangle 8,6 23,9' -fill '#30405a' -draw 'rectangle 8,13 23,14' -draw 'rectangle 8,18 23,19' -draw 'rectangle 8,23 18,24'
icon exit '#d9534f' -draw 'rectangle 6,4 20,28' -fill '#30405a' -stroke none -draw 'polygon 18,16 28,9 28,23' -fill white -draw 'circle 10,16 10,14'

# Printer picture of the sending-print-command window.
convert -size 32x32 xc:none -stroke '#30405a' -fill '#fafafa' -draw 'rectangle 9,3 23,13' \
  -fill '#9aa6b2' -draw 'roundrectangle 3,12 28,24 2,2' -fill '#fafafa' -draw 'rectangle 8,20 24,29' \
  -fill '#4caf50' -stroke none -draw 'circle 24,16 24,15' "${strip[@]}" printer.png

# About logo, 64 x 64: a quill over a sheet.
convert -size 64x64 xc:none -fill '#ffffff' -stroke '#1f4e8c' -strokewidth 2 -draw 'rectangle 10,8 46,58' \
  -stroke '#9db8d9' -strokewidth 2 -draw 'line 16,22 40,22' -draw 'line 16,32 40,32' -draw 'line 16,42 32,42' \
  -fill '#2f6db5' -stroke '#1f4e8c' -strokewidth 1 -draw 'polygon 58,4 36,44 34,52 40,46 60,8' \
  "${strip[@]}" logo.png

# Six frames of the communication animation: a packet moving between two computers.
for frame in 1 2 3 4 5 6; do
  x=$((10 + (frame - 1) * 8))
  convert -size 64x32 xc:none -fill '#dfe9f5' -stroke '#30405a' \
    -draw 'rectangle 1,6 12,20' -draw 'rectangle 51,6 62,20' -draw 'line 6,20 6,26' -draw 'line 57,20 57,26' \
    -stroke '#9db8d9' -draw 'line 12,14 51,14' -fill '#f39c12' -stroke none -draw "circle $((x + 4)),14 $((x + 4)),11" \
    "${strip[@]}" "com$frame.png"
done
