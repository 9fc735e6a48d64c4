# Makes Debian's changelog from CHANGELOG.md: each "## VERSION (DATE)" heading becomes an
# entry and each "- " bullet (with its indented lines) one of its items.
#   awk -v maintainer="NAME <ADDRESS>" -f changelog.awk CHANGELOG.md
function close_item() {
  if (item != "") {
    # Items are wrapped to 80 columns, as dch writes them.
    n = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 79) { print line; line = "   " }
      line = line " " words[i]
    }
    print line
    item = ""
  }
}
function close_entry() {
  close_item()
  if (version != "") {
    cmd = "TZ=UTC LC_ALL=C date -R -d " date
    cmd | getline stamp
    close(cmd)
    print ""
    print " -- " maintainer "  " stamp
    version = ""
  }
}
/^## / {
  close_entry()
  if (match($0, /^## [0-9][0-9.]* \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/) == 0) {
    print "CHANGELOG.md: a heading not of the form \"## VERSION (YYYY-MM-DD)\": " $0 > "/dev/stderr"
    exit 1
  }
  version = $2
  date = substr($3, 2, 10)
  if (entries++) print ""
  print "orvane (" version ") unstable; urgency=medium"
  print ""
  next
}
version == "" { next }
/^- / { close_item(); item = substr($0, 3); next }
/^  [^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
/^$/ { close_item(); next }
{ close_item() }
END { close_entry() }
