#!/bin/sh
# Drives the timeline harness under Xvfb as a user would, with xdotool: two photos, a clip and
# music from the arguments; reorder by a drag, trim, split, delete, undo, save; a screenshot of
# each step into OUT, and the saved project listed by the project reader.
#     drive-under-xvfb.sh HARNESS MEDIA_FOLDER OUT
# The points are those of the harness window at 1600 x 640 at its default zoom.
set -eu
harness=$1 media=$2 out=$3
mkdir -p "$out"
export DISPLAY=:${DISPLAY_NUMBER:-57}
Xvfb "$DISPLAY" -screen 0 1700x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu "$harness" --save "$out/project.pelproj" \
    "$media/beach.jpg" "$media/forest.jpg" "$media/clip.mp4" "$media/music.mp3" >"$out/harness.log" 2>&1 &
app=$!
sleep 6
shot() { import -window root "$out/$1.png"; }
drag() { # from-x from-y to-x
    xdotool mousemove "$1" "$2" mousedown 1
    x=$1
    while [ "$x" -lt "$3" ]; do x=$((x + 8)); xdotool mousemove "$x" "$2"; sleep 0.02; done
    xdotool mouseup 1; sleep 1
}
shot 1-added
xdotool mousemove 650 540 click 1; sleep 0.5
xdotool key ctrl+s; sleep 1.5; cp "$out/project.pelproj" "$out/added.pelproj"
drag 146 363 470; shot 2-reordered
drag 443 363 520; shot 3-trimmed
xdotool mousemove 271 363 click 1; sleep 0.6  # the play head goes to the click; the menu splits there
xdotool click 3; sleep 1; xdotool key Down Down Return; sleep 1.5; shot 4-split
xdotool mousemove 141 363 click 1; sleep 0.6
xdotool key Delete; sleep 1; shot 5-deleted
xdotool key ctrl+z; sleep 1; shot 6-undone
xdotool key ctrl+s; sleep 1.5; cp "$out/project.pelproj" "$out/edited.pelproj"
for step in 1 2 3; do xdotool key ctrl+z; sleep 1; done
shot 7-all-undone
xdotool key ctrl+s; sleep 1.5
cp "$out/project.pelproj" "$out/all-undone.pelproj"
echo "after the steps and one undo:"
QT_QPA_PLATFORM=offscreen "$harness" --print "$out/edited.pelproj" 2>/dev/null || true
echo "added, and after every undo:"
QT_QPA_PLATFORM=offscreen "$harness" --print "$out/added.pelproj" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$harness" --print "$out/all-undone.pelproj" 2>/dev/null
