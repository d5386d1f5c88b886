#!/usr/bin/env bash
# Puts the files a program folder ships with (readme.txt, history.txt and the
# site list location.txt, from app/shipped) into the program folder, each only
# when it is missing: what the user has there, changed or not, stays as it is.
# The program makes its own site list <title>_location.txt from location.txt at
# its first start. Usage: program_folder.sh <program folder>
set -euo pipefail
FOLDER=${1:?program folder}
SHIPPED="$(cd "$(dirname "$0")/.." && pwd)/app/shipped"
mkdir -p "$FOLDER"
for file in readme.txt history.txt location.txt; do
  if [ ! -e "$FOLDER/$file" ]; then
    cp "$SHIPPED/$file" "$FOLDER/$file"
  fi
done
