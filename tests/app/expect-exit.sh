#!/bin/sh
# expect-exit.sh STATUS TEXT COMMAND [ARGS...]
# Passes when COMMAND exits with STATUS and its standard error contains TEXT.
want="$1"; text="$2"; shift 2
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want"; echo "$err"; exit 1
fi
case "$err" in
  *"$text"*) exit 0 ;;
  *) echo "standard error lacks: $text"; echo "$err"; exit 1 ;;
esac
