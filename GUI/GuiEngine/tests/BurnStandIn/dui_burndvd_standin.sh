#!/bin/sh
# A stand-in disc-burn script for the export tests. It takes the console's command line ("-verify"
# for a verification-only run), reports progress over the queue through the progress sender and
# writes the markers of the outcome the test put first in "$ZT_BURN_STANDIN_DIR/outcomes":
# success, burnfail, verifyfail, skip, verified, symlink, foreign, stale. With a file "steps" there,
# it waits for the test's "go1", "go2" and "go3" before writing, finishing and ending.
m=${LMX_EXPORT_MARKER_DIR:-/tmp}
d=${ZT_BURN_STANDIN_DIR:?}
echo "run $*" >> "$d/calls"
# One line longer than the console reads at once.
printf '%300s\n' '' | tr ' ' y
if [ -f "$m/verify_cd" ] && [ ! -L "$m/verify_cd" ]; then echo "verify requested" >> "$d/calls"; fi
outcome=success
if [ -s "$d/outcomes" ]; then outcome=$(head -n1 "$d/outcomes"); sed -i 1d "$d/outcomes"; fi
step() {
  [ -e "$d/steps" ] || return 0
  i=0
  while [ ! -e "$d/$1" ]; do
    i=$((i + 1))
    [ "$i" -gt 400 ] && exit 3
    sleep 0.05
  done
  rm -f "$d/$1"
}
send() { "$ZT_BURN_SENDER" "$@" || echo "send failed" >> "$d/calls"; }
step go1
send 0.5
step go2
if [ -e "$m/verify_cd" ]; then : > "$m/verify_in_progress"; send 0.7; else send 1.0; fi
step go3
rm -f "$m/verify_in_progress"
case "$outcome" in
  success) : > "$m/burn_success"; : > "$m/verify_success" ;;
  burnfail) ;;
  verifyfail) : > "$m/burn_success" ;;
  skip) : > "$m/burn_success"; : > "$m/verify_skipped" ;;
  verified) : > "$m/verify_success" ;;
  symlink) : > "$d/elsewhere"; ln -s "$d/elsewhere" "$m/burn_success" ;;
  foreign) : > "$m/burn_success"; chown 65534 "$m/burn_success" ;;
  stale) : > "$m/burn_success"; touch -d @1000 "$m/burn_success" ;;
esac
exit 0
