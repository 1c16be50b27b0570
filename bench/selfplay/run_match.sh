#!/bin/sh
# Runs one selfplay match and keeps its result: bench/selfplay/results/NAME.txt gets the command,
# the build's commit and the summary; NAME.games.txt the games (opening and moves, result).
#   bench/selfplay/run_match.sh NAME BUILD_DIR selfplay-arguments...
set -eu
name=$1 build=$2
shift 2
dir=$(dirname "$0")/results
mkdir -p "$dir"
# The build's sources: the working tree, or an exported commit (a COMMIT file holds its name).
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
commit=$(cat "$src/COMMIT" 2>/dev/null || git -C "$src" rev-parse --short HEAD)
{
  echo "command: $build/bench/selfplay/selfplay $* --log $dir/$name.games.txt"
  echo "build: $build (Release), sources of commit $commit; started $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores shared"
  echo
} > "$dir/$name.txt"
"$build/bench/selfplay/selfplay" "$@" --log "$dir/$name.games.txt" >> "$dir/$name.txt" 2> "$dir/$name.progress"
