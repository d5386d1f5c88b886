#!/usr/bin/env bash
# The start command's own steps, without building: the program folder it
# prepares (shipped files into a fresh folder; a second start keeps what the
# user changed) and the number of jobs it builds with (KOV_JOBS).
set -uo pipefail
SCRIPTS=$(cd "$(dirname "$0")/../../../scripts" && pwd)
WORK=$(mktemp -d /tmp/kovalo-start-command.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=()

# A fresh program folder gets the readme, the history and the site list.
HOME_DIR="$WORK/fresh/kovalo"
bash "$SCRIPTS/program_folder.sh" "$HOME_DIR" || failures+=("program_folder.sh failed on a fresh folder")
for file in readme.txt history.txt location.txt; do
  cmp -s "$SCRIPTS/../app/shipped/$file" "$HOME_DIR/$file" || failures+=("a fresh folder lacks $file")
done
# The site list holds the default site, current, as 80-byte records.
[ $(( $(stat -c %s "$HOME_DIR/location.txt") % 80 )) -eq 0 ] || failures+=("location.txt is no list of 80-byte records")
grep -q "^Kerbhausen  *-10 47 00  *+50 00 00  *280  *+1 .*Y" "$HOME_DIR/location.txt" ||
  failures+=("location.txt does not hold the default site")

# A second start keeps the user's changed files, and brings back a deleted one.
printf 'Mein Garten                      -8 30 00    +49 10 00   120   +1 00          Y\r\n' >"$HOME_DIR/location.txt"
echo "meine Notizen" >"$HOME_DIR/readme.txt"
rm "$HOME_DIR/history.txt"
cp "$HOME_DIR/location.txt" "$WORK/changed.txt"
bash "$SCRIPTS/program_folder.sh" "$HOME_DIR" || failures+=("program_folder.sh failed on a used folder")
cmp -s "$WORK/changed.txt" "$HOME_DIR/location.txt" || failures+=("a second start replaced the user's site list")
[ "$(cat "$HOME_DIR/readme.txt")" = "meine Notizen" ] || failures+=("a second start replaced the user's readme")
[ -s "$HOME_DIR/history.txt" ] || failures+=("a second start did not bring back the missing history")

# Jobs: every core by default, KOV_JOBS when set, a refusal for nonsense.
[ "$(env -u KOV_JOBS bash "$SCRIPTS/jobs.sh")" = "$(nproc)" ] || failures+=("jobs.sh without KOV_JOBS is not nproc")
[ "$(KOV_JOBS=3 bash "$SCRIPTS/jobs.sh")" = "3" ] || failures+=("jobs.sh ignores KOV_JOBS=3")
for bad in 0 -2 abc "2 3"; do
  if KOV_JOBS="$bad" bash "$SCRIPTS/jobs.sh" >/dev/null 2>&1; then
    failures+=("jobs.sh takes KOV_JOBS='$bad'")
  fi
done
# Both commands build with it.
for script in run.sh test.sh; do
  grep -q 'JOBS=$(bash scripts/jobs.sh)' "$SCRIPTS/$script" || failures+=("$script does not read KOV_JOBS")
done

if [ ${#failures[@]} -eq 0 ]; then
  echo "start command check: passed"
  exit 0
fi
printf 'start command check: %s\n' "${failures[@]}"
exit 1
