#!/usr/bin/env bash
# The sample device program stopped while it writes (Ctrl+C, a hangup, kill):
# no device stays for QERN to open (no data file, no journal, no lock, none of
# the folders it made), it ends by the signal with words saying so, and a
# next run on the same folder writes the device whole. Ended where it cannot
# clean up (SIGKILL), it leaves no data file either, and the next run takes
# away what it left.
#   SampleStopTest.sh <qern_sample_device>
set -euo pipefail
seed="$1"
work="$(mktemp -d /tmp/qern-sample-stop.XXXXXX)"
pid=""
finish() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
failed=0
# Sends the signal into the write: the held ones once the claim holds the
# lock (they are held from before the claim until the write is done), SIGKILL
# once the data file is being written beside the device. A run that ended
# before the signal reached it (a fast machine) is tried again.
stop_in_the_write() {
  local signal="$1" home="$2" ready
  if [ "$signal" = KILL ]; then
    ready="$home/Documents/QERN/.sample-device-being-written/QERN/QERN.sdb"
  else
    ready="$home/Documents/QERN/QERN.lock"
  fi
  for _ in 1 2 3 4 5; do
    rm -rf "$home" && mkdir -p "$home"
    # SIGINT's default, which a background job of a script starts without.
    env --default-signal=INT,HUP,TERM "$seed" "$home/Documents" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    for _ in $(seq 1 2000); do
      [ -e "$ready" ] || ! kill -0 "$pid" 2>/dev/null && break
      sleep 0.005
    done
    if kill -"$signal" "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      pid=""
      # A process that had ended but was not yet waited for takes the signal
      # too: only a run the signal ended, or the held stop's own exit, counts.
      [ "$status" != 0 ] && return 0
    else
      wait "$pid" || true
      pid=""
    fi
  done
  printf 'SIG%s: every run ended before the signal reached its write\n' "$signal"
  return 1
}
for signal in INT HUP TERM KILL; do
  home="$work/$signal"
  status=0
  stop_in_the_write "$signal" "$home" || { failed=1; continue; }
  want=$((128 + $(kill -l "$signal")))
  left="$(cd "$home" && find . -mindepth 1 | sort | tr '\n' ' ')"
  if [ "$signal" = KILL ]; then
    if [ "$status" != "$want" ] || [ -e "$home/Documents/QERN/QERN.sdb" ] \
      || [ -e "$home/Documents/QERN/QERN.sdb-journal" ]; then
      printf 'SIGKILL: exit %s (wanted %s), left: %s\n' "$status" "$want" "${left:-nothing}"
      failed=1
    fi
  elif [ "$status" != "$want" ] || [ -n "$left" ] \
    || ! grep -q "stopped while the device was written; nothing of it was kept" "$work/err"; then
    printf 'SIG%s: exit %s (wanted %s), left: %s\n  stderr: %s\n' "$signal" "$status" "$want" "${left:-nothing}" \
      "$(tr '\n' '|' <"$work/err")"
    failed=1
  fi
  if ! "$seed" "$home/Documents" >"$work/out" 2>"$work/err" || [ ! -f "$home/Documents/QERN/QERN.sdb" ] \
    || [ -n "$(cd "$home" && find . -name '.sample-device-being-written' -o -name 'QERN.sdb-journal' -o -name QERN.lock)" ]; then
    printf 'SIG%s: the next run wrote no whole device: %s\n  left: %s\n' "$signal" "$(tr '\n' '|' <"$work/err")" \
      "$(cd "$home" && find . | sort | tr '\n' ' ')"
    failed=1
  fi
done
exit "$failed"
