#!/usr/bin/env python3
"""Numbers the files of an M3U playlist in playlist order, as a user might
script it by hand: number.py PLAYLIST FOLDER. Prints one line per entry."""
import os
import re
import sys

playlist, folder = sys.argv[1], os.fsencode(sys.argv[2])
with open(playlist, "rb") as f:
    text = f.read().split(b"\0")[0]

# As many digits as the count of entries has, and at least two, so that the
# numbers sort by name as they count.
lines = text.splitlines()
width = max(2, len(str(sum(1 for line in lines if line and not line.startswith(b"#")))))
n = 1
log = []
for line in lines:
    if not line or line.startswith(b"#"):
        continue
    name = re.split(rb"[\\/:]", line)[-1]
    source = os.path.join(folder, name)
    target = os.path.join(folder, b"%0*d - %s" % (width, n, name))
    try:
        # Look first: os.rename would replace an existing target.
        if not name.startswith(b".") and os.path.isfile(source) and not os.path.lexists(target):
            os.rename(source, target)
            log.append(b'o -> "%s" got index %0*d' % (name, width, n))
            n += 1
            continue
    except OSError:
        pass
    log.append(b'x -> "%s" could not be found or renamed' % name)
sys.stdout.buffer.write(b"".join(line + b"\n" for line in log))
