#!/bin/sh
# Numbers the files of an M3U playlist in playlist order, as a user might
# script it by hand: number.sh PLAYLIST FOLDER. Prints one line per entry.
cr=$(printf '\r')
# As many digits as the count of entries has, and at least two, so that the
# numbers sort by name as they count.
count=$(tr -d '\r' < "$1" | grep -c -v -e '^$' -e '^#')
width=${#count}
[ "$width" -ge 2 ] || width=2
n=1
while IFS= read -r line || [ -n "$line" ]; do
    line=${line%"$cr"}
    case $line in '' | '#'*) continue ;; esac
    name=${line##*[\\/:]}
    index=$(printf "%0${width}d" "$n")
    # mv -n keeps an existing target; the source is then still there.
    if [ -f "$2/$name" ] && mv -n "$2/$name" "$2/$index - $name" && [ ! -e "$2/$name" ]; then
        echo "o -> \"$name\" got index $index"
        n=$((n + 1))
    else
        echo "x -> \"$name\" could not be found or renamed"
    fi
done < "$1"
