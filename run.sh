#!/usr/bin/env bash
# Installs what is missing, builds, and turns the bundled sample listing into a calendar page.
# Arguments go to corvane_scraper (for example --output my_calendar.html); the sample stays the source
# unless they name another one (--text-file saved.html, or --url ... for the live site).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" run

scraper="$root/build/src/cli/corvane_scraper"
# The bundled sample is the source unless the arguments name one (--url, --text-file or a prefix).
source_given=0
for argument in "$@"; do
  case "$argument" in
    --u*|--t*|-h|--h*) source_given=1 ;;
  esac
done
if ((source_given == 0)); then
  set -- --text-file "$root/examples/corvane_sample_listing.html" "$@"
fi
"$scraper" "$@"
for argument in "$@"; do
  case "$argument" in -h|--h*) exit 0 ;; esac
done

output="corvane_course_calendar.html"
json="courses_data.json"
while (($#)); do
  case "$1" in
    --output=*) output="${1#*=}" ;;
    --json=*) json="${1#*=}" ;;
    --o|--ou|--out|--outp|--outpu|--output) output="${2:-$output}"; shift ;;
    --j|--js|--jso|--json) json="${2:-$json}"; shift ;;
  esac
  shift
done
echo "Calendar page: $(realpath -m "$output")"
echo "Course file:   $(realpath -m "$json")"
