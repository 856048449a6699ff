#!/bin/sh
# Damages an MP4 as failing storage and broken writers leave them: copies `source` to `target`,
# makes the composition offset of sample `sample` (counted from 0; the sample must have a
# composition-offset entry of its own) jump `extra` ticks ahead, so that the frame is shown after
# later ones, and cuts the file `cut` bytes short of its end.
# Usage: damage_mp4.sh source target sample extra cut
set -eu
source=$1 target=$2 sample=$3 extra=$4 cut=$5

cp "$source" "$target"
# The composition-offset box: size, "ctts", version and flags, entry count, then entries of a
# sample count and an offset, each four bytes, big-endian.
box=$(grep -obUa ctts "$target" | head -n 1 | cut -d: -f1)
[ -n "$box" ] || { echo "no composition offsets in $source" >&2; exit 1; }
entries=$((box + 12))
count=$(od -An -tu1 -j $((box + 8)) -N 4 "$target" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')

# The entry that holds the sample, found by adding up the sample counts.
entry=0 first=0
while [ "$entry" -lt "$count" ]; do
    run=$(od -An -tu1 -j $((entries + entry * 8)) -N 4 "$target" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    if [ "$sample" -lt $((first + run)) ]; then
        [ "$run" -eq 1 ] || { echo "sample $sample shares its offset with others" >&2; exit 1; }
        break
    fi
    first=$((first + run))
    entry=$((entry + 1))
done
[ "$entry" -lt "$count" ] || { echo "no sample $sample" >&2; exit 1; }

at=$((entries + entry * 8 + 4))
offset=$(od -An -tu1 -j "$at" -N 4 "$target" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
value=$((offset + extra))
bytes=$(printf '\\%03o\\%03o\\%03o\\%03o' $((value >> 24 & 255)) $((value >> 16 & 255)) $((value >> 8 & 255)) $((value & 255)))
printf "$bytes" | dd of="$target" bs=1 seek="$at" conv=notrunc status=none

size=$(wc -c < "$target")
truncate -s $((size - cut)) "$target"
