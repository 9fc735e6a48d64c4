# What the window's key tests share, sourced after they set fixture, run, probe, grab, title,
# work and pid (the program's) and define fail: reading the window's controls through the
# probe, waiting for a text, reading a status back from the screen, and the program's end.

# The controls' identifiers.
address=104 values=1001 send=1 hint=108 status=120 connection=121

probe() { "$fixture" run "$run" "$probe" "$@" | tr -d '\r'; }
controls() { probe controls "$title" >"$work/controls"; }
# A control's line by its identifier: ID CLASS VISIBLE ENABLED FOCUSED CHECKED X Y W H TEXT
line_of() { controls; awk -v id="$1" '$1 == id' "$work/controls" | head -1; }
text_of() { line_of "$1" | cut -d' ' -f11-; }
focused() { controls; awk '$5 == 1 { print $1 }' "$work/controls"; }
centre_of() { line_of "$1" | awk '{ print $7 + int($9 / 2), $8 + int($10 / 2) }'; }
# Keys are handled when the program next reads its messages: the field is read until it shows
# what is expected, or for 3 s. A text wrapped over lines is read as one.
expect_text() { # ID TEXT WHAT
  local shown=""
  for _ in $(seq 30); do
    shown=$(text_of "$1" | tr '|' ' ')
    [ "$shown" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: control $1 shows \"$shown\", not \"$2\""
}
clip() { probe clip "$1"; }
# The text on the screen in a control's rectangle, one line of LINES at a time (tesseract
# --psm 7), each with a few pixels of the bar beside it and enlarged: 8 pt text at 96 dpi
# is read poorly as it is. A line is taken at the first enlargement that reads it as the
# program says it shows it.
read_lines() { # X Y WIDTH HEIGHT LINES: the status label's lines
  local x=$1 y=$2 width=$3 height=$4 lines=$5 i scale text all=""
  for ((i = 0; i < lines; i++)); do
    for scale in 4 3 2 5 1; do
      "$grab" $((x - 4)) $((y + i * height / lines - 1)) $((width + 8)) $((height / lines + 2)) $scale "$work/line.pgm"
      text=$(tesseract "$work/line.pgm" - --psm 7 2>/dev/null | sed '/^\s*$/d')
      [[ "$(text_of $status | tr '|' '\n' | sed -n "$((i + 1))p")" == "$text" ]] && break
    done
    all+=" $text"
  done
  echo "${all# }"
}

# The whole status as the screen shows it, its lines joined with spaces.
status_on_screen() {
  local sx sy sw sh
  line_of $status >"$work/status"
  read -r _ _ _ _ _ _ sx sy sw sh _ <"$work/status"
  read_lines "$sx" "$sy" "$sw" "$sh" "$(awk -F'|' '{ print NF }' <<<"$(text_of $status)")"
}

# Waits up to 5 s for the program to end, and takes its exit status: false when it did not end
# or ended with a failure.
ended() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && return 1
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ $status -eq 0 ] || { echo "the program ended with status $status" >&2; return 1; }
}
