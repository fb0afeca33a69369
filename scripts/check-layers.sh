#!/usr/bin/env bash
# Fails when a program file includes a file of a higher layer: the program's
# folders form layers, and includes only point down or sideways. tests/ and
# bench/ stand outside and may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, bottom to top; a folder below another counts as that folder.
LAYERS=(resources platform support progress scan removal about app)

rank() {  # path -> layer number, or nothing outside the layers
  local top=${1%%/*} i
  for i in "${!LAYERS[@]}"; do
    if [[ ${LAYERS[$i]} == "$top" ]]; then
      echo "$i"
      return
    fi
  done
}

failed=0
for dir in "${LAYERS[@]}"; do
  while IFS= read -r file; do
    own=$(rank "$file")
    while IFS=: read -r line included; do
      [[ -n $line ]] || continue
      theirs=$(rank "$included")
      [[ -n $theirs && $theirs -gt $own ]] || continue
      echo "$file:$line: includes $included (${LAYERS[$own]} is below ${LAYERS[$theirs]})" >&2
      failed=1
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
  done < <(git ls-files --cached --others --exclude-standard "$dir/*.cpp" "$dir/*.h" "$dir/*.rc")
done

if ((failed)); then
  echo "check-layers: an include above points up; move the code or the include" >&2
  exit 1
fi
echo "check-layers: every include points down or sideways"
