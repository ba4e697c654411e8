# temp_dir.sh: the one way the scripts make a folder to work in, sourced by them.
#
# make_temp_dir NAME prints the path of a new, empty folder keldorin-NAME.XXXXXX under TMPDIR,
# or under /tmp when TMPDIR is not set. The script that made it removes it.
make_temp_dir() { mktemp -d -t "keldorin-$1.XXXXXX"; }
