#!/bin/sh
# Runs a link command. When the command links a shared library, the library binds its own vtables,
# construction vtables and type information when it is linked, as it binds its own functions, so
# that the loader does not look each of them up by name through every loaded library at start.
# All its other data stays preemptible: it is named in a dynamic list made from the objects the
# library links, so that an inline variable, a template's static member or an inline function's
# static keeps one copy in the program even when several libraries define it.
#
#   link-shared-library.sh <nm> <link command...>
set -e
nm="$1"
shift
shared=no
target=
previous=
objects=
for argument in "$@"; do
    case "$argument" in
        -shared) shared=yes ;;
        *.o | *.a) objects="$objects $argument" ;;
    esac
    [ "$previous" = "-o" ] && target="$argument"
    previous="$argument"
done
if [ "$shared" = no ] || [ -z "$target" ]; then
    exec "$@"
fi
list="$target.preemptible"
symbols="$target.symbols"
# A failing nm fails the link: a list that misses data would split it between the libraries.
# shellcheck disable=SC2086
[ -z "$objects" ] || "$nm" --defined-only --extern-only --format=posix $objects > "$symbols"
{
    echo "{"
    # Defined data of every kind (initialised, zeroed, read-only, small, weak and unique
    # objects) except the vtables, VTTs, construction vtables and type information.
    [ -z "$objects" ] || awk '$2 ~ /^[BDGRSVu]$/ && $1 !~ /^_ZT[VTCIS]/ { print "  \"" $1 "\";" }' "$symbols" | sort -u
    echo "};"
} > "$list.tmp"
rm -f "$symbols"
mv "$list.tmp" "$list"
exec "$@" "-Wl,--dynamic-list=$list"
