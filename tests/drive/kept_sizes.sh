#!/bin/sh
# Runs a drive script on a fresh profile in DIR, then checks that it kept at least one fight and
# that no kept fight's file is larger than MAX bytes.
# Usage: kept_sizes.sh FLAIL SCRIPT DIR MAX
set -eu
flail=$1 script=$2 dir=$3 max=$4
rm -rf "$dir"
"$flail" drive --profile "$dir/profile.db" --check "$script"
status=0
for f in "$dir"/replays/*.flailreplay; do
  [ -e "$f" ] || { echo "no fight was kept in $dir/replays"; exit 1; }
  size=$(stat -c %s "$f")
  echo "$(basename "$f"): $size bytes"
  [ "$size" -le "$max" ] || { echo "  larger than $max bytes"; status=1; }
done
exit $status
