# What the start checks (first_start_check.sh, guider_start_check.sh) read
# alike from a scripted start's output; sourced, with a `failures` array.

# start_check_output <output file> <program name> <status> <camera model>:
# the program ended with status 0 on the camera window of that model, its
# scripted user reached the end, and no sanitizer reported anything.
start_check_output() {
  local out=$1 program=$2 status=$3 model=$4
  [ "$status" -eq 0 ] || failures+=("$program ended with status $status")
  grep -q "wait frmCamOption @title \"$model\"" "$out" ||
    failures+=("the camera window did not open on $model")
  grep -q "message \"Vorschaubild speichern\" no" "$out" ||
    failures+=("the script did not reach its end")
  grep -Eq "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer" "$out" &&
    failures+=("a sanitizer reported an error")
  return 0
}

# start_check_report <name>: passed, or every failure and FAILED (exit 1).
start_check_report() {
  if [ ${#failures[@]} -eq 0 ]; then
    echo "$1 check: passed"
    exit 0
  fi
  printf '%s check: %s\n' "$1" "${failures[@]}"
  echo "$1 check: FAILED"
  exit 1
}
